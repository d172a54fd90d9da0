/*
 * Registers an otherwise empty view with its model and controller, and keeps the data it receives
 * as a typed model.
 */
#include "ui/widgets/ipad_adapter.h"

#include "engine/reflect/register.h"

namespace varel::game::ui {

void IpadAdapter::OnSetData(std::any value) {
  View::OnSetData(value);
  // Taken from the same value the base class has just been given.
  model = VModel::CopyData<IpadAdapterModel>(this, value);
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::IpadAdapterModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::IpadAdapter, varel::game::View) {
  t.Field("model", &varel::game::ui::IpadAdapter::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::IpadAdapterController, varel::game::IUIController) {}
