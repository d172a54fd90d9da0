/*
 * Pairs screen class names with controller class names, and live screens with their controller
 * objects. InitController fills the name map; SetController follows it from the screen's
 * registered type to a controller it creates and initialises, which GetController and
 * RemoveController then look up by instance id.
 */
#include "frame/view/facade.h"

#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "frame/view/view_map.h"

namespace varel::game {

void Facade::InitController() {
  for (const char* screen : ViewMap::Names()) Add2ControlMap(screen, std::string(screen) + "Controller");
}

void Facade::Add2ControlMap(const std::string& vType, const std::string& cType) {
  if (!controlMap.Contains(vType)) controlMap.Set(vType, cType);
}

void Facade::SetController(View* view) {
  if (!view || viewControlMap.count(view->GetInstanceID())) return;
  const engine::TypeInfo* type = view->GetType();
  if (!type) return;
  const std::string* controllerName = controlMap.Find(type->name());
  if (!controllerName) return;
  const engine::TypeInfo* controllerType = engine::registry::Find(*controllerName);
  if (!controllerType || controllerType->IsAbstract()) {
    engine::console::Warning("no controller class " + *controllerName + " for " + type->name());
    return;
  }
  std::unique_ptr<engine::Reflected> made = controllerType->Create();
  auto* controller = dynamic_cast<IUIController*>(made.get());
  if (!controller) {
    engine::console::Warning(*controllerName + " is not a screen controller");
    return;
  }
  // The cast has succeeded, so ownership passes to the shared_ptr; without the release both
  // pointers would delete the object.
  made.release();
  std::shared_ptr<IUIController> shared(controller);
  // Stored before Init runs, so that code called from Init already finds the controller through
  // GetController.
  viewControlMap[view->GetInstanceID()] = shared;
  shared->Init(view);
}

std::shared_ptr<IUIController> Facade::GetController(View* view) const {
  if (!view) return nullptr;
  auto it = viewControlMap.find(view->GetInstanceID());
  return it == viewControlMap.end() ? nullptr : it->second;
}

void Facade::RemoveController(View* view) {
  if (!view) return;
  auto it = viewControlMap.find(view->GetInstanceID());
  if (it == viewControlMap.end()) return;
  // This copy keeps the controller alive through Dispose, whatever that does to the map; the erase
  // goes by id because `it` may have become invalid.
  std::shared_ptr<IUIController> controller = it->second;
  controller->Dispose();
  viewControlMap.erase(view->GetInstanceID());
}

void Facade::DispatchEvent(const std::string& eventName) { DispatchEvent(eventName, {}); }

void Facade::DispatchEvent(const std::string& eventName, std::any data) {
  Messenger::DispatchEvent<std::shared_ptr<Notification>>(eventName, std::make_shared<Notification>(eventName, std::move(data)));
}

}  // namespace varel::game
