#pragma once

namespace marivex::OnlineConst {

inline constexpr const char* PANEL_RANK = "Panel_Rank";
inline constexpr const char* POPUP_NEWREGISTER = "Popup_NewRegister";

}  // namespace marivex::OnlineConst
