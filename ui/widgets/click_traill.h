#pragma once
// The touch trail: one instance for the whole game, kept across scene loads. It prepares, shows and
// hides the trail object; how the particles follow the touch belongs to the trail's template.
#include "core/singleton.h"

namespace engine {
class ParticleSystem;
}

namespace varel::game {

class ClickTraill : public SingleMonoBehaviour<ClickTraill> {
 public:
  // Holds the trail particle effect.
  engine::Ref<engine::GameObject> trail;
  engine::Ref<engine::ParticleSystem> _tps;
  // The trail particles' canvas position factor.
  float CanvasPositionFix = 1;

  // Portrait screens scale by height, the landscape battle by width.
  void TrailInit();
  void TrailInitAtBattle();
  // The share panel hides the trail while it captures the screen.
  void turnOffTrail();
  void turnOnTrail();

 protected:
  void OnCreated() override;

 private:
  void FindParticles();
};

}  // namespace varel::game
