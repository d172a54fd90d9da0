/*
 * Plays the two sides as separate routines with the same delays, so they run in step. Each routine
 * holds its objects through Ref and tests them again after a wait, because they may be destroyed
 * while it sleeps.
 */
#include "game/messenger/wechat_checkout_effect.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"

namespace varel::game {

void WechatCheckoutEffect::PlayEffect() {
  PlayEffect(goLeftFlow.get(), goLeftSparks.get());
  PlayEffect(goRightFlow.get(), goRightSparks.get());
}

void WechatCheckoutEffect::PlayEffect(engine::GameObject* flow, engine::GameObject* sparks) {
  StartRoutine(Side(flow, sparks));
}

// Looks at the children's own active flags, so it turns false once the last flow or sparks object
// under it is hidden.
bool WechatCheckoutEffect::IsRunning() const {
  for (int i = 0; i < transform()->childCount(); ++i)
    if (transform()->GetChild(i)->gameObject()->activeSelf()) return true;
  return false;
}

engine::Routine WechatCheckoutEffect::Side(engine::Ref<engine::GameObject> flow,
                                           engine::Ref<engine::GameObject> sparks) {
  if (flow) flow->SetActive(true);
  // With the default values a side lasts 0.3 + 1 + 0.4 = 1.7 seconds; without sparks the middle
  // second falls away and it lasts 0.7.
  co_await engine::WaitSeconds(sparkDelay);
  if (sparks) {
    sparks->SetActive(true);
    engine::Transform* t = sparks->transform();
    const engine::Vector3 at = t->localPosition();
    // Just the height moves; x and z stay as the template placed them.
    engine::DoLocalMove(t, {at.x, sparkMoveYEnd, at.z}, sparkMoveDuration);
    co_await engine::WaitSeconds(sparkMoveDuration);
    if (sparks) {
      engine::Tweens::Kill(sparks->transform(), true);  // the rise ends before the sparks drop back
      const engine::Vector3 now = sparks->transform()->localPosition();
      // Put back to the start height while still visible, so the next play rises from there.
      sparks->transform()->localPosition({now.x, sparkMoveYStart, now.z});
    }
  }
  co_await engine::WaitSeconds(deactiveDelay);
  if (sparks) sparks->SetActive(false);
  if (flow) flow->SetActive(false);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::WechatCheckoutEffect, engine::Component) {
  using E = varel::game::WechatCheckoutEffect;
  t.Field("goLeftFlow", &E::goLeftFlow);
  t.Field("goRightFlow", &E::goRightFlow);
  t.Field("goLeftSparks", &E::goLeftSparks);
  t.Field("goRightSparks", &E::goRightSparks);
  t.Field("sparkDelay", &E::sparkDelay);
  t.Field("sparkMoveYStart", &E::sparkMoveYStart);
  t.Field("sparkMoveYEnd", &E::sparkMoveYEnd);
  t.Field("sparkMoveDuration", &E::sparkMoveDuration);
  t.Field("deactiveDelay", &E::deactiveDelay);
  t.Method("PlayEffect", static_cast<void (E::*)()>(&E::PlayEffect));
}
