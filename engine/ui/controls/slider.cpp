/*
 * Keeps one clamped number and draws it through the anchors of the fill and handle rectangles.
 * Pointer input, move events and range edits all meet in Set, which clamps, stores, redraws and
 * then raises the event. A press either records the grip point on the handle or jumps to the
 * pointer, and later drags subtract that stored offset in UpdateDrag. Reversed directions are
 * mirrored only in drawing, dragging and stepping, so value_ and the normalized value run from
 * minimum to maximum whatever the direction.
 */
#include "engine/ui/controls/slider.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"

namespace engine {

namespace {
float& AxisOf(Vector2& v, bool horizontal) { return horizontal ? v.x : v.y; }
float AxisOf(const Vector2& v, bool horizontal) { return horizontal ? v.x : v.y; }
// Null when there is no transform, no parent, or a parent that is not a RectTransform; callers
// then skip the drawing or the drag.
RectTransform* ParentRect(RectTransform* rt) {
  return rt && rt->parent() ? dynamic_cast<RectTransform*>(rt->parent()) : nullptr;
}
}  // namespace

void Slider::minValue(float v) {
  if (minValue_ == v) return;
  minValue_ = v;
  Set(value_, true);
  // Needed although Set redraws: when the value still fits, Set returns early, yet its place has
  // moved. A value of 5 in 0..10 sits at 0.5, and at 0.75 once the minimum is -10.
  UpdateVisuals();
}

void Slider::maxValue(float v) {
  if (maxValue_ == v) return;
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::wholeNumbers(bool on) {
  if (wholeNumbers_ == on) return;
  wholeNumbers_ = on;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::ClampValue(float v) const {
  float out = mathf::Clamp(v, minValue_, maxValue_);
  if (wholeNumbers_) out = mathf::Round(out);
  return out;
}

float Slider::value() const { return wholeNumbers_ ? mathf::Round(value_) : value_; }

void Slider::Set(float v, bool sendCallback) {
  float next = ClampValue(v);
  // An unchanged value ends here with no redraw and no event, so a listener that writes the same
  // value back does not loop.
  if (value_ == next) return;
  value_ = next;
  UpdateVisuals();
  if (sendCallback) onValueChanged.Invoke(next);
}

float Slider::normalizedValue() const {
  if (mathf::Approximately(minValue_, maxValue_)) return 0;
  return mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::normalizedValue(float v) { value(mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::direction(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

RectTransform* Slider::fillRect() const { return fillRect_.get(); }
void Slider::fillRect(RectTransform* rt) {
  fillRect_ = rt;
  UpdateVisuals();
}
RectTransform* Slider::handleRect() const { return handleRect_.get(); }
void Slider::handleRect(RectTransform* rt) {
  handleRect_ = rt;
  UpdateVisuals();
}

void Slider::OnEnabled() {
  Selectable::OnEnabled();
  Set(value_, false);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool h = horizontal();
  if (RectTransform* fill = fillRect_.get(); fill && ParentRect(fill)) {
    Vector2 aMin = Vector2::zero(), aMax = Vector2::one();
    auto* img = fill->gameObject()->GetComponent<Image>();
    // A filled image keeps its anchors over the whole parent and shows the value by its fill
    // amount; other fills are resized by one anchor. At n = 0.25, left to right spans 0 to 0.25
    // and right to left 0.75 to 1.
    if (img && img->type() == Image::Type::Filled) {
      img->fillAmount(n);
    } else if (reverse()) {
      AxisOf(aMin, h) = 1 - n;
    } else {
      AxisOf(aMax, h) = n;
    }
    fill->anchorMin(aMin);
    fill->anchorMax(aMax);
  }
  if (RectTransform* handle = handleRect_.get(); handle && ParentRect(handle)) {
    Vector2 aMin = Vector2::zero(), aMax = Vector2::one();
    // Both anchors meet at one point on the slider's axis and stay at 0 and 1 across it.
    AxisOf(aMin, h) = AxisOf(aMax, h) = reverse() ? 1 - n : n;
    handle->anchorMin(aMin);
    handle->anchorMax(aMax);
  }
}

bool Slider::MayDrag(const PointerEventData& data) const {
  return IsActive() && IsInteractable() && data.button == InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& data) {
  RectTransform* clickRect = ParentRect(handleRect_.get());
  if (!clickRect) clickRect = ParentRect(fillRect_.get());
  if (!clickRect) return;
  bool h = horizontal();
  Rect r = RectTransformUtil::GetRect(clickRect);
  float size = AxisOf(r.size(), h);
  // A collapsed parent has no length to measure along, and the division below needs a positive
  // size.
  if (size <= 0) return;
  Vector2 local;
  if (!RectTransformUtil::ScreenPointToLocalPoint(clickRect, data.position, local)) return;
  local -= r.position();
  // With a size of 200, a point 150 along and a grip offset of 10 give 140 / 200 = 0.7, or 0.3
  // when reversed. Past either end the clamp holds it at 0 or 1.
  float v = mathf::Clamp01((AxisOf(local, h) - AxisOf(offset_, h)) / size);
  normalizedValue(reverse() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& data) {
  if (!MayDrag(data)) return;
  Selectable::OnPointerDown(data);
  // Cleared on each accepted press, so the grip of an earlier one does not shift this one.
  offset_ = Vector2::zero();
  RectTransform* handle = handleRect_.get();
  if (handle && ParentRect(handle) && RectTransformUtil::ContainsScreenPoint(handle, data.position)) {
    // Pressed on the handle: keep the grip point under the finger instead of jumping to it.
    Vector2 local;
    if (RectTransformUtil::ScreenPointToLocalPoint(handle, data.position, local)) offset_ = local;
  } else {
    UpdateDrag(data);
  }
}

void Slider::OnDrag(PointerEventData& data) {
  if (!MayDrag(data)) return;
  UpdateDrag(data);
}

// Without the threshold even a small movement can adjust the value.
void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnMove(AxisEventData& data) {
  if (!IsActive() || !IsInteractable()) {
    Selectable::OnMove(data);
    return;
  }
  bool h = horizontal();
  float step = StepSize();
  float sign = reverse() ? -1.0f : 1.0f;
  switch (data.moveDir) {
    case MoveDirection::Left:
      // Steps only when no neighbour lies this way; otherwise the base class handles the move.
      // Reversed, Left adds: in 0..1 the step is 0.1, so 0.5 becomes 0.5 + 0.1 = 0.6.
      if (h && !FindSelectableOnLeft()) value(value() - sign * step);
      else Selectable::OnMove(data);
      break;
    case MoveDirection::Right:
      if (h && !FindSelectableOnRight()) value(value() + sign * step);
      else Selectable::OnMove(data);
      break;
    case MoveDirection::Up:
      if (!h && !FindSelectableOnUp()) value(value() + sign * step);
      else Selectable::OnMove(data);
      break;
    case MoveDirection::Down:
      if (!h && !FindSelectableOnDown()) value(value() - sign * step);
      else Selectable::OnMove(data);
      break;
    case MoveDirection::None: break;
  }
}

// Along its own axis the arrows change the value; navigation leaves only across it (or explicitly).
Selectable* Slider::FindSelectableOnLeft() const {
  // The null is what lets OnMove step the value. In other modes the base class answers, and a
  // neighbour it finds takes the move instead.
  if (navigation().mode == Navigation::Mode::Automatic && horizontal()) return nullptr;
  return Selectable::FindSelectableOnLeft();
}
Selectable* Slider::FindSelectableOnRight() const {
  if (navigation().mode == Navigation::Mode::Automatic && horizontal()) return nullptr;
  return Selectable::FindSelectableOnRight();
}
Selectable* Slider::FindSelectableOnUp() const {
  if (navigation().mode == Navigation::Mode::Automatic && !horizontal()) return nullptr;
  return Selectable::FindSelectableOnUp();
}
Selectable* Slider::FindSelectableOnDown() const {
  if (navigation().mode == Navigation::Mode::Automatic && !horizontal()) return nullptr;
  return Selectable::FindSelectableOnDown();
}

}  // namespace engine
