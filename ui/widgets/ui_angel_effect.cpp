/*
 * Turns elapsed time into an angle between `startAngel` and `endAngel` and writes it as the
 * element's local rotation. StartEffect or `isAuto` lets OnFrame run; from then on each frame past
 * the delay advances `curTime` and goes through SetAngle.
 */
#include "ui/widgets/ui_angel_effect.h"

#include <utility>

#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"

void UIAngelEffect::StartEffect(float from, float to, varel::game::CallBack<> onEnd) {
  rect = gameObject()->rectTransform();
  startAngel = from;
  endAngel = to;
  effectisEnd = std::move(onEnd);
  curTime = 0;
  isStartEffect = true;
}

// Sets all three Euler angles, so rotation about the other two axes becomes 0: Up with 30 gives
// (0, 30, 0).
void UIAngelEffect::SetAngle(float degrees) {
  engine::Vector3 axis{0, 0, 1};
  if (direction == Direction::Right) axis = {1, 0, 0};
  else if (direction == Direction::Up) axis = {0, 1, 0};
  if (engine::RectTransform* rt = rect.get()) rt->localEulerAngles({axis.x * degrees, axis.y * degrees, axis.z * degrees});
}

void UIAngelEffect::OnEnabled() {
  rect = gameObject()->rectTransform();
  if (!isAuto) return;
  curTime = 0;
  curDelayTime = engine::Time::time();
  // Shows the start angle at once instead of only after the delay.
  SetAngle(startAngel);
}

void UIAngelEffect::OnFrame() {
  if (!isStartEffect && !isAuto) return;
  if (engine::Time::time() - curDelayTime < delayTime) return;
  curTime += engine::Time::unscaledDeltaTime();
  // With angles 0 and 90, rate 2 and a linear 0 to 1 curve, 0.25 s evaluates the curve at 0.5 and
  // gives 45 degrees.
  SetAngle(engine::mathf::Lerp(startAngel, endAngel, curve.Evaluate(curTime * rate)));
}

ENGINE_REGISTER_ENUM(UIAngelEffect::Direction, {{"Forward", 0}, {"Up", 1}, {"Right", 2}});

ENGINE_REGISTER(UIAngelEffect, engine::Component) {
  t.Field("curve", &UIAngelEffect::curve);
  t.Field("rate", &UIAngelEffect::rate);
  t.Field("isAuto", &UIAngelEffect::isAuto);
  t.Field("delayTime", &UIAngelEffect::delayTime);
  t.Field("direction", &UIAngelEffect::direction);
  t.Field("startAngel", &UIAngelEffect::startAngel);
  t.Field("endAngel", &UIAngelEffect::endAngel);
  t.Method("StartEffect", static_cast<void (UIAngelEffect::*)()>(&UIAngelEffect::StartEffect));
}
