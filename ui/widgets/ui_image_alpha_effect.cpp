/*
 * Runs one sweep at a time as a small state machine. A start call looks up the mode's row in a
 * table, stores the two end values and sets running_; OnFrame then reads the curve, writes the
 * mode's edge into the material and finally hands control to the callback. All start calls end in
 * the four-argument StartEffect. The material is made on first use and destroyed with the
 * component.
 */
#include "ui/widgets/ui_image_alpha_effect.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "engine/base/math.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace varel::game {

namespace {

constexpr const char* kShader = "UI/ImageAlphaEffect";

// One row per mode: the material value that moves, then the from and to values of the opening and
// the closing sweep.
struct Sweep {
  const char* edge;
  float open_from, open_to, close_from, close_to;
};

// Null for a mode outside the four: such a start does nothing.
const Sweep* SweepOf(UIImageAlphaEffect::Mode mode) {
  // Rows are picked by the mode's number, so their order must follow the enum.
  static constexpr Sweep kSweeps[] = {{"_AlphaLX", 0.0f, 1.6f, 1.6f, 0.0f},
                                      {"_AlphaRX", 1.0f, -1.6f, -1.6f, 1.0f},
                                      {"_AlphaBY", 0.0f, 1.6f, 0.7f, -0.1f},
                                      {"_AlphaTY", 1.0f, -1.6f, -1.6f, 1.0f}};
  // The mode can come from a template as a plain number, hence the check at both ends.
  const auto index = static_cast<int32_t>(mode);
  return index >= 0 && index < 4 ? &kSweeps[index] : nullptr;
}

}  // namespace

// The assigned rawImage wins; otherwise whatever graphic sits on this object, possibly none.
engine::Graphic* UIImageAlphaEffect::Picture() const {
  if (engine::RawImage* image = rawImage.get()) return image;
  return gameObject()->GetComponent<engine::Graphic>();
}

engine::Material* UIImageAlphaEffect::material() {
  if (engine::Material* m = material_.get()) return m;
  // A copy of its own: a shared material would sweep every picture drawn with it.
  engine::Graphic* graphic = Picture();
  // An assigned material is copied with its settings; the shader named above serves pictures that
  // have none.
  engine::Material* assigned = graphic ? graphic->assignedMaterial() : nullptr;
  engine::Material* made =
      assigned ? engine::Material::CreateInstance(assigned) : engine::Material::Create(kShader);
  material_ = made;
  if (graphic) graphic->material(made);
  return made;
}

void UIImageAlphaEffect::StartEffect(Mode mode, CallBack<> onEnd) {
  // The mode is checked before FixOtherBounds, which uses the table row without a test.
  if (const Sweep* sweep = SweepOf(mode)) {
    FixOtherBounds(mode);
    StartEffect(sweep->open_from, sweep->open_to, mode, std::move(onEnd));
  }
}

void UIImageAlphaEffect::StartEffectReverse(Mode mode, CallBack<> onEnd) {
  if (const Sweep* sweep = SweepOf(mode)) {
    FixOtherBounds(mode);
    StartEffect(sweep->close_from, sweep->close_to, mode, std::move(onEnd));
  }
}

void UIImageAlphaEffect::StartEffect(float from, float to, Mode mode, CallBack<> onEnd) {
  if (!SweepOf(mode)) return;
  effectMode = mode;
  startValue = from;
  endValue = to;
  curTime = 0;
  // Replaces the callback of a sweep still running, so that one is dropped uncalled.
  onEnd_ = std::move(onEnd);
  running_ = true;
}

// The three bounds the mode leaves alone stay at the full picture.
void UIImageAlphaEffect::FixOtherBounds(Mode mode) {
  engine::Material* m = material();
  const char* edge = SweepOf(mode)->edge;
  // Names are compared as text; comparing the pointers would depend on whether equal literals
  // share storage.
  for (auto [name, value] : {std::pair{"_AlphaLX", 0.0f}, {"_AlphaRX", 1.0f}, {"_AlphaBY", 0.0f}, {"_AlphaTY", 1.0f}})
    if (std::string_view(name) != edge) m->SetFloat(name, value);
}

void UIImageAlphaEffect::Apply(float value) {
  const Sweep* sweep = SweepOf(effectMode);
  if (!sweep) return;
  material()->SetFloat(sweep->edge, value);
  // Tells the graphic that its material has changed; setting the float alone does not notify it.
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
  // Writes to the material assigned to the graphic at this moment, which is the component's own
  // copy once material() has run.
  engine::Material* m = graphic && graphic->assignedMaterial() ? graphic->assignedMaterial() : material();
  m->SetFloat(name, vlaue);
  if (graphic) graphic->SetMaterialDirty();
}

void UIImageAlphaEffect::Reset() {
  if (effectMode == Mode::BottomToUp) InitMaterialValue(resetStartValue, "_AlphaBY");
  curTime = 0;
  // A stored callback is not run by stopping; the next start replaces it.
  running_ = false;
}

void UIImageAlphaEffect::OnFirstFrame() {
  // A sweep started by code before the first frame takes precedence over the template's.
  if (isStart && !running_) StartEffect(startValue, endValue, effectMode, {});
}

void UIImageAlphaEffect::OnFrame() {
  if (!running_) return;
  const auto& keys = curve.keys();
  const float last = keys.empty() ? 0.0f : keys.back().value;
  // The bound written uses the value from before this frame's step, so the first frame writes the curve at 0;
  // the callback comes on the frame after the one that reached the last key's value.
  const float v = curve.Evaluate(curTime * rate);
  if (v < last) {
    // With rate 1 and the default straight curve, the second frame reads 0.06, and a LeftToRight
    // opening writes 0.06 x 1.6 = 0.096.
    curTime += kStep;
    Apply(engine::mathf::Lerp(startValue, endValue, v));
    return;
  }
  if (v != last || !onEnd_) return;
  // The callback may start the next sweep: it must find this one finished.
  running_ = false;
  // Taken out of the member before the call, so a callback that starts a new sweep can store its
  // own there without it being cleared afterwards.
  CallBack<> onEnd = std::move(onEnd_);
  onEnd_ = {};
  onEnd();
}

void UIImageAlphaEffect::OnDestroyed() {
  // The copy belongs to this component, so it goes with it.
  if (engine::Material* m = material_.get()) engine::Object::Destroy(m);
  material_ = nullptr;
}

}  // namespace varel::game

// These numbers are the row numbers of the sweep table; change both together.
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
