#pragma once
// Shakes a UI element to random offsets around where it stood and then puts it back; the end callback
// gets the element's creation-time position, both at the end of a shake and when the effect is disabled.
#include "engine/base/delegate.h"
#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"

namespace varel::game {

class UIShakeEffect : public engine::Component {
 public:
  // Seconds between two offsets, and the step of the shake clock.
  float shakeFrequency = 0.007f;
  // Length of the shake on its clock.
  float shakeTime = 0.07f;
  // Greatest offset in x and y.
  engine::Vector2 shackeRange{30, 30};
  engine::Delegate<engine::Vector2> endCallBack;
  engine::Vector2 staticPos{0, 0};

  void StartShakeEffect();
  void StartShakeEffect(engine::Delegate<engine::Vector2> callBack);
  void StartShakeEffect(float frequency, float time, engine::Vector2 range, engine::Delegate<engine::Vector2> callBack);
  engine::Routine StartShake();

  // Shakes running now.
  int runningShakes() const { return running_; }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // Where the element returns to. A start during a running shake keeps the first one's, or the element
  // would come to rest at one of the offsets.
  engine::Vector2 origin_{0, 0};
  int running_ = 0;
};

}  // namespace varel::game
