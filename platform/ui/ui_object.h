#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/type_key.h"

namespace marivex::ui {

class UiObject;
class Graphic;

// Units: every length of the UI is in reference units, the pixels of a 750-wide portrait screen
// (the canvas scales them to the real screen, see UiCanvas). The canvas space has its origin at
// the centre of the screen, x to the right and y UP; angles are degrees counter-clockwise.

// Where an object's rectangle sits in its parent's rectangle, as the authored trees describe it.
// The anchors are fractions of the parent's rectangle (0,0 its lower-left, 1,1 its upper-right);
// equal anchors pin a point, different ones stretch with the parent. `sizeDelta` is the size
// beyond the anchors' span (the whole size when the anchors are equal); `anchoredPosition` moves
// the pivot away from its place between the anchors; the pivot is a fraction of the object's
// own rectangle, the point it scales and rotates about.
struct RectTransform {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 sizeDelta{100.0f};       // reference units
  glm::vec2 anchoredPosition{0.0f};  // reference units
  glm::vec2 localScale{1.0f};
  float rotation = 0;  // degrees counter-clockwise about the pivot
};

// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x &&
           point.y <= min.y + size.y;
  }
};

// One pointer event as the input dispatcher hands it to a component.
struct PointerEventData {
  glm::vec2 position{0.0f};    // canvas space
  glm::vec2 pressPosition{0};  // where the press began, canvas space
  glm::vec2 delta{0.0f};       // canvas units moved since the last event of this press
  float time = 0;              // seconds of unscaled time
  UiObject* pressTarget = nullptr;
  class UiCanvas* canvas = nullptr;  // the canvas the pointer is on
};

// The pointer events a component wants; the dispatcher sends each one to the nearest object,
// from the one under the pointer up through its ancestors, that has a component wanting it.
enum PointerEventMask : unsigned {
  kPointerDown = 1u << 0,
  kPointerUp = 1u << 1,
  kPointerClick = 1u << 2,
  kPointerEnter = 1u << 3,
  kPointerExit = 1u << 4,
  kPointerDrag = 1u << 5,  // begin drag, drag and end drag
};

// What a component sees every frame (UiCanvas::Update).
struct UiFrame {
  float deltaTime = 0;          // seconds of this frame, unscaled
  float time = 0;               // seconds of unscaled time since the canvas started
  std::int64_t frameCount = 0;  // frames since the canvas started
};

// A part of a UI object: a widget of the toolkit (image, text, button, ...) or one of the game.
// All the hooks do nothing by default.
class UiComponent {
 public:
  explicit UiComponent(UiObject& owner) : owner_(&owner) {}
  virtual ~UiComponent() = default;
  UiComponent(const UiComponent&) = default;
  UiComponent& operator=(const UiComponent&) = delete;

  UiObject& object() const { return *owner_; }

  // A copy for an object instantiated from this one's, or null when it is not copied (a
  // component the game attached). Handlers registered in code are not copied.
  virtual std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const;

  virtual unsigned pointerEvents() const { return 0; }
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}

  // Called once per frame while the object is active in the hierarchy, when wantsUpdate().
  virtual bool wantsUpdate() const { return false; }
  virtual void Update(const UiFrame&) {}
  // The object became active or inactive in the hierarchy.
  virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}
  // Runs just before the object's rectangle is placed on the canvas in each layout pass (layout
  // groups place their children here).
  virtual void OnLayout() {}

 protected:
  // For CloneFor: the copy belongs to its new object.
  void Rebind(UiObject& owner) { owner_ = &owner; }

 private:
  UiObject* owner_;
};

// One object of a UI tree: a name, an active flag, a rectangle, children it owns, and
// components (at most one of each type).
//
// Children are drawn after their parent and in their order, so a later sibling covers an
// earlier one; hit testing follows the same order from the top. Objects are found by child path
// ("Panel_Center/Button_Start/Text") from any ancestor, inactive ones included.
//
// The placed rectangle and the canvas transform are worked out by the canvas's layout pass
// (UiCanvas::Layout, run by every Update) and read from its last pass.
class UiObject {
 public:
  explicit UiObject(std::string name);
  ~UiObject();
  UiObject(const UiObject&) = delete;
  UiObject& operator=(const UiObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // activeSelf is the object's own flag; activeInHierarchy also needs every ancestor active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // --- rectangle
  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }
  // Shorthands for the fields screens change most.
  void SetAnchoredPosition(glm::vec2 position) { rect_.anchoredPosition = position; }
  glm::vec2 anchoredPosition() const { return rect_.anchoredPosition; }
  void SetSize(glm::vec2 size) { rect_.sizeDelta = size; }
  void SetLocalScale(glm::vec2 scale) { rect_.localScale = scale; }
  void SetRotation(float degrees) { rect_.rotation = degrees; }
  // The pivot's position relative to the parent's pivot, in the parent's units: what moving an
  // object "to local y" changes. Reads and writes through the anchors' place in the parent's
  // rectangle of the last layout pass.
  glm::vec2 localPosition() const;
  void SetLocalPosition(glm::vec2 position);
  // The object's own rectangle around its pivot (its lower-left corner is -size * pivot), as
  // worked out from its parent's rectangle now.
  Rect LocalRect() const;
  glm::vec2 size() const { return LocalRect().size; }
  // From this object's local space (around its pivot) to canvas space, from the last layout.
  const glm::mat3& localToCanvas() const { return localToCanvas_; }
  glm::vec2 TransformPoint(glm::vec2 localPoint) const;
  glm::vec2 InverseTransformPoint(glm::vec2 canvasPoint) const;
  // The pivot in canvas space (from the last layout).
  glm::vec2 canvasPosition() const { return TransformPoint(glm::vec2(0.0f)); }
  // The upright box around the object's rectangle in canvas space (from the last layout).
  Rect canvasBounds() const;
  // Moves the object so that its pivot lands on a canvas point.
  void SetCanvasPosition(glm::vec2 canvasPoint);

  // --- hierarchy
  UiObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  UiObject* child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  // The index among the parent's children (0 for a root).
  std::size_t siblingIndex() const;
  // Makes a new object as the last child.
  UiObject& CreateChild(std::string name);
  // Takes ownership of a detached object as the last child (or at `index`).
  UiObject& AddChild(std::unique_ptr<UiObject> child);
  UiObject& InsertChild(std::size_t index, std::unique_ptr<UiObject> child);
  // Moves this object under another parent as its last child, keeping its authored layout.
  // Moving an object under itself or a descendant is refused (returns false).
  bool SetParent(UiObject& newParent);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Takes the object out of its parent and hands it over (null for a root).
  std::unique_ptr<UiObject> Detach();
  // Takes the object out of the tree now and deletes it at the end of the canvas's frame
  // (UiCanvas::Update), so a button may destroy its own row from its click handler.
  void Destroy();
  // The descendant at a child path of names separated by "/", or null. An empty path is this.
  UiObject* Find(std::string_view path) const;
  bool IsDescendantOf(const UiObject& ancestor) const;
  // The names from `ancestor` (exclusive) down to this object, joined by "/".
  std::string PathFrom(const UiObject* ancestor) const;
  // The topmost ancestor (this for a root).
  UiObject& Root();

  // A deep copy with every toolkit component (not the game's), inactive or not as this is.
  std::unique_ptr<UiObject> Clone() const;

  // The authored file this tree was read from, for error messages; the nearest ancestor's.
  const std::string& sourceFile() const;
  void SetSourceFile(std::string file) { sourceFile_ = std::move(file); }
  // The nearest ancestor-or-self that carries a source file (the root of the authored tree).
  const UiObject* SourceRoot() const;

  // --- components
  // Add makes a component the object owns, constructed as T(object, args...); Attach stores
  // one the caller keeps alive (the game's screens). Get finds the exact type only.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto component = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& added = *component;
    if constexpr (std::is_base_of_v<UiComponent, T>) {
      StoreOwned(TypeKeyOf<T>(), std::move(component));
    } else {
      StoreOwnedOther(TypeKeyOf<T>(), component.release(),
                      [](void* owned) { delete static_cast<T*>(owned); });
    }
    return added;
  }
  template <class T>
  void Attach(T* component) {
    if constexpr (std::is_base_of_v<UiComponent, T>) {
      StoreAttached(TypeKeyOf<T>(), component, component);
    } else {
      StoreAttached(TypeKeyOf<T>(), component, nullptr);
    }
  }
  template <class T>
  T* Get() const {
    return static_cast<T*>(FindComponent(TypeKeyOf<T>()));
  }
  template <class T>
  void Remove() {
    EraseComponent(TypeKeyOf<T>());
  }
  // The image or text that draws this object and takes hits, or null.
  Graphic* graphic() const { return graphic_; }
  std::size_t componentCount() const { return components_.size(); }
  UiComponent* component(std::size_t index) const { return components_[index].asComponent; }

  // Internal to the canvas: the layout pass stores the placement here.
  void SetPlacement(const Rect& localRect, const glm::mat3& localToCanvas) {
    localRect_ = localRect;
    localToCanvas_ = localToCanvas;
  }
  const Rect& placedRect() const { return localRect_; }
  // Internal to the canvas: deletes what Destroy set aside under this root.
  void SweepDestroyed() { graveyard_.clear(); }
  // Internal to the canvas: the frame its root is on, so widgets that wait a frame can tell
  // which frame they began in. Read from the root (0 for a tree no canvas runs).
  void SetFrameStamp(std::int64_t frame) { frameStamp_ = frame; }
  std::int64_t frameStamp() const { return frameStamp_; }
  // A token that expires when the object is deleted, for tweens and delayed calls that must not
  // touch an object that is gone. Made on first use.
  std::weak_ptr<const UiObject*> lifetime() const;

 private:
  using Deleter = void (*)(void*);

  struct ComponentSlot {
    TypeKey type;
    void* pointer;
    UiComponent* asComponent;  // the same object when it is a UiComponent, else null
    Deleter deleter;           // null for attached components
    bool ownedComponent;       // owned and deleted as a UiComponent
  };

  void StoreOwned(TypeKey type, std::unique_ptr<UiComponent> component);
  void StoreOwnedOther(TypeKey type, void* pointer, Deleter deleter);
  void StoreAttached(TypeKey type, void* pointer, UiComponent* asComponent);
  void StoreSlot(const ComponentSlot& slot);
  void* FindComponent(TypeKey type) const;
  void EraseComponent(TypeKey type);
  void ReleaseSlot(ComponentSlot& slot);
  void UpdateActiveInHierarchy(bool parentActive);
  void CopyInto(UiObject& copy) const;

  std::string name_;
  std::string sourceFile_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  RectTransform rect_;
  Rect localRect_;
  glm::mat3 localToCanvas_{1.0f};
  UiObject* parent_ = nullptr;
  std::vector<std::unique_ptr<UiObject>> children_;
  std::vector<ComponentSlot> components_;
  Graphic* graphic_ = nullptr;
  std::vector<std::unique_ptr<UiObject>> graveyard_;
  std::int64_t frameStamp_ = 0;
  mutable std::shared_ptr<const UiObject*> lifetime_;
};

}  // namespace marivex::ui
