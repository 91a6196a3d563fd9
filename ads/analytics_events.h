#pragma once

// The names of the analytics events the game sends and of their parameters, so that every sender
// and the reports read from the analytics log agree. The spellings are fixed by the reports that
// already exist ("PalyerDead" included).
namespace marivex::analytics {

// Events: who sends them, and with which parameters of their own.
inline constexpr const char* kStartGame = "StartGame";    // home screen, a run starts; none
inline constexpr const char* kClickHelp = "ClickHelp";    // home screen, help tapped away; none
inline constexpr const char* kPlayerDead = "PalyerDead";  // the ball, each death:
                                                          // score, life (left), time (seconds)
inline constexpr const char* kReStart = "ReStart";        // game over, restart; none
inline constexpr const char* kShowAD = "ShowAD";          // an advertisement is asked for: Type
inline constexpr const char* kFinishAD = "FinishAD";      // it counted as watched: the same map
inline constexpr const char* kSkipAD = "SkipAD";          // the revive video closed early: Type
inline constexpr const char* kFailAD = "FailAD";          // the ad layer's failure: Type
inline constexpr const char* kBuyItem = "BuyItem";  // a purchase with coins: itemId, item.type
inline constexpr const char* kUseItem = "UseItem";  // an item put in use: itemId, item.type
inline constexpr const char* kUseTurntable = "UseTurntable";  // a wheel spin starts; none
inline constexpr const char* kSupport = "Support";            // the store-review reward; none

// Parameters.
inline constexpr const char* kScore = "score";
inline constexpr const char* kLife = "life";
inline constexpr const char* kTime = "time";
inline constexpr const char* kType = "Type";
inline constexpr const char* kItemId = "itemId";
inline constexpr const char* kItemType = "item.type";

// Values of "Type": which advertisement was asked for.
inline constexpr const char* kAdChest = "Chest";
inline constexpr const char* kAdChestReduce = "ChestReduce";
inline constexpr const char* kAdTurntable = "Turntable";
inline constexpr const char* kAdRevive = "Revive";
inline constexpr const char* kAdReStart = "ReStart";

}  // namespace marivex::analytics
