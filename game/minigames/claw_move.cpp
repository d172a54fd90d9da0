/*
 * Turns a held joystick into sideways travel of a claw carriage, with a claw that swings as the
 * carriage changes speed and motor sounds that follow the press. Each fixed step feeds the stick's
 * horizontal value to the movement code, which compares it with the previous step's movement to
 * get an acceleration. That acceleration tilts the claw, and once it fades a chain of smaller
 * swings brings the claw to rest. While the lock is set, steps change nothing.
 */
#include "game/minigames/claw_move.h"

#include <cmath>

#include "core/audio_manager.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"

namespace varel::game {

namespace {
constexpr float kSteady = 0.0001f;

// The loop starts 0.3 s into the press; releasing earlier stops this routine, so a short tap plays
// no loop.
engine::Routine MotorLoop(JiawawaJoystick* stick) {
  co_await engine::WaitSeconds{0.3f};
  if (stick->looping) co_return;
  if (auto audio = AudioManager::gi()) stick->clawmovesoundID2 = audio->PlayUISound("Claw/sound_effect_Move_Loop.ogg", true);
  stick->looping = true;
}
}  // namespace

void JiawawaJoystick::OnPointerDown(engine::PointerEventData& data) {
  FixedJoystick::OnPointerDown(data);
  if (auto audio = AudioManager::gi()) clawmovesoundID1 = audio->PlayUISound("Claw/sound_effect_Move_Start.ogg");
  motor = StartRoutine(MotorLoop(this));
}

void JiawawaJoystick::OnPointerUp(engine::PointerEventData& data) {
  FixedJoystick::OnPointerUp(data);
  if (auto audio = AudioManager::gi()) {
    audio->StopSound(clawmovesoundID1);
    audio->StopSound(clawmovesoundID2);
  }
  if (motor) StopRoutine(motor);
  looping = false;
  if (auto audio = AudioManager::gi()) audio->PlayUISound("Claw/sound_effect_Move_End.ogg");
}

void ClawMove::ResetClaw() {
  if (OutClaw) {
    engine::Vector3 at = OutClaw->localPosition();
    at.x = 0;
    OutClaw->localPosition(at);
  }
  if (claw) claw->localRotation(engine::Quaternion::identity());
}

void ClawMove::Swing(const engine::Vector3& to, float seconds, std::function<void()> then) {
  auto tween = engine::DoLocalRotate(claw.get(), to, seconds);
  if (then) tween->OnComplete(std::move(then));
  tweeners.push_back(tween);
}

void ClawMove::OnFixedStep() {
  if (!ClawLock) Step(joystick ? joystick->Horizontal() : 0.f);
}

// With a fixed step of 0.02 s, h going from 0 to 1 gives acc = 1 / 0.02 / 60, about 0.83; holding
// 1 gives 0 on the next step, which starts the settling.
void ClawMove::Step(float h) {
  if (ClawLock || !OutClaw) return;
  const float x = OutClaw->localPosition().x;
  float move = h;
  // Only a push further outward is cancelled, so the carriage can still leave a limit.
  if ((h <= 0 && x <= MinXposition) || (h >= 0 && x >= MaxXposition)) move = 0;
  const float step = engine::Time::fixedDeltaTime();
  const float acc = step > 0 ? (move - lastframeDir) / step / 60.f : 0.f;
  if (claw) {
    if (std::fabs(acc) >= kSteady) {
      for (auto& tween : tweeners)
        if (tween) tween->Kill();
      tweeners.clear();
      Swing(rotateAng * acc, timer1);
    } else if (std::fabs(lastframeAcc) >= kSteady) {
      // Settling: 0.75, -0.5, 0.25 of the last tilt, then at rest; the running tilt is not killed.
      const engine::Vector3 tilt = rotateAng * lastframeAcc;
      // The later swings start from tween callbacks, after this call has returned, so each checks
      // that the component still exists.
      engine::Ref<ClawMove> self(this);
      Swing(tilt * 0.75f, timer2, [self, tilt] {
        if (!self) return;
        self->Swing(tilt * -0.5f, self->timer3, [self, tilt] {
          if (!self) return;
          self->Swing(tilt * 0.25f, self->timer4, [self] {
            if (self) self->Swing(engine::Vector3{0, 0, 0}, self->timer5);
          });
        });
      });
    }
  }
  // Uses h rather than move, so the stick still leans while a limit blocks the carriage.
  if (stick) stick->localEulerAngles({0, 0, h * -25.f});
  // Along the carriage's own x axis, by a fixed amount per step.
  OutClaw->localPosition(OutClaw->localPosition() + OutClaw->localRotation() * engine::Vector3{move * speed, 0, 0});
  // Storing move rather than h makes a stop at a limit count as braking, which swings the claw.
  lastframeDir = move;
  lastframeAcc = acc;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::JiawawaJoystick, engine::FixedJoystick) {}
ENGINE_REGISTER(varel::game::ClawMove, engine::Component) {
  using C = varel::game::ClawMove;
  t.Field("OutClaw", &C::OutClaw);
  t.Field("claw", &C::claw);
  t.Field("stick", &C::stick);
  t.Field("joystick", &C::joystick);
  t.Field("speed", &C::speed);
  t.Field("ClawLock", &C::ClawLock);
  t.Field("MaxXposition", &C::MaxXposition);
  t.Field("MinXposition", &C::MinXposition);
}
