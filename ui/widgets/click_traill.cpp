/*
 * Finds the particle system under the trail holder, works out a scale factor from the screen's
 * size and switches the holder on or off. Creation runs the portrait setup; the battle setup
 * overwrites the same factor.
 */
#include "ui/widgets/click_traill.h"

#include "engine/anim/particle_system.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"

namespace varel::game {

void ClickTraill::OnCreated() {
  Create(this);
  TrailInit();
}

void ClickTraill::FindParticles() {
  engine::GameObject* holder = trail.get();
  // With no holder, _tps becomes null rather than keeping an earlier particle system.
  _tps = holder ? holder->GetComponentInChildren<engine::ParticleSystem>() : nullptr;
}

void ClickTraill::TrailInit() {
  FindParticles();
  // A screen 2400 pixels high gives 0.8.
  CanvasPositionFix = 1920.0f / static_cast<float>(engine::device::ScreenHeight());
}

void ClickTraill::TrailInitAtBattle() {
  FindParticles();
  CanvasPositionFix = 1080.0f / static_cast<float>(engine::device::ScreenWidth());
}

void ClickTraill::turnOffTrail() {
  if (engine::GameObject* holder = trail.get()) holder->SetActive(false);
}

void ClickTraill::turnOnTrail() {
  if (engine::GameObject* holder = trail.get()) holder->SetActive(true);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ClickTraill, engine::Component) {
  using varel::game::ClickTraill;
  t.Field("trail", &ClickTraill::trail);
  t.Method("turnOffTrail", &ClickTraill::turnOffTrail);
  t.Method("turnOnTrail", &ClickTraill::turnOnTrail);
}
