/*
 * Looks up the fighter for the stopped particle system and dispatches the stop event with both; if
 * the lookup is not set or finds no fighter, it ends quietly.
 */
#include "ui/widgets/ps_helper.h"

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/anim/particle_system.h"
#include "engine/reflect/register.h"
#include "ui/widgets/widgets_joins.h"

namespace varel::game {

void PSHelper::OnParticleSystemStopped() {
  const auto& effectRoleOf = WidgetsJoins::Get().effectRoleOf;
  if (!effectRoleOf) return;
  const std::optional<engine::Ref<Role>> role = effectRoleOf(*gameObject());
  if (!role) return;
  Messenger::DispatchEvent<engine::Ref<Role>, engine::ParticleSystem*>(
      Notif::PS_ACTION_STOP, *role, gameObject()->GetComponent<engine::ParticleSystem>());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PSHelper, engine::Component) {
  // Registered under the engine's message name, by which the particle system's stop reaches this
  // method.
  t.Method(engine::ParticleSystem::kStoppedMessage, &varel::game::PSHelper::OnParticleSystemStopped);
}
