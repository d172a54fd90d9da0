/*
 * Prepares the pivot, then scales the element between two scales as the curve is read, until the
 * curve reaches its final value. Init runs on enable and in the starts that take callbacks, since
 * growth from a side depends on the pivot being there first. The start without arguments skips
 * that and keeps the callbacks already stored.
 */
#include "ui/widgets/ui_scale_effect.h"

#include <utility>

#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"

void UIScaleEffect::Init() {
  rect = gameObject()->rectTransform();
  engine::RectTransform* rt = rect.get();
  if (!rt) return;
  const engine::Vector3 local = rt->localPosition();
  // Recorded only while unshifted: afterwards the element's own values already include the pivot
  // change and the move.
  if (!shifted_) {
    startPivot = rt->pivot();
    startSize = rt->sizeDelta();
    startPos = {local.x, local.y};
  }
  const float w = startSize.x, h = startSize.y;
  engine::Vector2 pivot = rt->pivot();
  engine::Vector2 shift{0, 0};
  // The shift balances the pivot change for an element pivoted at its centre. At 200 by 100, going
  // to pivot {1, 0} moves the pivot 100 right and 50 down, which is the shift {100, -50}.
  switch (type) {
    case ScaleEffectType::RightToLeft:
    case ScaleEffectType::BottomToUp:
      pivot = {1, 0};
      shift = {w / 2, -h / 2};
      break;
    case ScaleEffectType::LeftToRight:
    case ScaleEffectType::UpToBottom:
      pivot = {0, 1};
      shift = {-w / 2, h / 2};
      break;
    case ScaleEffectType::MiddleToVerticalSide:
    case ScaleEffectType::MiddleToHorizontalSide:
    case ScaleEffectType::MiddleToAllSide: pivot = {0.5f, 0.5f}; break;
    // Leaves before the pivot is set or shifted_ turns true, so a type chosen later still records
    // fresh values.
    case ScaleEffectType::None: return;
  }
  rt->pivot(pivot);
  if (shifted_) return;
  shifted_ = true;
  rt->localPosition({startPos.x + shift.x, startPos.y + shift.y, local.z});
}

void UIScaleEffect::StartEffect() {
  curTime = 0;
  curDelayTime = engine::Time::time();
  isStartEffect = true;
}

// The scales are stored first because the overload called next writes startScale to the element at
// once.
void UIScaleEffect::StartEffect(const engine::Vector3& from, const engine::Vector3& to, varel::game::CallBack<> onEnd) {
  startScale = from;
  endScale = to;
  StartEffect(std::move(onEnd));
}

void UIScaleEffect::StartEffect(varel::game::CallBack<> onEnd, varel::game::CallBack<> onUpdate) {
  Init();
  transform()->localScale(startScale);
  effectisEnd = std::move(onEnd);
  update = std::move(onUpdate);
  curTime = 0;
  curDelayTime = engine::Time::time();
  isStartEffect = true;
}

void UIScaleEffect::Reset() {
  transform()->localScale(startScale);
  curTime = 0;
}

void UIScaleEffect::OnEnabled() {
  curDelayTime = engine::Time::time();
  Init();
  if (!isAuto) return;
  // Shows startScale during the delay as well, not just once scaling begins.
  Reset();
  isStartEffect = true;
}

void UIScaleEffect::OnDisabled() {
  isStartEffect = false;
  if (AutoReset) Reset();
}

void UIScaleEffect::OnFrame() {
  if (!isStartEffect) return;
  if (engine::Time::time() - curDelayTime < delayTime) return;
  curTime += engine::Time::deltaTime();
  const float v = curve.Evaluate(curTime * rate);
  transform()->localScale(engine::Vector3::Lerp(startScale, endScale, v));
  const auto& keys = curve.keys();
  const float last = keys.empty() ? 0.0f : keys.back().value;
  // The end is judged by value, not time: a curve whose last key is 1 finishes on the first frame
  // that evaluates to exactly 1.
  if (last - v == 0) {
    isStartEffect = false;
    if (effectisEnd) effectisEnd();
  }
  // Runs on each frame after the delay, including the finishing one, where it follows effectisEnd.
  if (update) update();
}

// These numbers repeat the enum's values in the header and must change with them.
ENGINE_REGISTER_ENUM(ScaleEffectType, {{"None", 0}, {"RightToLeft", 1}, {"LeftToRight", 2}, {"UpToBottom", 3},
                                       {"BottomToUp", 4}, {"MiddleToVerticalSide", 5}, {"MiddleToHorizontalSide", 6},
                                       {"MiddleToAllSide", 7}});

ENGINE_REGISTER(UIScaleEffect, engine::Component) {
  t.Field("curve", &UIScaleEffect::curve);
  t.Field("rate", &UIScaleEffect::rate);
  t.Field("type", &UIScaleEffect::type);
  t.Field("startScale", &UIScaleEffect::startScale);
  t.Field("endScale", &UIScaleEffect::endScale);
  t.Field("isAuto", &UIScaleEffect::isAuto);
  t.Field("delayTime", &UIScaleEffect::delayTime);
  t.Field("AutoReset", &UIScaleEffect::AutoReset);
  t.Method("StartEffect", static_cast<void (UIScaleEffect::*)()>(&UIScaleEffect::StartEffect));
  t.Method("Reset", &UIScaleEffect::Reset);
}
