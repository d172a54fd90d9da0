/*
 * Turns drags, presses beside the handle and directional moves into a value from 0 to 1, and shows
 * that value by placing the handle's anchors inside its parent rectangle. The input paths work out
 * a target and hand it to the value setter, so Set is where clamping, change detection, redrawing
 * and notification happen. A press that misses the handle starts paging; a drag that follows
 * cancels the paging and records the grip used by later drag events, and release ends both.
 */
#include "engine/ui/controls/scrollbar.h"

#include "engine/ui/rect_util.h"

namespace engine {

namespace {
float& AxisOf(Vector2& v, bool horizontal) { return horizontal ? v.x : v.y; }
float AxisOf(const Vector2& v, bool horizontal) { return horizontal ? v.x : v.y; }
RectTransform* ParentRect(RectTransform* rt) {
  return rt && rt->parent() ? dynamic_cast<RectTransform*>(rt->parent()) : nullptr;
}
}  // namespace

float Scrollbar::value() const {
  float v = value_;
  // Snaps on reading, while value_ keeps the unsnapped number. With 5 steps, 0.4 becomes 1.6,
  // rounds to 2 and reads as 0.5. The guard also avoids dividing by zero at one step.
  if (numberOfSteps_ > 1) v = mathf::Round(v * static_cast<float>(numberOfSteps_ - 1)) / static_cast<float>(numberOfSteps_ - 1);
  return v;
}

void Scrollbar::Set(float v, bool sendCallback) {
  float before = value();
  value_ = mathf::Clamp01(v);
  // Compares snapped readings, so with 5 steps a move from 0.40 to 0.45 redraws and reports
  // nothing. The handle is placed before the callback, so listeners find it already moved.
  if (before == value()) return;
  UpdateVisuals();
  if (sendCallback) onValueChanged.Invoke(value());
}

void Scrollbar::size(float s) {
  size_ = mathf::Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::numberOfSteps(int n) {
  numberOfSteps_ = n < 0 ? 0 : n;
  Set(value_, true);
  UpdateVisuals();
}

void Scrollbar::direction(ScrollbarDirection d) {
  direction_ = d;
  UpdateVisuals();
}

RectTransform* Scrollbar::handleRect() const { return handleRect_.get(); }
void Scrollbar::handleRect(RectTransform* rt) {
  handleRect_ = rt;
  UpdateVisuals();
}

void Scrollbar::OnEnabled() {
  Selectable::OnEnabled();
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect_.get();
  if (!handle || !ParentRect(handle)) return;
  bool h = horizontal();
  Vector2 aMin = Vector2::zero(), aMax = Vector2::one();
  // The value runs over the part of the track left free by the handle. Value 0.25 with size 0.2
  // gives 0.2, so the handle spans 0.2 to 0.4, or 0.6 to 0.8 when reversed.
  float movement = mathf::Clamp01(value()) * (1 - size_);
  if (reverse()) {
    AxisOf(aMin, h) = 1 - movement - size_;
    AxisOf(aMax, h) = 1 - movement;
  } else {
    AxisOf(aMin, h) = movement;
    AxisOf(aMax, h) = movement + size_;
  }
  handle->anchorMin(aMin);
  handle->anchorMax(aMax);
}

bool Scrollbar::MayDrag(const PointerEventData& data) const {
  return IsActive() && IsInteractable() && data.button == InputButton::Left;
}

void Scrollbar::OnBeginDrag(PointerEventData& data) {
  pointerDownRepeat_ = false;
  if (!MayDrag(data)) return;
  RectTransform* container = ParentRect(handleRect_.get());
  if (!container) return;
  dragging_ = true;
  // A zero offset, kept when the press missed the handle, centres the handle on the pointer.
  offset_ = Vector2::zero();
  RectTransform* handle = handleRect_.get();
  if (RectTransformUtil::ContainsScreenPoint(handle, data.pressPosition)) {
    // Keep the grip point: the offset from the handle's centre.
    Vector2 local;
    if (RectTransformUtil::ScreenPointToLocalPoint(handle, data.pressPosition, local))
      offset_ = local - RectTransformUtil::GetRect(handle).center();
  }
}

void Scrollbar::OnDrag(PointerEventData& data) {
  if (!MayDrag(data) || !dragging_) return;
  UpdateDrag(data);
}

void Scrollbar::UpdateDrag(const PointerEventData& data) {
  RectTransform* container = ParentRect(handleRect_.get());
  if (!container) return;
  bool h = horizontal();
  Vector2 local;
  if (!RectTransformUtil::ScreenPointToLocalPoint(container, data.position, local)) return;
  Rect cr = RectTransformUtil::GetRect(container);
  Rect hr = RectTransformUtil::GetRect(handleRect_.get());
  // The handle's lower corner relative to the container's, with the handle centred on the grip point.
  Vector2 centre = local - offset_ - cr.position();
  Vector2 corner = centre - hr.size() * 0.5f;
  // The inverse of the anchor placement: a track 200 wide with size 0.2 leaves 160 of travel, so a
  // corner at 40 means 0.25. A full-size handle has no travel and would divide by zero.
  float remaining = AxisOf(cr.size(), h) * (1 - size_);
  if (remaining <= 0) return;
  float v = mathf::Clamp01(AxisOf(corner, h) / remaining);
  value(reverse() ? 1 - v : v);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Scrollbar::OnPointerDown(PointerEventData& data) {
  if (!MayDrag(data)) return;
  Selectable::OnPointerDown(data);
  dragging_ = false;
  pressPosition_ = data.position;
  RectTransform* handle = handleRect_.get();
  pointerDownRepeat_ = handle && !RectTransformUtil::ContainsScreenPoint(handle, data.position);
  if (pointerDownRepeat_) ClickRepeat();
}

void Scrollbar::OnPointerUp(PointerEventData& data) {
  Selectable::OnPointerUp(data);
  pointerDownRepeat_ = false;
  dragging_ = false;
}

void Scrollbar::OnFrame() {
  if (pointerDownRepeat_ && isPointerDown_ && !dragging_) ClickRepeat();
}

// One page towards the press point while it is beside the handle.
void Scrollbar::ClickRepeat() {
  RectTransform* handle = handleRect_.get();
  if (!handle) return;
  // Paging moves the handle, so this test ends it once the handle covers the press point.
  if (RectTransformUtil::ContainsScreenPoint(handle, pressPosition_)) {
    pointerDownRepeat_ = false;
    return;
  }
  Vector2 local;
  if (!RectTransformUtil::ScreenPointToLocalPoint(handle, pressPosition_, local)) return;
  // The sign tells which side of the handle's origin was pressed; a reversed bar flips it because
  // its value grows the other way.
  float coordinate = AxisOf(local, horizontal());
  if (reverse()) coordinate = -coordinate;
  value(coordinate < 0 ? value() - size_ : value() + size_);
}

void Scrollbar::OnMove(AxisEventData& data) {
  if (!IsActive() || !IsInteractable()) {
    Selectable::OnMove(data);
    return;
  }
  // Moves along the bar change the value; moves across it go to Selectable to find a neighbour. On
  // a RightToLeft bar the sign is -1, so Left raises the value.
  bool h = horizontal();
  float step = StepSize();
  float sign = reverse() ? -1.0f : 1.0f;
  switch (data.moveDir) {
    case MoveDirection::Left:
      if (h) value(value() - sign * step);
      else Selectable::OnMove(data);
      break;
    case MoveDirection::Right:
      if (h) value(value() + sign * step);
      else Selectable::OnMove(data);
      break;
    case MoveDirection::Up:
      if (!h) value(value() + sign * step);
      else Selectable::OnMove(data);
      break;
    case MoveDirection::Down:
      if (!h) value(value() - sign * step);
      else Selectable::OnMove(data);
      break;
    case MoveDirection::None: break;
  }
}

}  // namespace engine
