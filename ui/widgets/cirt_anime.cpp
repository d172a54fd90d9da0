/*
 * Borrows the end value, duration and delay of the object's TweenAnimation for a move tween of its
 * own.
 */
#include "ui/widgets/cirt_anime.h"

#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_animation.h"

namespace varel::game {

void CirtAnime::OnEnabled() {
  auto* settings = gameObject()->GetComponent<engine::TweenAnimation>();
  if (!settings) {
    engine::console::Error("CirtAnime on '" + gameObject()->name() + "': no tween animation on its object");
    return;
  }
  // The move starts from wherever the element is at that time, so enabling it again at the end
  // position shows no movement.
  engine::DoLocalMove(transform(), settings->endValueV3, settings->duration)->SetDelay(settings->delay);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CirtAnime, engine::Component) {}
