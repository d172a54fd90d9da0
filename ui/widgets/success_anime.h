#pragma once
// The success pop-up: the picture scales in while the particle effect plays.
#include "engine/object/game_object.h"

namespace engine {
class ParticleSystem;
}

namespace varel::game {

class SuccessAnime : public engine::Component {
 public:
  static constexpr float kFullScale = 1.7527f;

  engine::Ref<engine::ParticleSystem> particleSystem;
  engine::Ref<engine::Transform> image;
  float delayTime = 0;
  // Pop-up time.
  float tanchusudu = 0.5f;
  // Hold time.
  float durationTime = 1.4f;
  float SCALE = 0;

  // Scales the picture in from nothing over 1.8 s.
  void PlaySuccessAnime();
  // After `delayTime`, pops the picture up to full size, holds it and hides it.
  void testSuccessAnime();
};

}  // namespace varel::game
