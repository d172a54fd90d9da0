#include "game/fishing/reel_rotate.h"

#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"

namespace varel::game {

void ReelRotate::OnLateFrame() {
  // A remaining time of exactly 0 still turns once, so a fresh spinner moves on its first frame.
  if (restRotatingTime < 0) return;
  const float dt = engine::Time::deltaTime();
  if (rotateTarget)
    rotateTarget->localRotation(rotateTarget->localRotation() * engine::Quaternion::Euler(0, 0, rotateSpeed * dt));
  restRotatingTime -= dt;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ReelRotate, engine::Component) {
  using R = varel::game::ReelRotate;
  t.Field("rotateSpeed", &R::rotateSpeed);
  t.Field("rotateTarget", &R::rotateTarget);
}
