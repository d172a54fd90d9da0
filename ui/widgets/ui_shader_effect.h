#pragma once
// Drives the "_Clip" float of a raw image's material towards an end value: each frame moves it a
// curve-given share of the remaining way, evaluated at the frame's length.
#include "core/callback.h"
#include "engine/base/curve.h"
#include "engine/object/game_object.h"

namespace engine {
class RawImage;
}

class UIShaderEffect : public engine::Component {
 public:
  engine::AnimationCurve animationCurve;
  engine::Ref<engine::RawImage> rawImage;
  float rate = 1;
  float start = 0;
  float end = 0;
  bool isStart = false;
  varel::game::CallBack<> effectisEnd;

  void StartEffect(float start, float end, varel::game::CallBack<> onEnd);

 protected:
  void OnFrame() override;
};
