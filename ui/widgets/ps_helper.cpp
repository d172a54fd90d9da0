#include "ui/widgets/ps_helper.h"

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/anim/particle_system.h"
#include "engine/reflect/register.h"

namespace varel::game {

// Built before the ordinary static initialisers whatever the link order, so that none finds it unbuilt.
engine::RequiredJoin<std::optional<engine::Ref<Role>>(engine::GameObject&)> PSHelper::EffectRoleOf{"PSHelper::EffectRoleOf"};

void PSHelper::OnParticleSystemStopped() {
  if (!EffectRoleOf) return;
  const std::optional<engine::Ref<Role>> role = EffectRoleOf(*gameObject());
  if (!role) return;
  Messenger::DispatchEvent<engine::Ref<Role>, engine::ParticleSystem*>(
      Notif::PS_ACTION_STOP, *role, gameObject()->GetComponent<engine::ParticleSystem>());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PSHelper, engine::Component) {
  t.Method(engine::ParticleSystem::kStoppedMessage, &varel::game::PSHelper::OnParticleSystemStopped);
}
