/*
 * Finds or makes the entry for an event kind and runs the callbacks of every entry that matches an
 * incoming event. Listeners added through AddListener go to the first entry of their kind, while
 * dispatch goes through them all in list order.
 */
#include "engine/ui/events/event_trigger.h"

namespace engine {

const char* ToString(EventTriggerType type) {
  switch (type) {
    case EventTriggerType::PointerEnter: return "PointerEnter";
    case EventTriggerType::PointerExit: return "PointerExit";
    case EventTriggerType::PointerDown: return "PointerDown";
    case EventTriggerType::PointerUp: return "PointerUp";
    case EventTriggerType::PointerClick: return "PointerClick";
    case EventTriggerType::Drag: return "Drag";
    case EventTriggerType::Drop: return "Drop";
    case EventTriggerType::Scroll: return "Scroll";
    case EventTriggerType::UpdateSelected: return "UpdateSelected";
    case EventTriggerType::Select: return "Select";
    case EventTriggerType::Deselect: return "Deselect";
    case EventTriggerType::Move: return "Move";
    case EventTriggerType::InitializePotentialDrag: return "InitializePotentialDrag";
    case EventTriggerType::BeginDrag: return "BeginDrag";
    case EventTriggerType::EndDrag: return "EndDrag";
    case EventTriggerType::Submit: return "Submit";
    case EventTriggerType::Cancel: return "Cancel";
  }
  return "?";
}

// Adding an entry may move the vector's storage, so a reference returned earlier must not be kept
// across a call that adds one.
TriggerEvent& EventTrigger::Get(EventTriggerType type) {
  for (Entry& e : triggers)
    if (e.eventID == type) return e.callback;
  triggers.push_back(Entry{type, {}});
  return triggers.back().callback;
}

void EventTrigger::AddListener(EventTriggerType type, Delegate<BaseEventData&> callback) {
  Get(type).AddListener(std::move(callback));
}

void EventTrigger::Run(EventTriggerType type, BaseEventData& data) {
  // By index and with a copy of the event: a callback may add entries or destroy this component.
  Ref<EventTrigger> self(this);
  // The size is read on each pass, so an entry of this kind appended by a callback still runs for
  // the current event.
  for (size_t i = 0; i < triggers.size(); ++i) {
    if (triggers[i].eventID != type) continue;
    TriggerEvent event = triggers[i].callback;
    event.Invoke(data);
    // Once the component is gone, triggers must not be touched again, not even for the loop test.
    if (!self) return;
  }
}

}  // namespace engine
