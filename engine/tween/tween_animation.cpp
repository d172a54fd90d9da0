/*
 * Registers the tween description component with reflection, each field under the name of its
 * member.
 */
#include "engine/tween/tween_animation.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(engine::TweenAnimation, engine::Component) {
  using engine::TweenAnimation;
  t.Field("endValueV3", &TweenAnimation::endValueV3);
  t.Field("duration", &TweenAnimation::duration);
  t.Field("delay", &TweenAnimation::delay);
}
