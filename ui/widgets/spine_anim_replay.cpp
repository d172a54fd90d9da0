/*
 * Remembers the animation name found at creation and starts it again on track 0, without looping,
 * at each enable.
 */
#include "ui/widgets/spine_anim_replay.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"

namespace varel::game {

void SpineAnimReplay::OnCreated() {
  spineAnim = gameObject()->GetComponent<engine::SkeletonAnimation>();
  if (spineAnim) defaulAnimName = spineAnim->AnimationName();
}

void SpineAnimReplay::OnEnabled() {
  engine::SkeletonAnimation* anim = spineAnim.get();
  // Without a skeleton component or a name there is nothing to replay.
  if (!anim || defaulAnimName.empty()) return;
  try {
    anim->SetAnimation(0, defaulAnimName, false);
  } catch (const std::exception& e) {
    // A standard exception from starting the animation is logged and does not leave OnEnabled.
    engine::console::Error(std::string("SpineAnimReplay: ") + e.what());
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SpineAnimReplay, engine::Component) {
  using varel::game::SpineAnimReplay;
  t.Field("spineAnim", &SpineAnimReplay::spineAnim);
  t.Field("defaulAnimName", &SpineAnimReplay::defaulAnimName);
}
