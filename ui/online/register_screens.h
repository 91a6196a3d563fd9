#pragma once

namespace marivex {

class UIManager;
struct ScreenServices;
namespace ui {
class FontLibrary;
}  // namespace ui

namespace OnlineConst {
inline constexpr const char* POPUP_REGISTER = "Popup_Register";
}  // namespace OnlineConst

// Registers the two registration popups with the screen manager.
void RegisterRegistrationPopups(UIManager& manager, const ScreenServices& services,
                                ui::FontLibrary& fonts);

}  // namespace marivex
