/*
 * Runs a shake as a routine that keeps jumping the element to random offsets and rests it at the
 * origin afterwards. Starts store their settings in shared fields, which a running shake reads
 * afresh on every step, so a second start also changes the first one. A count of live routines
 * decides which of them records the origin.
 */
#include "ui/widgets/ui_shake_effect.h"

#include "engine/base/random.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"

namespace varel::game {
// Named, not anonymous: the shake routine's frame holds one, and that frame has external linkage.
namespace shake_detail {

// Counts a shake while its routine lives; a routine ended by deactivation is destroyed and uncounts too.
class RunningShake {
 public:
  explicit RunningShake(int& count) : count_(count) { ++count_; }
  ~RunningShake() { --count_; }
  RunningShake(const RunningShake&) = delete;
  RunningShake& operator=(const RunningShake&) = delete;

 private:
  int& count_;
};

}  // namespace shake_detail

void UIShakeEffect::OnCreated() {
  const engine::Vector3& at = transform()->localPosition();
  staticPos = {at.x, at.y};
}

// A shake cut short by deactivation leaves the element at an offset, so enabling starts again from
// the creation-time place.
void UIShakeEffect::OnEnabled() { transform()->localPosition({staticPos.x, staticPos.y, 0}); }

void UIShakeEffect::OnDisabled() {
  if (endCallBack) endCallBack(staticPos);
}

void UIShakeEffect::StartShakeEffect() { StartShakeEffect(shakeFrequency, shakeTime, shackeRange, {}); }

void UIShakeEffect::StartShakeEffect(engine::Delegate<engine::Vector2> callBack) {
  StartShakeEffect(shakeFrequency, shakeTime, shackeRange, std::move(callBack));
}

void UIShakeEffect::StartShakeEffect(float frequency, float time, engine::Vector2 range,
                                     engine::Delegate<engine::Vector2> callBack) {
  shakeFrequency = frequency;
  shakeTime = time;
  shackeRange = range;
  endCallBack = std::move(callBack);
  StartRoutine(StartShake());
}

engine::Routine UIShakeEffect::StartShake() {
  if (running_ == 0) {
    const engine::Vector3& at = transform()->localPosition();
    origin_ = {at.x, at.y};
  }
  // Counted after the origin check, since a shake that saw itself in the count would never record
  // where the element stands.
  shake_detail::RunningShake counted(running_);
  engine::Random& random = engine::SharedRandom();
  // With shakeTime 1 and shakeFrequency 0.25, t takes 0, 0.25, 0.5, 0.75 and 1, giving five
  // offsets. The frequency has to be above zero for t to advance.
  for (float t = 0; t <= shakeTime; t += shakeFrequency) {
    const float x = random.Range(-shackeRange.x, shackeRange.x);
    const float y = random.Range(-shackeRange.y, shackeRange.y);
    transform()->localPosition({origin_.x + x, origin_.y + y, 0});
    co_await engine::WaitSeconds(shakeFrequency);
  }
  transform()->localPosition({origin_.x, origin_.y, 0});
  if (endCallBack) endCallBack(staticPos);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UIShakeEffect, engine::Component) {
  using varel::game::UIShakeEffect;
  t.Field("shakeFrequency", &UIShakeEffect::shakeFrequency);
  t.Field("shakeTime", &UIShakeEffect::shakeTime);
  t.Field("shackeRange", &UIShakeEffect::shackeRange);
}
