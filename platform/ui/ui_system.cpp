#include "platform/ui/ui_system.h"

#include "platform/ui/graphic.h"
#include "platform/ui/ui_lookup.h"
#include "platform/ui/ui_particles.h"

namespace marivex::ui {

namespace {

// Visits the object first and then its children in order, without looking at their active state,
// so hidden texts are checked too.
void GatherTexts(const UiObject& object, FontLibrary& fonts, std::vector<TextFault>& faults) {
  if (const Text* text = object.Get<Text>(); text != nullptr && !text->text().empty()) {
    const TextLayout& layout = text->LaidOut(fonts);
    if (!layout.fits || !layout.missing.empty()) {
      TextFault fault;
      fault.where = DescribeFault(object, "", "");
      fault.where.resize(fault.where.size() - 2);  // without the empty fault's ": "
      fault.text = text->text();
      fault.overflows = !layout.fits;
      // The missing characters are copied, so a fault stays valid after the text is laid out
      // again.
      fault.missing.assign(layout.missing.begin(), layout.missing.end());
      faults.push_back(std::move(fault));
    }
  }
  for (std::size_t i = 0; i < object.childCount(); ++i)
    GatherTexts(*object.child(i), fonts, faults);
}

}  // namespace

bool UiSystem::Init(const UiSystemOptions& options, std::string& error) {
  // The screen size comes first, because the scale factor that picks the atlas file below is read
  // from the canvas.
  canvas_.SetScreenSize(options.screenSize);
  if (!atlas_.Load(options.atlasFolder, options.readAtlasPixels, error,
                   SpriteAtlas::FileStemFor(canvas_.scaleFactor()))) {
    return false;
  }
  fonts_ = std::make_unique<FontLibrary>(options.fontAtlasSide);
  if (!fonts_->AddDefaultFaces(error)) return false;
  // The library keeps using this atlas by address, so it is made only once the atlas has loaded.
  library_ = std::make_unique<UiLibrary>(options.contentFolder, &atlas_);
  return true;
}

void UiSystem::Update(const Clock& clock, const PointerInput& pointer) {
  tweens_.Advance(clock.deltaTime);
  // Tweens and particles move before the canvas updates, so the canvas works on this frame's
  // values.
  AdvanceUiParticles(canvas_.root(), clock.deltaTime);
  canvas_.Update(clock.unscaledDeltaTime, pointer);
}

const UiDrawList& UiSystem::BuildDrawList(const UiObject* marked) {
  drawList_.markedObject = marked;
  canvas_.BuildDrawList(drawList_, fonts_.get());
  return drawList_;
}

std::vector<TextFault> UiSystem::CheckTexts(const UiObject& root) {
  canvas_.Layout(true);
  std::vector<TextFault> faults;
  GatherTexts(root, *fonts_, faults);
  // Runs the default layout again once the faults are collected, since the pass above was made
  // with a different argument.
  canvas_.Layout();
  return faults;
}

}  // namespace marivex::ui
