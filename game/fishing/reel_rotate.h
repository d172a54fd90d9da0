#pragma once
// Turns the reel picture for a second after each reel tap or hold repeat.
#include "engine/object/game_object.h"

namespace varel::game {

class ReelRotate : public engine::Component {
 public:
  float rotateSpeed = 10;  // degrees per second
  engine::Ref<engine::Transform> rotateTarget;
  float restRotatingTime = 0;

  void OnReelClick() { restRotatingTime = 1; }

 protected:
  void OnEnabled() override { restRotatingTime = 0; }
  void OnLateFrame() override;
};

}  // namespace varel::game
