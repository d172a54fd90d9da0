#include "engine/ui/layout.h"
#include "engine/ui/ui_kinds.h"

#include <cmath>
#include <limits>

#include "engine/ui/ui_system.h"

namespace engine {

namespace {

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }

bool HasEnabled(const GameObject* go, bool (*test)(Component*)) {
  for (Component* c : go->components())
    if (c->enabled() && test(c)) return true;
  return false;
}

bool IsGroup(Component* c) { return ui_detail::Cast<LayoutGroupController>(c, ui_detail::kLayoutGroupController) != nullptr; }
bool IsController(Component* c) { return ui_detail::Cast<LayoutController>(c, ui_detail::kLayoutController) != nullptr; }

bool ValidLayoutGroup(const Transform* t) {
  auto* rt = ui_detail::AsRect(t);
  return rt && rt->gameObject()->activeInHierarchy() && HasEnabled(rt->gameObject(), IsGroup);
}

bool IsSelfController(Component* c) { return ui_detail::Is(c, ui_detail::kLayoutSelfController); }

// Whether the enabled layout groups on `go` read the sizes their children ask for (a grid places fixed
// cells; a group that controls no child size reads only their set sizes).
bool ReadsChildSizes(const GameObject* go) {
  for (Component* c : go->components()) {
    if (!c->enabled() || !IsGroup(c) || dynamic_cast<GridLayoutGroup*>(c)) continue;
    auto* hv = dynamic_cast<HorizontalOrVerticalLayoutGroup*>(c);
    if (!hv || hv->childControlWidth() || hv->childControlHeight()) return true;
  }
  return false;
}

bool Ignored(const RectTransform* rt) {
  for (Component* c : rt->gameObject()->components())
    if (auto* i = ui_detail::Cast<LayoutIgnorer>(c, ui_detail::kLayoutIgnorer); i && c->enabled() && i->ignoreLayout()) return true;
  return false;
}

}  // namespace

// ---- rebuilder and utility

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rt) {
  if (!rt || !rt->gameObject() || !rt->gameObject()->activeInHierarchy()) return;
  // The nearest layout that depends on it: the group placing it, else its own controllers. From there
  // the rebuild climbs only while the parent group's result depends on that layout's size: the parent
  // reads child sizes, or a fitter sizes the layout by its content.
  RectTransform* root = rt;
  if (ValidLayoutGroup(rt->parent()))
    root = static_cast<RectTransform*>(rt->parent());
  else if (!HasEnabled(rt->gameObject(), IsController))
    return;
  while (true) {
    Transform* p = root->parent();
    if (!ValidLayoutGroup(p)) break;
    if (!ReadsChildSizes(p->gameObject()) && !HasEnabled(root->gameObject(), IsSelfController)) break;
    root = static_cast<RectTransform*>(p);
  }
  UiSystem::QueueLayoutRoot(root, rt);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
  if (rt) UiSystem::RebuildLayout(rt);
}

int LayoutRebuilder::rebuildCount() { return UiSystem::layoutRebuilds(); }

void LayoutUtility::CollectInputs(const RectTransform* rt, std::vector<LayoutInput*>& out) {
  out.clear();
  if (!rt) return;
  for (Component* c : rt->gameObject()->components())
    if (auto* e = ui_detail::Cast<LayoutInput>(c, ui_detail::kLayoutInput); e && c->enabled()) out.push_back(e);
}

size_t LayoutUtility::CollectInputs(const RectTransform* rt, LayoutInput** out, size_t cap) {
  size_t n = 0;
  if (!rt) return 0;
  for (Component* c : rt->gameObject()->components())
    if (auto* e = ui_detail::Cast<LayoutInput>(c, ui_detail::kLayoutInput); e && c->enabled()) {
      if (n < cap) out[n] = e;
      ++n;
    }
  return n;
}

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
  return axis == 0 ? GetLayoutProperty(rt, [](const LayoutInput& e) { return e.minWidth(); }, 0)
                   : GetLayoutProperty(rt, [](const LayoutInput& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
  float min = GetMinSize(rt, axis);
  float pref = axis == 0 ? GetLayoutProperty(rt, [](const LayoutInput& e) { return e.preferredWidth(); }, 0)
                         : GetLayoutProperty(rt, [](const LayoutInput& e) { return e.preferredHeight(); }, 0);
  return mathf::Max(min, pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
  return axis == 0 ? GetLayoutProperty(rt, [](const LayoutInput& e) { return e.flexibleWidth(); }, 0)
                   : GetLayoutProperty(rt, [](const LayoutInput& e) { return e.flexibleHeight(); }, 0);
}

// ---- LayoutElement

void LayoutElement::Set(float& field, float v) {
  if (field == v) return;
  field = v;
  Dirty();
}

void LayoutElement::ignoreLayout(bool on) {
  if (ignoreLayout_ == on) return;
  ignoreLayout_ = on;
  Dirty();
}

void LayoutElement::layoutPriority(int p) {
  if (layoutPriority_ == p) return;
  layoutPriority_ = p;
  Dirty();
}

void LayoutElement::Dirty() {
  if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
}

void LayoutElement::OnEnabled() { Dirty(); }
void LayoutElement::OnDisabled() { LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform()); }

// ---- LayoutGroup

RectTransform* LayoutGroup::rectTransform() const { return gameObject()->rectTransform(); }

void LayoutGroup::padding(const RectOffset& p) { SetProperty(padding_, p); }
void LayoutGroup::childAlignment(TextAnchor a) { SetProperty(childAlignment_, a); }

void LayoutGroup::SetDirty() {
  if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnEnabled() {
  UiSystem::Watch(this);
  SetDirty();
}

void LayoutGroup::OnDisabled() {
  UiSystem::Unwatch(this);
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  RectTransform* rt = rectTransform();
  if (!rt) return;
  for (Transform* t : rt->children()) {
    auto* child = ui_detail::AsRect(t);
    if (!child || !child->gameObject()->activeInHierarchy() || Ignored(child)) continue;
    rectChildren_.push_back(child);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  float available = Axis(RectTransformUtil::GetRect(rectTransform()).size(), axis);
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
  SetChildAlongAxisWithScale(child, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
  SetChildAlongAxisWithScale(child, axis, pos, size, 1.0f);
}

namespace {
// Children are placed from the parent's top-left corner: x grows right, y grows down. Only what differs
// is written, and positions sync once, after the writes, against the parent's rectangle.
void Place(RectTransform* child, int axis, float pos, float size, float scale, bool resize) {
  const Vector2 oldMin = child->anchorMin(), oldMax = child->anchorMax(), oldSize = child->sizeDelta();
  Vector2 amin = oldMin, amax = oldMax, sd = oldSize, ap = child->anchoredPosition();
  float edge = axis == 0 ? 0.0f : 1.0f;
  SetAxis(amin, axis, edge);
  SetAxis(amax, axis, edge);
  const bool writeMin = !(amin.x == oldMin.x && amin.y == oldMin.y);
  const bool writeMax = !(amax.x == oldMax.x && amax.y == oldMax.y);
  bool writeSize = false;
  if (resize) {
    writeSize = Axis(sd, axis) != size;
    SetAxis(sd, axis, size);
  } else {
    size = Axis(sd, axis);
  }
  float pv = Axis(child->pivot(), axis);
  float v = axis == 0 ? pos + size * pv * scale : -pos - size * (1 - pv) * scale;
  const bool writePos = Axis(ap, axis) != v;
  SetAxis(ap, axis, v);
  if (!writeMin && !writeMax && !writeSize && !writePos) return;
  const Rect parentRect = RectTransformUtil::GetParentRect(child);
  // Brought in step first, as the first write would, so the one sync after them sees only these writes.
  RectTransformUtil::Sync(child, parentRect);
  {
    RectTransformUtil::DeferSync defer;
    if (writeMin) child->anchorMin(amin);
    if (writeMax) child->anchorMax(amax);
    if (writeSize) child->sizeDelta(sd);
    if (writePos) child->anchoredPosition(ap);
  }
  RectTransformUtil::Sync(child, parentRect);
}
}  // namespace

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scaleFactor) const {
  if (child) Place(child, axis, pos, 0, scaleFactor, false);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size,
                                             float scaleFactor) const {
  if (child) Place(child, axis, pos, size, scaleFactor, true);
}

// ---- horizontal and vertical groups

namespace {
// GetMinSize, GetPreferredSize and GetFlexibleSize at once: one look at the inputs instead of four (a
// group asks this of every child on every pass).
void SizesOf(const RectTransform* rt, int axis, float& min, float& preferred, float& flexible) {
  const LayoutInputs inputs(rt);
  const size_t n = inputs.size();
  float value[3] = {0, 0, 0};
  int best[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
  for (size_t i = 0; i < n; ++i) {
    LayoutInput* e = inputs[i];
    const int priority = e->layoutPriority();
    for (int k = 0; k < 3; ++k) {
      // Asked only where it could win, as each property alone would be.
      if (priority < best[k]) continue;
      const float v = k == 0   ? (axis == 0 ? e->minWidth() : e->minHeight())
                      : k == 1 ? (axis == 0 ? e->preferredWidth() : e->preferredHeight())
                               : (axis == 0 ? e->flexibleWidth() : e->flexibleHeight());
      if (v < 0) continue;
      if (priority > best[k]) {
        value[k] = v;
        best[k] = priority;
      } else if (v > value[k]) {
        value[k] = v;
      }
    }
  }
  min = value[0];
  preferred = mathf::Max(value[0], value[1]);
  flexible = value[2];
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
  if (!controlSize) {
    min = Axis(child->sizeDelta(), axis);
    preferred = min;
    flexible = 0;
  } else {
    SizesOf(child, axis, min, preferred, flexible);
  }
  if (forceExpand) flexible = mathf::Max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const RectOffset& pad = padding();
  float combinedPadding = static_cast<float>(axis == 0 ? pad.horizontal() : pad.vertical());
  bool controlSize = control_[axis], useScale = scale_[axis], forceExpand = forceExpand_[axis];
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  bool alongOtherAxis = isVertical != (axis == 1);
  const auto& kids = rectChildren();
  for (RectTransform* child : kids) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    float s = useScale ? Axis(child->localScale(), axis) : 1.0f;
    if (alongOtherAxis) {
      totalMin = mathf::Max(min * s + combinedPadding, totalMin);
      totalPreferred = mathf::Max(preferred * s + combinedPadding, totalPreferred);
      totalFlexible = mathf::Max(flexible, totalFlexible);
    } else {
      totalMin += min * s + spacing_;
      totalPreferred += preferred * s + spacing_;
      totalFlexible += flexible;
    }
  }
  if (!alongOtherAxis && !kids.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = mathf::Max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const RectOffset& pad = padding();
  float size = Axis(RectTransformUtil::GetRect(rectTransform()).size(), axis);
  bool controlSize = control_[axis], useScale = scale_[axis], forceExpand = forceExpand_[axis];
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical != (axis == 1);
  const auto& kids = rectChildren();
  int n = static_cast<int>(kids.size());
  if (alongOtherAxis) {
    float inner = size - static_cast<float>(axis == 0 ? pad.horizontal() : pad.vertical());
    for (RectTransform* child : kids) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      float s = useScale ? Axis(child->localScale(), axis) : 1.0f;
      float required = mathf::Clamp(inner, min, flexible > 0 ? size : preferred);
      float start = GetStartOffset(axis, required * s);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, start, required, s);
      } else {
        float offsetInCell = (required - Axis(child->sizeDelta(), axis)) * alignment;
        SetChildAlongAxisWithScale(child, axis, start + offsetInCell, s);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? pad.left : pad.top);
  float flexMultiplier = 0;
  float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                     static_cast<float>(axis == 0 ? pad.horizontal() : pad.vertical()));
    else if (GetTotalFlexibleSize(axis) > 0)
      flexMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  float minMaxLerp = 0;
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
  for (int k = 0; k < n; ++k) {
    RectTransform* child = kids[static_cast<size_t>(reverse_ ? n - 1 - k : k)];
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    float s = useScale ? Axis(child->localScale(), axis) : 1.0f;
    float childSize = mathf::LerpUnclamped(min, preferred, minMaxLerp) + flexible * flexMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, s);
    } else {
      float offsetInCell = (childSize - Axis(child->sizeDelta(), axis)) * alignment;
      SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, s);
    }
    pos += childSize * s + spacing_;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- grid

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int count = static_cast<int>(rectChildren().size());
  int minColumns, preferredColumns;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns = (count + constraintCount_ - 1) / constraintCount_;
  } else {
    minColumns = 1;
    preferredColumns = mathf::CeilToInt(std::sqrt(static_cast<float>(count)));
  }
  float pad = static_cast<float>(padding().horizontal());
  SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                        pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int count = static_cast<int>(rectChildren().size());
  int minRows;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = (count + constraintCount_ - 1) / constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    float width = RectTransformUtil::GetRect(rectTransform()).width;
    int cellCountX = mathf::Max(
        1, mathf::FloorToInt((width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                             (cellSize_.x + spacing_.x)));
    minRows = (count + cellCountX - 1) / cellCountX;
  }
  float minSpace = static_cast<float>(padding().vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& kids = rectChildren();
  int count = static_cast<int>(kids.size());
  if (axis == 0) {
    // Sizes first (both axes); placement waits for the vertical pass.
    for (RectTransform* child : kids) {
      if (!(child->anchorMin() == Vector2{0, 1}) || child->anchorMin().x != 0 || child->anchorMin().y != 1)
        child->anchorMin(Vector2{0, 1});
      if (!(child->anchorMax() == Vector2{0, 1}) || child->anchorMax().x != 0 || child->anchorMax().y != 1)
        child->anchorMax(Vector2{0, 1});
      if (child->sizeDelta().x != cellSize_.x || child->sizeDelta().y != cellSize_.y) child->sizeDelta(cellSize_);
    }
    return;
  }
  Rect r = RectTransformUtil::GetRect(rectTransform());
  float width = r.width, height = r.height;
  int cellCountX = 1, cellCountY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellCountX = constraintCount_;
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellCountY = constraintCount_;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    cellCountX = cellSize_.x + spacing_.x <= 0
                     ? std::numeric_limits<int>::max()
                     : mathf::Max(1, mathf::FloorToInt((width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                                                       (cellSize_.x + spacing_.x)));
    cellCountY = cellSize_.y + spacing_.y <= 0
                     ? std::numeric_limits<int>::max()
                     : mathf::Max(1, mathf::FloorToInt((height - static_cast<float>(padding().vertical()) + spacing_.y + 0.001f) /
                                                       (cellSize_.y + spacing_.y)));
  }
  int cornerX = static_cast<int>(startCorner_) % 2;
  int cornerY = static_cast<int>(startCorner_) / 2;
  int cellsPerMainAxis, actualX, actualY;
  int safeCount = mathf::Max(1, count);
  if (startAxis_ == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    actualX = mathf::Clamp(cellCountX, 1, safeCount);
    actualY = mathf::Clamp(cellCountY, 1, mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis)));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = mathf::Clamp(cellCountY, 1, safeCount);
    actualX = mathf::Clamp(cellCountX, 1, mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis)));
  }
  Vector2 required{static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
                   static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y};
  Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < count; ++i) {
    int px, py;
    if (startAxis_ == Axis::Horizontal) {
      px = i % cellsPerMainAxis;
      py = i / cellsPerMainAxis;
    } else {
      px = i / cellsPerMainAxis;
      py = i % cellsPerMainAxis;
    }
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(kids[static_cast<size_t>(i)], 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(px), cellSize_.x);
    SetChildAlongAxis(kids[static_cast<size_t>(i)], 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(py), cellSize_.y);
  }
}

// ---- content size fitter

void ContentSizeFitter::horizontalFit(FitMode m) {
  if (fit_[0] == m) return;
  fit_[0] = m;
  SetDirty();
}

void ContentSizeFitter::verticalFit(FitMode m) {
  if (fit_[1] == m) return;
  fit_[1] = m;
  SetDirty();
}

void ContentSizeFitter::SetDirty() {
  if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
}

void ContentSizeFitter::OnEnabled() {
  UiSystem::Watch(this);
  SetDirty();
}

void ContentSizeFitter::OnDisabled() {
  UiSystem::Unwatch(this);
  LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
}

void ContentSizeFitter::SetLayoutHorizontal() { Fit(0); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1); }

void ContentSizeFitter::Fit(int axis) {
  RectTransform* rt = gameObject()->rectTransform();
  if (!rt || fit_[axis] == FitMode::Unconstrained) return;
  float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  RectAxis a = axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical;
  if (Axis(RectTransformUtil::GetRect(rt).size(), axis) != size) RectTransformUtil::SetSizeWithCurrentAnchors(rt, a, size);
}

}  // namespace engine
