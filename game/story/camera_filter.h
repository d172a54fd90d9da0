#pragma once
// The story window camera's full-screen filter: light sweep, light and colour leaks, a spherical twist,
// cross and overlay dissolves, a blink and old-TV noise, each stepped once per rendered image by the
// camera's image hook. All but the TV noise end by themselves.
#include <string>

#include "core/callback.h"
#include "engine/base/color.h"
#include "engine/base/curve.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/render/camera.h"

namespace engine {
class Material;
class PostProcessVolume;
class RenderTexture;
class Shader;
}  // namespace engine

namespace varel::game {

enum class ChangeBgType : int32_t;

// Generic image-filter plumbing: a shader found by name, a material made from it on first use.
class CameraFilterBase : public engine::Component, public engine::ImageEffect {
  ENGINE_REFLECT(CameraFilterBase)

 public:
  engine::Ref<engine::Shader> cameraShader;
  bool isShow = true;
  std::string cameraMaterialPath;
  int curPass = 0;

  // Whether the device runs image effects at all; platforms without them switch this off.
  static bool supportsImageEffects();
  static void supportsImageEffects(bool on);

  engine::Material* material();
  // No post-processing on the camera, or it is set to its best quality.
  bool beutifyBestQuality() const;
  // Enabled, shown and with a shader: images are filtered.
  bool CanRun() const;

  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

 protected:
  virtual void SetCameraMaterialProperty(engine::RenderTexture* source, engine::RenderTexture* destination);
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void FindShader();

  engine::Ref<engine::PostProcessVolume> postProcess_;
  bool started_ = false;

 private:
  engine::Ref<engine::Material> cameraMaterial_;
};

class CameraFilter_Test : public CameraFilterBase {
  ENGINE_REFLECT(CameraFilter_Test)

 public:
  static constexpr const char* kShaderPath = "Shaders/CameraFilter";
  static constexpr int kPassGuanXianBest = 22, kPassGuanXianMobile = 18;
  static constexpr int kPassLouGuangBest = 24, kPassLouGuangMobile = 19;
  static constexpr int kPassQiuXinBest = 23, kPassQiuXinMobile = 20;
  static constexpr int kPassBlendBest = 25, kPassBlendMobile = 22;
  static constexpr int kPassOverlayBest = 25, kPassOverlayMobile = 23;
  static constexpr int kPassBlink = 26, kPassTV = 27;

  // Light sweep.
  bool vr_GuanXian_Enable = false;
  float vr_GuanXian_InRadius = 4, vr_GuanXian_OutRadius = -20, vr_GuanXian_HoleValue = 0,
        vr_GuanXian_MainColorValue = 5;
  engine::Color vr_GuanXian_MainColor = engine::Color::white();
  engine::Vector2 vr_GuanXian_Position{-0.5f, 0};
  // Leaks.
  bool vr_LouGuang_Enable = false, vr_SeDuSieLou_Enable = false;
  // Spherical twist.
  bool vr_QiuXinMoHu_Enable = false;
  float twistAngle = 0, twistEffectReducePara = 0;
  // Dissolves.
  bool jiaoChaRongJie_Enable = false, dieJiaRongJie_Enable = false;
  // Blink.
  bool blink_Enable = false;
  float localTime = 0.2f, smoothness = 6, curvature = 0.1f;
  // Eyes closing and opening again; at the default speed a blink takes a second.
  engine::AnimationCurve localTimeCurve{engine::Keyframe(0, 0), engine::Keyframe(0.1f, 1), engine::Keyframe(0.2f, 0)};
  // TV noise.
  bool tv_Enable = false;
  float Noise = 0.3f, Fps = 5, Dark = 0.8f, Burn = 0.3f, EffCut = 0.8f, Fade = 1;
  // Shared: the alpha is the blend progress.
  engine::Color justColor = engine::Color::white();
  float delta = 0.01f;

  // Mid-effect action `callBack` (the twist's), end action `endCallBack`.
  void StartEffect(ChangeBgType changeBgType, CallBack<> endCallBack, CallBack<> callBack);
  void StartEffect(ChangeBgType changeBgType, CallBack<> callBack, bool open);
  void RecordTexture();
  void Dissolve(bool isAdd, int pass, engine::RenderTexture* renderTex);

  engine::RenderTexture* recordedTexture() const { return advanceSourceTextur_.get(); }
  engine::RenderTexture* blendTexture() const { return dissoveRenderTexture_.get(); }
  float colorValue() const { return colorValue_; }
  float colorRangeValue() const { return colorRangeValue_; }
  float rangeValue() const { return rangeValue_; }
  float textureValue() const { return textureValue_; }
  // Something still runs that reports its end, or the TV noise is on.
  bool AnyOn() const;

 protected:
  void OnCreated() override;
  void SetCameraMaterialProperty(engine::RenderTexture* source, engine::RenderTexture* destination) override;

 private:
  void SetVr_GuanXian();
  void SetVr_LouGuang(bool isLouGuang);
  void SetVr_QiuXinMoHu();
  void SetJiaoChaRongJie();
  void SetDieJiaRongJie();
  void SetBlink();
  void SetTV();
  bool EndDissolve(bool& enable);
  void RunMid();
  void RunEnd();
  engine::RenderTexture* MakeTexture(const char* name);
  void LeakValues(float color, float colorRange, float range, float texture);

  bool isInit_GuanXian_ = false, isInit_LouGuang_ = false, isInit_ = false, isInit_Blink_ = false;
  float colorValue_ = 0, colorRangeValue_ = 0, rangeValue_ = 0, textureValue_ = 0;
  float twistAngleAdd_ = 1, twistAngleMax_ = 10, reduceParaInit_ = 0.1f, reduceParaMax_ = 1500, reduceParaAdd_ = 0.1f;
  float curTime_ = 0, TimeX_ = 0;
  CallBack<> effectEnd_, effectCallBack_;
  engine::Ref<engine::RenderTexture> sourceTexture_, destTexture_;
  engine::Ref<engine::RenderTexture> tempRenderTexture_, dissoveRenderTexture_, tempSourceTexture_,
      advanceSourceTextur_;
};

}  // namespace varel::game
