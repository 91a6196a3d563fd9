#include "run/fairness_probe.h"

#include <algorithm>
#include <string>

#include "run/obstacle.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"
#include "run/run_host.h"

namespace marivex {
namespace {

constexpr int32_t kTutorialSeries = 0;

// Codes "0" and "4" draw from the highest reachable number up, "1" to "3" and "5" to "7" below
// the lowest; the others carry no drawn number (empty lanes, specials).
char DrawnKindOf(const std::string& status, bool& deadly) {
  if (status.size() != 1) return 0;
  const char code = status[0];
  if (code < '0' || code > '7') return 0;
  deadly = code == '0' || code == '4';
  return code;
}

}  // namespace

FairnessProbe::FairnessProbe(RunHost& host) : host_(host) {
  stepId_ = host.loop().onFixedUpdate.Add([this] { AfterPhysicsStep(); });
  loadedId_ = host.WorldLoaded.Add([this] { Forget(); });
  Forget();
}

FairnessProbe::~FairnessProbe() {
  host_.loop().onFixedUpdate.Remove(stepId_);
  host_.WorldLoaded.Remove(loadedId_);
}

void FairnessProbe::Forget() {
  pending_.clear();
  lastRegistered_ = 0;
  numberBefore_ = host_.world().player().num;
}

// The probe may run before or after the world's own step; either way the rows met since its
// last call were met by the ball carrying the number it had at that call.
void FairnessProbe::AfterPhysicsStep() {
  JudgeMetRows();
  RegisterNewRows();
  numberBefore_ = host_.world().player().num;
}

void FairnessProbe::RegisterNewRows() {
  for (const ObstacleTriple* triple : host_.world().obstacles().activeObstacle) {
    const int32_t serial = triple->seriesNum();
    if (serial <= lastRegistered_) continue;
    lastRegistered_ = serial;
    PendingRow row{triple, serial, {}};
    for (int lane = 0; lane < 3; ++lane) {
      const ObstacleScripts& obstacle = *(*triple)[lane];
      if (obstacle.triggerScript->sid == kTutorialSeries) break;
      bool deadly = false;
      Cell& cell = row.cells[static_cast<std::size_t>(lane)];
      cell.code = DrawnKindOf(obstacle.status, deadly);
      if (cell.code == 0) continue;
      cell.drawn = deadly ? Drawn::Deadly : Drawn::Breakable;
      cell.number = obstacle.numScript->num;
    }
    pending_.push_back(row);
  }
}

void FairnessProbe::JudgeMetRows() {
  const int32_t met = host_.world().player().curSeriesNum;
  auto unmet = std::stable_partition(pending_.begin(), pending_.end(),
                                     [met](const PendingRow& row) { return row.serial <= met; });
  for (auto it = pending_.begin(); it != unmet; ++it) Judge(*it);
  pending_.erase(pending_.begin(), unmet);
}

void FairnessProbe::Judge(const PendingRow& row) {
  if (row.triple->seriesNum() != row.serial) return;  // recycled unmet: the ball never came
  for (int lane = 0; lane < 3; ++lane) {
    const Cell& cell = row.cells[static_cast<std::size_t>(lane)];
    const std::string& status = (*row.triple)[lane]->status;
    // A revive turns the rows ahead into empty lanes: nothing drawn is left to judge there.
    if (cell.drawn == Drawn::Other || status.size() != 1 || status[0] != cell.code) continue;
    if (cell.drawn == Drawn::Breakable) {
      ++figures_.breakable;
      if (cell.number >= numberBefore_) ++figures_.breakableButDeadly;
    } else {
      ++figures_.deadly;
      if (cell.number < numberBefore_) ++figures_.deadlyButBreakable;
    }
  }
}

}  // namespace marivex
