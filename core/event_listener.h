#pragma once
// Pointer events of any UI object as named events (click, press, release, enter, exit, select, drag begin,
// drag, drag end), plus three gestures: a long press, the release after it, and a swipe in one of four
// directions. Screens reach it with EventListener::Get(obj) and add callbacks to its events.
//
// The static helpers manage the event-trigger entries (per event kind) of any object; on an object whose
// event-trigger component is an EventListener, only the click and drag entries run (the listener raises its
// own events for the other pointer callbacks instead).
#include "core/callback.h"
#include "engine/object/game_object.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/events/ui_event.h"

namespace varel::game {

class EventListener : public engine::EventTrigger {
 public:
  // Callbacks take the pointer data; null for the long press, and for selections not made by a pointer.
  using ListenerEvent = engine::UiEvent<engine::PointerEventData*>;
  using TriggerAction = CallBack<engine::BaseEventData&>;

  ListenerEvent onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect, onBeginDrag, onDrag, onEndDrag;
  // Once per press that lasts longer than durationThreshold (game time).
  ListenerEvent onLongPressed;
  // On the release after a long press, before onUp.
  ListenerEvent onLongPresseOver;
  // At drag end, before onEndDrag, for a drag longer than slideThreshold along its main axis.
  ListenerEvent onSlide2Up, onSlide2Down, onSlide2Left, onSlide2Right;

  bool isPointerDown = false;
  bool longPressTriggered = false;
  float timePressStarted = 0;
  float durationThreshold = 0.8f;
  float slideThreshold = 100;

  // The object's listener, added when it has none.
  static EventListener* Get(engine::GameObject* go);

  // Adds `action` to the last entry of that kind on the object's event-trigger component (a plain
  // EventTrigger is added when the object has none; the entry is made when missing).
  static void AddListener(engine::GameObject* obj, engine::EventTriggerType eventType, const TriggerAction& action);
  // From the entry Check finds; nothing when there is none.
  static void RemoveListener(engine::GameObject* obj, engine::EventTriggerType eventType, const TriggerAction& action);
  static void RemoveAllListener(engine::GameObject* obj, engine::EventTriggerType eventType);
  // The last entry of that kind on the object's event-trigger component; null without component or entry.
  static Entry* Check(engine::GameObject* obj, engine::EventTriggerType eventType);
  // Empties the run-time callbacks of all sixteen events of the object's listener (added when missing);
  // the trigger entries stay.
  static void RemoveAllListeners(engine::GameObject* obj);

  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;
  void OnSelect(engine::BaseEventData& data) override;
  void OnUpdateSelected(engine::BaseEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

  void OnFrame() override;
};

}  // namespace varel::game
