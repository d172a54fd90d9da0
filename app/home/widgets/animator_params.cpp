/*
 * Feeds the animator parameters that pick a motion: a callable step for "BFM", and two state
 * behaviours that write as their state is entered.
 */
#include "app/home/widgets/animator_params.h"

#include "engine/base/random.h"
#include "engine/reflect/register.h"

namespace varel::game {

void RunARandomAnime::RunAnAnime() {
  if (!am) return;
  // The current value is sent before b advances: from 8, successive calls send 8, 9, 10, 11, 12,
  // then 8 again.
  am->SetInteger("BFM", b);
  // The default b of 8 never gets here, as the wrap goes back to 8. A b set to 1 through the
  // registered field does: it plays 1 to 12 once, then stays within 8 to 12.
  if (b == 1) am->SetInteger("FFM", 1);
  ++b;
  if (b > 12) b = 8;
}

void RandomIdle::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  // The upper bound is exclusive, so 4 is never sent.
  animator.SetInteger("idleNum", engine::SharedRandom().Range(1, 4));
}

void BFMToDefault::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  // -1 lies outside the 8 to 12 that RunAnAnime cycles through, so it cannot be taken for one of
  // those motions.
  animator.SetInteger("BFM", -1);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::RunARandomAnime, engine::Component) {
  using varel::game::RunARandomAnime;
  t.Field("am", &RunARandomAnime::am);
  t.Field("b", &RunARandomAnime::b);
  t.Method("RunAnAnime", &RunARandomAnime::RunAnAnime);
}
ENGINE_REGISTER(varel::game::RandomIdle, engine::StateMachineBehaviour) {}
ENGINE_REGISTER(varel::game::BFMToDefault, engine::StateMachineBehaviour) {}
