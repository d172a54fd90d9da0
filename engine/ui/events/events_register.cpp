// Registration of the event system's components, so templates and Instantiate can make and copy them.
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/ui_event_traits.h"

using namespace engine;

// Each row pairs an enumerator with a string spelled out by hand, so the string does not follow
// when an enumerator is renamed, and one added to EventTriggerType has no name here until it gets
// its own row.
ENGINE_REGISTER_ENUM(engine::EventTriggerType, {{"PointerEnter", EventTriggerType::PointerEnter},
                                                {"PointerExit", EventTriggerType::PointerExit},
                                                {"PointerDown", EventTriggerType::PointerDown},
                                                {"PointerUp", EventTriggerType::PointerUp},
                                                {"PointerClick", EventTriggerType::PointerClick},
                                                {"Drag", EventTriggerType::Drag},
                                                {"Drop", EventTriggerType::Drop},
                                                {"Scroll", EventTriggerType::Scroll},
                                                {"UpdateSelected", EventTriggerType::UpdateSelected},
                                                {"Select", EventTriggerType::Select},
                                                {"Deselect", EventTriggerType::Deselect},
                                                {"Move", EventTriggerType::Move},
                                                {"InitializePotentialDrag", EventTriggerType::InitializePotentialDrag},
                                                {"BeginDrag", EventTriggerType::BeginDrag},
                                                {"EndDrag", EventTriggerType::EndDrag},
                                                {"Submit", EventTriggerType::Submit},
                                                {"Cancel", EventTriggerType::Cancel}});

// The second argument names the base type; each Field line gives a name and a member pointer. A
// member without a Field line is not part of this registration, so a new setting that templates
// and copies must carry needs a line here.
ENGINE_REGISTER(engine::EventSystem, engine::Component) {
  t.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
  t.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
  t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

// Registers no fields of its own; PointerInputModule below names this type as its base.
ENGINE_REGISTER(engine::BaseInputModule, engine::Component) {}

ENGINE_REGISTER(engine::PointerInputModule, engine::BaseInputModule) {
  t.Field("repeatDelay", &PointerInputModule::repeatDelay);
  t.Field("inputActionsPerSecond", &PointerInputModule::inputActionsPerSecond);
  t.Field("multiClickSeconds", &PointerInputModule::multiClickSeconds);
}

// Abstract, since Raycast is pure virtual, and without data members; GraphicRaycaster names it as
// its base.
ENGINE_REGISTER(engine::BaseRaycaster, engine::Component) {}

// hits_ gets no line: Raycast clears it before filling it, so nothing in it has to survive a copy.
ENGINE_REGISTER(engine::GraphicRaycaster, engine::BaseRaycaster) {
  t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

// void stands where the component types name their base. EventTrigger's triggers field relies on
// this entry type.
ENGINE_REGISTER(engine::EventTrigger::Entry, void) {
  t.Field("eventID", &EventTrigger::Entry::eventID);
  t.Field("callback", &EventTrigger::Entry::callback);
}

ENGINE_REGISTER(engine::EventTrigger, engine::Component) { t.Field("triggers", &EventTrigger::triggers); }
