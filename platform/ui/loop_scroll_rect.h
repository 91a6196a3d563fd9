#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_object.h"

namespace marivex::ui {

enum class ArrangeType { Horizontal = 0, Vertical = 1 };

// The row handler: `layout` holds the row now, `itemName` is the row object's name, `index` its
// position from 0. It finds its row as the direct child of `layout` with that name.
using UpdateListItemEventHanndler =
    std::function<void(UiObject& layout, const std::string& itemName, int index)>;

// What a list shows.
struct loopScrollRectData {
  const UiObject* itemTemplate = nullptr;  // the row template (copied for every row)
  int itmeCount = 0;                       // rows
  UpdateListItemEventHanndler UpdateListItem;
  std::string name;  // the data set ("Rank", a shop tab's name)
};

// The list of a scroll view (on the scroll view's object): a data set of a new name rebuilds
// every row from the template over two frames; the same name again refills the rows there are.
//
// A rebuild destroys the rows under the child "LayoutGroup" and waits a frame; the next frame it
// makes every row at once (named the data set's name followed by the index: Rank0, Rank1, ...),
// each first under the list's own object, where the handler fills it, then moved to the end of
// "LayoutGroup"; it ends a frame later. A refresh offers the rows under "LayoutGroup" in order to
// the handler again, neither adding nor removing any whatever the new count.
class LoopScrollRect final : public UiComponent {
 public:
  static constexpr const char* kWidgetName = "LoopScrollRect";
  using UiComponent::UiComponent;

  // Binds "LayoutGroup" under `root` (the list's own object).
  void Init(UiObject& root);
  // Shows a data set. False, with `error` naming the file and path, when the scroll view is
  // missing or "LayoutGroup" lacks the layout group of the scroll direction; no row is built.
  bool InitValue(const loopScrollRectData& data, std::string& error);

  ArrangeType arrangeType() const { return arrangeType_; }
  const std::string& dataName() const { return dataName_; }
  int maxIndex() const { return maxIndex_; }
  bool rebuilding() const { return stage_ != Stage::Idle; }
  UiObject* viewpot() const { return viewpot_; }

  bool wantsUpdate() const override { return stage_ != Stage::Idle; }
  void Update(const UiFrame& frame) override;

 private:
  enum class Stage { Idle, WaitAfterDestroy, WaitAfterBuild };
  void StartRebuild();
  void BuildRows();
  void Refresh();

  UiObject* viewpot_ = nullptr;
  const UiObject* itemTemplate_ = nullptr;
  int itmeCount_ = 0;
  UpdateListItemEventHanndler UpdateListItem_;
  std::string dataName_;
  int maxIndex_ = 0;
  ArrangeType arrangeType_ = ArrangeType::Vertical;
  Stage stage_ = Stage::Idle;
  std::int64_t stageFrame_ = 0;  // the canvas frame the stage began in
  std::string rowName_;
};

}  // namespace marivex::ui
