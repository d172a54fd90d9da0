#pragma once
// Spins its element about its own z axis.
#include "engine/object/game_object.h"

namespace varel::game {

class SelfRotate : public engine::Component {
 public:
  // Degrees per second.
  float rotateSpeed = 10;

 protected:
  void OnFrame() override;
};

}  // namespace varel::game
