#pragma once
// The single-character tower's view as the outfit screens use it: shown or hidden by its canvas group's
// alpha while the wardrobe opened from it is in front.
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"

namespace varel::game {

class IndividualTowerView : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> canvasGroup;  // unset: the one on this object

  void AlphaSwitch(bool open) {
    engine::CanvasGroup* group = canvasGroup.get();
    if (!group) group = gameObject()->GetComponent<engine::CanvasGroup>();
    if (group) group->alpha(open ? 1.0f : 0.0f);
  }
};

}  // namespace varel::game
