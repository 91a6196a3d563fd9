#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/scene/node_template.h"
#include "progress/game_db.h"
#include "progress/game_res.h"
#include "progress/local_date.h"

namespace marivex {

class KeyValueStore;
class ResourceLoader;

// The ball's events the store listens to. The run hands over its ball's events each time a run
// world is built; the store knows nothing else of the run.
struct BallEvents {
  Event<int32_t>& UpdateScoreEvent;  // the new total
  Event<int32_t>& GetComboEvent;     // the combo, or 0 when it is lost
  Event<int32_t>& ChangeNumEvent;    // the new number
  Event<int32_t>& ChangeSpeedEvent;  // the boost factor
  Event<>& TriggerRewardEvent;
};

// What a not-yet-owned item asks of the player: the first positive condition among needScore,
// needCombo, needRewardTimes, needChangeNumberTimes, needChangeSpeedTimes, and the player's
// counter it is measured against.
struct ItemRequirement {
  int32_t need = 0;
  int32_t have = 0;
  bool met() const { return have >= need; }
};

// Everything the player keeps between runs: best score and combo, the lifetime counters that
// unlock shop items, coins, owned items and the skin, tail and road in use, the chest and wheel
// bookkeeping, and restart and play counters. One instance lives for the whole process; every
// change is written to the key-value store at once. It also holds the looks of the current
// items, which the ball and the obstacles take when a run world is built.
class GameInfoController {
 public:
  // A remote parameter by its name ("ChestCountdown", ...), read at the moment of use.
  using RemoteParam = std::function<int(std::string_view name)>;

  static constexpr const char* ItemPrefix = "Item";
  static constexpr const char* kDefaultDate = "08/18/2018 07:22:16";  // lies in the past
  static constexpr int32_t kDefaultSkinId = 1;
  static constexpr int32_t kDefaultTailId = 2;
  static constexpr int32_t kDefaultRoadId = 3;
  static constexpr int32_t kScorePerCoin = 100;  // points

  // Reads the persisted state and the catalogue, and loads the looks of the items in use.
  // `store`, `db` and `loader` must outlive the controller. An empty `remoteParam` uses the
  // built-in values. `roadMaterial` is the run scene's road material, which receives the road's
  // picture; without one the store makes a material of its own.
  GameInfoController(KeyValueStore& store, const GameDB& db, ResourceLoader& loader,
                     LocalClock localNow = SystemLocalNow, RemoteParam remoteParam = {},
                     MaterialPtr roadMaterial = nullptr);
  ~GameInfoController();
  GameInfoController(const GameInfoController&) = delete;
  GameInfoController& operator=(const GameInfoController&) = delete;

  static GameInfoController* Instance() { return m_instance; }

  // Reads every persisted counter again and starts the count of runs of this session at 0.
  void Reset();

  // From now on the waits the store sets itself read their parameters here. The screens hand over
  // the values they follow, so a served value rules the screens and the store alike. Empty: the
  // built-in values.
  void UseRemoteParam(RemoteParam remoteParam);

  // --- run hooks
  // Attaches to the ball's events for the rest of its life.
  void EnterGame(const BallEvents& ball);
  void UpdateScore(int score);
  void GetCombo(int combo);
  void ChangeNum(int num);
  void ChangeSpeed(int num);
  void TriggerReward();
  void UpdateReStartTimes();
  void UpdateLocalPlayTimes();

  // --- coins
  static int CalculateMoneyByScore(int score);
  // Pays a finished run; the score before and after the last revive are rounded down apart.
  void AddMoneyByScore(int score, int reviveScore);
  void AddMoney(int num);

  // --- items
  // Obtains `item` with coins or by a met condition; true when it is owned afterwards.
  bool BuyItem(const DBShopItems& item);
  // Puts an owned item to use and reloads the run world with its look. `item` may be a copy; the
  // catalogue's record of the same id becomes the current item.
  void UseItem(const DBShopItems& item);
  // Grants every item not yet owned whose condition is now met, in catalogue order.
  std::vector<GameRes> ChackGetNewItems();
  bool IsOwned(int32_t itemId) const;
  // Nothing for an item without any positive condition.
  std::optional<ItemRequirement> RequirementOf(const DBShopItems& item) const;

  // --- chest and wheel bookkeeping
  void ResetChestAdTimes();
  void UpdateChestAdTimes();     // one more chest advertisement watched
  void UpdateUpdateChestTime();  // the chest cycle ends ChestCountdown hours from now
  void MinusUpdateChestTime(TimeSpan timeSpan);  // the chest cycle ends that much earlier
  void TurnTurntable();
  void UpdateTurntableAdTimes();
  void ResetTurntableAdTimes();
  void ResetCanTrunTurntableTimes();
  void UpdateUpdateTurntableTime();  // the wheel cycle ends TurntableCountdown hours from now
  // One more spin, paid for by a watched advertisement. It is written at once: a spin the player
  // watched for must survive quitting before it is used.
  void GrantTurntableSpin();
  // The time to the end of the chest or wheel cycle, never longer than the cycle's countdown: a
  // device clock set back must not lengthen the wait.
  TimeSpan ChestTimeLeft() const;
  TimeSpan TurntableTimeLeft() const;
  // The stored end minus now: negative once it has passed. A text that is not a date counts as
  // an end that has just passed.
  TimeSpan GetCountdownTimeSpan(std::string_view timestamp) const;
  // "hh:mm:ss" of the span's hours, minutes and seconds components; whole days are not shown.
  static std::string GetRemainingTime(TimeSpan timeSpan);

  // What UseItem does to restart the run and reload the run world; the application installs it.
  std::function<void()> reloadRunScene;

  // --- persisted state
  int32_t bestScore = 0;
  int32_t bestCombo = 0;
  int32_t changeNumTimes = 0;
  int32_t changeSpeedTimes = 0;
  int32_t triggerRewardTimes = 0;
  int32_t showChestAdTimes = 0;       // chest advertisements in the current cycle
  std::string updateChestAdTime;      // local date at which the chest cycle ends
  int32_t turnTurntableTimes = 0;     // spins in the current wheel cycle
  int32_t canTrunTurntableTimes = 1;  // spins the player may make now
  std::string updateTurntableAdTime;  // local date at which the wheel cycle ends
  int32_t money = 0;                  // coins
  int32_t reStartTimes = 0;
  int32_t localPlayTimes = 0;  // runs started since the application started

  // --- catalogue
  std::map<int32_t, bool> ItemsDic;  // item id -> owned
  std::vector<const DBShopItems*> Skin;
  std::vector<const DBShopItems*> Tail;
  std::vector<const DBShopItems*> Road;
  const DBShopItems* curSkin = nullptr;
  const DBShopItems* curTail = nullptr;
  const DBShopItems* curRoad = nullptr;
  // Owned items per group, counted at start-up only.
  int32_t unlockSkinNum = 0;
  int32_t unlockTailNum = 0;
  int32_t unlockRoadNum = 0;

  // --- looks of the items in use
  MeshPtr obstacleMesh;
  MeshPtr obstacleColliderMesh;
  MaterialPtr obstacleMaterial;
  MeshPtr playerMesh;
  MeshPtr playerColliderMesh;
  MaterialPtr playerMaterial;
  std::shared_ptr<const NodeTemplate> tailTemplate;
  MaterialPtr roadMaterial;  // shared with the road; its "_Texture" shows the current road

  Event<int32_t> AddMoneyEvent;  // coins added
  Event<const DBShopItems&> BuyItemEvent;
  Event<const DBShopItems&> UseItemEvent;

 private:
  int32_t ReadMoney() const;
  void LoadCatalogue();
  bool ReadOwnedMark(int32_t id) const;
  void LogStrayMarks() const;
  const DBShopItems* CurrentItemOrFallback(int32_t storedId, int32_t defaultId,
                                           const std::vector<const DBShopItems*>& group) const;
  void LoadSkinLook();
  void LoadTailLook();
  void LoadRoadLook();
  const DBShopItems* CatalogueItem(int32_t id) const;
  void SetOwned(const DBShopItems& item);
  void SendItemEvent(std::string_view name, const DBShopItems& item) const;
  LocalTime ParsedOr(std::string_view timestamp, LocalTime now) const;
  LocalTime HoursFromNow(std::string_view hoursParam) const;
  TimeSpan TimeLeftAtMost(std::string_view timestamp, std::string_view hoursParam) const;
  int Param(std::string_view name) const;

  static GameInfoController* m_instance;

  KeyValueStore& store_;
  const GameDB& db_;
  ResourceLoader& loader_;
  LocalClock localNow_;
  RemoteParam remoteParam_;
  mutable std::set<std::string, std::less<>> damagedDatesLogged_;
};

}  // namespace marivex
