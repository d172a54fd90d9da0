#pragma once
// Grows a background to the UI root's height on screens taller than both the reference and the picture.
#include "engine/object/game_object.h"

namespace varel::game::ui {

class ScaleBgWithScreen : public engine::Component {
 public:
  // True resizes the rectangle, false scales the element.
  bool ChangeRect = false;

  void Refresh();

 protected:
  void OnEnabled() override { Refresh(); }
};

}  // namespace varel::game::ui
