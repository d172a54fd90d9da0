#pragma once
// Hover colours of a gradient text: warm while the pointer is over it, greyish once it leaves.
#include "engine/base/color.h"
#include "engine/object/game_object.h"
#include "engine/ui/events/handlers.h"

namespace engine {
class Text;
}

namespace varel::game {

class UICustomTextGradient;

class EnterUITextRect : public engine::Component, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
 public:
  engine::Ref<UICustomTextGradient> gradient;
  engine::Ref<engine::Text> targetText;

  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;

 protected:
  void OnCreated() override;

 private:
  void Paint(engine::Color32 top, engine::Color32 bottom);
};

}  // namespace varel::game
