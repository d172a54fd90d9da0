/*
 * Moves a content rectangle behind a view by drag, wheel, scrollbars or code, and keeps it within
 * the edges as the movement type asks. Both rectangles are measured in the view's local space and
 * cached by UpdateBounds, which has to run before CalculateOffset or the position getters'
 * arithmetic can be relied on. The input handlers move the content directly; OnLateFrame adds the
 * spring and inertia, then updates the scrollbars and raises onValueChanged if something changed.
 * Scrollbar events come back through SetNormalizedPosition, while the bars are written without
 * notification, so the two do not chase each other.
 */
#include "engine/ui/controls/scroll_rect.h"

#include <cmath>

#include "engine/loop/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_util.h"

namespace engine {

namespace {

// Axis 0 is x and any other value y, which lets the code below handle both directions in one loop.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

Rect FromCenter(Vector2 center, Vector2 size) { return Rect(center - size * 0.5f, size); }

// Content smaller than the view counts as view-sized, grown around its pivot.
void AdjustBounds(const Rect& view, Vector2 pivot, Vector2& size, Vector2& center) {
  Vector2 excess = view.size() - size;
  for (int axis = 0; axis < 2; ++axis) {
    if (At(excess, axis) > 0) {
      // Content from 0 to 60 with pivot 0 in a view 100 wide has an excess of 40: the centre moves
      // from 30 to 50 and the bounds become 0 to 100, so the pivot's edge stays still. With pivot
      // 0.5 both sides grow equally.
      At(center, axis) -= At(excess, axis) * (At(pivot, axis) - 0.5f);
      At(size, axis) = At(view.size(), axis);
    }
  }
}

// A critically damped spring that eases toward the target in about smoothTime and carries its
// speed between calls in velocity. The polynomial stands in for the exponential decay. The time
// step must be above 0, as the overshoot branch divides by it; OnLateFrame calls this only then.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // No overshoot past the target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    // Comes out as 0, since the output has just been set to the target.
    velocity = (output - originalTo) / deltaTime;
  }
  return output;
}

// How far a drag past the edge actually moves: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  // With a view of 200 and a stretch of 200 the result is (1 - 1 / 1.55) * 200, about 71. However
  // long the stretch, the result stays below the view size, and it keeps the stretch's sign.
  return (1 - (1 / ((mathf::Abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * mathf::Sign(overStretching);
}

bool SameRect(const Rect& a, const Rect& b) { return a.position() == b.position() && a.size() == b.size(); }

}  // namespace

RectTransform* ScrollRect::content() const { return content_.get(); }
void ScrollRect::content(RectTransform* rt) { content_ = rt; }
RectTransform* ScrollRect::viewport() const { return viewport_.get(); }
void ScrollRect::viewport(RectTransform* rt) { viewport_ = rt; }
// Without a viewport the component's own rectangle is the view; the result is null if its
// transform is not a RectTransform.
RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport_.get()) return v;
  return dynamic_cast<RectTransform*>(transform());
}

Scrollbar* ScrollRect::horizontalScrollbar() const { return horizontalScrollbar_.get(); }
void ScrollRect::horizontalScrollbar(Scrollbar* s) {
  // Detaching from the old bar first means that setting the same bar again leaves one listener,
  // not two; OnEnabled relies on this.
  if (Scrollbar* old = horizontalScrollbar_.get()) old->onValueChanged.RemoveListener(horizontalListener_);
  horizontalScrollbar_ = s;
  // The delegate is made once and kept, because removing the listener later needs the same one
  // that was added.
  if (!horizontalListener_) horizontalListener_ = MakeDelegate(this, &ScrollRect::OnHorizontalScrollbar);
  if (s) s->onValueChanged.AddListener(horizontalListener_);
}
Scrollbar* ScrollRect::verticalScrollbar() const { return verticalScrollbar_.get(); }
void ScrollRect::verticalScrollbar(Scrollbar* s) {
  if (Scrollbar* old = verticalScrollbar_.get()) old->onValueChanged.RemoveListener(verticalListener_);
  verticalScrollbar_ = s;
  if (!verticalListener_) verticalListener_ = MakeDelegate(this, &ScrollRect::OnVerticalScrollbar);
  if (s) s->onValueChanged.AddListener(verticalListener_);
}
void ScrollRect::OnHorizontalScrollbar(float v) { SetNormalizedPosition(v, 0); }
void ScrollRect::OnVerticalScrollbar(float v) { SetNormalizedPosition(v, 1); }

// Forces a canvas update before the first measurement, so the bounds are not read from rectangles
// that have yet to be laid out. The flag is set before the update, so a call made during it
// returns at once.
void ScrollRect::EnsureLayoutHasRebuilt() {
  if (hasRebuiltLayout_) return;
  hasRebuiltLayout_ = true;
  Canvas::ForceUpdateCanvases();
}

// Takes the content's four corners through world space into the view's space and boxes them, so
// content that is scaled or rotated is measured as it appears in the view. With no content or no
// view the result is an empty rectangle.
Rect ScrollRect::GetContentBounds() const {
  RectTransform* c = content_.get();
  RectTransform* v = viewRect();
  if (!c || !v) return {};
  Vector3 corners[4];
  RectTransformUtil::GetWorldCorners(c, corners);
  Matrix4x4 toView = RectTransformUtil::LocalToWorld(v).inverse();
  Vector2 lo(mathf::Infinity, mathf::Infinity), hi(-mathf::Infinity, -mathf::Infinity);
  for (const Vector3& w : corners) {
    Vector2 p(toView.MultiplyPoint3x4(w));
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// Refreshes both cached rectangles. Content smaller than the view is then widened to it, so that
// it does not seem to have left a gap at an edge.
void ScrollRect::UpdateBounds() {
  RectTransform* v = viewRect();
  viewBounds_ = v ? RectTransformUtil::GetRect(v) : Rect{};
  contentBounds_ = GetContentBounds();
  RectTransform* c = content_.get();
  if (!c) return;
  Vector2 size = contentBounds_.size();
  Vector2 center = contentBounds_.center();
  AdjustBounds(viewBounds_, c->pivot(), size, center);
  contentBounds_ = FromCenter(center, size);
}

// Returns the shift that would close a gap at an edge if the content moved by delta. For a view
// from 0 to 100 and content from 0 to 300, a delta of 20 leaves a gap at the low edge and gives
// -20; a delta of -210 puts the far edge at 90 and gives 10. A gap within 0.001 is ignored, and so
// is an axis that does not scroll.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 lo = contentBounds_.min(), hi = contentBounds_.max();
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    float lower = At(lo, axis) + At(delta, axis);
    float upper = At(hi, axis) + At(delta, axis);
    float maxOffset = At(viewBounds_.max(), axis) - upper;
    float minOffset = At(viewBounds_.min(), axis) - lower;
    if (minOffset < -0.001f) At(offset, axis) = minOffset;
    else if (maxOffset > 0.001f) At(offset, axis) = maxOffset;
  }
  return offset;
}

// The one place where dragging, the wheel and the late step write the position. An axis that does
// not scroll keeps its value, and the bounds are measured again only after a real move.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content_.get();
  if (!c) return;
  Vector2 current = c->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position.x != current.x || position.y != current.y) {
    c->anchoredPosition(position);
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  // Stops a glide still running from an earlier drag before a new one begins.
  velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (data.button != InputButton::Left || !IsActive()) return;
  UpdateBounds();
  // The pointer and content positions at the start are the base for the whole drag. OnDrag
  // measures from them rather than adding up steps, so the content comes back under the pointer
  // after being held at an edge.
  pointerStartLocalCursor_ = Vector2::zero();
  RectTransformUtil::ScreenPointToLocalPoint(viewRect(), data.position, pointerStartLocalCursor_);
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || data.button != InputButton::Left || !IsActive()) return;
  Vector2 local;
  // If the pointer has no point on the view's plane, the content stays where it is.
  if (!RectTransformUtil::ScreenPointToLocalPoint(viewRect(), data.position, local)) return;
  UpdateBounds();
  Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
  // The offset first brings the content fully back to the edge. Elastic movement then gives part
  // of it back: dragged 100 past the edge of a view of 100, the content shows a gap of about 35.
  // Clamped movement stops at the edge.
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  // The velocity is kept, so OnLateFrame can let the content glide on.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!IsActive()) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  Vector2 delta = data.scrollDelta;
  // Wheel down moves the content up.
  delta.y *= -1;
  // When only one axis scrolls, the stronger of the two wheel directions drives it, so a sideways
  // wheel can still move a vertical list. A delta of (3, -1) becomes (0, 3).
  if (vertical && !horizontal) {
    if (mathf::Abs(delta.x) > mathf::Abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (mathf::Abs(delta.y) > mathf::Abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  // Stays set until the end of the next OnLateFrame, where it makes the spring three times slower,
  // so it fights the wheel less.
  if (data.IsScrolling()) scrolling_ = true;
  Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
  // Only Clamped movement is held at the edge here; Elastic may run past it and is pulled back in
  // OnLateFrame.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

void ScrollRect::OnEnabled() {
  // Setting the same bar again attaches the listener that OnDisabled took off.
  if (Scrollbar* h = horizontalScrollbar_.get()) horizontalScrollbar(h);
  if (Scrollbar* v = verticalScrollbar_.get()) verticalScrollbar(v);
}

void ScrollRect::OnDisabled() {
  if (Scrollbar* h = horizontalScrollbar_.get()) h->onValueChanged.RemoveListener(horizontalListener_);
  if (Scrollbar* v = verticalScrollbar_.get()) v->onValueChanged.RemoveListener(verticalListener_);
  // Drag and speed are dropped, so the content does not go on moving when the component is enabled
  // again.
  dragging_ = false;
  scrolling_ = false;
  velocity_ = Vector2::zero();
}

void ScrollRect::OnLateFrame() {
  RectTransform* c = content_.get();
  if (!c) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  // Unscaled time keeps the motion running while the game's time scale is 0.
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2::zero());
  if (dt > 0) {
    if (!dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
      Vector2 position = c->anchoredPosition();
      for (int axis = 0; axis < 2; ++axis) {
        // The spring acts only on an axis that is past its edge; an axis within its range glides
        // by inertia, or stops if inertia is off.
        if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
          float speed = At(velocity_, axis);
          float smoothTime = elasticity;
          if (scrolling_) smoothTime *= 3.0f;
          At(position, axis) = SmoothDamp(At(c->anchoredPosition(), axis),
                                          At(c->anchoredPosition(), axis) + At(offset, axis), speed, smoothTime, dt);
          // Speeds below 1 unit per second are cut to 0, so the motion comes to an end instead of
          // creeping on.
          if (mathf::Abs(speed) < 1) speed = 0;
          At(velocity_, axis) = speed;
        } else if (inertia) {
          // The rate is the share of speed left after one second, whatever the frame rate: with
          // 0.25, a step of half a second keeps half, and two such steps keep a quarter.
          At(velocity_, axis) *= std::pow(decelerationRate, dt);
          if (mathf::Abs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
          At(position, axis) += At(velocity_, axis) * dt;
        } else {
          At(velocity_, axis) = 0;
        }
      }
      if (movementType == MovementType::Clamped) {
        // The new position is tested before it is applied, so Clamped content does not show a gap.
        // The offset is kept for UpdateScrollbars below.
        offset = CalculateOffset(position - c->anchoredPosition());
        position += offset;
      }
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      Vector2 moved = (c->anchoredPosition() - prevPosition_) / dt;
      // Tracks the drag's speed for the glide after release. Blending smooths out uneven frames:
      // at a step of 0.02 the velocity goes 20 percent of the way to the newest value.
      velocity_ = Vector2::Lerp(velocity_, moved, dt * 10);
    }
  }
  if (!SameRect(viewBounds_, prevViewBounds_) || !SameRect(contentBounds_, prevContentBounds_) ||
      c->anchoredPosition() != prevPosition_) {
    UpdateScrollbars(offset);
    onValueChanged.Invoke(normalizedPosition());
    // Stored after the listeners have run, so a move they make through normalizedPosition is
    // recorded here and does not raise another event by itself in the next frame.
    UpdatePrevData();
  }
  scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
  RectTransform* c = content_.get();
  prevPosition_ = c ? c->anchoredPosition() : Vector2::zero();
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  if (Scrollbar* h = horizontalScrollbar_.get()) {
    // The handle shows the visible share of the content and shrinks while it is pulled past an
    // edge: a view of 100 over content of 400 gives 0.25, and with an offset of 20 it gives 0.2.
    // Content without width fills the bar.
    h->size(contentBounds_.width > 0 ? mathf::Clamp01((viewBounds_.width - mathf::Abs(offset.x)) / contentBounds_.width)
                                     : 1.0f);
    h->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (Scrollbar* v = verticalScrollbar_.get()) {
    v->size(contentBounds_.height > 0
                ? mathf::Clamp01((viewBounds_.height - mathf::Abs(offset.y)) / contentBounds_.height)
                : 1.0f);
    v->SetValueWithoutNotify(verticalNormalizedPosition());
  }
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::normalizedPosition(Vector2 v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

float ScrollRect::horizontalNormalizedPosition() {
  UpdateBounds();
  // Content that fits has no range to divide by, so the answer is 0 or 1 according to which side
  // its low edge lies on.
  if (contentBounds_.width <= viewBounds_.width || mathf::Approximately(contentBounds_.width, viewBounds_.width))
    return viewBounds_.xMin() > contentBounds_.xMin() ? 1.0f : 0.0f;
  // 0 when the left edges meet and 1 when the right ones do: a view from 0 to 100 over content
  // from -50 to 250 gives 50 / 200 = 0.25. The value is not clamped, so content pulled past an
  // edge reads below 0 or above 1.
  return (viewBounds_.xMin() - contentBounds_.xMin()) / (contentBounds_.width - viewBounds_.width);
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  if (contentBounds_.height <= viewBounds_.height || mathf::Approximately(contentBounds_.height, viewBounds_.height))
    return viewBounds_.yMin() > contentBounds_.yMin() ? 1.0f : 0.0f;
  // Measured from the bottom: 0 shows the lower end of the content and 1 the upper end.
  return (viewBounds_.yMin() - contentBounds_.yMin()) / (contentBounds_.height - viewBounds_.height);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content_.get();
  if (!c) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  float hidden = At(contentBounds_.size(), axis) - At(viewBounds_.size(), axis);
  float wantedMin = At(viewBounds_.min(), axis) - value * hidden;
  // The content's parent space is taken to match the view's, as it does when the content sits in it.
  float shift = wantedMin - At(contentBounds_.min(), axis);
  Vector2 anchored = c->anchoredPosition();
  // Shifts of 0.01 or less are skipped, so rounding in a value read and set again neither moves
  // the content nor stops its glide.
  if (mathf::Abs(shift) > 0.01f) {
    At(anchored, axis) += shift;
    c->anchoredPosition(anchored);
    // Ends inertia on this axis, which would otherwise carry the content away from the position
    // just asked for.
    At(velocity_, axis) = 0;
    UpdateBounds();
  }
}

}  // namespace engine
