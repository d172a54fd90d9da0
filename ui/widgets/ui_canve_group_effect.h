#pragma once
// Fades a canvas group's alpha along a curve on the scaled clock after a delay.
#include "core/callback.h"
#include "engine/base/curve.h"
#include "engine/object/game_object.h"

namespace engine {
class CanvasGroup;
}

class UICanveGroupEffect : public engine::Component {
 public:
  engine::AnimationCurve curve;
  float rate = 1;
  float startValue = 0;
  float endValue = 1;
  bool isStartEffect = false;
  bool AutoStart = false;
  bool AutoReset = false;
  float delayTime = 0;
  float curDelayTime = 0;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  varel::game::CallBack<> effectisEnd;
  float curTime = 0;
  float curAlpha = 0;

  // Keeps the callback of the previous start, which then runs again at the next end.
  void StartEffect();
  void StartEffect(float rate, float delayTime);
  void StartEffect(varel::game::CallBack<> onEnd);
  void StartEffect(float startValue, float endValue, varel::game::CallBack<> onEnd);
  void Reset();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
};
