/*
 * Looks up the canvas group on its own object once, at creation, and writes the configured alpha
 * to it at each disabling. Nothing here raises the alpha again; whatever shows the panel has to.
 */
#include "ui/widgets/canvas_group_alpha_auto_to_zero_on_disable.h"

#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"

namespace varel::game {

void CanvasGroupAlphaAutoToZeroOnDisable::OnCreated() { canvasGroup = GetComponent<engine::CanvasGroup>(); }

void CanvasGroupAlphaAutoToZeroOnDisable::OnDisabled() {
  if (engine::CanvasGroup* group = canvasGroup.get()) group->alpha(OnDisableSetAlphaTo);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CanvasGroupAlphaAutoToZeroOnDisable, engine::Component) {
  t.Field("OnDisableSetAlphaTo", &varel::game::CanvasGroupAlphaAutoToZeroOnDisable::OnDisableSetAlphaTo);
}
