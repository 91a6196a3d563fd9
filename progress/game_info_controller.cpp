#include "progress/game_info_controller.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ads/remote_param_defaults.h"
#include "ads/statistics_manager.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/gfx/collision_mesh.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/resource_loader.h"
#include "platform/scene/node_registry.h"
#include "platform/storage/key_value_store.h"

namespace marivex {
namespace {

constexpr const char* kOwnedText = "True";
constexpr const char* kNotOwnedText = "False";

// Persisted keys.
constexpr const char* kBestScore = "BestScore";
constexpr const char* kBestCombo = "BestCombo";
constexpr const char* kChangeTimes = "ChangeTimes";
constexpr const char* kChangeSpeedTimes = "ChangeSpeedTimes";
constexpr const char* kTriggerRewardTimes = "TriggerRewardTimes";
constexpr const char* kShowChestAdTimes = "ShowChestAdTimes";
constexpr const char* kUpdateChestAdTime = "UpdateChestAdTime";
constexpr const char* kTurnTurntableTimes = "TurnTurntableTimes";
// The spelling of these keys is part of the players' saved data. A corrected key would find
// nothing, fall back to the default and lose the stored value.
constexpr const char* kCanTrunTurntableTimes = "CanTrunTurntableTimes";
constexpr const char* kUpdateTurntableAdTime = "UpdateTurntableAdTime";
constexpr const char* kMoney = "Money";
constexpr const char* kReStartTimes = "ReStartTimes";
constexpr const char* kLocalPlayTimes = "LocalPlayTimes";
constexpr const char* kCurSkin = "CurSkin";
constexpr const char* kCurTail = "CurTail";
constexpr const char* kCurRoad = "CurRoad";

// Remote parameters.
constexpr const char* kChestCountdown = "ChestCountdown";          // hours
constexpr const char* kTurntableCountdown = "TurntableCountdown";  // hours
constexpr const char* kTurntableFreeCount = "TurntableFreeCount";  // spins

// Resource folders of the looks.
constexpr const char* kObstacleBallFolder = "Prefabs/Ball/Obstacle/";
constexpr const char* kPlayerBallFolder = "Prefabs/Ball/Player/";
constexpr const char* kTailFolder = "Prefabs/Tail/";
constexpr const char* kRoadTextureFolder = "Texture/Road/";
constexpr const char* kRoadTextureProperty = "_Texture";

std::string ItemKey(int32_t id) {
  return GameInfoController::ItemPrefix + std::to_string(id);
}

// The mesh, collision mesh and material an object template gives its instances.
struct ModelLook {
  // A member stays empty when the template, or the component it is read from, is missing.
  MeshPtr mesh;
  MeshPtr colliderMesh;
  MaterialPtr material;
};

// Builds a throwaway instance in a local registry just to read what its Renderer and CollisionMesh
// hold. The handles are copied into the result before the registry goes out of scope.
ModelLook TakeModelLook(ResourceLoader& loader, const std::string& path) {
  ModelLook look;
  const std::shared_ptr<const NodeTemplate> model = loader.LoadTemplate(path);
  if (!model) return look;  // the loader has logged the missing path
  NodeRegistry scratch;     // the instance goes with it
  Node& instance = model->Instantiate(scratch);
  if (const Renderer* renderer = instance.Get<Renderer>()) {
    look.mesh = renderer->mesh();
    look.material = renderer->material();
  }
  if (const CollisionMesh* collider = instance.Get<CollisionMesh>()) {
    look.colliderMesh = collider->mesh();
  }
  return look;
}

// A negative component keeps its sign ahead of its two digits ("-05").
std::string TwoDigits(long long value) {
  // Room for the longest number: a sign, 19 digits and the terminator take 21 characters.
  char text[24];
  std::snprintf(text, sizeof text, value < 0 ? "-%02lld" : "%02lld", value < 0 ? -value : value);
  return text;
}

// A stored text for a log line: what is not plain printable ASCII shows as '?', so a damaged key
// keeps to one line.
std::string Printable(std::string_view text) {
  std::string shown;
  for (const char c : text) shown.push_back(c >= 0x20 && c < 0x7f ? c : '?');
  return shown;
}

}  // namespace

// The controller constructed last; it is not owned through this pointer, which is null while none
// is registered.
GameInfoController* GameInfoController::m_instance = nullptr;

GameInfoController::GameInfoController(KeyValueStore& store, const GameDB& db,
                                       ResourceLoader& loader, LocalClock localNow,
                                       RemoteParam remoteParam, MaterialPtr roadMaterial)
    : roadMaterial(std::move(roadMaterial)),
      store_(store),
      db_(db),
      loader_(loader),
      localNow_(localNow ? std::move(localNow) : LocalClock(SystemLocalNow)) {
  UseRemoteParam(std::move(remoteParam));
  m_instance = this;
  Reset();
  LoadCatalogue();
}

GameInfoController::~GameInfoController() {
  // Only the registered object clears the pointer, so destroying an older controller does not
  // unregister a newer one.
  if (m_instance == this) m_instance = nullptr;
}

// Reads the counters, dates and balance back from the store. Items, groups and looks are left as
// they are; LoadCatalogue fills those.
void GameInfoController::Reset() {
  bestScore = store_.GetInt(kBestScore, 0);
  bestCombo = store_.GetInt(kBestCombo, 0);
  changeNumTimes = store_.GetInt(kChangeTimes, 0);
  changeSpeedTimes = store_.GetInt(kChangeSpeedTimes, 0);
  triggerRewardTimes = store_.GetInt(kTriggerRewardTimes, 0);
  showChestAdTimes = store_.GetInt(kShowChestAdTimes, 0);
  updateChestAdTime = store_.GetString(kUpdateChestAdTime, kDefaultDate);
  turnTurntableTimes = store_.GetInt(kTurnTurntableTimes, 0);
  // Defaults to 1, so a player without saved data starts with one wheel spin.
  canTrunTurntableTimes = store_.GetInt(kCanTrunTurntableTimes, 1);
  updateTurntableAdTime = store_.GetString(kUpdateTurntableAdTime, kDefaultDate);
  money = ReadMoney();
  reStartTimes = store_.GetInt(kReStartTimes, 0);
  // Unlike its neighbours, this count is not read back: it restarts at 0, and the stored copy is
  // overwritten to match.
  localPlayTimes = 0;
  store_.SetInt(kLocalPlayTimes, localPlayTimes);
}

void GameInfoController::UseRemoteParam(RemoteParam remoteParam) {
  remoteParam_ = remoteParam ? std::move(remoteParam) : RemoteParam(BuiltInRemoteParam);
}

// No flow of the game makes the balance negative; a negative stored one was written by something
// else, and spending against it could never succeed.
int32_t GameInfoController::ReadMoney() const {
  // The stored value is not repaired here. It stays until the next purchase or AddMoney writes the
  // balance that was counted from 0.
  const int32_t stored = store_.GetInt(kMoney, 0);
  if (stored >= 0) return stored;
  log::Error("The stored coin balance " + std::to_string(stored) + " is negative; it counts as 0");
  return 0;
}

// --- catalogue and looks

void GameInfoController::LoadCatalogue() {
  const int32_t skinId = store_.GetInt(kCurSkin, kDefaultSkinId);
  const int32_t tailId = store_.GetInt(kCurTail, kDefaultTailId);
  const int32_t roadId = store_.GetInt(kCurRoad, kDefaultRoadId);
  for (const int32_t id : {kDefaultSkinId, kDefaultTailId, kDefaultRoadId}) {
    store_.SetString(ItemKey(id), kOwnedText);
  }
  LogStrayMarks();
  for (const DBShopItems& item : db_.DBShopItems) {
    const bool owned = ReadOwnedMark(item.id);
    switch (static_cast<ShopItemGroup>(item.pagination)) {
      case ShopItemGroup::SKIN:
        Skin.push_back(&item);
        unlockSkinNum += owned ? 1 : 0;
        break;
      case ShopItemGroup::TAIL:
        Tail.push_back(&item);
        unlockTailNum += owned ? 1 : 0;
        break;
      case ShopItemGroup::ROAD:
        Road.push_back(&item);
        unlockRoadNum += owned ? 1 : 0;
        break;
    }
    ItemsDic[item.id] = owned;
  }
  curSkin = CurrentItemOrFallback(skinId, kDefaultSkinId, Skin);
  curTail = CurrentItemOrFallback(tailId, kDefaultTailId, Tail);
  curRoad = CurrentItemOrFallback(roadId, kDefaultRoadId, Road);
  LoadSkinLook();
  LoadTailLook();
  LoadRoadLook();
}

// The store writes only "True"; "False", what a missing mark reads as, says the same as no mark.
// Any other text was written by something else: it is logged and left as it stands, and the item
// counts as not owned, as it would with no mark at all.
bool GameInfoController::ReadOwnedMark(int32_t id) const {
  const std::string key = ItemKey(id);
  if (!store_.HasKey(key)) return false;
  const std::string mark = store_.GetString(key, "");
  if (mark == kOwnedText) return true;
  if (mark != kNotOwnedText) {
    log::Error("The stored mark of shop item " + std::to_string(id) +
               " is neither True nor False; the item counts as not owned and the mark is kept");
  }
  return false;
}

// A mark of an item the catalogue no longer lists (taken out by an update) owns nothing; it is
// kept in case the item comes back.
void GameInfoController::LogStrayMarks() const {
  for (const std::string& key : store_.KeysStartingWith(ItemPrefix)) {
    const bool listed =
        std::any_of(db_.DBShopItems.begin(), db_.DBShopItems.end(),
                    [&](const DBShopItems& item) { return ItemKey(item.id) == key; });
    if (!listed) {
      log::Error("The stored mark " + Printable(key) +
                 " names no item of the catalogue; it owns nothing and is kept");
    }
  }
}

// A stored id that names no item of its group would leave the run without a ball or road to
// draw; the default item of the group takes its place, else the group's first item.
const DBShopItems* GameInfoController::CurrentItemOrFallback(
    int32_t storedId, int32_t defaultId, const std::vector<const DBShopItems*>& group) const {
  // With stored id 99, default 1 and a group of ids 4, 1, 6, the fallback starts as 4, becomes 1
  // in the loop and is returned. An empty group gives null, which the look loaders accept.
  const DBShopItems* fallback = group.empty() ? nullptr : group.front();
  for (const DBShopItems* item : group) {
    if (item->id == storedId) return item;
    if (item->id == defaultId) fallback = item;
  }
  log::Error("No shop item " + std::to_string(storedId) + " to use; using " +
             (fallback ? std::to_string(fallback->id) : std::string("none")));
  return fallback;
}

// One resource name selects two models, one in the obstacle folder and one in the player folder,
// so a skin changes both kinds of ball together. Without a current skin the present meshes and
// materials stay.
void GameInfoController::LoadSkinLook() {
  if (!curSkin) return;
  const ModelLook obstacle = TakeModelLook(loader_, kObstacleBallFolder + curSkin->resName);
  obstacleMesh = obstacle.mesh;
  obstacleColliderMesh = obstacle.colliderMesh;
  obstacleMaterial = obstacle.material;
  const ModelLook ball = TakeModelLook(loader_, kPlayerBallFolder + curSkin->resName);
  playerMesh = ball.mesh;
  playerColliderMesh = ball.colliderMesh;
  playerMaterial = ball.material;
}

void GameInfoController::LoadTailLook() {
  if (!curTail) return;
  // Keeps the template itself, whereas a skin is taken apart into meshes and material.
  tailTemplate = loader_.LoadTemplate(kTailFolder + curTail->resName);
}

void GameInfoController::LoadRoadLook() {
  // Done before the test for a current road, so that roadMaterial exists afterwards even when the
  // catalogue has no road.
  if (!roadMaterial) roadMaterial = std::make_shared<Material>("Standard", "Road");
  if (!curRoad) return;
  // Changes the texture on the existing material instead of replacing it, so whoever shares that
  // material sees the new road.
  roadMaterial->SetTexture(kRoadTextureProperty,
                           loader_.LoadTexture(kRoadTextureFolder + curRoad->resName));
}

// --- run hooks

void GameInfoController::EnterGame(const BallEvents& ball) {
  // The handlers capture this controller, so it must outlive the ball's last event. Connecting the
  // same ball twice would count each of its hits twice.
  ball.UpdateScoreEvent.Add([this](int32_t score) { UpdateScore(score); });
  ball.GetComboEvent.Add([this](int32_t combo) { GetCombo(combo); });
  ball.ChangeNumEvent.Add([this](int32_t num) { ChangeNum(num); });
  ball.ChangeSpeedEvent.Add([this](int32_t num) { ChangeSpeed(num); });
  ball.TriggerRewardEvent.Add([this] { TriggerReward(); });
}

void GameInfoController::UpdateScore(int score) {
  // An equal score is no new record, so it costs no write to the store.
  if (score <= bestScore) return;
  store_.SetInt(kBestScore, score);
  bestScore = score;
}

void GameInfoController::GetCombo(int combo) {
  if (combo <= bestCombo) return;
  store_.SetInt(kBestCombo, combo);
  bestCombo = combo;
}

// What counts is that an obstacle was hit; the number it carried is ignored. The total feeds
// needChangeNumberTimes.
void GameInfoController::ChangeNum(int /*num*/) {
  store_.SetInt(kChangeTimes, SaturatingIncrement(changeNumTimes));
}

// Counts hits in the same way, for needChangeSpeedTimes.
void GameInfoController::ChangeSpeed(int /*num*/) {
  store_.SetInt(kChangeSpeedTimes, SaturatingIncrement(changeSpeedTimes));
}

void GameInfoController::TriggerReward() {
  store_.SetInt(kTriggerRewardTimes, SaturatingIncrement(triggerRewardTimes));
}

void GameInfoController::UpdateReStartTimes() {
  store_.SetInt(kReStartTimes, SaturatingIncrement(reStartTimes));
}

// Counts from the last Reset, which sets it to 0.
void GameInfoController::UpdateLocalPlayTimes() {
  store_.SetInt(kLocalPlayTimes, SaturatingIncrement(localPlayTimes));
}

// --- coins

int GameInfoController::CalculateMoneyByScore(int score) {
  // Integer division drops the remainder, so a score one short of kScorePerCoin earns nothing.
  return score / kScorePerCoin;
}

void GameInfoController::AddMoneyByScore(int score, int reviveScore) {
  // The two scores are converted one by one, so their remainders are not pooled. If kScorePerCoin
  // were 10, scores of 19 and 19 would earn 1 + 1 = 2 coins, not the 3 that 38 would.
  AddMoney(CalculateMoneyByScore(score) + CalculateMoneyByScore(reviveScore));
}

void GameInfoController::AddMoney(int num) {
  money = SaturatingAdd(money, num);
  store_.SetInt(kMoney, money);
  // Raised after the new balance is in place and stored, so a listener can read it. The event
  // carries the amount asked for, even when the sum was cut off at the limit.
  AddMoneyEvent.Invoke(num);
}

// --- items

bool GameInfoController::IsOwned(int32_t itemId) const {
  // An id that is not in the catalogue counts as not owned, and find adds no entry for it.
  const auto it = ItemsDic.find(itemId);
  return it != ItemsDic.end() && it->second;
}

std::optional<ItemRequirement> GameInfoController::RequirementOf(const DBShopItems& item) const {
  // The order of this array is the order of precedence. An item with needCombo 20 and
  // needRewardTimes 5 but no needScore gives 20 paired with bestCombo; its reward condition is not
  // looked at.
  const ItemRequirement conditions[] = {
      {item.needScore, bestScore},
      {item.needCombo, bestCombo},
      {item.needRewardTimes, triggerRewardTimes},
      {item.needChangeNumberTimes, changeNumTimes},
      {item.needChangeSpeedTimes, changeSpeedTimes},
  };
  for (const ItemRequirement& condition : conditions) {
    if (condition.need > 0) return condition;
  }
  // No condition at all is told apart from one that is met, so callers must test for a value
  // before asking met().
  return std::nullopt;
}

bool GameInfoController::BuyItem(const DBShopItems& item) {
  // An item already owned reports success without a second charge and without an event.
  if (IsOwned(item.id)) return true;
  if (item.price > 0) {
    // A balance equal to the price is enough. The test also keeps the subtraction below from going
    // under zero.
    if (money < item.price) return false;
    money -= item.price;
    store_.SetInt(kMoney, money);
    SendItemEvent("BuyItem", item);
  } else {
    const std::optional<ItemRequirement> requirement = RequirementOf(item);
    // An item with neither a price nor a condition cannot be obtained this way.
    if (!requirement || !requirement->met()) return false;
  }
  // Ownership is recorded before the event, so a listener that asks IsOwned already gets true.
  SetOwned(item);
  BuyItemEvent.Invoke(item);
  return true;
}

void GameInfoController::UseItem(const DBShopItems& shown) {
  // Screens hand over their own copies; the item in use must be the catalogue's record, which
  // lives as long as the store.
  const DBShopItems* record = CatalogueItem(shown.id);
  // An unknown id is logged and changes nothing: no look, no stored choice, no event.
  if (!record) {
    log::Error("UseItem: no shop item " + std::to_string(shown.id));
    return;
  }
  const DBShopItems& item = *record;
  switch (static_cast<ShopItemGroup>(item.pagination)) {
    case ShopItemGroup::ROAD:
      curRoad = &item;
      store_.SetInt(kCurRoad, item.id);
      LoadRoadLook();
      break;
    case ShopItemGroup::TAIL:
      curTail = &item;
      store_.SetInt(kCurTail, item.id);
      LoadTailLook();
      break;
    case ShopItemGroup::SKIN:
      curSkin = &item;
      store_.SetInt(kCurSkin, item.id);
      LoadSkinLook();
      break;
  }
  SendItemEvent("UseItem", item);
  // The new look has been loaded by now, so a reloaded scene can pick it up. The hook is optional,
  // and listeners hear of the change only after it has run.
  if (reloadRunScene) reloadRunScene();
  UseItemEvent.Invoke(item);
}

// The pointer refers to the database's own record; null means no item has this id.
const DBShopItems* GameInfoController::CatalogueItem(int32_t id) const {
  for (const DBShopItems& item : db_.DBShopItems) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// Walks the whole catalogue and gives the player the items whose condition is now met, returning
// the newly granted ones in catalogue order. Because they are marked as owned at once, a second
// call does not report them again.
std::vector<GameRes> GameInfoController::ChackGetNewItems() {
  std::vector<GameRes> granted;
  for (const DBShopItems& item : db_.DBShopItems) {
    if (IsOwned(item.id)) continue;
    const std::optional<ItemRequirement> requirement = RequirementOf(item);
    if (!requirement || !requirement->met()) continue;
    SetOwned(item);
    granted.emplace_back(item, 1);
  }
  return granted;
}

// Writes store and map together, since IsOwned reads only the map while the next start reads only
// the store.
void GameInfoController::SetOwned(const DBShopItems& item) {
  store_.SetString(ItemKey(item.id), kOwnedText);
  ItemsDic[item.id] = true;
}

void GameInfoController::SendItemEvent(std::string_view name, const DBShopItems& item) const {
  // Without a statistics manager the event is dropped and the purchase or change goes on as usual.
  if (StatisticsManager* statistics = StatisticsManager::Instance()) {
    statistics->OnEvent(name, {{"itemId", item.id}, {"item.type", item.pagination}});
  }
}

// --- chest and wheel

void GameInfoController::ResetChestAdTimes() {
  showChestAdTimes = 0;
  store_.SetInt(kShowChestAdTimes, showChestAdTimes);
}

// Counts one more and starts the countdown afresh from the current time, whatever was left of the
// old one.
void GameInfoController::UpdateChestAdTimes() {
  store_.SetInt(kShowChestAdTimes, SaturatingIncrement(showChestAdTimes));
  UpdateUpdateChestTime();
}

void GameInfoController::UpdateUpdateChestTime() {
  updateChestAdTime = FormatLocalDate(HoursFromNow(kChestCountdown));
  store_.SetString(kUpdateChestAdTime, updateChestAdTime);
}

void GameInfoController::MinusUpdateChestTime(TimeSpan timeSpan) {
  // Moves the end forward by the given span: an end at 14:00 less 30 minutes becomes 13:30. The
  // result may lie in the past, and the time left is then negative. A damaged date is replaced by
  // the present before subtracting.
  updateChestAdTime = FormatLocalDate(ParsedOr(updateChestAdTime, localNow_()) - timeSpan);
  store_.SetString(kUpdateChestAdTime, updateChestAdTime);
}

// Uses up one spin and counts one turn, two separate counters. Callers must make sure a spin is
// left, because at 0 the count would go on to -1.
void GameInfoController::TurnTurntable() {
  canTrunTurntableTimes = SaturatingAdd(canTrunTurntableTimes, -1);
  store_.SetInt(kCanTrunTurntableTimes, canTrunTurntableTimes);
  UpdateTurntableAdTimes();
}

void GameInfoController::UpdateTurntableAdTimes() {
  store_.SetInt(kTurnTurntableTimes, SaturatingIncrement(turnTurntableTimes));
  // Tested after the increment and for equality, so the countdown starts once per cycle. With a
  // free count of 3 the third turn starts it, and a fourth turn, from a granted spin, does not
  // push it back.
  if (turnTurntableTimes == Param(kTurntableFreeCount)) UpdateUpdateTurntableTime();
}

void GameInfoController::ResetTurntableAdTimes() {
  turnTurntableTimes = 0;
  store_.SetInt(kTurnTurntableTimes, turnTurntableTimes);
}

void GameInfoController::ResetCanTrunTurntableTimes() {
  // Sets the count instead of adding to it, so spins left over from the previous cycle are not
  // carried on.
  canTrunTurntableTimes = Param(kTurntableFreeCount);
  store_.SetInt(kCanTrunTurntableTimes, canTrunTurntableTimes);
}

void GameInfoController::UpdateUpdateTurntableTime() {
  updateTurntableAdTime = FormatLocalDate(HoursFromNow(kTurntableCountdown));
  store_.SetString(kUpdateTurntableAdTime, updateTurntableAdTime);
}

void GameInfoController::GrantTurntableSpin() {
  // Adds a spin without touching the count of turns taken; that one rises when the spin is used.
  store_.SetInt(kCanTrunTurntableTimes, SaturatingIncrement(canTrunTurntableTimes));
}

TimeSpan GameInfoController::ChestTimeLeft() const {
  return TimeLeftAtMost(updateChestAdTime, kChestCountdown);
}

TimeSpan GameInfoController::TurntableTimeLeft() const {
  return TimeLeftAtMost(updateTurntableAdTime, kTurntableCountdown);
}

TimeSpan GameInfoController::TimeLeftAtMost(std::string_view timestamp,
                                            std::string_view hoursParam) const {
  const TimeSpan longest = std::chrono::hours{Param(hoursParam)};
  // No countdown can have more left than its full length, but a device clock set back would show
  // it. With 4 hours configured and the clock moved back a day, up to 28 hours would remain, and
  // this cuts them to 4. There is no lower limit, so an end that has passed gives a negative span.
  return std::min(GetCountdownTimeSpan(timestamp), longest);
}

TimeSpan GameInfoController::GetCountdownTimeSpan(std::string_view timestamp) const {
  // The clock is read once and used twice, so a damaged date comes out as exactly zero time left.
  const LocalTime now = localNow_();
  return ParsedOr(timestamp, now) - now;
}

std::string GameInfoController::GetRemainingTime(TimeSpan timeSpan) {
  using std::chrono::duration_cast;
  // Whole days are dropped: 25 hours, 1 minute and 5 seconds read "01:01:05". The casts cut
  // towards zero and the remainder keeps the sign, so 5 seconds past the end reads "00:00:-05".
  const long long hours = duration_cast<std::chrono::hours>(timeSpan).count() % 24;
  const long long minutes = duration_cast<std::chrono::minutes>(timeSpan).count() % 60;
  const long long seconds = duration_cast<std::chrono::seconds>(timeSpan).count() % 60;
  return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

// The store writes only well-formed dates, but a damaged one must neither stop the game nor keep
// a cycle shut for ever: it counts as an end that has come (`now`). The countdowns read their end
// every second, so a damaged one is logged the first time only.
LocalTime GameInfoController::ParsedOr(std::string_view timestamp, LocalTime now) const {
  if (const std::optional<LocalTime> parsed = ParseLocalDate(timestamp)) return *parsed;
  if (damagedDatesLogged_.insert(std::string(timestamp)).second) {
    log::Error("A stored date is damaged; its cycle counts as ended");
  }
  return now;
}

LocalTime GameInfoController::HoursFromNow(std::string_view hoursParam) const {
  // The length is looked up when the countdown starts; a later change of the parameter does not
  // move a stored end, though TimeLeftAtMost caps it by the new value.
  return localNow_() + std::chrono::hours{Param(hoursParam)};
}

int GameInfoController::Param(std::string_view name) const {
  return remoteParam_(name);
}

}  // namespace marivex
