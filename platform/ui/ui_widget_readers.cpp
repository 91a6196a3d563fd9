#include "platform/ui/ui_widget_readers.h"

#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/widgets.h"

namespace marivex::ui {

namespace {

// A widget member: an object read by its own reader, whose errors name the widget.
template <class ReadBody>
bool ReadWidget(JsonReader& reader, std::string_view key, ReadBody readBody) {
  const nlohmann::json* member = reader.Member(key);
  if (member == nullptr) return true;
  if (!member->is_object()) return reader.Fail("\"" + std::string(key) + "\" is not an object");
  JsonReader body(*member, reader.error(), std::string(key));
  return readBody(body) && body.CheckAllRead();
}

bool ReadGraphic(JsonReader& reader, Graphic& graphic) {
  return reader.ReadColor("color", graphic.color) &&
         reader.Read("raycastTarget", graphic.raycastTarget) && reader.Read("grey", graphic.grey);
}

bool ReadImage(JsonReader& reader, UiObject& object, const SpriteAtlas* atlas) {
  Image& image = object.Add<Image>();
  std::string sprite;
  bool nativeSize = false;
  if (!ReadGraphic(reader, image) || !reader.Read("sprite", sprite) ||
      !reader.ReadEnum("type", image.type,
                       {{"simple", Image::Type::Simple},
                        {"sliced", Image::Type::Sliced},
                        {"filled", Image::Type::Filled}}) ||
      !reader.ReadEnum("fillMethod", image.fillMethod,
                       {{"horizontal", Image::FillMethod::Horizontal},
                        {"vertical", Image::FillMethod::Vertical},
                        {"radial360", Image::FillMethod::Radial360}}) ||
      !reader.ReadEnum("fillOrigin", image.fillOrigin,
                       {{"left", Image::FillOrigin::Left},
                        {"right", Image::FillOrigin::Right},
                        {"bottom", Image::FillOrigin::Bottom},
                        {"top", Image::FillOrigin::Top}}) ||
      !reader.Read("fillAmount", image.fillAmount) ||
      !reader.Read("clockwise", image.fillClockwise) ||
      !reader.Read("preserveAspect", image.preserveAspect) ||
      !reader.Read("nativeSize", nativeSize))
    return false;
  if (!sprite.empty() && atlas != nullptr) {
    const Sprite* found = atlas->Find(sprite);
    if (found == nullptr) return reader.Fail("unknown picture \"" + sprite + "\"");
    image.SetSprite(found);
    if (nativeSize) object.rect().sizeDelta = found->size;
  }
  return true;
}

bool ReadTextEffect(JsonReader& reader, TextEffect& effect) {
  if (const nlohmann::json* outline = reader.Member("outline")) {
    if (!outline->is_object()) return reader.Fail("\"outline\" is not an object");
    JsonReader body(*outline, reader.error(), "text: outline");
    effect.kind = TextEffect::Kind::Outline;
    effect.color = Color(0.0f, 0.0f, 0.0f, 0.6f);
    if (!body.ReadColor("color", effect.color) || !body.Read("width", effect.width) ||
        !body.CheckAllRead())
      return false;
  }
  if (const nlohmann::json* shadow = reader.Member("shadow")) {
    if (effect.kind != TextEffect::Kind::None)
      return reader.Fail("a text has an outline or a shadow, not both");
    if (!shadow->is_object()) return reader.Fail("\"shadow\" is not an object");
    JsonReader body(*shadow, reader.error(), "text: shadow");
    effect.kind = TextEffect::Kind::Shadow;
    if (!body.ReadColor("color", effect.color) || !body.Read("offset", effect.offset) ||
        !body.CheckAllRead())
      return false;
  }
  return true;
}

bool ReadText(JsonReader& reader, UiObject& object) {
  Text& text = object.Add<Text>();
  std::string content;
  if (!ReadGraphic(reader, text) || !reader.Read("text", content) ||
      !reader.Read("font", text.font) || !reader.Read("fontSize", text.fontSize) ||
      !reader.ReadEnum("align", text.alignment,
                       {{"upperLeft", TextAnchor::UpperLeft},
                        {"upper", TextAnchor::UpperCenter},
                        {"upperRight", TextAnchor::UpperRight},
                        {"left", TextAnchor::MiddleLeft},
                        {"center", TextAnchor::MiddleCenter},
                        {"right", TextAnchor::MiddleRight},
                        {"lowerLeft", TextAnchor::LowerLeft},
                        {"lower", TextAnchor::LowerCenter},
                        {"lowerRight", TextAnchor::LowerRight}}) ||
      !reader.Read("wrap", text.wrap) || !reader.Read("bestFit", text.bestFit) ||
      !reader.Read("bestFitMin", text.bestFitMin) ||
      !reader.Read("lineSpacing", text.lineSpacing) || !ReadTextEffect(reader, text.effect))
    return false;
  if (text.fontSize <= 0.0f) return reader.Fail("\"fontSize\" must be above 0");
  text.SetText(content);
  return true;
}

bool ReadButton(JsonReader& reader, UiObject& object) {
  Button& button = object.Add<Button>();
  std::string target;
  if (!reader.Read("interactable", button.interactable) || !reader.Read("target", target) ||
      !reader.ReadColor("pressedTint", button.pressedTint) ||
      !reader.Read("pressedOffset", button.pressedOffset))
    return false;
  button.target.SetPath(target);
  return true;
}

bool ReadCanvasGroup(JsonReader& reader, UiObject& object) {
  CanvasGroup& group = object.Add<CanvasGroup>();
  return reader.Read("alpha", group.alpha) && reader.Read("interactable", group.interactable) &&
         reader.Read("blocksRaycasts", group.blocksRaycasts);
}

}  // namespace

bool ReadWidgets(JsonReader& reader, UiObject& object, const SpriteAtlas* atlas) {
  if (reader.Member("image") != nullptr && reader.Member("text") != nullptr)
    return reader.Fail("an object draws an image or a text, not both");
  bool clip = false;
  if (!reader.Read("clip", clip)) return false;
  if (clip) object.Add<RectClip>();
  return ReadWidget(reader, "image",
                    [&](JsonReader& body) { return ReadImage(body, object, atlas); }) &&
         ReadWidget(reader, "text", [&](JsonReader& body) { return ReadText(body, object); }) &&
         ReadWidget(reader, "button", [&](JsonReader& body) { return ReadButton(body, object); }) &&
         ReadWidget(reader, "canvasGroup",
                    [&](JsonReader& body) { return ReadCanvasGroup(body, object); });
}

}  // namespace marivex::ui
