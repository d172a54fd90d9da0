#pragma once
// Wiggles its element about z every `ShakeIntervel` seconds: +10 degrees, -10, and back to rest.
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace varel::game {

class BoxShaking : public engine::Component {
 public:
  float rotateDuration = 0.1f;
  float ShakeIntervel = 1.5f;
  float timer = 0;

 protected:
  void OnFrame() override;

 private:
  void Wiggle();
};

}  // namespace varel::game
