/*
 * Plays the named state on layer 0 from time 0, and does nothing without an animator.
 */
#include "ui/widgets/loop_animation.h"

#include "engine/anim/animator.h"
#include "engine/reflect/register.h"

void LoopAnimation::Loop() {
  if (auto* animator = GetComponent<engine::Animator>()) animator->Play(stateName, 0, 0);
}

ENGINE_REGISTER(LoopAnimation, engine::Component) {
  t.Field("stateName", &LoopAnimation::stateName);
  t.Method("Loop", &LoopAnimation::Loop);
}
