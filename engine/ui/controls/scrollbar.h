#pragma once
// A scrollbar: a value 0..1 (in steps when numberOfSteps > 1) and a handle whose size is the visible
// fraction; dragged by the handle, or stepped by a page while pressed beside it.
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/ui_event.h"

namespace engine {

class RectTransform;

enum class ScrollbarDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

using ScrollEvent = UiEvent<float>;

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
 public:
  ScrollEvent onValueChanged;

  // Clamped to [0, 1], then snapped to the steps. Setting it raises onValueChanged when it changes.
  float value() const;
  void value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The handle's share of the track, 0..1.
  float size() const { return size_; }
  void size(float s);
  // 0 or 1: continuous.
  int numberOfSteps() const { return numberOfSteps_; }
  void numberOfSteps(int n);
  ScrollbarDirection direction() const { return direction_; }
  void direction(ScrollbarDirection d);
  RectTransform* handleRect() const;
  void handleRect(RectTransform* rt);

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnMove(AxisEventData& data) override;
  void OnFrame() override;
  void OnEnabled() override;

  void UpdateVisuals();

 private:
  void Set(float v, bool sendCallback);
  bool horizontal() const {
    return direction_ == ScrollbarDirection::LeftToRight || direction_ == ScrollbarDirection::RightToLeft;
  }
  bool reverse() const {
    return direction_ == ScrollbarDirection::RightToLeft || direction_ == ScrollbarDirection::TopToBottom;
  }
  float StepSize() const { return numberOfSteps_ > 1 ? 1.0f / static_cast<float>(numberOfSteps_ - 1) : 0.1f; }
  bool MayDrag(const PointerEventData& data) const;
  void UpdateDrag(const PointerEventData& data);
  void ClickRepeat();

  float value_ = 0;
  float size_ = 0.2f;
  int numberOfSteps_ = 0;
  ScrollbarDirection direction_ = ScrollbarDirection::LeftToRight;
  Ref<RectTransform> handleRect_;
  Vector2 offset_;
  bool pointerDownRepeat_ = false;
  bool dragging_ = false;
  Vector2 pressPosition_;
};

}  // namespace engine
