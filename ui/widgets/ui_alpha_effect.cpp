/*
 * Fades from `startValue` to `endValue` by evaluating the curve each frame and writing the alpha
 * to the own graphic or to the whole subtree. A fade begins through StartEffect or, with
 * `AutoStart`, on enabling; both write the start alpha at once, so it shows during the delay. When
 * the alpha comes close to the end value, the end callback runs.
 */
#include "ui/widgets/ui_alpha_effect.h"

#include <cmath>
#include <utility>

#include "core/extension_transform.h"
#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/ui/graphic.h"

void UIAlphaEffect::StartEffect(float from, float to, varel::game::CallBack<> onEnd) {
  startValue = from;
  endValue = to;
  effectisEnd = std::move(onEnd);
  curDelayTime = engine::Time::time();
  if (isContainChild)
    ExtensionTransform::SetAllChildAlpha(transform(), startValue);
  else
    SetOwnAlpha(startValue);
  curTime = 0;
  isStartEffect = true;
}

// Writes the colour back whole, so red, green and blue stay as they are; without a graphic nothing
// happens.
void UIAlphaEffect::SetOwnAlpha(float alpha) {
  if (engine::Graphic* g = graphic.get()) {
    engine::Color c = g->color();
    c.a = alpha;
    g->color(c);
  }
}

void UIAlphaEffect::OnEnabled() {
  graphic = gameObject()->GetComponent<engine::Graphic>();
  curDelayTime = engine::Time::time();
  if (!AutoStart) return;
  isStartEffect = true;
  if (isContainChild && textNeedFast)
    ExtensionTransform::SetAllChildAlphaWithTextFast(transform(), startValue, textFastRate);
  else if (isContainChild)
    ExtensionTransform::SetAllChildAlpha(transform(), startValue);
  else
    SetOwnAlpha(startValue);
}

void UIAlphaEffect::OnDisabled() {
  isStartEffect = false;
  // Without the reset, `curTime` survives, and an automatic fade goes on from there at the next
  // enabling.
  if (AutoReset) curTime = 0;
}

void UIAlphaEffect::OnFrame() {
  if (!isStartEffect && !AutoStart) return;
  // The delay counts scaled time, so a time scale of 0 holds it, while a fade already past it goes
  // on.
  if (engine::Time::time() - curDelayTime < delayTime) return;
  curTime += engine::Time::unscaledDeltaTime();
  curAlpha = engine::mathf::Lerp(startValue, endValue, curve.Evaluate(curTime * rate));
  if (isContainChild && textNeedFast)
    ExtensionTransform::SetAllChildAlphaWithTextFast(transform(), curAlpha, textFastRate);
  else if (isContainChild)
    ExtensionTransform::SetAllChildAlpha(transform(), curAlpha);
  else
    SetOwnAlpha(curAlpha);
  // The end is judged by value, not by time: fading 0 to 1, an alpha of 0.995 counts as arrived
  // and is left at 0.995.
  if (std::fabs(static_cast<double>(curAlpha) - static_cast<double>(endValue)) > 0.01) return;
  isStartEffect = false;
  if (effectisEnd) effectisEnd();
}

ENGINE_REGISTER(UIAlphaEffect, engine::Component) {
  t.Field("curve", &UIAlphaEffect::curve);
  t.Field("rate", &UIAlphaEffect::rate);
  t.Field("startValue", &UIAlphaEffect::startValue);
  t.Field("endValue", &UIAlphaEffect::endValue);
  t.Field("isContainChild", &UIAlphaEffect::isContainChild);
  t.Field("AutoStart", &UIAlphaEffect::AutoStart);
  t.Field("AutoReset", &UIAlphaEffect::AutoReset);
  t.Field("delayTime", &UIAlphaEffect::delayTime);
  t.Field("textNeedFast", &UIAlphaEffect::textNeedFast);
  t.Field("textFastRate", &UIAlphaEffect::textFastRate);
  // The cast picks the overload without arguments, as the bare name would be ambiguous.
  t.Method("StartEffect", static_cast<void (UIAlphaEffect::*)()>(&UIAlphaEffect::StartEffect));
}
