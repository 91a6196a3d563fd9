#include "platform/ui/ui_object.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_math.h"

namespace marivex::ui {

// With this default, CopyInto leaves the component out of the copy.
std::unique_ptr<UiComponent> UiComponent::CloneFor(UiObject&) const {
  return nullptr;
}

UiObject::UiObject(std::string name) : name_(std::move(name)) {}

UiObject::~UiObject() {
  // Children go first, so that a component of a child never outlives what it may point at here.
  children_.clear();
  graveyard_.clear();
  // Newest first, so a component may still use those added before it while it is being deleted.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) ReleaseSlot(*it);
  components_.clear();
  lifetime_.reset();
}

void UiObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy_);
}

// An object whose state stays the same ends the walk, since its descendants depend on nothing
// higher up except through it. Otherwise its own components hear of the change before its children
// do.
void UiObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (const ComponentSlot& slot : components_) {
    if (slot.asComponent != nullptr) slot.asComponent->OnActiveChanged(now);
  }
  for (const auto& child : children_) child->UpdateActiveInHierarchy(now);
}

// Recurses up to the root, whose parent rectangle counts as empty, so edits to any ancestor's rect
// show at once without a layout pass.
Rect UiObject::LocalRect() const {
  if (parent_ == nullptr) return PlaceInParent(rect_, Rect{}).localRect;
  return PlaceInParent(rect_, parent_->LocalRect()).localRect;
}

glm::vec2 UiObject::localPosition() const {
  const Rect parentRect = parent_ != nullptr ? parent_->placedRect() : Rect{};
  return PlaceInParent(rect_, parentRect).pivotInParent;
}

void UiObject::SetLocalPosition(glm::vec2 position) {
  const Rect parentRect = parent_ != nullptr ? parent_->placedRect() : Rect{};
  const glm::vec2 current = PlaceInParent(rect_, parentRect).pivotInParent;
  // The anchored position is measured from the anchors, not the parent's pivot, so only the
  // difference is applied: going from x 40 to x 100 adds 60 to whatever offset is there.
  rect_.anchoredPosition += position - current;
}

glm::vec2 UiObject::TransformPoint(glm::vec2 localPoint) const {
  // The third coordinate of 1 makes the matrix's translation apply.
  return glm::vec2(localToCanvas_ * glm::vec3(localPoint, 1.0f));
}

Rect UiObject::canvasBounds() const {
  return BoundsOf(localRect_, localToCanvas_);
}

glm::vec2 UiObject::InverseTransformPoint(glm::vec2 canvasPoint) const {
  return glm::vec2(glm::inverse(localToCanvas_) * glm::vec3(canvasPoint, 1.0f));
}

void UiObject::SetCanvasPosition(glm::vec2 canvasPoint) {
  if (parent_ == nullptr) {
    rect_.anchoredPosition = canvasPoint;
    return;
  }
  SetLocalPosition(parent_->InverseTransformPoint(canvasPoint));
}

std::size_t UiObject::siblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return i;
  }
  return 0;
}

UiObject& UiObject::CreateChild(std::string name) {
  return AddChild(std::make_unique<UiObject>(std::move(name)));
}

UiObject& UiObject::AddChild(std::unique_ptr<UiObject> child) {
  return InsertChild(children_.size(), std::move(child));
}

// An index past the end appends. The child must not be null, as it is dereferenced at once.
UiObject& UiObject::InsertChild(std::size_t index, std::unique_ptr<UiObject> child) {
  UiObject& added = *child;
  added.parent_ = this;
  // What was destroyed under the newcomer while it had no parent goes with the new root.
  if (!added.graveyard_.empty()) {
    UiObject& root = Root();
    for (auto& gone : added.graveyard_) root.graveyard_.push_back(std::move(gone));
    added.graveyard_.clear();
  }
  children_.insert(
      children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
      std::move(child));
  // Until now the newcomer counted as a root; under an inactive parent it turns inactive here and
  // its components are told.
  added.UpdateActiveInHierarchy(activeInHierarchy_);
  return added;
}

bool UiObject::SetParent(UiObject& newParent) {
  if (&newParent == this || newParent.IsDescendantOf(*this)) {
    log::Error("UI object " + name_ + " cannot be moved under itself");
    return false;
  }
  if (parent_ == &newParent) {
    // No detaching is needed under the same parent, so no active state changes.
    SetAsLastSibling();
    return true;
  }
  std::unique_ptr<UiObject> self = Detach();
  if (!self) return false;  // a root is owned by whoever made it
  newParent.AddChild(std::move(self));
  return true;
}

void UiObject::SetAsLastSibling() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  const auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& sibling) { return sibling.get() == this; });
  // With siblings A, B, C, D, moving B gives A, C, D, B; the others keep their order.
  std::rotate(it, it + 1, siblings.end());
}

void UiObject::SetAsFirstSibling() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  const auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& sibling) { return sibling.get() == this; });
  std::rotate(siblings.begin(), it, it + 1);
}

std::unique_ptr<UiObject> UiObject::Detach() {
  if (parent_ == nullptr) return nullptr;
  auto& siblings = parent_->children_;
  const auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& sibling) { return sibling.get() == this; });
  // Ownership is taken out before the erase, which would otherwise delete this object. The caller
  // then holds the only owner, and dropping the result deletes the object.
  std::unique_ptr<UiObject> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  // Without a parent only its own flag counts, so an object hidden just by an inactive ancestor
  // becomes active here.
  UpdateActiveInHierarchy(true);
  return self;
}

void UiObject::Destroy() {
  if (parent_ == nullptr) {
    log::Error("UI object " + name_ + " is a root and is destroyed by its owner");
    return;
  }
  // Fetched before Detach, after which Root() would return this object itself.
  UiObject& root = Root();
  // Clearing the own flag first keeps Detach from switching the object back on as a parentless
  // one.
  SetActive(false);
  root.graveyard_.push_back(Detach());
}

UiObject* UiObject::Find(std::string_view path) const {
  const UiObject* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty parts are skipped, so "/A//B/" finds the same object as "A/B".
    if (part.empty()) continue;
    const UiObject* next = nullptr;
    // The first child with the name wins and there is no backtracking: if only the second of two
    // "Row" children has a "Text", "Row/Text" gives null.
    for (const auto& child : at->children_) {
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return const_cast<UiObject*>(at);
}

bool UiObject::IsDescendantOf(const UiObject& ancestor) const {
  for (const UiObject* at = parent_; at != nullptr; at = at->parent_) {
    if (at == &ancestor) return true;
  }
  return false;
}

// Climbs from this object and joins the names in reverse. A null or unrelated ancestor yields the
// path from the root, this object included; passing the object itself yields an empty string.
std::string UiObject::PathFrom(const UiObject* ancestor) const {
  std::vector<const UiObject*> chain;
  for (const UiObject* at = this; at != nullptr && at != ancestor; at = at->parent_)
    chain.push_back(at);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name_;
  }
  return path;
}

UiObject& UiObject::Root() {
  UiObject* at = this;
  while (at->parent_ != nullptr) at = at->parent_;
  return *at;
}

const std::string& UiObject::sourceFile() const {
  const UiObject* root = SourceRoot();
  return root != nullptr ? root->sourceFile_ : sourceFile_;
}

const UiObject* UiObject::SourceRoot() const {
  for (const UiObject* at = this; at != nullptr; at = at->parent_) {
    if (!at->sourceFile_.empty()) return at;
  }
  return nullptr;
}

std::unique_ptr<UiObject> UiObject::Clone() const {
  auto copy = std::make_unique<UiObject>(name_);
  CopyInto(*copy);
  return copy;
}

void UiObject::CopyInto(UiObject& copy) const {
  copy.sourceFile_ = sourceFile_;
  copy.activeSelf_ = activeSelf_;
  // The copy has no parent yet, so its own flag decides; AddChild corrects this for nested copies.
  copy.activeInHierarchy_ = activeSelf_;
  copy.rect_ = rect_;
  copy.localRect_ = localRect_;
  copy.localToCanvas_ = localToCanvas_;
  for (const ComponentSlot& slot : components_) {
    // Attached components and owned ones that are not a UiComponent are not copied.
    if (!slot.ownedComponent) continue;
    std::unique_ptr<UiComponent> component = slot.asComponent->CloneFor(copy);
    if (component) copy.StoreOwned(slot.type, std::move(component));
  }
  copy.children_.reserve(children_.size());
  for (const auto& child : children_) {
    auto childCopy = std::make_unique<UiObject>(child->name_);
    child->CopyInto(*childCopy);
    copy.AddChild(std::move(childCopy));
  }
}

// The object holds the token's shared pointer and resets it last in its destructor, after children
// and components are gone.
std::weak_ptr<const UiObject*> UiObject::lifetime() const {
  if (!lifetime_) lifetime_ = std::make_shared<const UiObject*>(this);
  return lifetime_;
}

void UiObject::StoreOwned(TypeKey type, std::unique_ptr<UiComponent> component) {
  UiComponent* raw = component.release();
  StoreSlot({type, raw, raw, nullptr, true});
  // The latest graphic stored becomes the one graphic() returns.
  if (auto* drawn = dynamic_cast<Graphic*>(raw)) graphic_ = drawn;
}

void UiObject::StoreOwnedOther(TypeKey type, void* pointer, Deleter deleter) {
  StoreSlot({type, pointer, nullptr, deleter, false});
}

void UiObject::StoreAttached(TypeKey type, void* pointer, UiComponent* asComponent) {
  StoreSlot({type, pointer, asComponent, nullptr, false});
  if (auto* drawn = dynamic_cast<Graphic*>(asComponent)) graphic_ = drawn;
}

void UiObject::StoreSlot(const ComponentSlot& slot) {
  // Keeps one slot per type: a former component is released first, and its replacement goes to the
  // end of the order.
  EraseComponent(slot.type);
  components_.push_back(slot);
}

void* UiObject::FindComponent(TypeKey type) const {
  for (const ComponentSlot& slot : components_) {
    if (slot.type == type) return slot.pointer;
  }
  return nullptr;
}

void UiObject::EraseComponent(TypeKey type) {
  for (auto it = components_.begin(); it != components_.end(); ++it) {
    if (it->type != type) continue;
    // The slot is copied and erased before release, so a component's destructor no longer finds
    // itself on the object.
    ComponentSlot slot = *it;
    components_.erase(it);
    ReleaseSlot(slot);
    return;
  }
}

void UiObject::ReleaseSlot(ComponentSlot& slot) {
  // Cleared before the delete so graphic() does not return a deleted component. An attached
  // component matches neither branch below and stays with its caller.
  if (graphic_ != nullptr && static_cast<UiComponent*>(graphic_) == slot.asComponent)
    graphic_ = nullptr;
  if (slot.ownedComponent) {
    delete slot.asComponent;
  } else if (slot.deleter != nullptr) {
    slot.deleter(slot.pointer);
  }
}

}  // namespace marivex::ui
