#pragma once
// An on-screen stick fixed in place: a press inside its background, then the drag, set the axes from the
// pointer's offset to the background's centre (offset / half size, each clamped to -1..1); the release
// puts them back to 0. Press and release are virtual so a game's stick can add its own sounds.
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/ui/events/handlers.h"

namespace engine {

class RectTransform;

class FixedJoystick : public Component,
                      public IPointerDownHandler,
                      public IDragHandler,
                      public IPointerUpHandler {
 public:
  // The stick's background (its own rectangle when unset) and the knob that follows the pointer.
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vector2 Direction() const { return input_; }
  bool Pressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void Follow(const PointerEventData& data);

 private:
  RectTransform* Background() const;
  Vector2 input_{};
  bool pressed_ = false;
};

}  // namespace engine
