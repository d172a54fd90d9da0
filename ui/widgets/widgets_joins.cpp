/*
 * Fills the frame's hooks with small functions that reach the touch trail and the alpha sweep, so
 * the frame can use both through plain engine types. The trail is looked up on each call and
 * skipped while there is none.
 */
#include "ui/widgets/widgets_joins.h"

#include <utility>

#include "engine/base/join.h"
#include "engine/object/game_object.h"
#include "frame/frame_joins.h"
#include "ui/widgets/click_traill.h"
#include "ui/widgets/ui_image_alpha_effect.h"

namespace varel::game {

WidgetsJoins& WidgetsJoins::Get() {
  static WidgetsJoins joins;
  return joins;
}

void WireWidgetsJoins() {
  const engine::joins::WiringStep step("WireWidgetsJoins");
  // The widgets the frame drives without naming them (the frame sits below this layer).
  FrameJoins& hooks = FrameJoins::Get();
  hooks.fitTouchTrail = [](bool battle) {
    auto trail = ClickTraill::gi();
    if (!trail) return;
    if (battle)
      trail->TrailInitAtBattle();
    else
      trail->TrailInit();
  };
  hooks.alphaSweepOn = [](engine::GameObject* object) -> engine::Component* {
    return object ? object->GetComponent<UIImageAlphaEffect>() : nullptr;
  };
  // The cast is unchecked, so the sweep has to be a non-null component obtained from alphaSweepOn;
  // the rate hook relies on the same.
  hooks.runAlphaSweep = [](engine::Component* sweep, bool closing, CallBack<> onEnd) {
    auto* effect = static_cast<UIImageAlphaEffect*>(sweep);
    if (closing)
      effect->StartEffectReverse(UIImageAlphaEffect::Mode::BottomToUp, std::move(onEnd));
    else
      effect->StartEffect(UIImageAlphaEffect::Mode::BottomToUp, std::move(onEnd));
  };
  hooks.alphaSweepRate = [](engine::Component* sweep, float rate) {
    static_cast<UIImageAlphaEffect*>(sweep)->rate = rate;
  };
}

}  // namespace varel::game
