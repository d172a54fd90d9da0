/*
 * Writes a newly made model into a screen's field by reflection, and lets a screen placed in a
 * scene join the view manager. View::OnCreated sends the message that reaches VControlBinder,
 * after it has asked for the controller.
 */
#include "frame/view/ui_controller.h"

#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"

namespace varel::game::detail {

void WriteModelField(View* view, const std::any& model) {
  const engine::TypeInfo* type = view->GetType();
  if (!type) return;
  const engine::FieldInfo* field = type->FindField("model");
  if (!field || !field->set || field->visibility == engine::Visibility::Public) return;
  // A private field of a base class belongs to that class, not to this screen.
  if (field->owner != type && field->visibility != engine::Visibility::Protected) return;
  try {
    // The setter gets a pointer to the class that declares the field. If it throws, Init has
    // already set the screen's data, so only the field stays unwritten.
    field->set(field->owner->Cast(view), model);
  } catch (const std::exception& e) {
    engine::console::Warning("the model of " + view->name() + " doesn't fit its field: " + e.what());
  }
}

}  // namespace varel::game::detail

namespace varel::game {

void VControlBinder::ViewAwakeCompleted(View* view) {
  auto facade = Facade::gi();
  if (!facade || !view) return;
  ViewMgr::Add2Map(view);
  // Empty data binds the screen alone: UIController::Set passes no null on, so the present model
  // stays.
  if (auto controller = facade->GetController(view)) controller->Set(view, {});
  gameObject()->SetActive(autoActive);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::IUIController, void) {}
ENGINE_REGISTER(varel::game::VControlBinder, engine::Component) {
  using varel::game::VControlBinder;
  t.Field("autoActive", &VControlBinder::autoActive);
  t.Method("ViewAwakeCompleted", &VControlBinder::ViewAwakeCompleted);
}
ENGINE_REGISTER(varel::game::DataObject, engine::Component) {}
