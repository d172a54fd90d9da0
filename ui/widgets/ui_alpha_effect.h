#pragma once
// Fades the alpha of an element's graphic, or of every graphic of its subtree, along a curve on the
// unscaled clock after a delay on the scaled clock.
#include <utility>

#include "core/callback.h"
#include "engine/base/curve.h"
#include "engine/object/game_object.h"

namespace engine {
class Graphic;
}

class UIAlphaEffect : public engine::Component {
 public:
  engine::AnimationCurve curve;
  float rate = 1;
  float startValue = 0;
  float endValue = 1;
  bool isStartEffect = false;
  bool isContainChild = false;
  bool AutoStart = false;
  bool AutoReset = false;
  float delayTime = 0;
  bool textNeedFast = false;
  float textFastRate = 1;
  float curDelayTime = 0;
  varel::game::CallBack<> effectisEnd;
  float curTime = 0;
  engine::Ref<engine::Graphic> graphic;
  float curAlpha = 0;

  void StartEffect() { StartEffect(varel::game::CallBack<>{}); }
  void StartEffect(varel::game::CallBack<> onEnd) { StartEffect(startValue, endValue, std::move(onEnd)); }
  void StartEffect(float startValue, float endValue, varel::game::CallBack<> onEnd);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void SetOwnAlpha(float alpha);
};
