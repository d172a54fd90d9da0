#pragma once
// Logic attached to animator states. A controller names behaviour classes per state; each animator makes
// its own instances through the registry when it binds the controller, so instances never share state.
#include "engine/reflect/reflect.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour : public Reflected {
 public:
  // Within one animator update: the old state's exit, then the new state's enter. The default state's
  // enter comes with the animator's first update.
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  // Each update that begins and ends in the state (not the update that enters or leaves it).
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

}  // namespace engine
