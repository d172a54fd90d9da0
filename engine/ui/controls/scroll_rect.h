#pragma once
// A scroll view: content moved inside a viewport by dragging and scrolling, kept to the viewport's bounds
// (elastically or clamped), gliding on after a drag with inertia. Its late step runs in the Late phase on
// unscaled time: the elastic return is a smooth-damp towards the bounds taking about `elasticity` seconds,
// and inertia multiplies the velocity by decelerationRate to the power of the frame's seconds.
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/events/handlers.h"
#include "engine/ui/events/ui_event.h"

namespace engine {

class RectTransform;
class Scrollbar;

using ScrollRectEvent = UiEvent<Vector2>;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType : uint8_t { Unrestricted, Elastic, Clamped };

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  // Velocity kept after one second (0.135: about a seventh).
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  ScrollRectEvent onValueChanged;

  RectTransform* content() const;
  void content(RectTransform* rt);
  // The visible area; its own rectangle when none is set.
  RectTransform* viewport() const;
  void viewport(RectTransform* rt);
  RectTransform* viewRect() const;
  Scrollbar* horizontalScrollbar() const;
  void horizontalScrollbar(Scrollbar* s);
  Scrollbar* verticalScrollbar() const;
  void verticalScrollbar(Scrollbar* s);

  // Content units per second.
  Vector2 velocity() const { return velocity_; }
  void velocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2::zero(); }
  bool dragging() const { return dragging_; }

  // 0 at the left / bottom end, 1 at the right / top end. With content no larger than the view, reads 0 (or
  // 1 when the content sits past the view's lower edge).
  Vector2 normalizedPosition();
  void normalizedPosition(Vector2 v);
  float horizontalNormalizedPosition();
  void horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition();
  void verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;

  // The view's and the content's bounds in the view's local space, as of the last update.
  Rect viewBounds() const { return viewBounds_; }
  Rect contentBounds() const { return contentBounds_; }

 private:
  void UpdateBounds();
  Rect GetContentBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalizedPosition(float value, int axis);
  void UpdateScrollbars(Vector2 offset);
  void UpdatePrevData();
  void EnsureLayoutHasRebuilt();
  void OnHorizontalScrollbar(float v);
  void OnVerticalScrollbar(float v);
  bool IsActive() const { return isActiveAndEnabled() && content_; }

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Ref<Scrollbar> horizontalScrollbar_;
  Ref<Scrollbar> verticalScrollbar_;
  Delegate<float> horizontalListener_, verticalListener_;

  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  bool hasRebuiltLayout_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Rect viewBounds_{}, contentBounds_{};
  Rect prevViewBounds_{}, prevContentBounds_{};
  Vector2 prevPosition_;
};

}  // namespace engine
