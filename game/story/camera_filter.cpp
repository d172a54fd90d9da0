/*
 * Draws full-screen camera effects for story scenes by running the camera's image through one
 * shader's passes. The base class finds the shader, owns the material made from it and passes the
 * image through unchanged when it cannot draw. The derived filter is started through StartEffect,
 * which sets an enable flag and often takes a snapshot of the last image; each rendered frame then
 * advances the effects that are on. Their steps draw into one shared texture, which goes to the
 * destination. Most progress is counted in rendered frames, not in seconds, and the stored mid and
 * end callbacks are run at most once.
 */
#include "game/story/camera_filter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/post_processing.h"
#include "engine/render/render_texture.h"
#include "game/story/graph/story_types.h"

namespace varel::game {

namespace {
// One switch for all filters. CanRun reads it at every call, but a filter disables itself only
// while looking up its shader, so turning the switch off later does not disable one already
// started.
bool g_supportsImageEffects = true;
}  // namespace

// ---- CameraFilterBase

bool CameraFilterBase::supportsImageEffects() { return g_supportsImageEffects; }
void CameraFilterBase::supportsImageEffects(bool on) { g_supportsImageEffects = on; }

void CameraFilterBase::OnCreated() {}

// Runs from whichever comes first: the first frame, the first rendered image or StartEffect. A
// shader already assigned wins over the path. A failed load is logged and leaves cameraShader
// null, which the drawing code treats as "pass the image through".
void CameraFilterBase::FindShader() {
  started_ = true;
  postProcess_ = GetComponent<engine::PostProcessVolume>();
  if (!cameraShader && !cameraMaterialPath.empty()) {
    cameraShader = engine::resources::Load<engine::Shader>(cameraMaterialPath);
    if (!cameraShader) engine::console::Error("CameraFilter: no shader " + cameraMaterialPath);
  }
  if (!g_supportsImageEffects) enabled(false);
}

void CameraFilterBase::OnFirstFrame() {
  if (!started_) FindShader();
}

// The material belongs to this filter, so it is destroyed here. Clearing the pointer lets
// material() make a new one if the filter is enabled again.
void CameraFilterBase::OnDisabled() {
  if (cameraMaterial_) engine::Object::Destroy(cameraMaterial_.get());
  cameraMaterial_ = nullptr;
}

void CameraFilterBase::OnDestroyed() { OnDisabled(); }

// Made on first use and kept until the filter is disabled. Returns null without a shader, so
// callers must have checked cameraShader first, as OnRenderImage does.
engine::Material* CameraFilterBase::material() {
  if (!cameraMaterial_ && cameraShader) {
    cameraMaterial_ = engine::Material::Create(cameraShader.get());
    cameraMaterial_->name("CameraFilterMaterial");
  }
  return cameraMaterial_.get();
}

// Without a post-processing volume the best quality is assumed.
bool CameraFilterBase::beutifyBestQuality() const {
  return !postProcess_ || postProcess_->quality() == engine::PostProcessQuality::BestQuality;
}

// Meaningful only after FindShader has run, since before that cameraShader may still be null;
// StartEffect therefore looks the shader up first.
bool CameraFilterBase::CanRun() const {
  return g_supportsImageEffects && isShow && cameraShader && isActiveAndEnabled();
}

void CameraFilterBase::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  if (!started_) FindShader();
  if (!isShow || !cameraShader || !source) {
    // The image must still reach the destination when the filter is off, or the camera's picture
    // would be lost.
    if (source) engine::Graphics::Blit(source, destination);
    return;
  }
  material()->SetVector("_ScreenResolution",
                        engine::Vector4(float(source->width()), float(source->height()), 0, 0));
  SetCameraMaterialProperty(source, destination);
}

// The base has no effect of its own and copies the image; derived filters override this step.
void CameraFilterBase::SetCameraMaterialProperty(engine::RenderTexture* source, engine::RenderTexture* destination) {
  engine::Graphics::Blit(source, destination);
}

// ---- CameraFilter_Test

void CameraFilter_Test::OnCreated() {
  // A path set beforehand is kept. The default has to be in place before FindShader loads from it.
  if (cameraMaterialPath.empty()) cameraMaterialPath = kShaderPath;
  CameraFilterBase::OnCreated();
}

bool CameraFilter_Test::AnyOn() const {
  return vr_GuanXian_Enable || vr_LouGuang_Enable || vr_SeDuSieLou_Enable || vr_QiuXinMoHu_Enable ||
         jiaoChaRongJie_Enable || dieJiaRongJie_Enable || blink_Enable || tv_Enable;
}

void CameraFilter_Test::StartEffect(ChangeBgType changeBgType, CallBack<> endCallBack, CallBack<> callBack) {
  // The mid callback is stored before the other overload is called, because that one may run both
  // callbacks at once when the filter cannot draw.
  effectCallBack_ = std::move(callBack);
  StartEffect(changeBgType, std::move(endCallBack), true);
}

void CameraFilter_Test::StartEffect(ChangeBgType changeBgType, CallBack<> callBack, bool open) {
  if (!started_) FindShader();
  effectEnd_ = std::move(callBack);
  // A filter that draws nothing would never reach its mid or end step: whoever waits on them (the
  // window's tap blocker) is released now.
  if (!CanRun() && changeBgType != ChangeBgType::TV) {
    // Mid before end, the same order as in a drawn effect.
    RunMid();
    RunEnd();
    return;
  }
  // Starts the blend at 0 and copies the last image seen, so the effect has the old picture to
  // blend away from.
  const auto fresh = [this] {
    justColor.a = 0;
    RecordTexture();
  };
  switch (changeBgType) {
    case ChangeBgType::VrLight:
      fresh();
      vr_GuanXian_Enable = true;
      break;
    case ChangeBgType::VrLightLeak:
      fresh();
      LeakValues(0.7f, 2.0f, 6, 0.2f);
      vr_LouGuang_Enable = true;
      break;
    case ChangeBgType::VrSphereDim:
      twistAngle = 0;
      twistEffectReducePara = 0;
      vr_QiuXinMoHu_Enable = true;
      break;
    case ChangeBgType::VrColorLeak:
      fresh();
      vr_SeDuSieLou_Enable = true;
      break;
    case ChangeBgType::CrossDissolve:
    case ChangeBgType::OverlayDissolve:
      fresh();
      // Nothing to blend from: the dissolve has nothing to show.
      if (!advanceSourceTextur_) {
        RunEnd();
        break;
      }
      (changeBgType == ChangeBgType::CrossDissolve ? jiaoChaRongJie_Enable : dieJiaRongJie_Enable) = true;
      break;
    case ChangeBgType::Blink: {
      fresh();
      // An empty curve or a speed of 0 or less gives the blink no course to run, so it ends at
      // once and is not switched on.
      const bool noCurve = localTimeCurve.length() == 0 || localTime <= 0;
      if (noCurve) {
        RunEnd();
        break;
      }
      blink_Enable = true;
      break;
    }
    case ChangeBgType::TV:
      fresh();
      // TV is not a transition: it stays on until it is started again with `open` false. It skips
      // the early release above, so its check for whether the filter can draw is here.
      tv_Enable = open && CanRun();
      break;
    default:
      break;
  }
}

void CameraFilter_Test::LeakValues(float color, float colorRange, float range, float texture) {
  colorValue_ = color;
  colorRangeValue_ = colorRange;
  rangeValue_ = range;
  textureValue_ = texture;
}

void CameraFilter_Test::RunMid() {
  // Moved out and cleared before the call. That makes it run once although the sphere effect calls
  // this on every frame past its middle, and a callback that starts another effect keeps the new
  // callback it stores.
  CallBack<> mid = std::move(effectCallBack_);
  effectCallBack_ = {};
  if (mid) mid();
}

void CameraFilter_Test::RunEnd() {
  // Cleared first for the same reason: the end of one effect may start the next, whose own end
  // callback must survive.
  CallBack<> end = std::move(effectEnd_);
  effectEnd_ = {};
  if (end) end();
}

// Takes its size from sourceTexture_, which must be set before.
engine::RenderTexture* CameraFilter_Test::MakeTexture(const char* name) {
  auto* texture = engine::Object::New<engine::RenderTexture>(sourceTexture_->width(), sourceTexture_->height(), 0);
  texture->name(name);
  return texture;
}

void CameraFilter_Test::RecordTexture() {
  if (!sourceTexture_) return;  // no image seen yet: nothing to blend from
  if (!advanceSourceTextur_) advanceSourceTextur_ = MakeTexture("CameraFilter249");
  engine::Graphics::Blit(sourceTexture_.get(), advanceSourceTextur_.get());
}

void CameraFilter_Test::SetCameraMaterialProperty(engine::RenderTexture* source, engine::RenderTexture* destination) {
  // Set before the textures below are made, since MakeTexture reads its size.
  sourceTexture_ = source;
  destTexture_ = destination;
  if (!tempRenderTexture_) tempRenderTexture_ = MakeTexture("CameraFilter107");
  if (!dissoveRenderTexture_) dissoveRenderTexture_ = MakeTexture("CameraFilter113");
  if (!tempSourceTexture_) tempSourceTexture_ = MakeTexture("CameraFilter119");

  bool ran = false;
  // Each effect that is on: its first-frame set-up once, then its step.
  const auto run = [&ran](bool on, bool& initialised, auto setUp, auto step) {
    if (!on) return;
    // The flag is raised here and lowered by the effect when it ends, so the next start gets its
    // first-frame values again.
    if (!initialised) {
      initialised = true;
      setUp();
    }
    step();
    ran = true;
  };
  const auto none = [] {};
  // Passed for effects without first-frame values: being true already, it keeps the empty set-up
  // from running.
  bool alwaysSet = true;
  run(vr_GuanXian_Enable, isInit_GuanXian_, [this] {
        vr_GuanXian_InRadius = 4;
        vr_GuanXian_OutRadius = -20;
        vr_GuanXian_HoleValue = 0;
        vr_GuanXian_MainColor = engine::Color::white();
        vr_GuanXian_Position = engine::Vector2(-0.5f, 0);
        vr_GuanXian_MainColorValue = 5;
      }, [this] { SetVr_GuanXian(); });
  run(vr_LouGuang_Enable, isInit_LouGuang_, [this] { LeakValues(0.7f, 1.2f, 6, 0.2f); },
      [this] { SetVr_LouGuang(true); });
  run(vr_QiuXinMoHu_Enable, isInit_, [this] { reduceParaInit_ = 0.1f; }, [this] { SetVr_QiuXinMoHu(); });
  // Shares its flag and the four leak values with the light leak above; only the starting values
  // and the direction of its step differ.
  run(vr_SeDuSieLou_Enable, isInit_LouGuang_, [this] { LeakValues(0, 2, 4.5f, 0.1f); },
      [this] { SetVr_LouGuang(false); });
  run(jiaoChaRongJie_Enable, alwaysSet, none, [this] { SetJiaoChaRongJie(); });
  run(dieJiaRongJie_Enable, alwaysSet, none, [this] { SetDieJiaRongJie(); });
  run(blink_Enable, isInit_Blink_, [this] { curTime_ = 0; }, [this] { SetBlink(); });
  run(tv_Enable, alwaysSet, none, [this] { SetTV(); });
  if (!ran || !sourceTexture_) {
    engine::Graphics::Blit(source, destination);
    return;
  }
  // `ran` is also set in the frame in which an effect ends, so its last picture is shown and the
  // plain image returns one frame later.
  engine::Graphics::Blit(dissoveRenderTexture_ ? dissoveRenderTexture_.get() : source, destination);
}

void CameraFilter_Test::Dissolve(bool isAdd, int pass, engine::RenderTexture* renderTex) {
  // The blend moves by `delta` per drawn frame, and only once there is a snapshot: with a delta of
  // 0.25 it takes four frames. The cap lands it on exactly 1, the value EndDissolve waits for.
  if (advanceSourceTextur_ && justColor.a < 1) justColor.a = std::min(1.0f, justColor.a + delta);
  engine::Material* mat = material();
  mat->SetInt("_IsAdd", isAdd ? 1 : 0);
  // Render targets are not textures a material holds; the blend source travels with the filter.
  mat->SetColor("_MainColor", justColor);
  engine::RenderTexture* input = renderTex ? renderTex : sourceTexture_.get();
  if (input) engine::Graphics::Blit(input, dissoveRenderTexture_.get(), mat, pass);
}

void CameraFilter_Test::SetVr_GuanXian() {
  const bool best = beutifyBestQuality();
  curPass = best ? kPassGuanXianBest : kPassGuanXianMobile;
  float& x = vr_GuanXian_Position.x;
  // From -0.5, x needs about ten frames to reach 0 and as many again to reach 0.5. During the
  // first half the hole and the outer radius grow, the radius from -20 up to its limit of -5;
  // afterwards both shrink.
  x = std::clamp(x + 0.05f, -1.0f, 0.5f);
  if (x <= 0) {
    vr_GuanXian_HoleValue = std::clamp(vr_GuanXian_HoleValue + 0.01f, 0.0f, 0.5f);
    vr_GuanXian_OutRadius += 2;
  } else {
    vr_GuanXian_HoleValue = std::clamp(vr_GuanXian_HoleValue - 0.01f, 0.0f, 0.5f);
    vr_GuanXian_OutRadius -= 0.6f;
  }
  vr_GuanXian_OutRadius = std::clamp(vr_GuanXian_OutRadius, -40.0f, -5.0f);
  // The inner radius waits until the outer one has reached -40. From -5 at 0.6 a frame that takes
  // 59 frames, then 4 shrinks to 0 at 0.3 a frame in 14. The clamp lands on exactly -40, so the
  // comparison is met.
  if (vr_GuanXian_OutRadius <= -40) vr_GuanXian_InRadius = std::clamp(vr_GuanXian_InRadius - 0.3f, 0.0f, 5.0f);
  engine::Material* mat = material();
  mat->SetFloat("_InRadius", vr_GuanXian_InRadius);
  mat->SetFloat("_OutRadius", vr_GuanXian_OutRadius);
  mat->SetFloat("_HoleValue", vr_GuanXian_HoleValue);
  mat->SetFloat("_MainColorValue", vr_GuanXian_MainColorValue);
  mat->SetColor("_VR_Light_MainColor", vr_GuanXian_MainColor);
  mat->SetVector("_Position", engine::Vector4(x, vr_GuanXian_Position.y, 0, 0));
  if (vr_GuanXian_InRadius <= 0 && x >= 0.5f) {
    isInit_GuanXian_ = false;
    vr_GuanXian_Enable = false;
  }
  engine::Graphics::Blit(sourceTexture_.get(), tempRenderTexture_.get(), mat, curPass);
  Dissolve(false, best ? kPassBlendBest : kPassBlendMobile, tempRenderTexture_.get());
}

void CameraFilter_Test::SetVr_LouGuang(bool isLouGuang) {
  const bool best = beutifyBestQuality();
  curPass = best ? kPassLouGuangBest : kPassLouGuangMobile;
  bool ended = false;
  if (isLouGuang) {
    // Three stages, one after the other: the colour range rises, the colour value falls, then the
    // texture value falls. The clamp limits lie just past the tested values, 1.91 against 1.9 and
    // -0.01 against 0, so each stage can pass its test and hand over to the next.
    if (colorRangeValue_ < 1.9f)
      colorRangeValue_ = std::clamp(colorRangeValue_ + 0.03f, 1.2f, 1.91f);
    else if (colorValue_ > 0)
      colorValue_ = std::clamp(colorValue_ - 0.03f, -0.01f, 0.7f);
    else if (textureValue_ > 0)
      textureValue_ = std::clamp(textureValue_ - 0.01f, -0.01f, 0.1f);
    else
      ended = true;
  } else if (colorValue_ > -2 && rangeValue_ == 4.5f) {
    colorValue_ = std::clamp(colorValue_ - 0.1f, -2.0f, 0.0f);
  } else {
    // Reached once the colour value has fallen to -2. The first step takes the range below 4.5, so
    // the exact comparison above stays false from then on and the colour value climbs back without
    // turning round again.
    rangeValue_ = std::clamp(rangeValue_ - 0.05f, 3.0f, 4.5f);
    colorValue_ = std::clamp(colorValue_ + 0.06f, -2.0f, 0.0f);
    // The texture value fades only when the colour value is nearly back. From -2 at 0.06 a frame
    // that is about 32 frames.
    if (colorValue_ >= -0.1f) {
      if (textureValue_ > 0)
        textureValue_ = std::clamp(textureValue_ - 0.01f, -0.01f, 0.2f);
      else
        ended = true;
    }
  }
  if (ended) {
    isInit_LouGuang_ = false;
    (isLouGuang ? vr_LouGuang_Enable : vr_SeDuSieLou_Enable) = false;
  }
  engine::Material* mat = material();
  mat->SetFloat("_ColorValue", colorValue_);
  mat->SetFloat("_ColorRangeValue", colorRangeValue_);
  mat->SetFloat("_RangeValue", rangeValue_);
  mat->SetFloat("_TextureValue", textureValue_);
  engine::Graphics::Blit(sourceTexture_.get(), tempRenderTexture_.get(), mat, curPass);
  Dissolve(false, best ? kPassBlendBest : kPassBlendMobile, tempRenderTexture_.get());
}

void CameraFilter_Test::SetVr_QiuXinMoHu() {
  curPass = beutifyBestQuality() ? kPassQiuXinBest : kPassQiuXinMobile;
  bool ended = false;
  // First the angle grows to its maximum; only then does the reduction set in. It follows the cube
  // of a steadily growing number, so it starts gently and speeds up.
  if (twistAngle < twistAngleMax_) {
    twistAngle += twistAngleAdd_;
  } else {
    reduceParaInit_ += reduceParaAdd_;
    const float cube = reduceParaInit_ * reduceParaInit_ * reduceParaInit_;
    twistEffectReducePara = -cube;
    // Reached when the growing number passes about 5.85. The test holds on every later frame too,
    // and RunMid calls its callback only the first time.
    if (cube >= 200) RunMid();
    ended = twistEffectReducePara <= -reduceParaMax_;
  }
  engine::Material* mat = material();
  mat->SetFloat("_Twist", twistAngle);
  mat->SetFloat("_TwistEffectReducePara", twistEffectReducePara);
  // The material already has this frame's values, so resetting the fields here does not change the
  // last picture.
  if (ended) {
    vr_QiuXinMoHu_Enable = false;
    isInit_ = false;
    twistAngle = 0;
    twistEffectReducePara = 0;
  }
  Dissolve(false, curPass, nullptr);
  // Last of all, after the flags are lowered: a callback that starts this effect again would
  // otherwise have its new start switched off.
  if (ended) RunEnd();
}

bool CameraFilter_Test::EndDissolve(bool& enable) {
  // Without a snapshot the blend never advances, so it cannot end here. StartEffect does not
  // switch a dissolve on in that case and runs the end callback itself.
  if (!advanceSourceTextur_ || justColor.a < 1) return false;
  enable = false;
  justColor.a = 0;
  RunEnd();
  return true;
}

void CameraFilter_Test::SetJiaoChaRongJie() {
  curPass = beutifyBestQuality() ? kPassBlendBest : kPassBlendMobile;
  // Drawn before the end is tested, so the frame with the blend at exactly 1 is still shown.
  Dissolve(false, curPass, nullptr);
  EndDissolve(jiaoChaRongJie_Enable);
}

void CameraFilter_Test::SetDieJiaRongJie() {
  curPass = beutifyBestQuality() ? kPassOverlayBest : kPassOverlayMobile;
  Dissolve(true, curPass, nullptr);
  EndDissolve(dieJiaRongJie_Enable);
}

void CameraFilter_Test::SetBlink() {
  curPass = kPassBlink;
  curTime_ += engine::Time::deltaTime();
  // `localTime` is a speed along the curve: with a last key at 1 and a speed of 2, the blink is
  // over after half a second. Unlike the dissolves, its course does not depend on the frame rate.
  const float at = curTime_ * localTime;
  engine::Material* mat = material();
  mat->SetFloat("_LocalTime", localTimeCurve.Evaluate(at));
  mat->SetFloat("_Smoothness", smoothness);
  mat->SetFloat("_Curvature", curvature);
  Dissolve(false, curPass, nullptr);
  // Past the curve's last key the eyes stay as they are: the blink is over (a value test could miss it).
  const bool over = localTimeCurve.length() == 0 || localTime <= 0 || at >= localTimeCurve.keys().back().time;
  // The length is tested first in `over`, so the last key is not read from an empty curve. The
  // flags go down before the callback, which may start another blink.
  if (over) {
    blink_Enable = false;
    isInit_Blink_ = false;
    RunEnd();
  }
}

void CameraFilter_Test::SetTV() {
  curPass = kPassTV;
  TimeX_ += engine::Time::deltaTime();
  // The shader's clock starts again at 0 after passing 100 seconds, which keeps the value small
  // however long the effect stays on.
  if (TimeX_ > 100) TimeX_ = 0;
  engine::Material* mat = material();
  mat->SetFloat("_TimeX", TimeX_);
  mat->SetFloat("_Noise", Noise);
  mat->SetFloat("_Fps", Fps);
  mat->SetFloat("_Dark", Dark);
  mat->SetFloat("_Burn", Burn);
  mat->SetFloat("_EffCut", EffCut);
  mat->SetFloat("_Fade", Fade);
  Dissolve(false, curPass, nullptr);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CameraFilterBase, engine::Component) {
  using B = varel::game::CameraFilterBase;
  t.Field("isShow", &B::isShow);
  t.Field("cameraMaterialPath", &B::cameraMaterialPath);
}

// The tuning values are registered here; the enable flags and the values an effect changes as it
// runs are not.
ENGINE_REGISTER(varel::game::CameraFilter_Test, varel::game::CameraFilterBase) {
  using F = varel::game::CameraFilter_Test;
  t.Field("localTime", &F::localTime);
  t.Field("smoothness", &F::smoothness);
  t.Field("curvature", &F::curvature);
  t.Field("localTimeCurve", &F::localTimeCurve);
  t.Field("delta", &F::delta);
  t.Field("Noise", &F::Noise);
  t.Field("Fps", &F::Fps);
  t.Field("Dark", &F::Dark);
  t.Field("Burn", &F::Burn);
  t.Field("EffCut", &F::EffCut);
  t.Field("Fade", &F::Fade);
}
