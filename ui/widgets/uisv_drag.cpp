/*
 * Finds the enclosing grid on creation and passes presses and releases on to it; without a grid
 * they do nothing.
 */
#include "ui/widgets/uisv_drag.h"

#include "engine/reflect/register.h"
#include "engine/ui/events/event_data.h"
#include "ui/widgets/ui_grid.h"

namespace varel::game::ui {

void UISVDrag::OnCreated() { grid = gameObject()->GetComponentInParent<UIGrid>(true); }

void UISVDrag::OnPointerDown(engine::PointerEventData& /*data*/) {
  if (UIGrid* g = grid.get()) g->DragReset();
}

void UISVDrag::OnPointerUp(engine::PointerEventData& data) { GridCenterOn(data.dragging); }

void UISVDrag::GridCenterOn(bool dragging) {
  // A release that ends a drag is not passed on from here.
  if (dragging) return;
  if (UIGrid* g = grid.get()) g->OnEndDrag();
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::UISVDrag, engine::Component) {}
