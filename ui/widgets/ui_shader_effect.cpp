/*
 * Pushes a clip value into the image's material, once on start and then on each frame of a run.
 * The start field doubles as the current value, so each step covers part of what remains and slows
 * near the end.
 */
#include "ui/widgets/ui_shader_effect.h"

#include <cmath>
#include <utility>

#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"

namespace {
void SetClip(engine::RawImage* image, float value) {
  if (engine::Material* m = image->material()) m->SetFloat("_Clip", value);
  image->SetMaterialDirty();
}
}  // namespace

void UIShaderEffect::StartEffect(float from, float to, varel::game::CallBack<> onEnd) {
  start = from;
  end = to;
  effectisEnd = std::move(onEnd);
  if (engine::RawImage* image = rawImage.get()) SetClip(image, start);
  isStart = true;
}

void UIShaderEffect::OnFrame() {
  engine::RawImage* image = rawImage.get();
  if (!isStart || !image) return;
  start = engine::mathf::Lerp(start, end, animationCurve.Evaluate(engine::Time::deltaTime() * rate));
  SetClip(image, start);
  const float d = std::fabs(start - end);
  if (d <= 0.01f) isStart = false;
  // Going from 0 to 1, the callback fires at about 0.9 while the value creeps on to 0.99. It is
  // moved out first, so a new one set by calling StartEffect from inside it survives.
  if (d <= 0.1f && effectisEnd) {
    auto once = std::move(effectisEnd);
    effectisEnd = {};
    once();
  }
}

ENGINE_REGISTER(UIShaderEffect, engine::Component) {
  t.Field("animationCurve", &UIShaderEffect::animationCurve);
  t.Field("rawImage", &UIShaderEffect::rawImage);
  t.Field("rate", &UIShaderEffect::rate);
  t.Field("start", &UIShaderEffect::start);
  t.Field("end", &UIShaderEffect::end);
}
