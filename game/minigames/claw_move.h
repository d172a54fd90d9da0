#pragma once
// The claw machine's claw: the stick moves the carriage sideways between two limits, tilts the machine's
// stick graphic, and swings the claw like a pendulum when the movement changes and when it settles.
#include <vector>

#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls/fixed_joystick.h"

namespace varel::game {

// The claw machine's stick: the fixed stick with the claw motor sounds.
class JiawawaJoystick : public engine::FixedJoystick {
 public:
  int clawmovesoundID1 = -1;
  int clawmovesoundID2 = -1;
  bool looping = false;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;

 private:
  engine::RoutineHandle motor;
};

class ClawMove : public engine::Component {
 public:
  engine::Ref<engine::Transform> OutClaw, claw, stick;
  engine::Ref<JiawawaJoystick> joystick;
  float speed = 20;
  bool ClawLock = true;
  float timer1 = 0.5f, timer2 = 0.5f, timer3 = 0.45f, timer4 = 0.25f, timer5 = 0.15f;
  engine::Vector3 rotateAng{0, 0, -10};
  float MaxXposition = 400, MinXposition = -400;
  float lastframeDir = 0;
  float lastframeAcc = 0;
  std::vector<engine::TweenRef> tweeners;

  void ResetClaw();
  void SetClawRange(float min, float max) {
    MinXposition = min;
    MaxXposition = max;
  }
  // One physics step of the carriage under axis `h` (the stick's, unless a test drives it).
  void Step(float h);
  void OnFixedStep() override;

 private:
  void Swing(const engine::Vector3& to, float seconds, std::function<void()> then = {});
};

}  // namespace varel::game
