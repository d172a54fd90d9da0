#pragma once
// On its first frame, fits a full-screen element to screens taller than the tallest layout (1125 x 2436).
#include "engine/object/game_object.h"

namespace varel::game::ui {

class ScaleRectTransWithScreen : public engine::Component {
 public:
  bool isDo = false;

 protected:
  void OnFirstFrame() override;
};

}  // namespace varel::game::ui
