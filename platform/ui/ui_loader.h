#pragma once

// Authored UI trees: one JSON file per screen id (content/ui/Panel_Game.json), templates under
// content/ui/Prefabs/UI/ ("Items/", "Infos/", "Effects/"). A tree is data: a designer changes a
// layout without touching C++. Every fault is refused with the file and the object path named.
//
// THE FORMAT. A file holds one object; an object is
//   {
//     "name": "Button_Start",            required; what code finds it by ("Panel/Button_Start")
//     "active": true,                    default true
//     "anchor": "stretch",               a preset for anchorMin/anchorMax (below), or:
//     "anchorMin": [0.5, 0.5],           fractions of the parent's rectangle, (0,0) lower-left
//     "anchorMax": [0.5, 0.5],
//     "pivot": [0.5, 0.5],               fraction of its own rectangle
//     "size": [100, 100],                reference units beyond the anchors' span (sizeDelta)
//     "pos": [0, 0],                     reference units from the anchors (anchoredPosition)
//     "scale": [1, 1],
//     "rotation": 0,                     degrees counter-clockwise
//     "image": {...}, "text": {...}, "button": {...}, ...   its widgets (below)
//     "children": [ {...}, ... ]         drawn after it, later ones on top
//   }
// Lengths are reference units of a 750-wide portrait screen, y up. Anchor presets:
//   "center" "top" "bottom" "left" "right" "topLeft" "topRight" "bottomLeft" "bottomRight"
//   (points), "stretch" (all), "stretchTop" "stretchBottom" "stretchMiddle" (full width),
//   "stretchLeft" "stretchRight" "stretchCenter" (full height).
// Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] from 0 to 1.
//
// Widgets (every member optional unless said):
//   "image":  {"sprite": "common/button_blue" (an atlas picture; none: a flat colour),
//              "color": "#FFFFFF", "type": "simple" | "sliced" | "filled",
//              "fillMethod": "horizontal" | "vertical" | "radial360",
//              "fillOrigin": "left" | "right" | "bottom" | "top", "fillAmount": 1,
//              "clockwise": true, "preserveAspect": false, "nativeSize": false (size from the
//              picture), "raycastTarget": true, "grey": false}
//   "text":   {"text": "Tap to start", "font": "default" (the only one), "fontSize": 32 (em),
//              "color": "#FFFFFF",
//              "align": "upperLeft" | "upper" | "upperRight" | "left" | "center" | "right" |
//                       "lowerLeft" | "lower" | "lowerRight",
//              "wrap": true, "bestFit": false, "bestFitMin": 10, "lineSpacing": 1,
//              "outline": {"color": "#00000099", "width": 3},
//              "shadow": {"color": "#00000080", "offset": [2, -3]}, "raycastTarget": false}
//   "button": {"interactable": true, "target": "child/path of the graphic to tint" (default
//              itself), "pressedTint": "#D9D9D9", "pressedOffset": [0, -3]}
//   "canvasGroup": {"alpha": 1, "interactable": true, "blocksRaycasts": true}
//   "clip": true                         its descendants draw and take hits only inside it
//   "toggle": {"isOn": false, "interactable": true, "graphic": "Checkmark" (child shown while
//              on), "group": false (one of the nearest ancestor's toggle group)}
//   "toggleGroup": {"allowSwitchOff": false}
//   "layout": {"direction": "vertical" | "horizontal", "spacing": 0,
//              "paddingLeftRight": [0, 0], "paddingTopBottom": [0, 0],
//              "childAlignment": "upperLeft" (as a text's "align"),
//              "controlCrossSize": false (children stretched across), "fitContent": false
//              (its own length follows the children: a scroll view's content)}
//   "scrollRect": {"horizontal": false, "vertical": true, "inertia": true,
//              "decelerationRate": 0.135, "content": "Content", "viewport": "" (itself)}
//   "repeatButton": {"image": "" (itself), "imagePressEffect": false,
//              "imagePressEffectDuration": 3, "normalAlpha": 0.1, "maxAlpha": 1,
//              "invokeOnce": false, "interval": 0.1}
//   "inputField": {"text": "", "interactable": true, "characterLimit": 0,
//              "contentType": "standard" | "integer" | "alphanumeric" | "password",
//              "textComponent": "Text", "placeholder": "Placeholder"}
//   "particles": {"duration": 1, "loop": false, "playOnActivate": true, "maxParticles": 32,
//              "burstCount": 12, "emissionRate": 0, "lifetime": 0.6, "startSpeed": 8,
//              "startSize": 1, "gravity": 0, "color": "#FFFFFF", "seed": 1, "sprite": "" (soft
//              discs)} with lengths in reference units and times in seconds: a UI effect
//              ("Prefabs/UI/Effects/...")
//
// EXAMPLE (content/ui/Panel_Example.json):
//   {"name": "Panel_Example", "anchor": "stretch", "size": [0, 0],
//    "children": [
//      {"name": "Image_Back", "anchor": "stretch", "size": [0, 0],
//       "image": {"color": "#FCDBBDB0"}},
//      {"name": "Button_Start", "anchor": "bottom", "pos": [0, 200], "size": [420, 120],
//       "image": {"sprite": "common/button_blue", "type": "sliced"}, "button": {},
//       "children": [
//         {"name": "Text", "anchor": "stretch", "size": [-40, 0],
//          "text": {"text": "Start", "fontSize": 48, "align": "center", "bestFit": true,
//                   "outline": {"color": "#262F4E", "width": 3}}}]}]}

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/ui_object.h"

namespace marivex::ui {

class SpriteAtlas;

// Reads authored trees. With an atlas, pictures are looked up in it and an unknown name is
// refused; without one (a test of layout alone) picture names are not checked.
class UiLoader {
 public:
  explicit UiLoader(const SpriteAtlas* atlas = nullptr) : atlas_(atlas) {}

  // The tree of one file; null with `error` = "<file>: <object path>: <fault>".
  std::unique_ptr<UiObject> LoadFile(const std::filesystem::path& file, std::string& error) const;
  // The same from a text; `origin` names it in errors and becomes the tree's source file.
  std::unique_ptr<UiObject> Parse(std::string_view json, std::string_view origin,
                                  std::string& error) const;
  std::unique_ptr<UiObject> Build(const nlohmann::json& document, std::string_view origin,
                                  std::string& error) const;

  const SpriteAtlas* atlas() const { return atlas_; }

 private:
  const SpriteAtlas* atlas_;
};

// The authored UI of a content folder: screens by id and templates by resource name, each file
// read once. Templates are instantiated as copies; screens are handed out once.
class UiLibrary {
 public:
  // `folder` is content/ui.
  UiLibrary(std::filesystem::path folder, const SpriteAtlas* atlas);

  // The screen `id` from "<folder>/<id>.json" as a new tree (its root named as in the file).
  std::unique_ptr<UiObject> LoadScreen(std::string_view id, std::string& error) const;
  // Reads "<folder>/Prefabs/UI/<name>.json" on first use ("Items/ItemCurrency") and places a copy
  // under `parent` as its last child, keeping its authored layout and with scale 1. Null with
  // `error` when the template is missing or refused.
  UiObject* Instantiate(UiObject& parent, std::string_view name, std::string& error);
  // Reads every screen file of the folder (its top-level *.json) under `canvasRoot`, in name
  // order, and checks every template; false with the first fault.
  bool LoadAllScreens(UiObject& canvasRoot, std::string& error) const;
  bool CheckAllTemplates(std::string& error);
  // The template tree itself (read on first use), for code that copies it (a list's rows).
  const UiObject* FindTemplate(std::string_view name, std::string& error);

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path ScreenFile(std::string_view id) const;
  std::filesystem::path TemplateFile(std::string_view name) const;

 private:
  std::filesystem::path folder_;
  UiLoader loader_;
  std::unordered_map<std::string, std::unique_ptr<UiObject>> templates_;
};

}  // namespace marivex::ui
