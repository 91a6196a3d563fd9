#include "app/sim_days.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "progress/game_db.h"
#include "progress/game_info_controller.h"
#include "ui/game_screens.h"
#include "ui/ui_manager.h"

namespace marivex {

namespace {

using std::chrono::hours;
using std::chrono::minutes;

constexpr hours kFirstSession{8};
constexpr minutes kSessionSpread{14 * 60};
// Game seconds a session may take beyond its runs' longest time before it counts as stuck.
constexpr double kSessionSlackSeconds = 1800.0;
constexpr double kRunSlackSeconds = 300.0;

// What one session adds to its day.
void AddSession(DayFigures& day, const EconomyPilot::Ledger& ledger) {
  day.coinsChest += ledger.chest;
  day.coinsWheel += ledger.wheel;
  day.coinsReview += ledger.review;
  day.coinsOther += ledger.other;
  day.coinsSpent += ledger.spent;
  day.purchases += ledger.purchases;
  day.unlocks += ledger.unlocks;
  day.adsWatched += ledger.adsWatched;
  day.spins += ledger.spins;
}

void AddRun(DayFigures& day, const ScreenPilot::Figures& run) {
  ++day.runs;
  day.coinsRuns += run.coinsPaid - run.coinsBonus;
  day.coinsBonus += run.coinsBonus;
  day.runSeconds.push_back(run.simSeconds);
}

// How the item is obtained, in the order the store judges it.
std::string HowObtained(const DBShopItems& item) {
  if (item.price > 0) return std::to_string(item.price) + " coins";
  const std::pair<int32_t, const char*> conditions[] = {
      {item.needScore, "best score "},
      {item.needCombo, "best combo "},
      {item.needRewardTimes, "bonus rows "},
      {item.needChangeNumberTimes, "number changes "},
      {item.needChangeSpeedTimes, "speed boosts "}};
  for (const auto& [need, name] : conditions) {
    if (need > 0) return name + std::to_string(need);
  }
  return "from the start";
}

std::vector<ItemDay> Catalogue(const GameInfoController& progress) {
  std::vector<ItemDay> items;
  for (const auto* group : {&progress.Skin, &progress.Tail, &progress.Road}) {
    for (const DBShopItems* item : *group) {
      items.push_back(
          {item->id, item->pagination, item->price, item->resName, HowObtained(*item), 0});
    }
  }
  std::sort(items.begin(), items.end(),
            [](const ItemDay& a, const ItemDay& b) { return a.id < b.id; });
  return items;
}

// The store as the session leaves it: what is owned from which day, the count and the coins.
void TakeStock(const GameInfoController& progress, int dayNumber, DayFigures& day,
               std::vector<ItemDay>& items) {
  if (items.empty()) items = Catalogue(progress);
  day.itemsOwned = 0;
  for (ItemDay& item : items) {
    if (!progress.IsOwned(item.id)) continue;
    ++day.itemsOwned;
    if (item.day == 0) item.day = dayNumber;
  }
  day.money = progress.money;
}

std::string StuckMessage(SimLaunch& launch) {
  const UIManager* manager = UIManager::Instance();
  const IScreen* current = manager ? manager->currentScreen() : nullptr;
  std::string where = current && current->GetRoot() ? current->GetRoot()->name() : "no screen";
  if (manager && manager->PopupOpen()) where += " under " + manager->lastPopup()->GetRoot()->name();
  return "a session did not end after " + std::to_string(launch.frames()) + " frames, on " + where;
}

// One launch: the session's runs, then the errands of the home face it ends on.
// `frames` grows by the session's; `wallEnd` becomes the wall time it ended at.
bool PlaySession(const DaysOptions& options, SimLaunch::Options launchOptions, DayFigures& day,
                 std::vector<ItemDay>& items, std::int64_t& frames, LocalTime& wallEnd,
                 std::string& error) {
  std::unique_ptr<SimLaunch> launch = SimLaunch::Start(launchOptions, error);
  if (!launch) return false;
  EconomyPilot& economy = *launch->economy();
  int finished = 0;
  bool over = false;
  launch->pilot().RunFinished.Add([&](const ScreenPilot::Figures& run) {
    ++finished;
    AddRun(day, run);
  });
  launch->pilot().SetErrands([&] {
    if (economy.Decide()) return true;
    // The player leaves from the home face, after its errands, once the runs are played.
    if (finished >= options.runsPerSession && economy.HomeReady()) over = true;
    return over;
  });
  const double limitSeconds =
      options.runsPerSession * (launchOptions.maxRunSeconds + kRunSlackSeconds) +
      kSessionSlackSeconds;
  const auto limit = static_cast<std::int64_t>(limitSeconds * SimLaunch::kFramesPerSecond);
  while (!over) {
    if (launch->frames() > limit) {
      error = StuckMessage(*launch);
      return false;
    }
    launch->Frame();
  }
  AddSession(day, economy.ledger());
  TakeStock(launch->host().progress(), day.day, day, items);
  frames += launch->frames();
  wallEnd = launch->wallNow();
  return true;
}

}  // namespace

LocalTime SimulationStart() {
  using namespace std::chrono;
  return LocalTime(local_days(year{2025} / March / 3));
}

std::string DayDate(int day) {
  using namespace std::chrono;
  const year_month_day date(sys_days(floor<days>(SimulationStart()).time_since_epoch()) +
                            days(day - 1));
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

LocalTime SessionStart(int day, int session, int sessionsPerDay) {
  const auto spread =
      sessionsPerDay > 1 ? kSessionSpread * session / (sessionsPerDay - 1) : minutes(0);
  return SimulationStart() + std::chrono::days(day - 1) + kFirstSession +
         std::chrono::duration_cast<std::chrono::milliseconds>(spread);
}

std::uint64_t SessionSeed(std::uint64_t seed, int sessionIndex) {
  // splitmix64 of the seed moved by the session's index
  std::uint64_t z = seed + 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(sessionIndex + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double Median(std::vector<float> values) {
  if (values.empty()) return 0.0;
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                   values.end());
  const double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  const double lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
  return (lower + upper) / 2.0;
}

DaysSummary Summarise(const DaysResult& result) {
  DaysSummary summary;
  summary.days = static_cast<int>(result.days.size());
  DayFigures& totals = summary.totals;
  for (const DayFigures& day : result.days) {
    totals.day = day.day;
    totals.runs += day.runs;
    totals.coinsRuns += day.coinsRuns;
    totals.coinsBonus += day.coinsBonus;
    totals.coinsChest += day.coinsChest;
    totals.coinsWheel += day.coinsWheel;
    totals.coinsReview += day.coinsReview;
    totals.coinsOther += day.coinsOther;
    totals.coinsSpent += day.coinsSpent;
    totals.purchases += day.purchases;
    totals.unlocks += day.unlocks;
    totals.adsWatched += day.adsWatched;
    totals.spins += day.spins;
    totals.itemsOwned = day.itemsOwned;
    totals.money = day.money;
    summary.runSeconds.insert(summary.runSeconds.end(), day.runSeconds.begin(),
                              day.runSeconds.end());
    if (!summary.dayAllOwned && !result.items.empty() &&
        day.itemsOwned == static_cast<int>(result.items.size())) {
      summary.dayAllOwned = day.day;
    }
  }
  summary.runs = totals.runs;
  summary.itemsTotal = static_cast<int>(result.items.size());
  summary.medianRunSeconds = Median(summary.runSeconds);
  return summary;
}

std::optional<DaysResult> PlayDays(const DaysOptions& options, std::string& error,
                                   const std::function<void(const DayFigures&)>& dayDone) {
  DaysResult result;
  const auto wallStart = std::chrono::steady_clock::now();
  int sessionIndex = 0;
  LocalTime lastEnd = SimulationStart();
  for (int dayNumber = 1; dayNumber <= options.days; ++dayNumber) {
    DayFigures day;
    day.day = dayNumber;
    for (int session = 0; session < options.sessionsPerDay; ++session, ++sessionIndex) {
      SimLaunch::Options launch = options.launch;
      launch.seed = SessionSeed(options.launch.seed, sessionIndex);
      // A session that ran long pushes the next one later: the clock never runs back.
      launch.wallStart =
          std::max(SessionStart(dayNumber, session, options.sessionsPerDay), lastEnd);
      if (!PlaySession(options, launch, day, result.items, result.frames, lastEnd, error)) {
        return std::nullopt;
      }
    }
    if (dayDone) dayDone(day);
    result.days.push_back(std::move(day));
  }
  result.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return result;
}

}  // namespace marivex
