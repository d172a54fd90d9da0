/*
 * Adds a small z turn to the local rotation each frame, scaled by the frame time: at speed 10, a
 * 0.5 s frame turns 5 degrees.
 */
#include "ui/widgets/self_rotate.h"

#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"

namespace varel::game {

void SelfRotate::OnFrame() {
  engine::Transform* t = transform();
  t->localRotation(t->localRotation() * engine::Quaternion::Euler(0, 0, rotateSpeed * engine::Time::deltaTime()));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SelfRotate, engine::Component) {
  t.Field("rotateSpeed", &varel::game::SelfRotate::rotateSpeed);
}
