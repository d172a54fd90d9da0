/*
 * Moves transforms about the hierarchy and works out world placement from local values. Nothing in
 * world space is stored: getters walk up the parents, and world setters convert to local values
 * and go through the local setters, which end in Changed. SetParent ties the destroy bookkeeping,
 * the scene's roots, the children lists and the activity sync together, so its steps depend on
 * their order. Rectangles derive their corner offsets from anchored position, size and pivot.
 */
#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/object/lifecycle.h"
#include "engine/object/transform.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/rect_util.h"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && !IsAlive(parent)) {
    console::Error(fmt::format("'{}' can't become a child of a destroyed object", name()));
    return;
  }
  if (parent && parent->IsChildOf(this)) {
    console::Error(fmt::format("'{}' can't become a child of its own descendant", name()));
    return;
  }
  GameObject* go = gameObject();
  // Asked after the plain refusals because a granted move can also change whether this subtree is
  // doomed; when it says no, nothing here has been modified yet.
  if (!Lifecycle::PrepareMove(go, parent)) return;
  ++Lifecycle::activityChanges;
  Vector3 worldPos{}, worldScale{};
  Quaternion worldRot{};
  // Read under the old parent, since the getters follow parent_ and would answer differently once
  // it changes.
  if (worldPositionStays) {
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  // A child's own scene_ is null, so its scene has to be asked of the old parent before parent_ is
  // overwritten.
  Scene* formerScene = parent_ ? parent_->gameObject()->scene() : go->scene_;
  if (parent_) {
    parent_->children_.Remove(this);
    parent_->ChildrenChanged();
  } else {
    SceneRegistry::RemoveRoot(go->scene_, go);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.PushBack(this);
    parent->ChildrenChanged();
    go->scene_ = nullptr;
  } else {
    SceneRegistry::AddRoot(formerScene, go);
  }
  if (worldPositionStays) {
    position(worldPos);
    rotation(worldRot);
    Vector3 ps = parent ? parent->lossyScale() : Vector3{1, 1, 1};
    // Divided per axis: a world scale of 2 under a parent scale of 4 gives 0.5. An axis where the
    // parent's scale is 0 gets 0 instead of a division by zero.
    localScale(Vector3{ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0});
  }
  Changed();
  if (!go->beingDestroyed()) Lifecycle::Sync(go);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    const Scene* s = gameObject()->scene_;
    if (!s) return 0;
    int i = s->roots_.IndexOf(gameObject());
    return i < 0 ? 0 : i;
  }
  return parent_->children_.IndexOf(this);
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    SceneRegistry::MoveRoot(gameObject()->scene_, gameObject(), index);
    return;
  }
  parent_->children_.Move(this, index);
  parent_->ChildrenChanged();
}

void Transform::SetAsLastSibling() {
  // For a child this is one past the end, which Move clamps after taking the member out: with
  // three children, 3 becomes 2.
  SetSiblingIndex(parent_ ? parent_->childCount() : 1 << 30);
}

// Empty steps are skipped, so "/a//b" equals "a/b" and an empty path gives this transform. The
// first child with a matching name is final: if a later sibling of the same name holds the next
// step, it is not tried.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::DetachChildren() {
  // A copy, since each successful SetParent takes an entry out of the list being walked.
  std::vector<Transform*> kids = children();
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::localEulerAngles(const Vector3& degrees) { localRotation(Quaternion::Euler(degrees)); }

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::position() const {
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

void Transform::position(const Vector3& world) {
  localPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint(world) : world);
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::rotation(const Quaternion& world) {
  // Takes the parent's rotation off on the left, the side on which rotation() puts it back.
  localRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) {
    s.x *= t->localScale_.x;
    s.y *= t->localScale_.y;
    s.z *= t->localScale_.z;
  }
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& local) const { return localToWorldMatrix().MultiplyPoint(local); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return worldToLocalMatrix().MultiplyPoint(world);
}

void RectTransform::Changed() {
  Transform::Changed();
  // The local position follows the anchored one (and back) so both agree the moment either is set; the sync
  // writes positions itself, and those writes must not sync again.
  if (inSync_) return;
  inSync_ = true;
  RectTransformUtil::SyncOnChange(this);
  inSync_ = false;
}

// offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = offsetMin + sizeDelta.
Vector2 RectTransform::offsetMin() const {
  return Vector2{anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
  return Vector2{anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x),
                 anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::offsetMin(const Vector2& v) {
  // The opposite corner is read first because both fields it comes from are overwritten. With
  // pivot 0.5, size 100 and position 10 on an axis, the edges are -40 and 60; setting -20 gives
  // size 80 and position 20, so the far edge stays at 60.
  Vector2 max = offsetMax();
  sizeDelta_ = Vector2{max.x - v.x, max.y - v.y};
  anchoredPosition_ = Vector2{v.x + sizeDelta_.x * pivot_.x, v.y + sizeDelta_.y * pivot_.y};
  Changed();
}

void RectTransform::offsetMax(const Vector2& v) {
  Vector2 min = offsetMin();
  sizeDelta_ = Vector2{v.x - min.x, v.y - min.y};
  anchoredPosition_ = Vector2{min.x + sizeDelta_.x * pivot_.x, min.y + sizeDelta_.y * pivot_.y};
  Changed();
}

}  // namespace engine
