/*
 * Fills a scroll view's list with copies of a template row, in stages spread over frames.
 * InitValue checks the scene objects, stores the data and picks the path: a changed name goes to
 * StartRebuild, an unchanged one to Refresh. StartRebuild only empties the group and stamps the
 * frame; Update later calls BuildRows, which uses whatever data was stored last, and then steps
 * stage_ back to Idle.
 */
#include "platform/ui/loop_scroll_rect.h"

#include "platform/ui/controls.h"
#include "platform/ui/ui_lookup.h"

namespace marivex::ui {

void LoopScrollRect::Init(UiObject& root) {
  viewpot_ = root.Find("LayoutGroup");
}

bool LoopScrollRect::InitValue(const loopScrollRectData& data, std::string& error) {
  const ScrollRect* scroll = object().Get<ScrollRect>();
  if (scroll == nullptr) {
    error = DescribeFault(object(), "", "is not a ScrollRect");
    return false;
  }
  arrangeType_ = scroll->horizontal ? ArrangeType::Horizontal : ArrangeType::Vertical;
  if (viewpot_ == nullptr) viewpot_ = object().Find("LayoutGroup");
  const LayoutGroup* layout = viewpot_ != nullptr ? viewpot_->Get<LayoutGroup>() : nullptr;
  const LayoutGroup::Direction wanted = arrangeType_ == ArrangeType::Horizontal
                                            ? LayoutGroup::Direction::Horizontal
                                            : LayoutGroup::Direction::Vertical;
  if (layout == nullptr || layout->direction != wanted) {
    error = DescribeFault(object(), "LayoutGroup",
                          arrangeType_ == ArrangeType::Horizontal
                              ? "needs a horizontal layout group for a horizontal list"
                              : "needs a vertical layout group for a vertical list");
    return false;
  }
  // The stored template, count, handler and name change only after the checks above, so a refused
  // call leaves the earlier ones in use.
  itemTemplate_ = data.itemTemplate;
  itmeCount_ = data.itmeCount;
  UpdateListItem_ = data.UpdateListItem;
  const std::string previous = dataName_;
  dataName_ = data.name;
  maxIndex_ = itmeCount_;
  if (dataName_ != previous) {
    StartRebuild();
  } else {
    Refresh();
  }
  return true;
}

// Removes children from the last one back. The loop relies on Destroy lowering childCount at once;
// otherwise it would not end.
void LoopScrollRect::StartRebuild() {
  while (viewpot_->childCount() > 0) viewpot_->child(viewpot_->childCount() - 1)->Destroy();
  stage_ = Stage::WaitAfterDestroy;
  stageFrame_ = object().Root().frameStamp();
}

// For a rebuild stamped in frame 10, frame 10 does nothing, frame 11 builds the rows and stamps
// itself, and frame 12 returns to Idle, which also turns wantsUpdate off.
void LoopScrollRect::Update(const UiFrame& frame) {
  // A stage begun in this frame (or after it, before the next) waits for the next frame.
  if (frame.frameCount <= stageFrame_) return;
  if (stage_ == Stage::WaitAfterDestroy) {
    BuildRows();
    stage_ = Stage::WaitAfterBuild;
    stageFrame_ = frame.frameCount;
  } else {
    stage_ = Stage::Idle;
  }
}

void LoopScrollRect::BuildRows() {
  // Without a template no row is made, yet Update still runs the stages to their end.
  if (itemTemplate_ == nullptr) return;
  for (int index = 0; index < maxIndex_; ++index) {
    std::unique_ptr<UiObject> row = itemTemplate_->Clone();
    row->SetActive(true);
    rowName_ = dataName_ + std::to_string(index);
    row->SetName(rowName_);
    row->rect().localScale = glm::vec2(1.0f);
    UiObject& placed = object().AddChild(std::move(row));
    if (UpdateListItem_) UpdateListItem_(object(), rowName_, index);
    placed.SetParent(*viewpot_);
  }
}

void LoopScrollRect::Refresh() {
  for (std::size_t i = 0; i < viewpot_->childCount(); ++i) {
    UiObject& row = *viewpot_->child(i);
    row.rect().localScale = glm::vec2(1.0f);
    if (UpdateListItem_) UpdateListItem_(*viewpot_, row.name(), static_cast<int>(i));
  }
}

}  // namespace marivex::ui
