/*
 * Adds up frame time and, past the interval, starts a chain of three rotation tweens, each
 * launched when the one before completes. With the default rotateDuration a wiggle takes 0.1 + 0.2
 * + 0.1 = 0.4 seconds; an interval shorter than that would start a new chain over a running one.
 */
#include "ui/widgets/box_shaking.h"

#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"

namespace varel::game {
namespace {

constexpr float kTiltDegrees = 10;

}  // namespace

void BoxShaking::OnFrame() {
  // The timer runs on during a wiggle, so wiggles start about every interval.
  timer += engine::Time::deltaTime();
  if (timer <= ShakeIntervel) return;
  Wiggle();
  timer = 0;
}

void BoxShaking::Wiggle() {
  engine::Ref<BoxShaking> self(this);
  engine::DoLocalRotate(transform(), {0, 0, kTiltDegrees}, rotateDuration)->OnComplete([self] {
    BoxShaking* box = self.get();
    if (!box) return;
    // This leg covers 20 degrees, so it gets twice the time of the 10-degree legs and keeps their
    // average speed.
    engine::DoLocalRotate(box->transform(), {0, 0, -kTiltDegrees}, 2 * box->rotateDuration)->OnComplete([self] {
      if (BoxShaking* again = self.get()) engine::DoLocalRotate(again->transform(), {0, 0, 0}, again->rotateDuration);
    });
  });
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BoxShaking, engine::Component) {
  using varel::game::BoxShaking;
  t.Field("rotateDuration", &BoxShaking::rotateDuration);
  t.Field("ShakeIntervel", &BoxShaking::ShakeIntervel);
}
