#pragma once
// Included by game_object.h only (Transform derives from Component); include transform.h instead.
// Placement in the hierarchy: parent, ordered children, local position, rotation and scale.
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/object_list.h"

namespace engine {

// Where a transform keeps its place among its parent's children.
struct ChildSlot {
  static int32_t& Of(Transform* t);
};
using ChildList = ObjectList<Transform, ChildSlot>;

class Transform : public Component {
 public:
  Transform* parent() const { return parent_; }
  // Keeps the world placement when asked; a parent inside this subtree is refused (logged). While objects
  // are destroyed: one moved out of a dying subtree lives on where it went; one put under a dying parent is
  // destroyed with it; the object being destroyed itself, or one whose destroy hooks have begun, can't move
  // (logged).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;

  int childCount() const { return children_.size(); }
  Transform* GetChild(int index) const { return children_.At(index); }
  ChildList::View children() const { return children_.view(); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Child by path "a/b/c" below this one, inactive objects included; null when any step is missing.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  void DetachChildren();

  const Vector3& localPosition() const { return localPosition_; }
  void localPosition(const Vector3& v) { localPosition_ = v; Changed(); }
  const Quaternion& localRotation() const { return localRotation_; }
  void localRotation(const Quaternion& q) { localRotation_ = q; Changed(); }
  const Vector3& localScale() const { return localScale_; }
  void localScale(const Vector3& v) { localScale_ = v; Changed(); }
  Vector3 localEulerAngles() const;
  void localEulerAngles(const Vector3& degrees);

  Vector3 position() const;
  void position(const Vector3& world);
  Quaternion rotation() const;
  void rotation(const Quaternion& world);
  Vector3 lossyScale() const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;

  // Bumped on any change of this transform's placement or parent; layout and caches compare it.
  uint32_t version() const { return version_; }
  // Bumped on any transform's change: caches of placement over many transforms compare it.
  static uint64_t changeCount() { return changes_; }

  // What caches kept over the hierarchy (the UI's dirty lists) are told, as it happens: a change of a
  // transform's placement, of its list of children, or of its object's own active flag.
  enum class Change : uint8_t { Placement, Children, Activation };
  using Observer = void (*)(Transform*, Change);
  static void SetObserver(Observer observer) { observer_ = observer; }
  static void Notify(Transform* t, Change change) {
    if (observer_) observer_(t, change);
  }

 protected:
  virtual void Changed() {
    ++version_;
    ++changes_;
    Notify(this, Change::Placement);
  }

 private:
  friend class GameObject;
  friend struct Lifecycle;
  friend struct ChildSlot;
  void ChildrenChanged() {
    Changed();
    Notify(this, Change::Children);
  }
  static inline uint64_t changes_ = 0;
  static inline Observer observer_ = nullptr;
  Transform* parent_ = nullptr;
  ChildList children_;
  int32_t siblingSlot_ = -1;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_{1, 1, 1};
  uint32_t version_ = 0;
};

inline int32_t& ChildSlot::Of(Transform* t) { return t->siblingSlot_; }

// The data of a UI element's rectangle; the layout maths over it belong to the UI toolkit.
class RectTransform : public Transform {
 public:
  const Vector2& anchorMin() const { return anchorMin_; }
  void anchorMin(const Vector2& v) { anchorMin_ = v; Changed(); }
  const Vector2& anchorMax() const { return anchorMax_; }
  void anchorMax(const Vector2& v) { anchorMax_ = v; Changed(); }
  const Vector2& pivot() const { return pivot_; }
  void pivot(const Vector2& v) { pivot_ = v; Changed(); }
  const Vector2& anchoredPosition() const { return anchoredPosition_; }
  void anchoredPosition(const Vector2& v) { anchoredPosition_ = v; Changed(); }
  const Vector2& sizeDelta() const { return sizeDelta_; }
  void sizeDelta(const Vector2& v) { sizeDelta_ = v; Changed(); }
  // Corner offsets from the anchors, derived from the values above.
  Vector2 offsetMin() const;
  void offsetMin(const Vector2& v);
  Vector2 offsetMax() const;
  void offsetMax(const Vector2& v);

 protected:
  void Changed() override;

 private:
  static inline bool inSync_ = false;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
