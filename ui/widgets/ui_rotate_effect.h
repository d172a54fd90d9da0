#pragma once
// Turns an element's world rotation between two Euler rotations along a curve on the scaled clock.
#include "core/callback.h"
#include "engine/base/curve.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/ui/events/ui_event.h"

class UIRotateEffect : public engine::Component {
 public:
  bool Playing = false;
  bool AutoPlay = false;
  bool AutoReset = false;
  engine::AnimationCurve Curve;
  engine::Vector3 StartRotation{0, 0, 0};
  engine::Vector3 EndRotation{0, 0, 0};
  float Rate = 1;
  float DelayTime = 0;
  engine::UiEvent<> OnStart;
  engine::UiEvent<> OnEnd;
  bool invokedStart = false;
  float curTime = 0;
  float curDelayTime = 0;

  void StartEffect() { StartEffect(varel::game::CallBack<>{}, varel::game::CallBack<>{}); }
  // Listeners add up over calls; the clock is not reset.
  void StartEffect(varel::game::CallBack<> onStart, varel::game::CallBack<> onEnd);
  void Reset();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
};
