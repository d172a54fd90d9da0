#pragma once
// Resets its canvas group's alpha when disabled, so the panel fades in from there next time.
#include "engine/object/game_object.h"

namespace engine {
class CanvasGroup;
}

namespace varel::game {

class CanvasGroupAlphaAutoToZeroOnDisable : public engine::Component {
 public:
  float OnDisableSetAlphaTo = 0;
  engine::Ref<engine::CanvasGroup> canvasGroup;

 protected:
  void OnCreated() override;
  void OnDisabled() override;
};

}  // namespace varel::game
