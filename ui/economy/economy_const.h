#pragma once

namespace marivex::EconomyConst {

// Popup and screen ids of the economy; each is also the name of its tree under "Canvas".
inline constexpr const char* POPUP_TURNTABLE = "Popup_Turntable";
inline constexpr const char* POPUP_TURNTABLEREWARD = "Popup_TurntableReward";
inline constexpr const char* POPUP_CHESTREWARD = "Popup_ChestReward";
inline constexpr const char* POPUP_SUPPORT = "Popup_Support";
inline constexpr const char* POPUP_ITEM = "Popup_Item";
inline constexpr const char* PANEL_SHOP = "Panel_Shop";

}  // namespace marivex::EconomyConst
