/*
 * Links event data to its event system, formats it as text, and reports errors of event handlers.
 * The data holds a Ref to the system and asks it each time for the input module and the selection
 * instead of storing them, so the answers follow the system's present state and are null when the
 * reference is empty.
 */
#include "engine/ui/events/event_data.h"

#include <fmt/format.h>

#include "engine/base/delegate.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/execute_events.h"

namespace engine {

namespace {
std::string NameOf(const Ref<GameObject>& go) { return go ? go->name() : std::string("null"); }
std::string Vec(Vector2 v) { return "(" + FormatNumber(v.x) + ", " + FormatNumber(v.y) + ")"; }
}  // namespace

// Both references must be set; ToString relies on this before it calls module->name().
bool RaycastResult::isValid() const { return module && gameObject; }

std::string RaycastResult::ToString() const {
  // In PointerEventData::ToString this leaves an empty line under the raycast's heading.
  if (!isValid()) return "";
  return fmt::format("Name: {}\nmodule: {}\ndistance: {}\nindex: {}\ndepth: {}\nsortingOrder: {}\nscreenPosition: {}",
                     NameOf(gameObject), module->name(), FormatNumber(distance), FormatNumber(index), depth,
                     sortingOrder, Vec(screenPosition));
}

BaseEventData::BaseEventData(EventSystem* system) : system_(system) {}

EventSystem* BaseEventData::eventSystem() const { return system_.get(); }
BaseInputModule* BaseEventData::currentInputModule() const {
  EventSystem* s = system_.get();
  return s ? s->currentInputModule() : nullptr;
}
GameObject* BaseEventData::selectedObject() const {
  EventSystem* s = system_.get();
  return s ? s->currentSelectedGameObject() : nullptr;
}
void BaseEventData::selectedObject(GameObject* go) {
  // Hands itself over as the event data of the selection change; without a system nothing happens.
  if (EventSystem* s = system_.get()) s->SetSelectedGameObject(go, this);
}

std::string PointerEventData::ToString() const {
  return fmt::format(
      "Position: {}\ndelta: {}\neligibleForClick: {}\npointerEnter: {}\n"
      "pointerPress: {}\nlastPointerPress: {}\npointerDrag: {}\nUse Drag Threshold: {}\n"
      "Current Raycast:\n{}\nPress Raycast:\n{}",
      Vec(position), Vec(delta), eligibleForClick, NameOf(pointerEnter), NameOf(pointerPress), NameOf(lastPress),
      NameOf(pointerDrag), useDragThreshold, pointerCurrentRaycast.ToString(), pointerPressRaycast.ToString());
}

namespace ExecuteEvents::detail {

void LogHandlerError(const std::type_info& handlerKind, const Component* handler, const char* what) {
  // Component has virtual methods, so typeid of the dereferenced handler names its concrete class.
  // The null test comes first, and a missing handler is logged as "?".
  console::Error(fmt::format("{} on '{}' ({}) failed: {}", engine::detail::Demangle(handlerKind),
                             handler ? handler->name() : std::string("?"),
                             handler ? engine::detail::Demangle(typeid(*handler)) : std::string("?"), what));
}

void ThrowWrongData(const std::type_info& wanted, const BaseEventData& data) {
  // Names the type really passed in, not BaseEventData: pointer data given to a handler of axis
  // data is reported as PointerEventData where AxisEventData was expected.
  throw EventDataError(fmt::format("event data of type {} where {} was expected",
                                   engine::detail::Demangle(typeid(data)), engine::detail::Demangle(wanted)));
}

}  // namespace ExecuteEvents::detail

}  // namespace engine
