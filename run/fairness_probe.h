#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/event.h"

namespace marivex {

class RunHost;
struct ObstacleTriple;

// What the probe found: cells whose number was drawn to be breakable (below every number the
// ball could carry there) or deadly (at or above every such number), and how many of them were
// not what they were drawn to be when the ball reached their row.
struct FairnessFigures {
  std::int64_t breakable = 0;
  std::int64_t breakableButDeadly = 0;
  std::int64_t deadly = 0;
  std::int64_t deadlyButBreakable = 0;
  std::int64_t unfair() const { return breakableButDeadly + deadlyButBreakable; }
};

// Watches every row the run places and, when the ball meets the row, compares each drawn number
// with the number the ball carried just before: the placement's promise, checked from outside.
// Tutorial rows are left out, their numbers are set by hand. Lives as long as the host.
class FairnessProbe {
 public:
  explicit FairnessProbe(RunHost& host);
  ~FairnessProbe();
  FairnessProbe(const FairnessProbe&) = delete;
  FairnessProbe& operator=(const FairnessProbe&) = delete;

  const FairnessFigures& figures() const { return figures_; }

 private:
  enum class Drawn : std::uint8_t { Other, Breakable, Deadly };
  struct Cell {
    Drawn drawn = Drawn::Other;
    char code = 0;  // the cell code it was placed with
    std::int32_t number = 0;
  };
  struct PendingRow {
    const ObstacleTriple* triple = nullptr;
    std::int32_t serial = 0;
    std::array<Cell, 3> cells{};
  };

  void AfterPhysicsStep();
  void RegisterNewRows();
  void JudgeMetRows();
  void Judge(const PendingRow& row);
  void Forget();

  RunHost& host_;
  Event<>::Id stepId_ = 0;
  Event<>::Id loadedId_ = 0;
  std::int32_t lastRegistered_ = 0;  // row serial
  std::int32_t numberBefore_ = 0;    // the ball's number before the last physics step
  std::vector<PendingRow> pending_;
  FairnessFigures figures_;
};

}  // namespace marivex
