#pragma once
// The motion of the achievement and trophy displays: the entrance of the panels with the falling, waving
// flag; a fill bar with its count that can glide to a new value; a burst of particles flying from one
// element to another; and the wave strength of a flag material along a curve. Only the bar is driven by
// code; the others run from their templates and their own frame steps.
#include <vector>

#include "core/callback.h"
#include "engine/base/curve.h"
#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"

namespace engine {
class Camera;
class Image;
class Material;
class ParticleSystem;
class RectTransform;
class Text;
struct Particle;
}  // namespace engine

namespace varel::game::ui {

class AchievementAnimation : public engine::Component {
  ENGINE_REFLECT(AchievementAnimation)

 public:
  static constexpr const char* kFallTime = "_FallTime";
  static constexpr const char* kAmplitudeStrength = "_AmplitudeStrength";

  // The first child of Ani_Top is the flag image.
  engine::Ref<engine::RectTransform> Ani_Top, Ani_Top2, Ani_Left, Ani_Right;
  float delay_Top = 0, delay_Top2 = 0, delay_Left = 0, delay_Right = 0;
  // Authored places, where each slide starts; each comes to rest at 0 on the axis it moves along.
  engine::Vector2 orgin_Top, orgin_Top2, orgin_Left, orgin_Right;
  float duration = 0.5f;
  // Play on every enable; false: once, at the first frame.
  bool always = true;
  engine::Ref<engine::Material> flagMat;
  bool doFlagAni = false;
  float flagAniTimer = 0;
  float flagFallDuration = 0, flagWaveDuration = 0, flagAmplitude = 0;

  void Go();
  engine::Routine TweenTop();
  engine::Routine TweenLeft();
  engine::Routine TweenRight();
  engine::Routine TweenTop2();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnFrame() override;
};

class TrophyProgressBar : public engine::Component {
  ENGINE_REFLECT(TrophyProgressBar)

 public:
  static constexpr int kFullText = 338;

  engine::Ref<engine::Image> bar;
  engine::Ref<engine::Text> RelatedText;
  engine::Ref<engine::RectTransform> handle;
  // Share of the remaining gap closed each frame of a glide.
  float lerpParam = 0.2f;

  // A total of 0 or less shows an empty bar.
  void SetProgress(int current, int total, bool withAnimation);
  void SetMax();

 private:
  void Apply(float value);
  engine::Routine Glide(float target);
  engine::RoutineHandle glide_;
};

}  // namespace varel::game::ui

namespace varel::game {

class TrophyParticle : public engine::Component {
  ENGINE_REFLECT(TrophyParticle)

 public:
  engine::Ref<engine::ParticleSystem> p;
  int particleAmount = 0;
  std::vector<engine::Particle> particles;
  std::vector<engine::Vector3> particlePos;
  engine::Ref<engine::Camera> renderCamera;
  engine::Ref<engine::Transform> InitTarget, target;
  engine::Vector3 targetRelativePos;
  float duration = 1;
  // The timer's value when a burst begins; below 0 the particles fly freely that long.
  float initTime = 0;
  engine::AnimationCurve progressCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  bool usePositionCurve = false;
  engine::AnimationCurve positionCurve_X, positionCurve_Y;
  bool isAlive = false, isInControl = false;
  float currentProgress = 0;
  float timer = 0;
  CallBack<> finishCallBack;

  void DoEmit();
  void SetTarget();

 protected:
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Stop();
};

}  // namespace varel::game

class TrophyFlagShaderEffect : public engine::Component {
  ENGINE_REFLECT(TrophyFlagShaderEffect)

 public:
  engine::Ref<engine::Image> image;
  engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float rate = 1;
  bool isAuto = false;
  float start = 0, end = 0;
  bool isStart = false;
  float curTime = 0;
  varel::game::CallBack<> effectisEnd;
  float curValue = 0;

  void StartEffect(float startValue, float endValue, varel::game::CallBack<> onEnd);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
};
