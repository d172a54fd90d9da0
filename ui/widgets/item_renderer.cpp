/*
 * Keeps the selection single: a chosen entry updates itself first, then deselects its siblings.
 */
#include "ui/widgets/item_renderer.h"

#include "engine/reflect/register.h"

namespace varel::game::ui {

void ItemRenderer::SetSelected(bool value) {
  selected_ = value;
  SelectedHandler(value);
  // Deselecting ends here, so the calls below don't go round the list again.
  if (!value || !items) return;
  // A copy: a handler may refill the list.
  const ItemRendererList siblings = *items;
  for (const auto& ref : siblings) {
    ItemRenderer* other = ref.get();
    if (other && other->index != index) other->SetSelected(false);
  }
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::ItemRenderer, varel::game::ViewComponent) {}
