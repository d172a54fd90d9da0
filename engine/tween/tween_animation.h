#pragma once
// A tween described on a template: its end value, duration and start delay. It plays nothing by itself;
// components on the same object read it and start the tween they need.
#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace engine {

class TweenAnimation : public Component {
 public:
  Vector3 endValueV3{0, 0, 0};
  float duration = 1;
  float delay = 0;

 private:
  ENGINE_REFLECT(TweenAnimation)
};

}  // namespace engine
