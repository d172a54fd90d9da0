#pragma once
// Small drivers of the character animators' parameters.
#include "engine/anim/animator.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace varel::game {

// Steps the animator's "BFM" motion through 8 to 12, one per call.
class RunARandomAnime : public engine::Component {
 public:
  engine::Ref<engine::Animator> am;
  int b = 8;

  void RunAnAnime();
};

// On entering its state: a random idle, 1 to 3.
class RandomIdle : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

// On entering its state: the "BFM" motion back to none.
class BFMToDefault : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace varel::game
