#pragma once
// A pointer-event trigger that shows another sprite on an image while pressed.
#include "engine/ui/events/event_trigger.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace varel::game::ui {

class ButtonExtend : public engine::EventTrigger {
 public:
  engine::Ref<engine::Image> controlImage;
  engine::Ref<engine::Sprite> normalSprite, transformSprite;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
};

}  // namespace varel::game::ui
