#pragma once

#include "platform/ui/json_reader.h"
#include "platform/ui/ui_object.h"

namespace marivex::ui {

class SpriteAtlas;

// Reads the widget members of an object description ("image", "text", "button", ...) and adds
// the widgets to `object`. Pictures are looked up in `atlas` when there is one.
bool ReadWidgets(JsonReader& reader, UiObject& object, const SpriteAtlas* atlas);

}  // namespace marivex::ui
