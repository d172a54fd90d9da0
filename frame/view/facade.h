#pragma once
// The registry that pairs screen classes with controller classes (by registered name) and screen
// instances with their controller objects.
#include <any>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "frame/view/ui_controller.h"

namespace varel::game {

class Facade : public SingleClass<Facade> {
 public:
  // Pairs every screen of the client with the controller named after it with "Controller" appended.
  void InitController();
  // Adds a pair unless the screen class has one already (the first pair wins).
  void Add2ControlMap(const std::string& vType, const std::string& cType);
  // The controller class paired with a screen class; null when none.
  const std::string* ControllerTypeOf(const std::string& vType) const { return controlMap.Find(vType); }

  // Makes and initialises the controller of a screen instance, once. A screen whose class has no pairing,
  // or whose controller class is not registered, gets none.
  void SetController(View* view);
  // Null when the screen has none.
  std::shared_ptr<IUIController> GetController(View* view) const;
  // Disposes and forgets the screen's controller; nothing when it has none.
  void RemoveController(View* view);

  // Dispatches Notification(eventName, data) under eventName.
  static void DispatchEvent(const std::string& eventName);
  static void DispatchEvent(const std::string& eventName, std::any data);

 private:
  // By the screen object's instance id: a controller lives exactly as long as its screen instance.
  std::unordered_map<int32_t, std::shared_ptr<IUIController>> viewControlMap;
  engine::OrderedMap<std::string, std::string> controlMap;
};

}  // namespace varel::game
