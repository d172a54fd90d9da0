/*
 * Starting stores the end points, callbacks and start time, and the frame step does the rest: it
 * waits out the delay, advances curTime, places the element and checks whether it has arrived. The
 * start overloads with arguments leave the invoked flags alone, so a repeated start without Reset
 * runs its callbacks again but not the three events.
 */
#include "ui/widgets/ui_position_effect.h"

#include <utility>

#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/events/ui_event_traits.h"

namespace {

// The rectangle keeps x and y; z lives in the local position.
engine::Vector3 Anchored3(engine::RectTransform* rt) {
  const engine::Vector2 a = rt->anchoredPosition();
  return {a.x, a.y, rt->localPosition().z};
}
// Writes z only when it differs, and reads the local position after the anchored one is set so
// that the new x and y are not overwritten with old ones.
void Anchored3(engine::RectTransform* rt, const engine::Vector3& v) {
  rt->anchoredPosition({v.x, v.y});
  engine::Vector3 local = rt->localPosition();
  if (local.z != v.z) rt->localPosition({local.x, local.y, v.z});
}

}  // namespace

// With AutoReset on, going through OnDisabled first also returns the element to startPos and
// rearms the events. The start that follows replaces effectisEnd with an empty callback and
// startRatio with 0.
void UIPositionEffect::StartEffect() {
  OnDisabled();
  StartEffect(varel::game::CallBack<>{}, 0);
}

void UIPositionEffect::StartEffect(varel::game::CallBack<> onEnd, float ratio) {
  StartEffect(startPos, endPos, std::move(onEnd), ratio);
}

void UIPositionEffect::StartEffect(const engine::Vector3& from, const engine::Vector3& to, varel::game::CallBack<> onEnd,
                                   float ratio) {
  effectisEnd = std::move(onEnd);
  startPos = from;
  endPos = to;
  startRatio = ratio;
  curTime = 0;
  curDelayTime = engine::Time::time();
  isStartEffect = true;
}

// Leaves startRatio as it was, unlike the overload that takes a ratio.
void UIPositionEffect::StartEffect(const engine::Vector3& from, const engine::Vector3& to, varel::game::CallBack<> onEnd,
                                   varel::game::CallBack<int> onEndWithIndex, int index) {
  effectisEnd = std::move(onEnd);
  startPos = from;
  endPos = to;
  parama = index;
  effectisEndHaveParama = std::move(onEndWithIndex);
  curTime = 0;
  curDelayTime = engine::Time::time();
  isStartEffect = true;
}

void UIPositionEffect::Reset() {
  if (engine::RectTransform* rt = rect.get()) rt->anchoredPosition({startPos.x, startPos.y});
  curTime = 0;
  invokedStart = invokedDelayOver = invokedEnd = false;
}

void UIPositionEffect::SetStartPostion() {
  if (engine::RectTransform* rt = rect.get()) rt->anchoredPosition({startPos.x, startPos.y});
}

void UIPositionEffect::SetEndPostion() {
  if (engine::RectTransform* rt = rect.get()) rt->anchoredPosition({endPos.x, endPos.y});
}

void UIPositionEffect::DirectToEnd() {
  if (engine::RectTransform* rt = rect.get()) Anchored3(rt, endPos);
}

// curTime is not cleared here, so an automatic start goes on from the earlier progress unless
// AutoReset cleared it on disable.
void UIPositionEffect::OnEnabled() {
  rect = gameObject()->rectTransform();
  curDelayTime = engine::Time::time();
  if (isAuto) isStartEffect = true;
}

void UIPositionEffect::OnDisabled() {
  isStartEffect = false;
  if (AutoReset) Reset();
}

void UIPositionEffect::OnFrame() {
  // isLoop keeps the frame step running after arrival has cleared isStartEffect.
  if (!isStartEffect && !isLoop) return;
  if (!invokedStart) {
    invokedStart = true;
    StartEvent.Invoke();
  }
  // curDelayTime is the moment of the start: with a start at 10 and a delay of 0.5, movement
  // begins at 10.5.
  if (engine::Time::time() - curDelayTime < delayTime) return;
  if (!invokedDelayOver) {
    invokedDelayOver = true;
    DelayOverEvent.Invoke();
  }
  curTime += unscaleDeltaTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  engine::RectTransform* rt = rect.get();
  if (!rt) return;
  // With startRatio 0.25, rate 2 and 0.25 seconds of progress, the curve is read at 0.75.
  const float v = curve.Evaluate(startRatio + curTime * rate);
  Anchored3(rt, engine::Vector3::Lerp(startPos, endPos, v));
  // Arrival is judged by distance to endPos, not by time, so equal end points finish on the first
  // frame after the delay.
  if (engine::Vector3::Distance(Anchored3(rt), endPos) >= 0.01f) return;
  // Cleared before the callbacks, so a start made from one of them stays in force.
  isStartEffect = false;
  if (effectisEnd) effectisEnd();
  if (effectisEndHaveParama) {
    // At most once per start: the next start must hand it over again.
    auto once = std::move(effectisEndHaveParama);
    // Emptied before the call, so a handler that starts another indexed effect does not lose the
    // callback it has just stored.
    effectisEndHaveParama = {};
    once(parama);
  }
  if (!invokedEnd) {
    invokedEnd = true;
    EndEvent.Invoke();
  }
}

ENGINE_REGISTER(UIPositionEffect, engine::Component) {
  t.Field("unscaleDeltaTime", &UIPositionEffect::unscaleDeltaTime);
  t.Field("curve", &UIPositionEffect::curve);
  t.Field("rate", &UIPositionEffect::rate);
  t.Field("startRatio", &UIPositionEffect::startRatio);
  t.Field("isAuto", &UIPositionEffect::isAuto);
  t.Field("isLoop", &UIPositionEffect::isLoop);
  t.Field("startPos", &UIPositionEffect::startPos);
  t.Field("endPos", &UIPositionEffect::endPos);
  t.Field("delayTime", &UIPositionEffect::delayTime);
  t.Field("AutoReset", &UIPositionEffect::AutoReset);
  t.Field("StartEvent", &UIPositionEffect::StartEvent);
  t.Field("DelayOverEvent", &UIPositionEffect::DelayOverEvent);
  t.Field("EndEvent", &UIPositionEffect::EndEvent);
  t.Method("StartEffect", static_cast<void (UIPositionEffect::*)()>(&UIPositionEffect::StartEffect));
  t.Method("StopEffect", &UIPositionEffect::StopEffect);
  t.Method("Reset", &UIPositionEffect::Reset);
  t.Method("DirectToEnd", &UIPositionEffect::DirectToEnd);
}
