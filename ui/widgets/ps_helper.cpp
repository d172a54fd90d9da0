#include "ui/widgets/ps_helper.h"

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/anim/particle_system.h"
#include "engine/reflect/register.h"
#include "game/battle_view/effect.h"

namespace varel::game {

void PSHelper::OnParticleSystemStopped() {
  const Effect* effect = gameObject()->GetComponentInParent<Effect>(true);
  if (!effect) return;
  Messenger::DispatchEvent<engine::Ref<Role>, engine::ParticleSystem*>(
      Notif::PS_ACTION_STOP, effect->role, gameObject()->GetComponent<engine::ParticleSystem>());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PSHelper, engine::Component) {
  t.Method(engine::ParticleSystem::kStoppedMessage, &varel::game::PSHelper::OnParticleSystemStopped);
}

// The battle presentation has no library of its own yet; its effect registers with its only user.
ENGINE_REGISTER(varel::game::Effect, engine::Component) {}
