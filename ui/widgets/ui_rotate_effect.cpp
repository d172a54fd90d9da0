/*
 * A start or an automatic enable notes the time and sets Playing; the frame step then announces
 * the start, waits out the delay and turns the element until the curve's last key is passed.
 * OnStart fires before the delay, and again only after Reset has cleared its flag. Reset also
 * stops the turn and rewinds the clock.
 */
#include "ui/widgets/ui_rotate_effect.h"

#include <utility>

#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"

void UIRotateEffect::StartEffect(varel::game::CallBack<> onStart, varel::game::CallBack<> onEnd) {
  if (onStart) OnStart.AddListener(std::move(onStart));
  if (onEnd) OnEnd.AddListener(std::move(onEnd));
  curDelayTime = engine::Time::time();
  Playing = true;
}

void UIRotateEffect::Reset() {
  Playing = false;
  curTime = 0;
  invokedStart = false;
  transform()->rotation(engine::Quaternion::Euler(StartRotation));
}

void UIRotateEffect::OnEnabled() {
  if (!AutoPlay) return;
  curDelayTime = engine::Time::time();
  Playing = true;
}

void UIRotateEffect::OnDisabled() {
  if (AutoReset) Reset();
}

void UIRotateEffect::OnFrame() {
  if (!Playing) return;
  if (!invokedStart) {
    invokedStart = true;
    OnStart.Invoke();
  }
  if (engine::Time::time() - curDelayTime < DelayTime) return;
  curTime += engine::Time::deltaTime();
  const float at = curTime * Rate;
  transform()->rotation(engine::Quaternion::Euler(engine::Vector3::Lerp(StartRotation, EndRotation, Curve.Evaluate(at))));
  const auto& keys = Curve.keys();
  // The end is judged by the last key's time: with that key at 1 and Rate 2, the turn lasts 0.5
  // seconds. A curve without keys ends on the first frame after the delay.
  if (at < (keys.empty() ? 0.0f : keys.back().time)) return;
  // Cleared before OnEnd, so a listener that starts the effect again is not cancelled here.
  Playing = false;
  OnEnd.Invoke();
}

ENGINE_REGISTER(UIRotateEffect, engine::Component) {
  t.Field("AutoPlay", &UIRotateEffect::AutoPlay);
  t.Field("AutoReset", &UIRotateEffect::AutoReset);
  t.Field("Curve", &UIRotateEffect::Curve);
  t.Field("StartRotation", &UIRotateEffect::StartRotation);
  t.Field("EndRotation", &UIRotateEffect::EndRotation);
  t.Field("Rate", &UIRotateEffect::Rate);
  t.Field("DelayTime", &UIRotateEffect::DelayTime);
  t.Field("OnStart", &UIRotateEffect::OnStart);
  t.Field("OnEnd", &UIRotateEffect::OnEnd);
  t.Method("StartEffect", static_cast<void (UIRotateEffect::*)()>(&UIRotateEffect::StartEffect));
  t.Method("Reset", &UIRotateEffect::Reset);
}
