/*
 * Slides a list along local y in two tweened legs, with a small overshoot below the closed
 * position. The list's own y serves as its state: a click reads it to choose between opening and
 * closing, and no separate flag is kept. Both directions, and the swing that advertises the list,
 * end up in MoveTo, while SpecialStatChainStopAnimation sets the closed pose with no tween.
 */
#include "app/home/widgets/chain_list_control.h"

#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "game/guide/player_guide_manager.h"

namespace varel::game {

namespace {
// At or below 5 the list counts as closed, at or above 250 as open. moveLength has to be at least
// 250, or an opened list could not be closed by a click.
constexpr float kClosedMax = 5, kOpenMin = 250, kOvershoot = -15;
}

// Runs the second leg from the first one's completion, so the two never pull on y together.
// Opening from 0 with moveLength 1210 goes to -15 in 0.1 s, then to 1210 in 0.4 s.
void ChainListControl::MoveTo(float y, float duration, float then, float thenDuration, float redDot) {
  engine::Transform* t = transform();
  engine::Vector3 p = t->localPosition();
  // The callback holds a Ref, not a bare this, so that it can tell when the control has gone
  // before the first leg ended.
  engine::Ref<ChainListControl> self(this);
  engine::DoLocalMove(t, {p.x, y, p.z}, duration)->OnComplete([self, then, thenDuration, redDot] {
    if (!self) return;
    // x and z are read afresh, so a change made to them during the first leg is kept.
    engine::Vector3 q = self->transform()->localPosition();
    engine::DoLocalMove(self->transform(), {q.x, then, q.z}, thenDuration);
    // The dot switches as the second leg starts, not when it ends.
    if (self->chainRedDot) self->chainRedDot->alpha(redDot);
  });
}

// Between the two thresholds, say at y = 100 on the way up, a click does nothing, so a moving list
// is not turned round there.
void ChainListControl::OnChainClick() {
  float y = transform()->localPosition().y;
  if (y <= kClosedMax) {
    if (chainBtn) engine::DoLocalRotate(chainBtn->transform(), {0, 0, 0}, 0.2f);
    MoveTo(kOvershoot, 0.1f, static_cast<float>(moveLength), 0.4f, 1);
  } else if (y >= kOpenMin) {
    Close(0.4f);
  }
}

// firstLeg is the time for the long way down to -15; the rise back to 0 takes a fixed 0.1 s, and
// the red dot is hidden as that rise begins.
void ChainListControl::Close(float firstLeg) {
  if (chainBtn) engine::DoLocalRotate(chainBtn->transform(), {0, 0, -180}, 0.2f);
  MoveTo(kOvershoot, firstLeg, 0, 0.1f, 0);
}

// The swing starts by jumping to the open pose and then closes like a click would, so the list
// ends closed with its dot hidden.
void ChainListControl::ChainAnime() {
  auto guide = PlayerGuideManager::gi();
  if (guide && guide->isInGuideProgressing()) {
    SpecialStatChainStopAnimation();
    return;
  }
  engine::Vector3 p = transform()->localPosition();
  // A list that is already open, or on its way, is left alone, as the jump below would break its
  // motion.
  if (p.y > kClosedMax) return;
  transform()->localPosition({p.x, static_cast<float>(moveLength), p.z});
  if (chainBtn) chainBtn->transform()->localEulerAngles({0, 0, 0});
  Close(0.4f);
}

// Must match the pose that Close ends in: y 0, button at -180 degrees, dot hidden. Unlike Close it
// also sets x and z to 0.
void ChainListControl::SpecialStatChainStopAnimation() {
  transform()->localPosition({0, 0, 0});
  if (chainBtn) chainBtn->transform()->localEulerAngles({0, 0, -180});
  if (chainRedDot) chainRedDot->alpha(0);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ChainListControl, engine::Component) {
  using varel::game::ChainListControl;
  t.Field("chainBtn", &ChainListControl::chainBtn);
  t.Field("chainRedDot", &ChainListControl::chainRedDot);
  t.Field("moveLength", &ChainListControl::moveLength);
  t.Method("OnChainClick", &ChainListControl::OnChainClick);
}
