// The economy played in the real game window by script: the shop, an unlock, the chest and the
// wheel. The pictures are checked by their regions, the coins, items and waits by the store the
// run leaves and its analytics log. A test that needs coins or items writes them into the store
// before the launch.
//
// Places are those of the UI at 540 × 960 pixels. On seed 1 the game's pilot hits its first speed
// obstacle between 20 s and 25 s into its first run after the tutorial; the free spin of a fresh
// install stops within 7 s.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "progress/local_date.h"
#include "window/scripted_game.h"

namespace marivex {
namespace {

constexpr const char* kStart = "270 700";    // the home face's tap area
constexpr const char* kRestart = "270 900";  // the game over's "tap to start" strip
constexpr const char* kAdClose = "482 58";   // the advertisement card's close button
constexpr float kAdSeconds = 5.5f;           // the simulated network's countdown, and a little

// The home face.
constexpr Spot kShop{56, 238};  // the shop button on the left
constexpr int kRewardsY = 542;  // the middle of the chest's and the wheel's pictures
constexpr Spot kChest{86, kRewardsY};
constexpr Spot kWheel{453, kRewardsY};
constexpr Spot kWheelBadge{499, 488};  // the red count at the wheel's upper right

// The shop: its tabs, and the cells of the first row of a tab.
constexpr Spot kBack{65, 65};
constexpr int kTabsY = 180;
constexpr Spot kTailTab{270, kTabsY};
constexpr Spot kRoadTab{443, kTabsY};
constexpr int kFirstRowY = 368;
constexpr Spot kFirstCell{97, kFirstRowY};    // the default item of a tab
constexpr Spot kSecondCell{270, kFirstRowY};  // the next one: lava, comet or neon road
// A cell's price (coin and figure), or the check mark of an owned item, under its picture.
constexpr Spot kSecondCellFoot{kSecondCell.x, kSecondCell.y + 57};

// The popups.
constexpr Spot kBuy{270, 672};          // the item popup's price button
constexpr Spot kTipLine{270, 149};      // the item popup's tip, over the top of its card
constexpr Spot kPopupButton{270, 624};  // the chest popup's and wheel result's one button
constexpr Spot kSpin{270, 732};         // the wheel's spin button
constexpr Spot kBesidePopup{270, 900};  // the backdrop under a popup's card

// --- what the pictures show

// The box [x0, x1) × [y0, y1) of pixels.
struct Area {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
constexpr Area Around(Spot middle, int halfWidth, int halfHeight) {
  return {middle.x - halfWidth, middle.y - halfHeight, middle.x + halfWidth, middle.y + halfHeight};
}
template <typename Test>
int Count(const Png& shot, const Area& area, Test test) {
  return shot.Count(area.x0, area.y0, area.x1, area.y1, test);
}

// Blue and white sectors of the wheel.
bool SectorBlue(const Rgb& c) {
  return c.b > c.r + 60 && c.b > 150;
}
bool SectorWhite(const Rgb& c) {
  return c.r > 225 && c.g > 225 && c.b > 225;
}
// The wheel popup: its disc, both colours around the hub.
bool WheelShown(const Png& shot) {
  return shot.Count(100, 240, 440, 580, SectorBlue) > 20000 &&
         shot.Count(100, 240, 440, 580, SectorWhite) > 20000;
}
// The colour of the disc under the pointer's tip, down to its sector's label: true for blue,
// false for white.
std::optional<bool> BlueUnderPointer(const Png& shot) {
  const int blue = shot.Count(266, 222, 274, 300, SectorBlue);
  const int white = shot.Count(266, 222, 274, 300, SectorWhite);
  if (blue > 150 && blue > 3 * white) return true;
  if (white > 150 && white > 3 * blue) return false;
  return std::nullopt;
}
// A popup's white card over the middle of the screen.
bool PopupCard(const Png& shot) {
  return shot.Count(80, 330, 460, 560, NearWhite) > 380 * 230 * 8 / 10;
}
// The gold coin of a price at the foot of the shop's second cell on the first row; an owned
// item shows the navy check mark there instead.
bool SecondCellPriced(const Png& shot) {
  return Count(shot, Around(kSecondCellFoot, 90, 20), Gold) > 200;
}
bool SecondCellOwned(const Png& shot) {
  return Count(shot, Around(kSecondCellFoot, 30, 20), Navy) > 100 && !SecondCellPriced(shot);
}
// The item popup's tip line over the shop ("Not enough coins!").
bool TipShown(const Png& shot) {
  return Count(shot, Around(kTipLine, 150, 17), NearWhite) > 600;
}
// The wheel result's spin-again button, live (blue) or greyed.
int SpinAgainBlue(const Png& shot) {
  return Count(shot, Around(kPopupButton, 120, 32), SectorBlue);
}
// The red badge at the wheel button's upper right corner on the home face.
int WheelBadgeRed(const Png& shot) {
  return Count(shot, Around(kWheelBadge, 14, 14), KerbRed);
}

// The box [x0, x1) × [y0, y1) that holds every pixel where two pictures differ; empty when
// they are the same.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int pixels = 0;
  bool Within(int left, int top, int right, int bottom) const {
    return pixels == 0 || (x0 >= left && y0 >= top && x1 <= right && y1 <= bottom);
  }
};

Box Difference(const Png& a, const Png& b) {
  Box box{a.width, a.height, 0, 0, 0};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const Rgb p = a.At(x, y), q = b.At(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) < 24) continue;
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
             std::max(box.y1, y + 1), box.pixels + 1};
    }
  return box;
}

// --- the stored waits

// The end stored under `key` less the moment `at`.
std::optional<TimeSpan> StoredWait(const fs::path& folder, const std::string& key, LocalTime at) {
  const std::optional<std::string> text = StoredValue(folder, key);
  if (!text) return std::nullopt;
  const std::optional<LocalTime> end = ParseLocalDate(*text);
  if (!end) return std::nullopt;
  return *end - at;
}

// A wait stored by a launch that ran between `before` and `after`, `hours` long from some moment
// of it (the store keeps whole seconds).
bool WaitOf(const std::optional<TimeSpan>& fromBefore, LocalTime before, LocalTime after,
            std::chrono::hours hours) {
  if (!fromBefore) return false;
  const TimeSpan launch = after - before;
  return *fromBefore >= TimeSpan(hours) - std::chrono::seconds{1} &&
         *fromBefore <= TimeSpan(hours) + launch + std::chrono::seconds{1};
}

class EconomyEndToEnd : public ScriptedGame {
 protected:
  // A store as a player leaves it after the tutorial, with `values` (integers or texts) added.
  void StoreBeforeLaunch(const std::vector<std::pair<std::string, std::string>>& values) {
    StoreTutorialDone(DataDir());
    const std::unique_ptr<KeyValueStore> store = OpenSqliteStore(DataDir());
    for (const auto& [key, value] : values) {
      if (!value.empty() && value.find_first_not_of("-0123456789") == std::string::npos) {
        store->SetInt(key, std::stoi(value));
      } else {
        store->SetString(key, value);
      }
    }
  }

  // One launch of the script so far; the next one starts a new script on the same folder.
  Outcome Launch(const std::string& arguments = "") {
    before_ = SystemLocalNow();
    Outcome outcome = Play(arguments);
    after_ = SystemLocalNow();
    script_.clear();
    return outcome;
  }

  // Watches the advertisement just asked for to its end and closes its card.
  // The network loads the next advertisement after a second.
  ScriptedGame& WatchAd() { return Wait(kAdSeconds).Tap(kAdClose).Wait(2); }
  // Taps `where` and watches the advertisement it asks for.
  ScriptedGame& TapAndWatch(Spot where) {
    Tap(where);
    return WatchAd();
  }

  fs::path ServedParameters(const std::string& json) const {
    const fs::path file = File("remote.json");
    std::ofstream(file) << json;
    return file;
  }

  bool StoredWaitIs(const std::string& key, std::chrono::hours hours) const {
    return WaitOf(StoredWait(Store(), key, before_), before_, after_, hours);
  }

  LocalTime before_{}, after_{};
};

// A priced item bought with enough coins: the coins fall by its price, its cell shows it owned
// and the purchase is logged.
TEST_F(EconomyEndToEnd, BuyingAPricedItemWithEnoughCoinsOwnsIt) {
  StoreBeforeLaunch({{"Money", "250"}});
  Wait(2).Tap(kShop).Wait(2).Shot("shop").Tap(kSecondCell).Wait(1).Shot("popup");
  Tap(kBuy).Wait(1.5f).Shot("bought");
  ASSERT_EQ(Launch().status, 0);

  const Png shop = Picture("shop");
  EXPECT_TRUE(SecondCellPriced(shop));
  EXPECT_FALSE(SecondCellOwned(shop));
  EXPECT_TRUE(PopupCard(Picture("popup")));
  const Png bought = Picture("bought");
  EXPECT_FALSE(PopupCard(bought));
  EXPECT_TRUE(SecondCellOwned(bought));
  EXPECT_EQ(StoredInt(Store(), "Money"), 50) << "lava costs 200";
  EXPECT_EQ(StoredValue(Store(), "Item4"), "True");
  EXPECT_EQ(CountLogged(Analytics(DataDir()), "BuyItem", "itemId", "4"), 1);
}

// Too few coins: the tip says so and fades, and nothing is bought or spent.
TEST_F(EconomyEndToEnd, TooFewCoinsBuyNothingAndSayWhy) {
  StoreBeforeLaunch({{"Money", "199"}});
  Wait(2).Tap(kShop).Wait(2).Tap(kSecondCell).Wait(1).Shot("asked");
  Tap(kBuy).Wait(0.3f).Shot("tip").Wait(3).Shot("later");
  ASSERT_EQ(Launch().status, 0);

  EXPECT_FALSE(TipShown(Picture("asked")));
  EXPECT_TRUE(TipShown(Picture("tip")));
  EXPECT_FALSE(TipShown(Picture("later")));
  EXPECT_TRUE(PopupCard(Picture("later"))) << "the offer stays";
  EXPECT_EQ(StoredInt(Store(), "Money"), 199);
  EXPECT_EQ(StoredValue(Store(), "Item4"), std::nullopt);
  EXPECT_EQ(CountLogged(Analytics(DataDir()), "BuyItem", "itemId", "4"), 0);
}

// An item put to use shows on the next run, and only where that item shows: against a run that
// put the default item of the tab to use the same way, the picture half a second after the tap
// to start differs in the ball (and the first row's obstacles, which wear the ball's skin), the
// tail or the road alone, and the HUD is the same.
TEST_F(EconomyEndToEnd, AnItemPutToUseShowsOnTheNextRunWhereItsKindShows) {
  struct Kind {
    const char* name;
    std::optional<Spot> tab;  // none: the skins' tab, which the shop opens on
    const char* current;
    const char* owned;
    int defaultId;
    // Where the kind shows in the run's picture.
    int left, top, right, bottom;
  };
  const Kind kinds[] = {
      {"skin", std::nullopt, "CurSkin", "4", 1, 215, 395, 325, 580},
      {"tail", kTailTab, "CurTail", "13", 2, 215, 540, 325, 960},
      {"road", kRoadTab, "CurRoad", "18", 3, 0, 370, 540, 960},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<Png> runs;
    for (const Spot cell : {kFirstCell, kSecondCell}) {
      fs::remove_all(DataDir());
      // Both items owned; the one that is not tapped is in use, so each launch reloads once.
      std::vector<std::pair<std::string, std::string>> values{
          {"Item" + std::string(kind.owned), "True"}};
      if (cell == kFirstCell) values.emplace_back(kind.current, kind.owned);
      StoreBeforeLaunch(values);
      Wait(2).Tap(kShop).Wait(2);
      if (kind.tab) Tap(*kind.tab).Wait(1);
      Tap(cell).Wait(1).Tap(kBack).Wait(2).Tap(kStart).Wait(0.5f).Shot("run");
      ASSERT_EQ(Launch().status, 0);
      runs.push_back(Picture("run"));
      EXPECT_EQ(StoredInt(Store(), kind.current),
                cell == kFirstCell ? kind.defaultId : std::stoi(kind.owned))
          << "the tapped item is in use";
    }
    const Box changed = Difference(runs[0], runs[1]);
    EXPECT_GT(changed.pixels, 300) << "the item does not show";
    EXPECT_TRUE(changed.Within(kind.left, kind.top, kind.right, kind.bottom))
        << "changed " << changed.x0 << "," << changed.y0 << " to " << changed.x1 << ","
        << changed.y1;
    EXPECT_GE(changed.y0, 230) << "the HUD changed";
  }
}

// One speed obstacle short of the flame tail: the pilot's run reaches it, and the home face
// announces the tail when the run is over.
TEST_F(EconomyEndToEnd, AnAchievementReachedInARunIsAnnouncedOnTheHomeFace) {
  StoreBeforeLaunch({{"ChangeSpeedTimes", "19"}});
  Wait(2).Shot("home").Line("autoplay on").Wait(25).Line("autoplay off");
  Wait(6).Tap(kRestart).Series("after", 40, 0.1f);
  // No interstitial after the restart, which would hide the home face.
  ASSERT_EQ(
      Launch("--config-url file://" + ServedParameters(R"({"Resurrection": 0})").string()).status,
      0);
  ASSERT_GE(StoredInt(Store(), "ChangeSpeedTimes"), 20)
      << "the pilot's run of seed 1 hit no speed obstacle: time the script anew";

  EXPECT_FALSE(PopupCard(Picture("home")));
  const std::optional<int> announced = First("after", 40, PopupCard);
  ASSERT_TRUE(announced) << "no announcement after the run";
  EXPECT_EQ(StoredValue(Store(), "Item17"), "True");
}

// A fresh install: the wheel opens on its free spin, not on the offer of a spin for an
// advertisement, and the chest plays an advertisement, its cycle open.
TEST_F(EconomyEndToEnd, AFreshInstallHasAFreeSpinAndAnOpenChest) {
  StoreBeforeLaunch({});
  Wait(2).Tap(kWheel).Wait(1).Shot("wheel").Tap(kBesidePopup).Wait(1).Tap(kChest).Wait(1);
  Shot("chest");
  ASSERT_EQ(Launch().status, 0);
  EXPECT_TRUE(WheelShown(Picture("wheel")));
  EXPECT_TRUE(AdCard(Picture("chest")));
  EXPECT_EQ(StoredValue(Store(), "CanTrunTurntableTimes"), std::nullopt) << "one, by default";
  EXPECT_EQ(StoredInt(Store(), "Money"), 0);
}

// The chest over two launches: five advertisements pay five rewards and start a 24-hour wait;
// at the next launch an advertisement moves the end two hours earlier.
TEST_F(EconomyEndToEnd, TheChestPaysItsAdvertisementsAndAShorteningOneMovesItsEnd) {
  StoreBeforeLaunch({});
  Wait(2).Tap(kChest);
  WatchAd().Shot("paid1");
  for (int i = 2; i <= 5; ++i) TapAndWatch(kPopupButton);
  Shot("waiting");
  ASSERT_EQ(Launch().status, 0);
  EXPECT_TRUE(PopupCard(Picture("paid1")));
  EXPECT_EQ(StoredInt(Store(), "Money"), 5 * 50);
  EXPECT_EQ(StoredInt(Store(), "ShowChestAdTimes"), 5);
  EXPECT_EQ(CountLogged(Analytics(DataDir()), "FinishAD", "Type", "Chest"), 5);
  EXPECT_TRUE(StoredWaitIs("UpdateChestAdTime", std::chrono::hours{24}))
      << *StoredValue(Store(), "UpdateChestAdTime");
  const std::optional<std::string> firstEnd = StoredValue(Store(), "UpdateChestAdTime");
  ASSERT_TRUE(firstEnd);

  Wait(2).Tap(kChest).Wait(1).Shot("popup");
  TapAndWatch(kPopupButton);
  ASSERT_EQ(Launch().status, 0);
  EXPECT_TRUE(PopupCard(Picture("popup")));
  const std::optional<LocalTime> before = ParseLocalDate(*firstEnd);
  const std::optional<LocalTime> after =
      ParseLocalDate(StoredValue(Store(), "UpdateChestAdTime").value_or(""));
  ASSERT_TRUE(before && after);
  EXPECT_EQ(*before - *after, TimeSpan(std::chrono::hours{2}));
  EXPECT_EQ(StoredInt(Store(), "Money"), 5 * 50) << "shortening pays nothing";
  EXPECT_EQ(CountLogged(Analytics(DataDir()), "FinishAD", "Type", "ChestReduce"), 1);
}

// The free spin pays the sector it stops on: the colour under the pointer as the disc comes to
// rest is that of a sector whose prize was paid.
TEST_F(EconomyEndToEnd, TheFreeSpinPaysTheSectorUnderThePointer) {
  StoreBeforeLaunch({});
  Wait(2).Tap(kWheel).Wait(1).Tap(kSpin).Series("spin", 150, 0.05f).Wait(1).Shot("result");
  ASSERT_EQ(Launch().status, 0);
  std::optional<int> rest;
  for (int i = 0; i < 150 && WheelShown(Picture("spin" + std::to_string(i))); ++i) rest = i;
  ASSERT_TRUE(rest) << "the wheel never turned";
  ASSERT_LT(*rest, 149) << "the wheel never stopped";
  const std::optional<bool> blue = BlueUnderPointer(Picture("spin" + std::to_string(*rest)));
  ASSERT_TRUE(blue) << "no sector under the pointer";

  const int paid = StoredInt(Store(), "Money");
  // Even sectors are blue, odd ones white.
  bool aSectorOfThatColourPays = false;
  constexpr int kPrizes[16] = {50,  100, 150, 50,  200, 150, 50,  100,
                               200, 50,  100, 150, 50,  100, 500, 50};
  for (int k = 0; k < 16; ++k)
    aSectorOfThatColourPays |= kPrizes[k] == paid && (k % 2 == 0) == *blue;
  EXPECT_TRUE(aSectorOfThatColourPays) << paid << " paid under " << (*blue ? "blue" : "white");
  EXPECT_TRUE(PopupCard(Picture("result")));
  EXPECT_EQ(StoredInt(Store(), "CanTrunTurntableTimes"), 0);
  EXPECT_EQ(StoredInt(Store(), "TurnTurntableTimes"), 1);
  EXPECT_TRUE(StoredWaitIs("UpdateTurntableAdTime", std::chrono::hours{24}));
}

// Served counts and waits from a local file: two chest advertisements end the chest's cycle with
// a 6-hour wait, and three spins grey the spin-again button, the first starting a 5-hour wait.
TEST_F(EconomyEndToEnd, ServedCountsAndWaitsRuleTheChestAndTheWheel) {
  StoreBeforeLaunch({});
  const fs::path served = ServedParameters(
      R"({"ChestCount": 2, "TurntableCount": 3, "ChestCountdown": 6, "TurntableCountdown": 5})");
  Wait(2).Shot("home_before").Tap(kChest);
  WatchAd().Shot("chest1");
  TapAndWatch(kPopupButton).Shot("chest2").Tap(kBesidePopup).Wait(1);
  Tap(kWheel).Wait(1).Tap(kSpin).Wait(7.5f).Shot("result1");
  for (int spin = 2; spin <= 3; ++spin) {
    TapAndWatch(kPopupButton).Tap(kSpin).Wait(7.5f).Shot("result" + std::to_string(spin));
  }
  Tap(kBesidePopup).Wait(1.5f).Shot("home_after");
  ASSERT_EQ(Launch("--config-url file://" + served.string()).status, 0);

  EXPECT_EQ(StoredInt(Store(), "ShowChestAdTimes"), 2);
  EXPECT_EQ(CountLogged(Analytics(DataDir()), "FinishAD", "Type", "Chest"), 2);
  EXPECT_TRUE(StoredWaitIs("UpdateChestAdTime", std::chrono::hours{6}))
      << *StoredValue(Store(), "UpdateChestAdTime");
  EXPECT_EQ(StoredInt(Store(), "TurnTurntableTimes"), 3);
  EXPECT_EQ(CountLogged(Analytics(DataDir()), "FinishAD", "Type", "Turntable"), 2);
  EXPECT_TRUE(StoredWaitIs("UpdateTurntableAdTime", std::chrono::hours{5}))
      << *StoredValue(Store(), "UpdateTurntableAdTime");
  EXPECT_GT(SpinAgainBlue(Picture("result1")), 3000) << "spins are left";
  EXPECT_GT(SpinAgainBlue(Picture("result2")), 3000);
  EXPECT_LT(SpinAgainBlue(Picture("result3")), 300) << "the third spin greys the button";
  // The wheel's badge counts the served spins, and is gone once they are all taken.
  EXPECT_GT(WheelBadgeRed(Picture("home_before")), 150);
  EXPECT_LT(WheelBadgeRed(Picture("home_after")), 30);
}

}  // namespace
}  // namespace marivex
