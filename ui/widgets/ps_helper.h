#pragma once
// Relays the end of the particle system on its object to the event bus: "PS_ACTION_STOP" with the fighter
// of the nearest battle effect on the object or a parent (an engine::Ref<Role>) and the particle system
// (engine::ParticleSystem*), so a skill waiting for its sing effect can go on. The system reports its end
// by message when its stop action is Callback; without an effect above it nothing is raised (the effect's
// fighter comes through WidgetsJoins::effectRoleOf).
#include "engine/object/game_object.h"

namespace varel::game {

class PSHelper : public engine::Component {
 public:
  void OnParticleSystemStopped();
};

}  // namespace varel::game
