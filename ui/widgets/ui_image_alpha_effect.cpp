#include "ui/widgets/ui_image_alpha_effect.h"

#include <cmath>
#include <utility>

#include "engine/base/math.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace varel::game {

namespace {

constexpr const char* kShader = "UI/ImageAlphaEffect";

struct Sweep {
  const char* edge;
  float open_from, open_to, close_from, close_to;
};

Sweep SweepOf(UIImageAlphaEffect::Mode mode) {
  switch (mode) {
    case UIImageAlphaEffect::Mode::LeftToRight: return {"_AlphaLX", 0.0f, 1.6f, 1.6f, 0.0f};
    case UIImageAlphaEffect::Mode::RightToLeft: return {"_AlphaRX", 1.0f, -1.6f, -1.6f, 1.0f};
    case UIImageAlphaEffect::Mode::BottomToUp: return {"_AlphaBY", 0.0f, 1.6f, 0.7f, -0.1f};
    case UIImageAlphaEffect::Mode::UpToBottom: return {"_AlphaTY", 1.0f, -1.6f, -1.6f, 1.0f};
  }
  throw std::invalid_argument("UIImageAlphaEffect: unknown mode " + std::to_string(static_cast<int32_t>(mode)));
}

}  // namespace

engine::Graphic* UIImageAlphaEffect::Picture() const {
  if (engine::RawImage* image = rawImage.get()) return image;
  return gameObject()->GetComponent<engine::Graphic>();
}

engine::Material* UIImageAlphaEffect::material() {
  if (engine::Material* m = material_.get()) return m;
  // A copy of its own: a shared material would sweep every picture drawn with it.
  engine::Graphic* graphic = Picture();
  engine::Material* assigned = graphic ? graphic->assignedMaterial() : nullptr;
  engine::Material* made =
      assigned ? engine::Material::CreateInstance(assigned) : engine::Material::Create(kShader);
  material_ = made;
  if (graphic) graphic->material(made);
  return made;
}

void UIImageAlphaEffect::StartEffect(Mode mode, CallBack<> onEnd) {
  const Sweep sweep = SweepOf(mode);
  Start(mode, sweep.open_from, sweep.open_to, std::move(onEnd));
}

void UIImageAlphaEffect::StartEffectReverse(Mode mode, CallBack<> onEnd) {
  const Sweep sweep = SweepOf(mode);
  Start(mode, sweep.close_from, sweep.close_to, std::move(onEnd));
}

void UIImageAlphaEffect::StartEffect(float from, float to, Mode mode, CallBack<> onEnd) {
  SweepOf(mode);
  Start(mode, from, to, std::move(onEnd));
}

void UIImageAlphaEffect::Start(Mode mode, float from, float to, CallBack<> onEnd) {
  if (!(rate > 0) || !std::isfinite(rate))
    throw std::invalid_argument("UIImageAlphaEffect: rate must be a positive number, not " + std::to_string(rate));
  effectMode = mode;
  startValue = from;
  endValue = to;
  time_ = 0;
  onEnd_ = std::move(onEnd);
  running_ = true;
  Apply(startValue);
}

void UIImageAlphaEffect::Apply(float value) {
  engine::Material* m = material();
  m->SetFloat("_AlphaLX", 0);
  m->SetFloat("_AlphaRX", 1);
  m->SetFloat("_AlphaBY", 0);
  m->SetFloat("_AlphaTY", 1);
  m->SetFloat(SweepOf(effectMode).edge, value);
  if (engine::Graphic* graphic = Picture()) graphic->SetMaterialDirty();
}

void UIImageAlphaEffect::Init() {
  engine::Material* m = material();
  if (engine::Graphic* graphic = Picture()) m->SetTexture("_MainTex", graphic->mainTexture());
  m->SetFloat("_AlphaLX", 0);
  m->SetFloat("_AlphaRX", 1);
  m->SetFloat("_AlphaTY", 1);
  m->SetFloat("_AlphaBY", 0);
}

void UIImageAlphaEffect::InitMaterialValue(float vlaue, const std::string& name) {
  engine::Graphic* graphic = Picture();
  engine::Material* m = graphic && graphic->assignedMaterial() ? graphic->assignedMaterial() : material();
  m->SetFloat(name, vlaue);
  if (graphic) graphic->SetMaterialDirty();
}

void UIImageAlphaEffect::Reset() {
  if (effectMode == Mode::BottomToUp) InitMaterialValue(resetStartValue, "_AlphaBY");
  time_ = 0;
  running_ = false;
}

void UIImageAlphaEffect::OnFirstFrame() {
  if (isStart && !running_) Start(effectMode, startValue, endValue, {});
}

void UIImageAlphaEffect::OnFrame() {
  if (!running_) return;
  time_ += kStep * rate;
  const auto& keys = curve.keys();
  const float end = keys.empty() ? 0.0f : keys.back().time;
  const bool done = time_ >= end;
  const float share = keys.empty() ? 1.0f : curve.Evaluate(done ? end : time_);
  Apply(engine::mathf::LerpUnclamped(startValue, endValue, share));
  if (!done) return;
  // The callback may start the next sweep: it must find this one finished.
  running_ = false;
  CallBack<> onEnd = std::move(onEnd_);
  onEnd_ = {};
  if (onEnd) onEnd();
}

void UIImageAlphaEffect::OnDestroyed() {
  if (engine::Material* m = material_.get()) engine::Object::Destroy(m);
  material_ = nullptr;
}

}  // namespace varel::game

ENGINE_REGISTER_ENUM(varel::game::UIImageAlphaEffect::Mode,
                     {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToUp", 2}, {"UpToBottom", 3}});
ENGINE_REGISTER(varel::game::UIImageAlphaEffect, engine::Component) {
  using varel::game::UIImageAlphaEffect;
  t.Field("rate", &UIImageAlphaEffect::rate);
  t.Field("curve", &UIImageAlphaEffect::curve);
  t.Field("rawImage", &UIImageAlphaEffect::rawImage);
  t.Field("effectMode", &UIImageAlphaEffect::effectMode);
  t.Field("startValue", &UIImageAlphaEffect::startValue);
  t.Field("endValue", &UIImageAlphaEffect::endValue);
  t.Field("resetStartValue", &UIImageAlphaEffect::resetStartValue);
  t.Field("isStart", &UIImageAlphaEffect::isStart);
}
