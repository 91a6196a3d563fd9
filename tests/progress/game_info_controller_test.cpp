#include "progress/game_info_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/remote_param_defaults.h"
#include "ads/statistics_manager.h"
#include "platform/core/log.h"
#include "platform/headless/headless_resource_loader.h"
#include "platform/storage/key_value_store.h"
#include "run/content_paths.h"
#include "run/player_controller.h"
#include "support/log_capture.h"

namespace marivex {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Builds a wall-clock time without a time zone. The optional milliseconds allow a clock that
// stands between two whole seconds, which matters because cycle ends are stored without fractions.
LocalTime At(int year, unsigned month, unsigned day, int hour, int minute, int second,
             int millis = 0) {
  return std::chrono::local_days{std::chrono::year{year} / month / day} + hours{hour} +
         minutes{minute} + seconds{second} + milliseconds{millis};
}

constexpr int32_t kSkin = static_cast<int32_t>(ShopItemGroup::SKIN);
constexpr int32_t kTail = static_cast<int32_t>(ShopItemGroup::TAIL);
constexpr int32_t kRoad = static_cast<int32_t>(ShopItemGroup::ROAD);

// A small catalogue: the three default items and one item for each way of obtaining one.
GameDB MakeDB() {
  GameDB db;
  // Some records are combined on purpose: item 5 has two conditions, item 9 has a price and a
  // condition, and item 8 has neither. Many expected id lists and counts below depend on these
  // numbers. Designated initializers must follow the declaration order of the struct, so the price
  // comes after the score condition, and fields left out take their defaults.
  db.DBShopItems = {
      {.id = 1, .icon = "icon_skin_default", .resName = "skin_default", .pagination = kSkin},
      {.id = 2, .icon = "icon_tail_default", .resName = "tail_default", .pagination = kTail},
      {.id = 3, .icon = "icon_road_default", .resName = "road_default", .pagination = kRoad},
      {.id = 4,
       .icon = "icon_skin_lava",
       .resName = "skin_lava",
       .pagination = kSkin,
       .price = 200},
      {.id = 5,
       .icon = "icon_skin_marble",
       .resName = "skin_marble",
       .pagination = kSkin,
       .needScore = 500,
       .needCombo = 20},
      {.id = 6,
       .icon = "icon_tail_fire",
       .resName = "tail_fire",
       .pagination = kTail,
       .needChangeSpeedTimes = 10},
      {.id = 7,
       .icon = "icon_road_wood",
       .resName = "road_wood",
       .pagination = kRoad,
       .needCombo = 30},
      {.id = 8,
       .icon = "icon_skin_locked",
       .resName = "skin_locked",
       .pagination = kSkin},  // no way to obtain it
      {.id = 9,
       .icon = "icon_tail_gold",
       .resName = "tail_gold",
       .pagination = kTail,
       .needScore = 100,
       .price = 50},
      {.id = 10,
       .icon = "icon_road_stars",
       .resName = "road_stars",
       .pagination = kRoad,
       .needRewardTimes = 2},
      {.id = 11,
       .icon = "icon_skin_glass",
       .resName = "skin_glass",
       .pagination = kSkin,
       .needChangeNumberTimes = 3},
  };
  db.DBItems.resize(1);  // the coin
  return db;
}

using Ids = std::vector<int32_t>;

// The ids of the skin, tail and road in use; 0 for none.
Ids CurrentIds(const GameInfoController& progress) {
  Ids ids;
  for (const DBShopItems* item : {progress.curSkin, progress.curTail, progress.curRoad}) {
    // A null pointer becomes 0, an id no catalogue item here uses, so an empty slot can be
    // compared like the others.
    ids.push_back(item ? item->id : 0);
  }
  return ids;
}

class GameInfoControllerTest : public ::testing::Test {
 protected:
  // Starts from the default remote parameters, so a test only overrides the one it is about.
  GameInfoControllerTest() {
    for (const RemoteParamDefault& param : kRemoteParamDefaults) {
      params[std::string(param.name)] = param.value;
    }
  }

  // Starts a session on the current store. The clock callback reads the fixture's "now" when it is
  // called, so moving it affects a controller that already exists. An unknown parameter name makes
  // at() throw instead of quietly returning 0.
  std::unique_ptr<GameInfoController> Make() {
    return std::make_unique<GameInfoController>(
        *store, db, loader, [this] { return now; },
        [this](std::string_view name) { return params.at(std::string(name)); });
  }

  // Returns a reference into the fixture's catalogue, not a copy, so tests can compare addresses
  // with the controller's pointers. It stays valid as long as the item list is not changed.
  const DBShopItems& ItemById(int32_t id) const {
    for (const DBShopItems& item : db.DBShopItems) {
      if (item.id == id) return item;
    }
    throw std::out_of_range("no item " + std::to_string(id));
  }

  // Controllers work on this object by reference. Tests that loop over cases replace it at the top
  // of each pass, when the controller of the previous pass is already gone.
  std::unique_ptr<KeyValueStore> store = MakeMemoryStore();
  GameDB db = MakeDB();
  HeadlessResourceLoader loader;
  // Half a second past noon, so a test can tell a time cut to whole seconds from an exact one.
  LocalTime now = At(2024, 3, 10, 12, 0, 0, 500);
  std::map<std::string, int> params;
};

// --- start-up

TEST_F(GameInfoControllerTest, FreshStoreStartsWithDefaults) {
  const auto progress = Make();
  EXPECT_EQ(GameInfoController::Instance(), progress.get());
  EXPECT_EQ(progress->bestScore, 0);
  EXPECT_EQ(progress->bestCombo, 0);
  EXPECT_EQ(progress->money, 0);
  EXPECT_EQ(progress->changeNumTimes, 0);
  EXPECT_EQ(progress->changeSpeedTimes, 0);
  EXPECT_EQ(progress->triggerRewardTimes, 0);
  EXPECT_EQ(progress->showChestAdTimes, 0);
  EXPECT_EQ(progress->turnTurntableTimes, 0);
  EXPECT_EQ(progress->canTrunTurntableTimes, 1);
  EXPECT_EQ(progress->reStartTimes, 0);
  EXPECT_EQ(progress->localPlayTimes, 0);
  EXPECT_EQ(progress->updateChestAdTime, "08/18/2018 07:22:16");
  EXPECT_EQ(progress->updateTurntableAdTime, "08/18/2018 07:22:16");
  // Both cycles have already ended on a fresh installation.
  EXPECT_LT(progress->GetCountdownTimeSpan(progress->updateChestAdTime).count(), 0);
  EXPECT_LT(progress->GetCountdownTimeSpan(progress->updateTurntableAdTime).count(), 0);
  // The fallback of -1 tells a stored 0 from a missing key: the run counter is written at start-up
  // even on an empty store.
  EXPECT_EQ(store->GetInt("LocalPlayTimes", -1), 0);
}

TEST_F(GameInfoControllerTest, FreshStoreOwnsAndUsesTheThreeDefaultItems) {
  const auto progress = Make();
  EXPECT_EQ(CurrentIds(*progress), (Ids{1, 2, 3}));
  for (int32_t id = 1; id <= 11; ++id) {
    EXPECT_EQ(progress->IsOwned(id), id <= 3) << "item " << id;
    EXPECT_EQ(progress->ItemsDic.at(id), id <= 3) << "item " << id;
  }
  for (const char* key : {"Item1", "Item2", "Item3"}) EXPECT_EQ(store->GetString(key, ""), "True");
  // The absence of a key means "not owned". Code that looks for the text "False" in the store
  // would find nothing.
  EXPECT_FALSE(store->HasKey("Item4"));  // "False" is never written
  EXPECT_EQ(progress->unlockSkinNum, 1);
  EXPECT_EQ(progress->unlockTailNum, 1);
  EXPECT_EQ(progress->unlockRoadNum, 1);
}

TEST_F(GameInfoControllerTest, ShippedCatalogueStartsWithItsDefaultLooks) {
  const std::shared_ptr<const GameDB> shipped = LoadGameDB(ContentRoot());
  // No parameter callback is passed here, so the controller also has to start without one.
  GameInfoController progress(*store, *shipped, loader, [this] { return now; });
  EXPECT_EQ(CurrentIds(progress), (Ids{1, 2, 3}));
  EXPECT_EQ(progress.unlockSkinNum + progress.unlockTailNum + progress.unlockRoadNum, 3);
  // The three lists together are as long as the catalogue, so no shipped item is dropped for
  // having an unknown group.
  EXPECT_EQ(progress.Skin.size() + progress.Tail.size() + progress.Road.size(),
            shipped->DBShopItems.size());
  EXPECT_NE(progress.playerMesh, nullptr);
  EXPECT_NE(progress.tailTemplate, nullptr);
  EXPECT_NE(progress.roadMaterial->GetTexture("_Texture"), nullptr);
}

TEST_F(GameInfoControllerTest, ListsFollowTheCatalogueOrderPerGroup) {
  const auto progress = Make();
  const auto ids = [](const std::vector<const DBShopItems*>& list) {
    std::vector<int32_t> out;
    for (const DBShopItems* item : list) out.push_back(item->id);
    return out;
  };
  EXPECT_EQ(ids(progress->Skin), (std::vector<int32_t>{1, 4, 5, 8, 11}));
  EXPECT_EQ(ids(progress->Tail), (std::vector<int32_t>{2, 6, 9}));
  EXPECT_EQ(ids(progress->Road), (std::vector<int32_t>{3, 7, 10}));
  EXPECT_EQ(progress->ItemsDic.size(), db.DBShopItems.size());
}

TEST_F(GameInfoControllerTest, ReadsBackWhatAnEarlierSessionStored) {
  struct Stored {
    const char* key;
    int value;
    // A pointer to member lets one loop compare many different fields, each paired with the key it
    // is read from.
    int32_t GameInfoController::*field;
  };
  const Stored counters[] = {
      {"BestScore", 1234, &GameInfoController::bestScore},
      {"BestCombo", 56, &GameInfoController::bestCombo},
      {"ChangeTimes", 7, &GameInfoController::changeNumTimes},
      {"ChangeSpeedTimes", 8, &GameInfoController::changeSpeedTimes},
      {"TriggerRewardTimes", 9, &GameInfoController::triggerRewardTimes},
      {"ShowChestAdTimes", 3, &GameInfoController::showChestAdTimes},
      {"TurnTurntableTimes", 2, &GameInfoController::turnTurntableTimes},
      {"CanTrunTurntableTimes", 4, &GameInfoController::canTrunTurntableTimes},
      {"Money", 777, &GameInfoController::money},
      {"ReStartTimes", 12, &GameInfoController::reStartTimes},
  };
  for (const Stored& stored : counters) store->SetInt(stored.key, stored.value);
  store->SetString("UpdateChestAdTime", "03/11/2024 09:30:00");
  store->SetString("UpdateTurntableAdTime", "12/31/2023 23:59:59");
  // Left over from an earlier session to show that start-up overwrites it with 0, unlike the
  // counters above.
  store->SetInt("LocalPlayTimes", 40);
  store->SetInt("CurSkin", 11);
  store->SetInt("CurTail", 9);
  store->SetInt("CurRoad", 10);
  // Item 4 is owned but not in use, so it raises the skin count to 3 without changing the current
  // skin.
  for (const char* key : {"Item11", "Item9", "Item10", "Item4"}) store->SetString(key, "True");

  const auto progress = Make();
  for (const Stored& stored : counters)
    EXPECT_EQ((*progress).*stored.field, stored.value) << stored.key;
  EXPECT_EQ(progress->updateChestAdTime, "03/11/2024 09:30:00");
  EXPECT_EQ(progress->updateTurntableAdTime, "12/31/2023 23:59:59");
  // The runs of this session start from 0 whatever an earlier session left.
  EXPECT_EQ(progress->localPlayTimes, 0);
  EXPECT_EQ(store->GetInt("LocalPlayTimes", -1), 0);
  EXPECT_EQ(CurrentIds(*progress), (Ids{11, 9, 10}));
  EXPECT_EQ(progress->unlockSkinNum, 3);  // 1, 4, 11
  EXPECT_EQ(progress->unlockTailNum, 2);  // 2, 9
  EXPECT_EQ(progress->unlockRoadNum, 2);  // 3, 10
}

TEST_F(GameInfoControllerTest, LooksComeFromTheItemsInUse) {
  // The three items are not marked as owned here. At start-up the looks follow the Cur keys and do
  // not ask about ownership.
  store->SetInt("CurSkin", 11);
  store->SetInt("CurTail", 9);
  store->SetInt("CurRoad", 10);
  const auto progress = Make();
  ASSERT_NE(progress->playerMesh, nullptr);
  ASSERT_NE(progress->playerColliderMesh, nullptr);
  ASSERT_NE(progress->playerMaterial, nullptr);
  ASSERT_NE(progress->obstacleMesh, nullptr);
  ASSERT_NE(progress->obstacleColliderMesh, nullptr);
  ASSERT_NE(progress->obstacleMaterial, nullptr);
  // Resource paths are built from the item's resName, here "skin_glass" of item 11, with separate
  // folders for the player's and the obstacles' version.
  EXPECT_EQ(progress->playerMaterial->name(), "Prefabs/Ball/Player/skin_glass");
  EXPECT_EQ(progress->obstacleMaterial->name(), "Prefabs/Ball/Obstacle/skin_glass");
  EXPECT_EQ(progress->playerMesh->name(), "Prefabs/Ball/Player/skin_glass/mesh");
  ASSERT_NE(progress->tailTemplate, nullptr);
  // Compares pointers, which relies on the loader handing out the same template for the same path
  // each time.
  EXPECT_EQ(progress->tailTemplate, loader.LoadTemplate("Prefabs/Tail/tail_gold"));
  ASSERT_NE(progress->roadMaterial, nullptr);
  EXPECT_EQ(progress->roadMaterial->GetTexture("_Texture"),
            loader.LoadTexture("Texture/Road/road_stars"));
}

TEST_F(GameInfoControllerTest, RoadMaterialGivenBySceneSetUpReceivesTheRoadTexture) {
  auto road = std::make_shared<Material>("Road", "SceneRoad");
  GameInfoController progress(
      *store, db, loader, [this] { return now; }, {}, road);
  // The controller must write into the very material it was given. If it made its own, whatever
  // shares the scene's material would not show the chosen road.
  EXPECT_EQ(progress.roadMaterial, road);
  EXPECT_EQ(road->GetTexture("_Texture"), loader.LoadTexture("Texture/Road/road_default"));
}

TEST_F(GameInfoControllerTest, MissingLookResourcesLeaveTheLooksEmpty) {
  // Marked before Make(), because the looks are loaded while the controller is being constructed.
  // The obstacle version has its own path and still loads, so one missing resource does not empty
  // the others.
  loader.MarkMissing("Prefabs/Ball/Player/skin_default");
  loader.MarkMissing("Prefabs/Tail/tail_default");
  const auto progress = Make();
  EXPECT_EQ(progress->playerMesh, nullptr);
  EXPECT_EQ(progress->playerMaterial, nullptr);
  EXPECT_EQ(progress->tailTemplate, nullptr);
  EXPECT_NE(progress->obstacleMesh, nullptr);
}

// --- write-through

struct WriteCase {
  const char* name;
  std::function<void(GameInfoController&)> act;
  const char* key;
  // The field that must agree with the stored key, both right after the operation and in the next
  // session.
  int32_t GameInfoController::*field;
  int32_t expected;
};

TEST_F(GameInfoControllerTest, EveryOperationWritesThroughAndIsReadBack) {
  // With a free count of 3 and 3 spins already stored, the next spin makes 4 and so goes past the
  // free count.
  params["TurntableFreeCount"] = 3;
  const std::vector<WriteCase> cases = {
      {"UpdateScore", [](auto& p) { p.UpdateScore(420); }, "BestScore",
       &GameInfoController::bestScore, 420},
      {"GetCombo", [](auto& p) { p.GetCombo(17); }, "BestCombo", &GameInfoController::bestCombo,
       17},
      {"ChangeNum", [](auto& p) { p.ChangeNum(8); }, "ChangeTimes",
       &GameInfoController::changeNumTimes, 1},
      {"ChangeSpeed", [](auto& p) { p.ChangeSpeed(2); }, "ChangeSpeedTimes",
       &GameInfoController::changeSpeedTimes, 1},
      {"TriggerReward", [](auto& p) { p.TriggerReward(); }, "TriggerRewardTimes",
       &GameInfoController::triggerRewardTimes, 1},
      {"UpdateReStartTimes", [](auto& p) { p.UpdateReStartTimes(); }, "ReStartTimes",
       &GameInfoController::reStartTimes, 1},
      {"AddMoney", [](auto& p) { p.AddMoney(35); }, "Money", &GameInfoController::money, 35},
      {"ResetChestAdTimes", [](auto& p) { p.ResetChestAdTimes(); }, "ShowChestAdTimes",
       &GameInfoController::showChestAdTimes, 0},
      {"UpdateChestAdTimes", [](auto& p) { p.UpdateChestAdTimes(); }, "ShowChestAdTimes",
       &GameInfoController::showChestAdTimes, 5},
      {"TurnTurntable", [](auto& p) { p.TurnTurntable(); }, "CanTrunTurntableTimes",
       &GameInfoController::canTrunTurntableTimes, 1},
      {"UpdateTurntableAdTimes", [](auto& p) { p.UpdateTurntableAdTimes(); }, "TurnTurntableTimes",
       &GameInfoController::turnTurntableTimes, 4},
      {"ResetTurntableAdTimes", [](auto& p) { p.ResetTurntableAdTimes(); }, "TurnTurntableTimes",
       &GameInfoController::turnTurntableTimes, 0},
      {"ResetCanTrunTurntableTimes", [](auto& p) { p.ResetCanTrunTurntableTimes(); },
       "CanTrunTurntableTimes", &GameInfoController::canTrunTurntableTimes, 3},
      {"GrantTurntableSpin", [](auto& p) { p.GrantTurntableSpin(); }, "CanTrunTurntableTimes",
       &GameInfoController::canTrunTurntableTimes, 3},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    store = MakeMemoryStore();
    // The seeds are not zero, so resets and steps can be told from a fresh start: the chest
    // counter goes from 4 to 5 or back to 0, and the available spins go from 2 to 1 after a spin
    // or to 3 after a grant.
    store->SetInt("ShowChestAdTimes", 4);
    store->SetInt("TurnTurntableTimes", 3);
    store->SetInt("CanTrunTurntableTimes", 2);
    {
      // This controller ends with the block, so the second one can know the value only from the
      // store.
      const auto progress = Make();
      c.act(*progress);
      EXPECT_EQ((*progress).*c.field, c.expected);
      EXPECT_EQ(store->GetInt(c.key, -1), c.expected);
    }
    const auto reread = Make();
    EXPECT_EQ((*reread).*c.field, c.expected);
  }
}

TEST_F(GameInfoControllerTest, AClockSetBackDoesNotLengthenTheWaits) {
  using std::chrono::hours;
  // Ends are stored to the whole second; the clock stands half a second past one.
  const TimeSpan belowFull = hours{24} - std::chrono::milliseconds{500};
  const auto progress = Make();
  progress->UpdateChestAdTimes();
  progress->TurnTurntable();
  EXPECT_EQ(progress->ChestTimeLeft(), belowFull);
  EXPECT_EQ(progress->TurntableTimeLeft(), belowFull);
  now -= hours{30};
  // Thirty hours back, the plain difference to the stored end would be 53:59:59.5. The time left
  // is held to the full wait of 24 hours instead.
  EXPECT_EQ(progress->ChestTimeLeft(), hours{24});
  EXPECT_EQ(progress->TurntableTimeLeft(), hours{24});
  now += hours{30 + 20};
  // The clock now stands 20 hours after the starting point, and the result is the ordinary
  // difference of 3:59:59.5. The cap applies when the time left is read; the stored end did not
  // move.
  EXPECT_EQ(progress->ChestTimeLeft(), belowFull - hours{20});
  EXPECT_EQ(progress->TurntableTimeLeft(), belowFull - hours{20});
}

TEST_F(GameInfoControllerTest, LocalPlayTimesCountsRunsOfThisSessionOnly) {
  {
    const auto progress = Make();
    progress->UpdateLocalPlayTimes();
    progress->UpdateLocalPlayTimes();
    EXPECT_EQ(progress->localPlayTimes, 2);
    // The count is written through while the session runs, yet the next start sets both the field
    // and the key back to 0.
    EXPECT_EQ(store->GetInt("LocalPlayTimes", -1), 2);
  }
  const auto nextSession = Make();
  EXPECT_EQ(nextSession->localPlayTimes, 0);
  EXPECT_EQ(store->GetInt("LocalPlayTimes", -1), 0);
}

// --- the ball's events

TEST_F(GameInfoControllerTest, BestScoreAndComboOnlyRise) {
  store->SetInt("BestScore", 300);
  store->SetInt("BestCombo", 10);
  const auto progress = Make();
  PlayerController ball;
  progress->EnterGame(ball.ProgressEvents());

  ball.UpdateScoreEvent.Invoke(120);
  // A score equal to the best changes nothing; 301 is the first to raise it.
  ball.UpdateScoreEvent.Invoke(300);
  EXPECT_EQ(store->GetInt("BestScore", -1), 300);
  ball.UpdateScoreEvent.Invoke(301);
  EXPECT_EQ(progress->bestScore, 301);
  EXPECT_EQ(store->GetInt("BestScore", -1), 301);
  ball.UpdateScoreEvent.Invoke(250);  // a later, lower score of another run
  EXPECT_EQ(progress->bestScore, 301);

  ball.GetComboEvent.Invoke(10);
  ball.GetComboEvent.Invoke(0);  // the combo was lost
  EXPECT_EQ(progress->bestCombo, 10);
  ball.GetComboEvent.Invoke(11);
  EXPECT_EQ(progress->bestCombo, 11);
  EXPECT_EQ(store->GetInt("BestCombo", -1), 11);
}

TEST_F(GameInfoControllerTest, BallEventsCountTowardUnlocks) {
  const auto progress = Make();
  PlayerController ball;
  progress->EnterGame(ball.ProgressEvents());
  // The event carries a number, but only the number of calls counts: values 4 and 8 add 2 and not
  // 12.
  ball.ChangeNumEvent.Invoke(4);
  ball.ChangeNumEvent.Invoke(8);
  ball.ChangeSpeedEvent.Invoke(3);
  ball.TriggerRewardEvent.Invoke();
  ball.TriggerRewardEvent.Invoke();
  ball.TriggerRewardEvent.Invoke();
  ball.GetRewardEvent.Invoke();  // a visible bonus is not a reward earned
  EXPECT_EQ(store->GetInt("ChangeTimes", -1), 2);
  EXPECT_EQ(store->GetInt("ChangeSpeedTimes", -1), 1);
  EXPECT_EQ(store->GetInt("TriggerRewardTimes", -1), 3);
}

TEST_F(GameInfoControllerTest, EachNewWorldAttachesItsOwnBall) {
  const auto progress = Make();
  PlayerController firstBall;
  progress->EnterGame(firstBall.ProgressEvents());
  PlayerController secondBall;
  // The controller can be attached to a new ball while it lives on. An event of the second ball
  // must count exactly once, not once per call of EnterGame().
  progress->EnterGame(secondBall.ProgressEvents());
  secondBall.ChangeSpeedEvent.Invoke(2);
  EXPECT_EQ(progress->changeSpeedTimes, 1);
}

// --- coins

TEST_F(GameInfoControllerTest, CoinsAreTheScoreInHundredsRoundedDown) {
  EXPECT_EQ(GameInfoController::CalculateMoneyByScore(199), 1);
  EXPECT_EQ(GameInfoController::CalculateMoneyByScore(99), 0);
  EXPECT_EQ(GameInfoController::CalculateMoneyByScore(0), 0);
  EXPECT_EQ(GameInfoController::CalculateMoneyByScore(12345), 123);
}

TEST_F(GameInfoControllerTest, AddMoneyByScoreRoundsBothPartsApart) {
  struct Case {
    int score, reviveScore, coins;
  };
  // The two scores are turned into coins separately and then added. For 250 and 199 that is 2 + 1
  // = 3, although the sum of 449 would give 4; for 99 and 99 it is 0, although 198 would give 1.
  const Case cases[] = {{250, 199, 3}, {150, 150, 2}, {99, 99, 0}, {0, 100, 1}, {1000, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + " + " + std::to_string(c.reviveScore));
    store = MakeMemoryStore();
    store->SetInt("Money", 5);
    const auto progress = Make();
    std::vector<int32_t> raised;
    progress->AddMoneyEvent.Add([&](int32_t added) { raised.push_back(added); });
    progress->AddMoneyByScore(c.score, c.reviveScore);
    EXPECT_EQ(progress->money, 5 + c.coins);
    EXPECT_EQ(store->GetInt("Money", -1), 5 + c.coins);
    // The event is raised exactly once, also when no coins were earned; it then carries 0.
    EXPECT_EQ(raised, std::vector<int32_t>{c.coins});
  }
}

// --- items

TEST_F(GameInfoControllerTest, BuyingWithExactlyThePriceLeavesNoCoins) {
  // The controller is not handed this object, yet its reports arrive here, so it has to exist
  // before the purchase is made.
  StatisticsManager statistics({}, "device-1", [] { return std::int64_t{0}; });
  store->SetInt("Money", 200);
  const auto progress = Make();
  std::vector<int32_t> bought;
  progress->BuyItemEvent.Add([&](const DBShopItems& item) { bought.push_back(item.id); });

  EXPECT_TRUE(progress->BuyItem(ItemById(4)));
  EXPECT_EQ(progress->money, 0);
  EXPECT_EQ(store->GetInt("Money", -1), 0);
  EXPECT_TRUE(progress->IsOwned(4));
  EXPECT_EQ(store->GetString("Item4", ""), "True");
  EXPECT_EQ(bought, std::vector<int32_t>{4});
  // One purchase produces three reports, each carrying a single parameter, and their order is part
  // of the check.
  ASSERT_EQ(statistics.reports().size(), 3u);
  EXPECT_EQ(statistics.reports()[0].event, "BuyItem");
  EXPECT_EQ(statistics.reports()[0].param, "itemId");
  EXPECT_EQ(statistics.reports()[0].value, "4");
  EXPECT_EQ(statistics.reports()[1].param, "item.type");
  EXPECT_EQ(statistics.reports()[1].value, "1");
  EXPECT_EQ(statistics.reports()[2].param, "deviceUniqueIdentifier");
}

TEST_F(GameInfoControllerTest, OneCoinShortBuysNothing) {
  store->SetInt("Money", 199);
  const auto progress = Make();
  int raised = 0;
  progress->BuyItemEvent.Add([&](const DBShopItems&) { ++raised; });
  // The price is 200, so 199 coins is the closest failing balance. A refused purchase must leave
  // the coins, the ownership, the stored keys and the event untouched.
  EXPECT_FALSE(progress->BuyItem(ItemById(4)));
  EXPECT_EQ(progress->money, 199);
  EXPECT_EQ(store->GetInt("Money", -1), 199);
  EXPECT_FALSE(progress->IsOwned(4));
  EXPECT_FALSE(store->HasKey("Item4"));
  EXPECT_EQ(raised, 0);
}

TEST_F(GameInfoControllerTest, BuyingAnOwnedItemChargesNothing) {
  store->SetInt("Money", 500);
  store->SetString("Item4", "True");
  const auto progress = Make();
  int raised = 0;
  progress->BuyItemEvent.Add([&](const DBShopItems&) { ++raised; });
  // The result is true because the player has the item, not because something was bought; no coins
  // are taken and no event is raised.
  EXPECT_TRUE(progress->BuyItem(ItemById(4)));
  EXPECT_EQ(progress->money, 500);
  EXPECT_EQ(raised, 0);
}

TEST_F(GameInfoControllerTest, PricedItemIgnoresItsCondition) {
  store->SetInt("Money", 50);
  store->SetInt("BestScore", 0);  // item 9 also names a best score of 100
  const auto progress = Make();
  // A positive price takes precedence over the condition: 50 coins are enough although the best
  // score of 100 is not reached.
  EXPECT_TRUE(progress->BuyItem(ItemById(9)));
  EXPECT_EQ(progress->money, 0);
}

struct ConditionCase {
  const char* name;
  int32_t itemId;
  // The one counter set for the case. The store is new in each pass, so all other counters read as
  // 0.
  const char* counterKey;
  int counter;
  bool obtained;
};

TEST_F(GameInfoControllerTest, UnpricedItemsUnlockByTheirFirstCondition) {
  // Each condition is tried exactly at its threshold and one below it, so a comparison with > in
  // place of >= would be noticed.
  const ConditionCase cases[] = {
      {"speed count reached", 6, "ChangeSpeedTimes", 10, true},
      {"speed count one short", 6, "ChangeSpeedTimes", 9, false},
      {"combo reached", 7, "BestCombo", 30, true},
      {"combo short", 7, "BestCombo", 29, false},
      {"rewards reached", 10, "TriggerRewardTimes", 2, true},
      {"rewards short", 10, "TriggerRewardTimes", 1, false},
      {"number changes reached", 11, "ChangeTimes", 3, true},
      {"number changes short", 11, "ChangeTimes", 2, false},
      {"score reached", 5, "BestScore", 500, true},
      {"score short", 5, "BestScore", 499, false},
      // Item 5 also asks for a combo of 20; only its score counts.
      {"combo of a score item", 5, "BestCombo", 100, false},
      {"no condition at all", 8, "BestScore", 100000, false},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    store = MakeMemoryStore();
    store->SetInt(c.counterKey, c.counter);
    const auto progress = Make();
    int raised = 0;
    progress->BuyItemEvent.Add([&](const DBShopItems&) { ++raised; });
    EXPECT_EQ(progress->BuyItem(ItemById(c.itemId)), c.obtained);
    EXPECT_EQ(progress->IsOwned(c.itemId), c.obtained);
    EXPECT_EQ(store->GetString("Item" + std::to_string(c.itemId), "False"),
              c.obtained ? "True" : "False");
    // A successful unlock raises the same event as a purchase, once, but costs no coins.
    EXPECT_EQ(raised, c.obtained ? 1 : 0);
    EXPECT_EQ(progress->money, 0);
  }
}

TEST_F(GameInfoControllerTest, RequirementNamesTheFirstPositiveCondition) {
  store->SetInt("BestScore", 250);
  store->SetInt("BestCombo", 40);
  const auto progress = Make();
  // Item 5 asks for a score of 500 and a combo of 20. The stored combo of 40 would be enough, yet
  // the score is tested first, so the answer is 250 of 500 and not met.
  const std::optional<ItemRequirement> score = progress->RequirementOf(ItemById(5));
  ASSERT_TRUE(score.has_value());
  EXPECT_EQ(score->need, 500);
  EXPECT_EQ(score->have, 250);
  EXPECT_FALSE(score->met());
  EXPECT_FALSE(progress->RequirementOf(ItemById(8)).has_value());
  // An item with a price and no condition has no requirement either, so an empty result does not
  // mean the item cannot be obtained.
  EXPECT_FALSE(progress->RequirementOf(ItemById(4)).has_value());
}

TEST_F(GameInfoControllerTest, NewItemsAreGrantedOnceInCatalogueOrder) {
  store->SetInt("BestScore", 600);  // items 5 and 9 (9 is priced but names a score too)
  store->SetInt("ChangeTimes", 3);  // item 11
  store->SetInt("BestCombo", 29);   // item 7 stays locked
  const auto progress = Make();
  int raised = 0;
  progress->BuyItemEvent.Add([&](const DBShopItems&) { ++raised; });

  // Grants the items whose condition is met and returns them. Item 9 is included because its score
  // condition of 100 is met, although BuyItem() would go by its price. Item 4 has a price alone
  // and is not granted.
  const std::vector<GameRes> granted = progress->ChackGetNewItems();
  std::vector<int32_t> ids;
  for (const GameRes& res : granted) {
    ids.push_back(res.item.id);
    EXPECT_EQ(res.num, 1);
    EXPECT_TRUE(progress->IsOwned(res.item.id));
    EXPECT_EQ(store->GetString("Item" + std::to_string(res.item.id), ""), "True");
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{5, 9, 11}));
  // Granted items are reported through the return value, not through BuyItemEvent. They are owned
  // afterwards, so a second call returns nothing.
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(progress->money, 0);
  EXPECT_TRUE(progress->ChackGetNewItems().empty());
}

TEST_F(GameInfoControllerTest, UnlockCountsStayAtTheirStartUpValue) {
  store->SetInt("Money", 1000);
  store->SetInt("ChangeSpeedTimes", 10);
  {
    const auto progress = Make();
    ASSERT_TRUE(progress->BuyItem(ItemById(4)));
    ASSERT_EQ(progress->ChackGetNewItems().size(), 1u);  // item 6
    // The unlock counts are worked out when the controller is constructed. Buying item 4 and being
    // granted item 6 leaves them at 1 until the next start, where both read 2.
    EXPECT_EQ(progress->unlockSkinNum, 1);
    EXPECT_EQ(progress->unlockTailNum, 1);
  }
  const auto nextStart = Make();
  EXPECT_EQ(nextStart->unlockSkinNum, 2);
  EXPECT_EQ(nextStart->unlockTailNum, 2);
  EXPECT_EQ(nextStart->unlockRoadNum, 1);
}

TEST_F(GameInfoControllerTest, UsingAnItemMakesItCurrentAndReloadsTheWorld) {
  StatisticsManager statistics({}, "device-1", [] { return std::int64_t{0}; });
  // Ownership is stored before Make() because it is read at start-up.
  for (const char* key : {"Item11", "Item9", "Item10"}) store->SetString(key, "True");
  const auto progress = Make();
  int reloads = 0;
  progress->reloadRunScene = [&] { ++reloads; };
  std::vector<int32_t> used;
  progress->UseItemEvent.Add([&](const DBShopItems& item) { used.push_back(item.id); });

  progress->UseItem(ItemById(11));
  // One call has to keep four things in step: the current item, its stored key, the loaded looks
  // and the reload of the run scene.
  EXPECT_EQ(progress->curSkin->id, 11);
  EXPECT_EQ(store->GetInt("CurSkin", -1), 11);
  EXPECT_EQ(progress->playerMaterial->name(), "Prefabs/Ball/Player/skin_glass");
  EXPECT_EQ(progress->obstacleMaterial->name(), "Prefabs/Ball/Obstacle/skin_glass");

  progress->UseItem(ItemById(9));
  EXPECT_EQ(progress->curTail->id, 9);
  EXPECT_EQ(store->GetInt("CurTail", -1), 9);
  EXPECT_EQ(progress->tailTemplate, loader.LoadTemplate("Prefabs/Tail/tail_gold"));

  progress->UseItem(ItemById(10));
  EXPECT_EQ(progress->curRoad->id, 10);
  EXPECT_EQ(store->GetInt("CurRoad", -1), 10);
  EXPECT_EQ(progress->roadMaterial->GetTexture("_Texture"),
            loader.LoadTexture("Texture/Road/road_stars"));

  // One reload for each item used, whichever group it belongs to.
  EXPECT_EQ(reloads, 3);
  EXPECT_EQ(used, (std::vector<int32_t>{11, 9, 10}));
  ASSERT_FALSE(statistics.reports().empty());
  EXPECT_EQ(statistics.reports().front().event, "UseItem");
  EXPECT_EQ(statistics.reports().front().value, "11");

  const auto nextStart = Make();
  EXPECT_EQ(CurrentIds(*nextStart), (Ids{11, 9, 10}));
}

TEST_F(GameInfoControllerTest, UsingACopyKeepsTheCatalogueRecordCurrent) {
  store->SetString("Item11", "True");
  const auto progress = Make();
  {
    // The copy is destroyed at the end of this block. If the controller kept the address of its
    // argument, curSkin would dangle afterwards, so it has to look the id up and point at its own
    // catalogue's record.
    const DBShopItems copy = ItemById(11);  // as a shop cell holds it
    progress->UseItem(copy);
  }
  EXPECT_EQ(progress->curSkin, &ItemById(11));
  EXPECT_EQ(progress->curSkin->rotateFactor, ItemById(11).rotateFactor);
}

TEST_F(GameInfoControllerTest, UsingAnItemOutsideTheCatalogueChangesNothing) {
  const auto progress = Make();
  int reloads = 0;
  progress->reloadRunScene = [&] { ++reloads; };
  DBShopItems stranger = ItemById(4);
  // A complete record whose id the catalogue does not contain. Nothing may be stored or reloaded
  // for it, since the next start could not find that id.
  stranger.id = 99;
  progress->UseItem(stranger);
  EXPECT_EQ(CurrentIds(*progress), (Ids{1, 2, 3}));
  EXPECT_FALSE(store->HasKey("CurSkin"));
  EXPECT_EQ(reloads, 0);
}

// --- chest and wheel

TEST_F(GameInfoControllerTest, ChestAdvertisementStartsTheWaitFromNow) {
  const auto progress = Make();
  progress->UpdateChestAdTimes();
  EXPECT_EQ(progress->showChestAdTimes, 1);
  // The end is 24 hours after 12:00:00.5, with the fraction cut off when it is written as text.
  EXPECT_EQ(progress->updateChestAdTime, "03/11/2024 12:00:00");
  EXPECT_EQ(store->GetString("UpdateChestAdTime", ""), "03/11/2024 12:00:00");
  // The half second already gone makes the countdown start just below the full wait.
  const TimeSpan left = progress->GetCountdownTimeSpan(progress->updateChestAdTime);
  EXPECT_EQ(left, hours{24} - milliseconds{500});
  // 23:59:59.5 remain, and the display drops the half second.
  EXPECT_EQ(GameInfoController::GetRemainingTime(left), "23:59:59");
}

TEST_F(GameInfoControllerTest, ChestCycleEndsAtItsStoredEnd) {
  params["ChestCountdown"] = 2;
  const auto progress = Make();
  progress->UpdateChestAdTimes();
  // Two hours after 12:00:00.5, cut to the whole second, is 14:00:00.
  EXPECT_EQ(progress->updateChestAdTime, "03/10/2024 14:00:00");
  now = At(2024, 3, 10, 13, 59, 59);
  EXPECT_EQ(progress->GetCountdownTimeSpan(progress->updateChestAdTime), seconds{1});
  now = At(2024, 3, 10, 14, 0, 0);
  // The span is exactly zero at the end and negative after it. It is not held at zero, so a caller
  // can see that the cycle is over.
  EXPECT_EQ(progress->GetCountdownTimeSpan(progress->updateChestAdTime), TimeSpan::zero());
  now = At(2024, 3, 10, 14, 0, 1);
  EXPECT_EQ(progress->GetCountdownTimeSpan(progress->updateChestAdTime), -seconds{1});
}

TEST_F(GameInfoControllerTest, ChestWaitLongerThanADayShowsNoDays) {
  params["ChestCountdown"] = 30;
  const auto progress = Make();
  progress->UpdateChestAdTimes();
  EXPECT_EQ(progress->updateChestAdTime, "03/11/2024 18:00:00");
  // 29:59:59.5 remain. The display leaves out whole days, so 24 hours disappear and 05:59:59 is
  // shown.
  EXPECT_EQ(GameInfoController::GetRemainingTime(
                progress->GetCountdownTimeSpan(progress->updateChestAdTime)),
            "05:59:59");
}

TEST_F(GameInfoControllerTest, ShorteningMovesTheChestEndEarlier) {
  store->SetString("UpdateChestAdTime", "03/11/2024 01:30:00");
  const auto progress = Make();
  // The subtraction works on the full date: two hours before 01:30 on the 11th is 23:30 on the
  // 10th.
  progress->MinusUpdateChestTime(hours{2});
  EXPECT_EQ(progress->updateChestAdTime, "03/10/2024 23:30:00");
  EXPECT_EQ(store->GetString("UpdateChestAdTime", ""), "03/10/2024 23:30:00");
}

TEST_F(GameInfoControllerTest, WaitsCrossMonthYearAndLeapDay) {
  struct Case {
    LocalTime now;
    int hoursAhead;
    const char* end;
  };
  // One case for each kind of calendar boundary: the turn of the year, 28 February in a leap year
  // and in a common year, and a month of 30 days. The last also checks that single digits are
  // padded, as in 07:05:09.
  const Case cases[] = {
      {At(2023, 12, 31, 23, 30, 0), 1, "01/01/2024 00:30:00"},
      {At(2024, 2, 28, 12, 0, 0), 24, "02/29/2024 12:00:00"},
      {At(2023, 2, 28, 12, 0, 0), 24, "03/01/2023 12:00:00"},
      {At(2024, 4, 30, 7, 5, 9), 48, "05/02/2024 07:05:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    now = c.now;
    params["TurntableCountdown"] = c.hoursAhead;
    const auto progress = Make();
    progress->UpdateUpdateTurntableTime();
    EXPECT_EQ(progress->updateTurntableAdTime, c.end);
    EXPECT_EQ(store->GetString("UpdateTurntableAdTime", ""), c.end);
  }
}

TEST_F(GameInfoControllerTest, FreeSpinOfAFreshInstallationStartsTheWheelWait) {
  const auto progress = Make();
  // A fresh store has one spin available. Using it lowers that number to 0 and raises the spin
  // count to 1, which reaches the default free count and so starts the 24-hour wait.
  progress->TurnTurntable();
  EXPECT_EQ(progress->canTrunTurntableTimes, 0);
  EXPECT_EQ(progress->turnTurntableTimes, 1);
  EXPECT_EQ(store->GetInt("CanTrunTurntableTimes", -1), 0);
  EXPECT_EQ(store->GetInt("TurnTurntableTimes", -1), 1);
  EXPECT_EQ(progress->updateTurntableAdTime, "03/11/2024 12:00:00");
  EXPECT_EQ(GameInfoController::GetRemainingTime(
                progress->GetCountdownTimeSpan(progress->updateTurntableAdTime)),
            "23:59:59");
}

TEST_F(GameInfoControllerTest, OnlyTheSpinReachingTheFreeCountStartsTheWait) {
  params["TurntableFreeCount"] = 2;
  const auto progress = Make();
  // The wait starts when the count becomes equal to the free count of 2. The first spin leaves the
  // default date in place, the second sets the end, and the third, three hours later, must not
  // push it back.
  progress->UpdateTurntableAdTimes();
  EXPECT_EQ(progress->updateTurntableAdTime, GameInfoController::kDefaultDate);
  progress->UpdateTurntableAdTimes();
  EXPECT_EQ(progress->updateTurntableAdTime, "03/11/2024 12:00:00");
  now = At(2024, 3, 10, 15, 0, 0);
  progress->UpdateTurntableAdTimes();  // past the free count: the end stays
  EXPECT_EQ(progress->updateTurntableAdTime, "03/11/2024 12:00:00");
  // Resets the count alone; the end of the running wait stays as it was.
  progress->ResetTurntableAdTimes();
  EXPECT_EQ(progress->turnTurntableTimes, 0);
  EXPECT_EQ(progress->updateTurntableAdTime, "03/11/2024 12:00:00");
}

TEST_F(GameInfoControllerTest, RemainingTimeShowsHoursMinutesSecondsOfTheDay) {
  struct Case {
    TimeSpan span;
    const char* shown;
  };
  // Hours are shown modulo 24, so 26 hours appear as 02:00:00, and parts of a second are cut off
  // rather than rounded. A span that has run out keeps its sign on the seconds.
  const Case cases[] = {
      {hours{5} + minutes{7} + seconds{9}, "05:07:09"},
      {hours{1} + minutes{2} + seconds{3}, "01:02:03"},
      {hours{26}, "02:00:00"},
      {hours{25}, "01:00:00"},
      {milliseconds{999}, "00:00:00"},
      {TimeSpan::zero(), "00:00:00"},
      {-seconds{1}, "00:00:-01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameInfoController::GetRemainingTime(c.span), c.shown) << c.shown;
  }
}

// --- damaged stored values

TEST_F(GameInfoControllerTest, DamagedDatesCountAsEndedCycles) {
  // The format is fixed: month/day/year with leading zeros, one space, then the time. The list
  // covers text that is no date, values out of range such as month 13, 30 February and hour 24, a
  // different field order, missing zeros, trailing text and a line break in place of the space.
  const char* damaged[] = {"",
                           "garbage",
                           "13/01/2024 00:00:00",
                           "02/30/2024 10:00:00",
                           "03/10/2024 24:00:00",
                           "03/10/2024 12:60:00",
                           "2024-03-10 12:00:00",
                           "3/1/2024 7:22:16",
                           "03/10/2024 12:00:00 extra",
                           "03/10/2024\n12:00:00"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    store = MakeMemoryStore();
    store->SetString("UpdateChestAdTime", text);
    store->SetString("UpdateTurntableAdTime", text);
    const auto progress = Make();
    // An unreadable end counts as "now", so the span is exactly zero and the player does not have
    // to wait.
    EXPECT_EQ(progress->GetCountdownTimeSpan(progress->updateChestAdTime), TimeSpan::zero());
    EXPECT_EQ(progress->GetCountdownTimeSpan(progress->updateTurntableAdTime), TimeSpan::zero());
    // Shortening a damaged end counts from now and leaves a well-formed date behind.
    progress->MinusUpdateChestTime(hours{2});
    EXPECT_EQ(progress->updateChestAdTime, "03/10/2024 10:00:00");
    EXPECT_EQ(store->GetString("UpdateChestAdTime", ""), "03/10/2024 10:00:00");
  }
}

TEST_F(GameInfoControllerTest, OnlyTheExactTextTrueOwnsAnItem) {
  // Near misses: different case, a trailing space, another text, and a number instead of a text.
  // None of them counts as owned.
  store->SetString("Item4", "true");
  store->SetString("Item5", "True ");
  store->SetString("Item6", "1");
  store->SetInt("Item7", 1);
  store->SetString("Item9", "True");
  const auto progress = Make();
  for (const int32_t id : {4, 5, 6, 7}) EXPECT_FALSE(progress->IsOwned(id)) << id;
  EXPECT_TRUE(progress->IsOwned(9));
  EXPECT_EQ(progress->unlockSkinNum, 1);
  EXPECT_EQ(progress->unlockTailNum, 2);
}

TEST_F(GameInfoControllerTest, CountersStoredAsDecimalTextReadAsTheirNumber) {
  store->SetString("Money", "lots");
  // A counter stored as text is read as a decimal number if it is one, sign included; "lots" is
  // not a number and gives 0. The reverse does not hold for dates: a number under a date key
  // yields the default date.
  store->SetString("CanTrunTurntableTimes", "3");
  store->SetString("BestScore", "-12");
  store->SetInt("UpdateChestAdTime", 5);
  const auto progress = Make();
  EXPECT_EQ(progress->money, 0);
  EXPECT_EQ(progress->canTrunTurntableTimes, 3);
  EXPECT_EQ(progress->bestScore, -12);
  EXPECT_EQ(progress->updateChestAdTime, GameInfoController::kDefaultDate);
}

// --- the 32-bit limit

struct LimitCase {
  const char* name;
  const char* key;
  // The starting value, placed at or close to the limit so that one call would go past it.
  int32_t stored;
  std::function<void(GameInfoController&)> act;
  int32_t GameInfoController::*field;
  int32_t expected;
};

TEST_F(GameInfoControllerTest, CoinsAndCountersStopAtTheLimitInsteadOfWrapping) {
  // INT_MAX - 7 plus 20 would pass the limit by 13, and scores of 900 and 400 add 9 + 4 = 13 coins
  // to INT_MAX - 1. Signed overflow is undefined in C++, so the limit has to be applied before the
  // sum is formed in 32 bits. The available spins count downwards and therefore stop at INT_MIN.
  const std::vector<LimitCase> cases = {
      {"AddMoney", "Money", INT_MAX - 7, [](auto& p) { p.AddMoney(20); },
       &GameInfoController::money, INT_MAX},
      {"AddMoneyByScore", "Money", INT_MAX - 1, [](auto& p) { p.AddMoneyByScore(900, 400); },
       &GameInfoController::money, INT_MAX},
      {"ChangeNum", "ChangeTimes", INT_MAX, [](auto& p) { p.ChangeNum(5); },
       &GameInfoController::changeNumTimes, INT_MAX},
      {"ChangeSpeed", "ChangeSpeedTimes", INT_MAX, [](auto& p) { p.ChangeSpeed(2); },
       &GameInfoController::changeSpeedTimes, INT_MAX},
      {"TriggerReward", "TriggerRewardTimes", INT_MAX, [](auto& p) { p.TriggerReward(); },
       &GameInfoController::triggerRewardTimes, INT_MAX},
      {"UpdateReStartTimes", "ReStartTimes", INT_MAX, [](auto& p) { p.UpdateReStartTimes(); },
       &GameInfoController::reStartTimes, INT_MAX},
      {"UpdateChestAdTimes", "ShowChestAdTimes", INT_MAX, [](auto& p) { p.UpdateChestAdTimes(); },
       &GameInfoController::showChestAdTimes, INT_MAX},
      {"UpdateTurntableAdTimes", "TurnTurntableTimes", INT_MAX,
       [](auto& p) { p.UpdateTurntableAdTimes(); }, &GameInfoController::turnTurntableTimes,
       INT_MAX},
      {"TurnTurntable", "CanTrunTurntableTimes", INT_MIN, [](auto& p) { p.TurnTurntable(); },
       &GameInfoController::canTrunTurntableTimes, INT_MIN},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    store = MakeMemoryStore();
    store->SetInt(c.key, c.stored);
    const auto progress = Make();
    c.act(*progress);
    EXPECT_EQ((*progress).*c.field, c.expected);
    EXPECT_EQ(store->GetInt(c.key, 0), c.expected);
  }
}

TEST_F(GameInfoControllerTest, CoinsAtTheLimitStillReportWhatWasAdded) {
  store->SetInt("Money", 2147483640);
  const auto progress = Make();
  std::vector<int32_t> raised;
  progress->AddMoneyEvent.Add([&](int32_t added) { raised.push_back(added); });
  progress->AddMoney(20);
  EXPECT_EQ(progress->money, INT_MAX);
  // Only 7 of the 20 coins fit, but the event still carries the 20 that were asked for. A listener
  // cannot work out the new balance from it and has to read the money field.
  EXPECT_EQ(raised, std::vector<int32_t>{20});
}

TEST_F(GameInfoControllerTest, TheSessionsRunCountStopsAtTheLimit) {
  const auto progress = Make();
  // Set on the field directly, because start-up resets this counter and a stored value would not
  // survive Make().
  progress->localPlayTimes = INT_MAX;
  progress->UpdateLocalPlayTimes();
  EXPECT_EQ(progress->localPlayTimes, INT_MAX);
  EXPECT_EQ(store->GetInt("LocalPlayTimes", 0), INT_MAX);
}

TEST_F(GameInfoControllerTest, ANegativeStoredBalanceCountsAsNoCoins) {
  // Only 28 above INT_MIN, so subtracting the price of 200 from it would overflow.
  store->SetInt("Money", -2147483620);
  std::vector<std::string> errors;
  // The sink captures a local vector by reference, so the previous sink is put back as soon as the
  // controller has been built.
  log::Sink previous = log::SetSink([&](log::Level level, std::string_view line) {
    if (level == log::Level::Error) errors.emplace_back(line);
  });
  const auto progress = Make();
  log::SetSink(std::move(previous));
  EXPECT_EQ(progress->money, 0);
  // Exactly one error is expected, and it must quote the rejected balance so that the stored value
  // can be found from the log.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("-2147483620"), std::string::npos) << errors[0];
  EXPECT_FALSE(progress->BuyItem(ItemById(4)));  // priced at 200
  progress->AddMoney(5);
  // Five coins are added to 0 and not to the negative number, and the result replaces the stored
  // balance.
  EXPECT_EQ(store->GetInt("Money", 0), 5);
}

TEST_F(GameInfoControllerTest, UnknownCurrentItemsFallBackToTheDefaults) {
  // Three ways for a stored choice to be unusable: an id the catalogue lacks, an id that exists in
  // another group, and a negative number. Each slot falls back on its own to the default of its
  // group.
  store->SetInt("CurSkin", 999);
  store->SetInt("CurTail", 3);  // a road, not a tail
  store->SetInt("CurRoad", -1);
  const auto progress = Make();
  EXPECT_EQ(CurrentIds(*progress), (Ids{1, 2, 3}));
  EXPECT_EQ(progress->playerMaterial->name(), "Prefabs/Ball/Player/skin_default");
  EXPECT_EQ(progress->roadMaterial->GetTexture("_Texture"),
            loader.LoadTexture("Texture/Road/road_default"));
}

// --- one damaged value at a time

// A store as a player leaves it after a while of play, every value sound.
void StoreAWhileOfPlay(KeyValueStore& store) {
  const std::pair<const char*, int> counters[] = {{"BestScore", 1234},
                                                  {"BestCombo", 56},
                                                  {"ChangeTimes", 7},
                                                  {"ChangeSpeedTimes", 8},
                                                  {"TriggerRewardTimes", 9},
                                                  {"ShowChestAdTimes", 5},
                                                  {"TurnTurntableTimes", 1},
                                                  {"CanTrunTurntableTimes", 0},
                                                  {"Money", 777},
                                                  {"ReStartTimes", 12},
                                                  {"CurSkin", 11},
                                                  {"CurTail", 9},
                                                  {"CurRoad", 10}};
  for (const auto& [key, value] : counters) store.SetInt(key, value);
  store.SetString("UpdateChestAdTime", "03/11/2024 09:30:00");
  store.SetString("UpdateTurntableAdTime", "03/11/2024 08:00:00");
  for (const char* key : {"Item4", "Item9", "Item10", "Item11"}) store.SetString(key, "True");
}

// Everything the store makes of what it read, as the screens see it.
struct ReadState {
  std::vector<int32_t> counters;
  int32_t money = 0;
  Ids current;
  std::vector<int32_t> owned;
  TimeSpan chestLeft{};
  TimeSpan wheelLeft{};
  bool operator==(const ReadState&) const = default;
};

ReadState ReadBack(const GameInfoController& progress) {
  ReadState state;
  state.counters = {progress.bestScore,          progress.bestCombo,
                    progress.changeNumTimes,     progress.changeSpeedTimes,
                    progress.triggerRewardTimes, progress.showChestAdTimes,
                    progress.turnTurntableTimes, progress.canTrunTurntableTimes,
                    progress.reStartTimes};
  state.money = progress.money;
  state.current = CurrentIds(progress);
  for (const auto& [id, owned] : progress.ItemsDic)
    if (owned) state.owned.push_back(id);
  state.chestLeft = progress.ChestTimeLeft();
  state.wheelLeft = progress.TurntableTimeLeft();
  return state;
}

struct DamageCase {
  const char* name;
  const char* key;
  std::function<void(KeyValueStore&)> damage;
  const char* logged;                      // a part of the one line logged
  std::function<void(ReadState&)> effect;  // what the damage changes of the sound read
};

TEST_F(GameInfoControllerTest, EachDamagedValueIsLoggedOnceAndCostsNothingElse) {
  const std::vector<DamageCase> cases = {
      {"an unknown skin in use", "CurSkin", [](auto& s) { s.SetInt("CurSkin", 999); },
       "No shop item 999", [](ReadState& r) { r.current[0] = 1; }},
      {"an owned mark neither True nor False", "Item4",
       [](auto& s) { s.SetString("Item4", "yes"); }, "neither True nor False",
       [](ReadState& r) { std::erase(r.owned, 4); }},
      {"an owned mark of the other kind", "Item9", [](auto& s) { s.SetInt("Item9", 1); },
       "neither True nor False", [](ReadState& r) { std::erase(r.owned, 9); }},
      {"a mark for an item not in the catalogue", "Item99",
       [](auto& s) { s.SetString("Item99", "True"); }, "Item99 names no item", [](ReadState&) {}},
      {"an unparseable chest date", "UpdateChestAdTime",
       [](auto& s) { s.SetString("UpdateChestAdTime", "03/1l/2024 09:30:00"); }, "damaged",
       [](ReadState& r) { r.chestLeft = TimeSpan::zero(); }},
      {"an unparseable wheel date", "UpdateTurntableAdTime",
       [](auto& s) { s.SetString("UpdateTurntableAdTime", "garbage\nline"); }, "damaged",
       [](ReadState& r) { r.wheelLeft = TimeSpan::zero(); }},
      {"a negative coin count", "Money", [](auto& s) { s.SetInt("Money", -5); }, "-5",
       [](ReadState& r) { r.money = 0; }},
  };
  StoreAWhileOfPlay(*store);
  ReadState sound;
  {
    test::LogCapture log;
    sound = ReadBack(*Make());
    ASSERT_TRUE(log.errors.empty()) << log.errors.front();
  }
  ASSERT_EQ(sound.owned, (std::vector<int32_t>{1, 2, 3, 4, 9, 10, 11}));
  ASSERT_GT(sound.chestLeft, hours{20});
  ASSERT_GT(sound.wheelLeft, hours{19});

  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    store = MakeMemoryStore();
    StoreAWhileOfPlay(*store);
    c.damage(*store);
    const std::string storedText = store->GetString(c.key, "");
    const int storedInt = store->GetInt(c.key, 0);
    test::LogCapture log;
    const auto progress = Make();
    const ReadState read = ReadBack(*progress);
    for (int second = 1; second <= 5; ++second) {  // the countdowns read their ends every second
      now += seconds{1};
      ReadBack(*progress);
    }
    now -= seconds{5};
    ReadState expected = sound;
    c.effect(expected);
    EXPECT_EQ(read, expected);
    ASSERT_EQ(log.errors.size(), 1u) << (log.errors.empty() ? "" : log.errors[1]);
    EXPECT_NE(log.errors[0].find(c.logged), std::string::npos) << log.errors[0];
    EXPECT_EQ(log.errors[0].find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(store->GetString(c.key, ""), storedText) << "the damaged value is left alone";
    EXPECT_EQ(store->GetInt(c.key, 0), storedInt);
  }
}

TEST_F(GameInfoControllerTest, CatalogueWithoutAGroupLeavesItsItemEmpty) {
  // Done before Make(), because the controller sorts the catalogue into its lists at start-up.
  // Without a single tail there is no default to fall back on, so the current tail and its
  // template stay null, and code that uses them must allow for that.
  std::erase_if(db.DBShopItems, [](const DBShopItems& item) {
    return item.pagination == static_cast<int32_t>(ShopItemGroup::TAIL);
  });
  const auto progress = Make();
  EXPECT_EQ(CurrentIds(*progress), (Ids{1, 0, 3}));
  EXPECT_EQ(progress->tailTemplate, nullptr);
  EXPECT_TRUE(progress->Tail.empty());
}

}  // namespace
}  // namespace marivex
