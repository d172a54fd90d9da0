#include "ui/widgets/ui_image_alpha_effect.h"

#include <cmath>
#include <utility>

#include "engine/base/math.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"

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

engine::Material* UIImageAlphaEffect::material() {
  if (engine::Material* m = material_.get()) return m;
  // A copy of its own: a shared material would sweep every picture drawn with it.
  auto* graphic = gameObject()->GetComponent<engine::Graphic>();
  engine::Material* assigned = graphic ? graphic->assignedMaterial() : nullptr;
  engine::Material* made =
      assigned ? engine::Material::CreateInstance(assigned) : engine::Material::Create(kShader);
  material_ = made;
  if (graphic) graphic->material(made);
  return made;
}

void UIImageAlphaEffect::StartEffect(Mode mode, CallBack<> onEnd) { Start(mode, false, std::move(onEnd)); }

void UIImageAlphaEffect::StartEffectReverse(Mode mode, CallBack<> onEnd) { Start(mode, true, std::move(onEnd)); }

void UIImageAlphaEffect::Start(Mode mode, bool reverse, CallBack<> onEnd) {
  const Sweep sweep = SweepOf(mode);
  if (!(rate > 0) || !std::isfinite(rate))
    throw std::invalid_argument("UIImageAlphaEffect: rate must be a positive number, not " + std::to_string(rate));
  mode_ = mode;
  from_ = reverse ? sweep.close_from : sweep.open_from;
  to_ = reverse ? sweep.close_to : sweep.open_to;
  time_ = 0;
  onEnd_ = std::move(onEnd);
  running_ = true;
  Apply(from_);
}

void UIImageAlphaEffect::Apply(float value) {
  engine::Material* m = material();
  m->SetFloat("_AlphaLX", 0);
  m->SetFloat("_AlphaRX", 1);
  m->SetFloat("_AlphaBY", 0);
  m->SetFloat("_AlphaTY", 1);
  m->SetFloat(SweepOf(mode_).edge, value);
  if (auto* graphic = gameObject()->GetComponent<engine::Graphic>()) graphic->SetMaterialDirty();
}

void UIImageAlphaEffect::OnFrame() {
  if (!running_) return;
  time_ += kStep * rate;
  const auto& keys = curve.keys();
  const float end = keys.empty() ? 0.0f : keys.back().time;
  const bool done = time_ >= end;
  const float share = keys.empty() ? 1.0f : curve.Evaluate(done ? end : time_);
  Apply(engine::mathf::LerpUnclamped(from_, to_, share));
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

ENGINE_REGISTER(varel::game::UIImageAlphaEffect, engine::Component) {
  using varel::game::UIImageAlphaEffect;
  t.Field("rate", &UIImageAlphaEffect::rate);
  t.Field("curve", &UIImageAlphaEffect::curve);
}
