/*
 * Stores the panel's own typed copy of the model it is given and registers model, view and
 * controller for reflection; the listener overrides only forward to View, which must still run its
 * part.
 */
#include "game/battle/view/action_panel.h"

#include "engine/reflect/register.h"

namespace varel::game::ui {

void ActionPanel::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<ActionPanelModel>(this, value);
}

void ActionPanel::InitListener() { View::InitListener(); }

void ActionPanel::RemoveListener() { View::RemoveListener(); }

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::ActionPanelModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::ActionPanel, varel::game::View) {
  using V = varel::game::ui::ActionPanel;
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::ActionPanelController, varel::game::IUIController) {}
