#include "platform/ui/ui_widget_readers.h"

#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_particles.h"
#include "platform/ui/widgets.h"

namespace marivex::ui {

namespace {

// A widget member: an object read by its own reader, whose errors name the widget.
template <class ReadBody>
bool ReadWidget(JsonReader& reader, std::string_view key, ReadBody readBody) {
  // An absent member is a success, so that the chain in ReadWidgets goes on to the next widget.
  const nlohmann::json* member = reader.Member(key);
  if (member == nullptr) return true;
  if (!member->is_object()) return reader.Fail("\"" + std::string(key) + "\" is not an object");
  // The nested reader writes to the same error string as the outer one, with the widget's key as
  // its context.
  JsonReader body(*member, reader.error(), std::string(key));
  // Leftover keys are looked for only after the body has read everything it knows; checked
  // earlier, valid keys would still count as unread.
  return readBody(body) && body.CheckAllRead();
}

// Where lines or children sit in a rectangle.
bool ReadAnchor(JsonReader& reader, std::string_view key, TextAnchor& out) {
  return reader.ReadEnum(key, out,
                         {{"upperLeft", TextAnchor::UpperLeft},
                          {"upper", TextAnchor::UpperCenter},
                          {"upperRight", TextAnchor::UpperRight},
                          {"left", TextAnchor::MiddleLeft},
                          {"center", TextAnchor::MiddleCenter},
                          {"right", TextAnchor::MiddleRight},
                          {"lowerLeft", TextAnchor::LowerLeft},
                          {"lower", TextAnchor::LowerCenter},
                          {"lowerRight", TextAnchor::LowerRight}});
}

// The part that images and texts share. Particles have their own colour in their settings and do
// not come through here.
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
                        {"filled", Image::Type::Filled},
                        {"wedge", Image::Type::Wedge}}) ||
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

// The outline is read first and marks the effect's kind, which is how the shadow branch notices
// that both were given. With neither member the effect stays as it was.
bool ReadTextEffect(JsonReader& reader, TextEffect& effect) {
  if (const nlohmann::json* outline = reader.Member("outline")) {
    if (!outline->is_object()) return reader.Fail("\"outline\" is not an object");
    JsonReader body(*outline, reader.error(), "text: outline");
    effect.kind = TextEffect::Kind::Outline;
    // Set before the read, so an outline without a colour of its own is black at 60% alpha.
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

// The content is set last, once font, size, wrapping and effect are known to be valid, so a text
// with a bad style never receives its content.
bool ReadText(JsonReader& reader, UiObject& object) {
  Text& text = object.Add<Text>();
  std::string content;
  if (!ReadGraphic(reader, text) || !reader.Read("text", content) ||
      !reader.Read("font", text.font) || !reader.Read("fontSize", text.fontSize) ||
      !ReadAnchor(reader, "align", text.alignment) || !reader.Read("wrap", text.wrap) ||
      !reader.Read("bestFit", text.bestFit) || !reader.Read("bestFitMin", text.bestFitMin) ||
      !reader.Read("lineSpacing", text.lineSpacing) || !ReadTextEffect(reader, text.effect))
    return false;
  // Zero is refused as well as negative sizes.
  if (text.fontSize <= 0.0f) return reader.Fail("\"fontSize\" must be above 0");
  // One face chain serves every text; a name kept for when a second is wanted.
  if (text.font != "default") return reader.Fail("unknown font \"" + text.font + "\"");
  text.SetText(content);
  return true;
}

// Paths to other objects are read into a plain string and then given to SetPath, which also
// forgets any object found under an earlier path. Here an absent target gives an empty path, which
// stands for the button's own object.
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

// The three fields are independent and go straight into the group, so those left out keep their
// defaults of full alpha, interactable and blocking.
bool ReadCanvasGroup(JsonReader& reader, UiObject& object) {
  CanvasGroup& group = object.Add<CanvasGroup>();
  return reader.Read("alpha", group.alpha) && reader.Read("interactable", group.interactable) &&
         reader.Read("blocksRaycasts", group.blocksRaycasts);
}

bool ReadToggle(JsonReader& reader, UiObject& object) {
  Toggle& toggle = object.Add<Toggle>();
  bool isOn = false;
  // Starts from the toggle's built-in path. Starting from an empty string would make a description
  // without this key overwrite that path.
  std::string graphic = toggle.graphic.path();
  if (!reader.Read("isOn", isOn) || !reader.Read("interactable", toggle.interactable) ||
      !reader.Read("group", toggle.useGroup) || !reader.Read("graphic", graphic))
    return false;
  toggle.graphic.SetPath(graphic);
  // The state is applied after the group flag and the graphic's path are in place. A toggle with
  // no "isOn" starts off.
  toggle.SetIsOn(isOn, false);
  return true;
}

bool ReadToggleGroup(JsonReader& reader, UiObject& object) {
  // The group is added even when the key is absent, so an empty object is enough to make one.
  return reader.Read("allowSwitchOff", object.Add<ToggleGroup>().allowSwitchOff);
}

bool ReadLayout(JsonReader& reader, UiObject& object) {
  // The direction is read before the widget exists because the layout group takes it in its
  // constructor. A bad direction therefore fails without adding anything.
  LayoutGroup::Direction direction = LayoutGroup::Direction::Vertical;
  if (!reader.ReadEnum("direction", direction,
                       {{"vertical", LayoutGroup::Direction::Vertical},
                        {"horizontal", LayoutGroup::Direction::Horizontal}}))
    return false;
  LayoutGroup& layout = object.Add<LayoutGroup>(direction);
  // Padding is authored as two pairs and stored as left, right, top, bottom: [10, 20] for left and
  // right with [5, 8] for top and bottom becomes {10, 20, 5, 8}.
  glm::vec2 horizontalPadding(0.0f), verticalPadding(0.0f);
  if (!reader.Read("spacing", layout.spacing) ||
      !reader.Read("paddingLeftRight", horizontalPadding) ||
      !reader.Read("paddingTopBottom", verticalPadding) ||
      !ReadAnchor(reader, "childAlignment", layout.childAlignment) ||
      !reader.Read("controlCrossSize", layout.controlCrossSize) ||
      !reader.Read("fitContent", layout.fitContent))
    return false;
  layout.padding = {horizontalPadding.x, horizontalPadding.y, verticalPadding.x, verticalPadding.y};
  return true;
}

bool ReadScrollRect(JsonReader& reader, UiObject& object) {
  ScrollRect& scroll = object.Add<ScrollRect>();
  // The content path falls back to the widget's built-in one, while the viewport path falls back
  // to empty.
  std::string content = scroll.content.path();
  std::string viewport;
  if (!reader.Read("horizontal", scroll.horizontal) || !reader.Read("vertical", scroll.vertical) ||
      !reader.Read("inertia", scroll.inertia) ||
      !reader.Read("decelerationRate", scroll.decelerationRate) ||
      !reader.Read("content", content) || !reader.Read("viewport", viewport))
    return false;
  scroll.content.SetPath(content);
  scroll.viewport.SetPath(viewport);
  return true;
}

// The press effect, alpha and interval values go straight into the button; only the image path
// takes the detour through a string, and it is empty when not given.
bool ReadRepeatButton(JsonReader& reader, UiObject& object) {
  RepeatButton& button = object.Add<RepeatButton>();
  std::string image;
  if (!reader.Read("image", image) || !reader.Read("imagePressEffect", button.imagePressEffect) ||
      !reader.Read("imagePressEffectDuration", button.imagePressEffectDuration) ||
      !reader.Read("normalAlpha", button.normalAlpha) ||
      !reader.Read("maxAlpha", button.maxAlpha) || !reader.Read("invokeOnce", button.invokeOnce) ||
      !reader.Read("interval", button.interval))
    return false;
  button.image.SetPath(image);
  return true;
}

bool ReadInputField(JsonReader& reader, UiObject& object) {
  InputField& field = object.Add<InputField>();
  // Both part names start from the field's built-in paths, so a description only names them when
  // its children are called something else.
  std::string text, textComponent = field.textComponent.path(),
                    placeholder = field.placeholder.path();
  if (!reader.Read("text", text) || !reader.Read("interactable", field.interactable) ||
      !reader.Read("characterLimit", field.characterLimit) ||
      !reader.ReadEnum("contentType", field.contentType,
                       {{"standard", InputField::ContentType::Standard},
                        {"integer", InputField::ContentType::IntegerNumber},
                        {"alphanumeric", InputField::ContentType::Alphanumeric},
                        {"password", InputField::ContentType::Password}}) ||
      !reader.Read("textComponent", textComponent) || !reader.Read("placeholder", placeholder))
    return false;
  field.textComponent.SetPath(textComponent);
  field.placeholder.SetPath(placeholder);
  // The text goes in last, after the character limit, the content type and both part paths have
  // been set.
  field.SetText(text);
  return true;
}

// Unlike most readers here, this one fills a separate settings object first, because the effect
// receives its settings on construction. A bad setting thus fails before any widget is added,
// while an unknown picture is noticed only afterwards.
bool ReadParticles(JsonReader& reader, UiObject& object, const SpriteAtlas* atlas) {
  ParticleSettings settings;
  std::string sprite;
  if (!reader.Read("duration", settings.duration) || !reader.Read("loop", settings.loop) ||
      !reader.Read("playOnActivate", settings.playOnActivate) ||
      !reader.Read("maxParticles", settings.maxParticles) ||
      !reader.Read("burstCount", settings.burstCount) ||
      !reader.Read("emissionRate", settings.emissionRate) ||
      !reader.Read("lifetime", settings.lifetime) ||
      !reader.Read("startSpeed", settings.startSpeed) ||
      !reader.Read("startSize", settings.startSize) || !reader.Read("gravity", settings.gravity) ||
      !reader.ReadColor("color", settings.color) || !reader.Read("sprite", sprite))
    return false;
  // The seed is read as an int and then widened. With no seed given, every such effect uses 1 and
  // so starts from the same seed.
  int seed = 1;
  if (!reader.Read("seed", seed)) return false;
  settings.seed = static_cast<std::uint64_t>(seed);
  UiParticles& particles = object.Add<UiParticles>(settings);
  // The same rule as for images: a name is checked only against an atlas that is present, and an
  // effect without a sprite draws soft discs.
  if (!sprite.empty() && atlas != nullptr) {
    const Sprite* found = atlas->Find(sprite);
    if (found == nullptr) return reader.Fail("unknown picture \"" + sprite + "\"");
    particles.SetSprite(found);
  }
  return true;
}

}  // namespace

bool ReadWidgets(JsonReader& reader, UiObject& object, const SpriteAtlas* atlas) {
  // An object may have one graphic at most. Counting the members before anything is added means a
  // description with two of them, say an image and a text, gives a count of 2 and fails with the
  // object untouched.
  const int graphics = (reader.Member("image") != nullptr ? 1 : 0) +
                       (reader.Member("text") != nullptr ? 1 : 0) +
                       (reader.Member("particles") != nullptr ? 1 : 0);
  if (graphics > 1) return reader.Fail("an object draws one of an image, a text or particles");
  bool clip = false;
  if (!reader.Read("clip", clip)) return false;
  // The clip is a plain flag and not an object of its own, so it does not go through ReadWidget.
  if (clip) object.Add<RectClip>();
  // The && chain fixes the order in which widgets are added, whatever the order of keys in the
  // file, and skips the rest after a failure. Widgets added before the failure remain on the
  // object. A new widget needs its own link here, or its member is never read.
  return ReadWidget(reader, "image",
                    [&](JsonReader& body) { return ReadImage(body, object, atlas); }) &&
         ReadWidget(reader, "text", [&](JsonReader& body) { return ReadText(body, object); }) &&
         ReadWidget(reader, "button", [&](JsonReader& body) { return ReadButton(body, object); }) &&
         ReadWidget(reader, "canvasGroup",
                    [&](JsonReader& body) { return ReadCanvasGroup(body, object); }) &&
         ReadWidget(reader, "toggle", [&](JsonReader& body) { return ReadToggle(body, object); }) &&
         ReadWidget(reader, "toggleGroup",
                    [&](JsonReader& body) { return ReadToggleGroup(body, object); }) &&
         ReadWidget(reader, "layout", [&](JsonReader& body) { return ReadLayout(body, object); }) &&
         ReadWidget(reader, "scrollRect",
                    [&](JsonReader& body) { return ReadScrollRect(body, object); }) &&
         ReadWidget(reader, "repeatButton",
                    [&](JsonReader& body) { return ReadRepeatButton(body, object); }) &&
         ReadWidget(reader, "inputField",
                    [&](JsonReader& body) { return ReadInputField(body, object); }) &&
         ReadWidget(reader, "particles",
                    [&](JsonReader& body) { return ReadParticles(body, object, atlas); });
}

}  // namespace marivex::ui
