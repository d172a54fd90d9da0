/*
 * Moves a canvas group's alpha from `startValue` to `endValue` along the curve and calls back on
 * arrival. The StartEffect overloads store their arguments in the fields and end in the plain one,
 * which rewinds the time and restarts the delay. OnFrame does the work while `isStartEffect` is
 * set.
 */
#include "ui/widgets/ui_canve_group_effect.h"

#include <cmath>
#include <utility>

#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"

void UICanveGroupEffect::StartEffect() {
  curTime = 0;
  curDelayTime = engine::Time::time();
  isStartEffect = true;
}

void UICanveGroupEffect::StartEffect(float r, float delay) {
  rate = r;
  delayTime = delay;
  StartEffect();
}

void UICanveGroupEffect::StartEffect(varel::game::CallBack<> onEnd) {
  effectisEnd = std::move(onEnd);
  StartEffect();
}

void UICanveGroupEffect::StartEffect(float from, float to, varel::game::CallBack<> onEnd) {
  startValue = from;
  endValue = to;
  effectisEnd = std::move(onEnd);
  StartEffect();
}

// Puts the start alpha back and restarts time and delay but leaves `isStartEffect` alone: a
// running fade begins again, a stopped one stays stopped.
void UICanveGroupEffect::Reset() {
  curTime = 0;
  if (engine::CanvasGroup* group = canvasGroup.get()) group->alpha(startValue);
  curDelayTime = engine::Time::time();
  curAlpha = startValue;
}

void UICanveGroupEffect::OnEnabled() {
  canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
  if (!AutoStart) return;
  // `curTime` isn't rewound here; without `AutoReset` the fade picks up where disabling left it.
  isStartEffect = true;
  curDelayTime = engine::Time::time();
}

void UICanveGroupEffect::OnDisabled() {
  isStartEffect = false;
  if (AutoReset) Reset();
}

void UICanveGroupEffect::OnFrame() {
  if (!isStartEffect) return;
  if (engine::Time::time() - curDelayTime < delayTime) return;
  curTime += engine::Time::deltaTime();
  // From 1 to 0.5 with rate 2 and a linear 0 to 1 curve, 0.25 s gives 0.75.
  curAlpha = engine::mathf::Lerp(startValue, endValue, curve.Evaluate(curTime * rate));
  if (engine::CanvasGroup* group = canvasGroup.get()) group->alpha(curAlpha);
  if (std::fabs(static_cast<double>(curAlpha) - static_cast<double>(endValue)) > 0.01) return;
  // Cleared before the callback; clearing it afterwards would cancel a fade started from inside
  // it.
  isStartEffect = false;
  if (effectisEnd) effectisEnd();
}

ENGINE_REGISTER(UICanveGroupEffect, engine::Component) {
  t.Field("curve", &UICanveGroupEffect::curve);
  t.Field("rate", &UICanveGroupEffect::rate);
  t.Field("startValue", &UICanveGroupEffect::startValue);
  t.Field("endValue", &UICanveGroupEffect::endValue);
  t.Field("AutoStart", &UICanveGroupEffect::AutoStart);
  t.Field("AutoReset", &UICanveGroupEffect::AutoReset);
  t.Field("delayTime", &UICanveGroupEffect::delayTime);
  t.Method("StartEffect", static_cast<void (UICanveGroupEffect::*)()>(&UICanveGroupEffect::StartEffect));
  t.Method("Reset", &UICanveGroupEffect::Reset);
}
