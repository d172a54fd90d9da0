/*
 * Holds both the settings of the movement and its running state, all public. The start overloads
 * fill in the state, the frame hook consumes it, and Reset rewinds progress and rearms the events
 * without stopping the effect.
 */
#pragma once
// Moves an element's anchored position from startPos to endPos along a curve, optionally after a delay
// measured on the scaled clock, with once-per-reset start, delay-over and end events.
#include "core/callback.h"
#include "engine/base/curve.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/ui/events/ui_event.h"

namespace engine {
class RectTransform;
}

class UIPositionEffect : public engine::Component {
 public:
  // Chooses the clock for progress along the curve; the delay ignores it.
  bool unscaleDeltaTime = true;
  engine::AnimationCurve curve;
  float rate = 1;
  // Added to curTime * rate before the curve is read, so 0.5 at rate 1 begins as if half a second
  // had passed.
  float startRatio = 0;
  bool isAuto = false;
  bool isLoop = false;
  varel::game::CallBack<> effectisEnd;
  int parama = 0;
  varel::game::CallBack<int> effectisEndHaveParama;
  engine::Vector3 startPos{0, 0, 0};
  engine::Vector3 endPos{0, 0, 0};
  bool isStartEffect = false;
  float curTime = 0;
  engine::Ref<engine::RectTransform> rect;
  float delayTime = 0;
  // The time at which the delay began, not the time waited so far.
  float curDelayTime = 0;
  bool AutoReset = false;
  bool invokedStart = false;
  engine::UiEvent<> StartEvent;
  bool invokedDelayOver = false;
  engine::UiEvent<> DelayOverEvent;
  bool invokedEnd = false;
  engine::UiEvent<> EndEvent;

  void StartEffect();
  void StartEffect(varel::game::CallBack<> effectisEnd, float startRatio);
  void StartEffect(const engine::Vector3& startPos, const engine::Vector3& endPos, varel::game::CallBack<> effectisEnd,
                   float startRatio);
  void StartEffect(const engine::Vector3& startPos, const engine::Vector3& endPos, varel::game::CallBack<> effectisEnd,
                   varel::game::CallBack<int> effectisEndHaveParama, int index);
  // Keeps curTime, the position and the callbacks as they are.
  void StopEffect() { isStartEffect = false; }
  void Reset();
  void SetStartPostion();
  void SetEndPostion();
  void DirectToEnd();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
};
