#pragma once

namespace marivex::UIConst {

// Screen and popup ids: each is also the name of the screen's tree under "Canvas".
inline constexpr const char* PANEL_MAIN = "Panel_Main";
inline constexpr const char* PANEL_LOADING = "Panel_Loading";
inline constexpr const char* PANEL_GAME = "Panel_Game";
inline constexpr const char* PANEL_GAMEOVER = "Panel_GameOver";
inline constexpr const char* TOPPANEL_EFFECT = "TopPanel_Effect";

// Template folders under "Prefabs/UI/" and the screen-space effects.
inline constexpr const char* ITEM_ROOT = "Items";
inline constexpr const char* INFO_ROOT = "Infos";
inline constexpr const char* EFFECT_ROOT = "Effects";
inline constexpr const char* EFFECT_BUYITEM = "Effect_Unlock";
inline constexpr const char* EFFECT_TAGSCORE = "Effect_UI_saoguang";
inline constexpr const char* EFFECT_COMBO = "Effect-combo";
inline constexpr const char* EFFECT_GETPROP = "Effect-getprop";

}  // namespace marivex::UIConst
