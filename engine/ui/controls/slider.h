#pragma once
// A slider: a value between a minimum and a maximum (whole numbers when asked), shown by a fill rectangle
// and a handle, set by pressing and dragging along it or by move events.
#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/ui_event.h"

namespace engine {

class RectTransform;

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

using SliderEvent = UiEvent<float>;

class Slider : public Selectable,
               public IDragHandler,
               public IInitializePotentialDragHandler {
 public:
  SliderEvent onValueChanged;

  float minValue() const { return minValue_; }
  void minValue(float v);
  float maxValue() const { return maxValue_; }
  void maxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void wholeNumbers(bool on);

  // Clamped to [minValue, maxValue] and, with whole numbers, rounded (ties to even). Setting it raises
  // onValueChanged when the value changes.
  float value() const;
  void value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // 0..1 across the range; 0 when the range is empty.
  float normalizedValue() const;
  void normalizedValue(float v);

  SliderDirection direction() const { return direction_; }
  void direction(SliderDirection d);
  // Stretched from the start of its parent to the value.
  RectTransform* fillRect() const;
  void fillRect(RectTransform* rt);
  // Placed at the value along its parent.
  RectTransform* handleRect() const;
  void handleRect(RectTransform* rt);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnMove(AxisEventData& data) override;
  Selectable* FindSelectableOnLeft() const override;
  Selectable* FindSelectableOnRight() const override;
  Selectable* FindSelectableOnUp() const override;
  Selectable* FindSelectableOnDown() const override;

  void OnEnabled() override;

  void UpdateVisuals();

 private:
  void Set(float v, bool sendCallback);
  float ClampValue(float v) const;
  bool horizontal() const { return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft; }
  bool reverse() const { return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom; }
  float StepSize() const { return wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f; }
  bool MayDrag(const PointerEventData& data) const;
  void UpdateDrag(const PointerEventData& data);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  Vector2 offset_;
};

}  // namespace engine
