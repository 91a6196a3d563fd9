#pragma once

#include "ui/iscreen.h"

namespace marivex {

// A registered screen that nothing shows.
class PanelMain : public IScreen {};

}  // namespace marivex
