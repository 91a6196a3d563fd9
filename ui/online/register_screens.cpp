#include "ui/online/register_screens.h"

#include <memory>

#include "ui/online/online_const.h"
#include "ui/online/popup_register.h"
#include "ui/ui_manager.h"

namespace marivex {

void RegisterRegistrationPopups(UIManager& manager, const ScreenServices& services,
                                ui::FontLibrary& fonts) {
  manager.Register(OnlineConst::POPUP_NEWREGISTER, [&services, &fonts] {
    return std::make_unique<PopupNewRegister>(services, fonts);
  });
  manager.Register(OnlineConst::POPUP_REGISTER, [&services, &fonts] {
    return std::make_unique<PopupRegister>(services, fonts);
  });
}

}  // namespace marivex
