#include "core/event_listener.h"

#include <cmath>

#include "engine/loop/time.h"
#include "engine/ui/events/ui_event_traits.h"

ENGINE_REGISTER(varel::game::EventListener, engine::EventTrigger) {
  using L = varel::game::EventListener;
  t.Field("onClick", &L::onClick);
  t.Field("onDown", &L::onDown);
  t.Field("onEnter", &L::onEnter);
  t.Field("onExit", &L::onExit);
  t.Field("onUp", &L::onUp);
  t.Field("onSelect", &L::onSelect);
  t.Field("onUpdateSelect", &L::onUpdateSelect);
  t.Field("onBeginDrag", &L::onBeginDrag);
  t.Field("onDrag", &L::onDrag);
  t.Field("onEndDrag", &L::onEndDrag);
  t.Field("onLongPressed", &L::onLongPressed);
  t.Field("onLongPresseOver", &L::onLongPresseOver);
  t.Field("onSlide2Up", &L::onSlide2Up);
  t.Field("onSlide2Down", &L::onSlide2Down);
  t.Field("onSlide2Left", &L::onSlide2Left);
  t.Field("onSlide2Right", &L::onSlide2Right);
  t.Field("isPointerDown", &L::isPointerDown);
  t.Field("longPressTriggered", &L::longPressTriggered);
  t.Field("timePressStarted", &L::timePressStarted);
  t.Field("durationThreshold", &L::durationThreshold);
  t.Field("slideThreshold", &L::slideThreshold);
}

namespace varel::game {

EventListener* EventListener::Get(engine::GameObject* go) {
  if (auto* listener = go->GetComponent<EventListener>()) return listener;
  return go->AddComponent<EventListener>();
}

void EventListener::AddListener(engine::GameObject* obj, engine::EventTriggerType eventType,
                                const TriggerAction& action) {
  auto* trigger = obj->GetComponent<engine::EventTrigger>();
  if (!trigger) trigger = obj->AddComponent<engine::EventTrigger>();
  Entry* entry = Check(obj, eventType);
  if (!entry) {
    trigger->triggers.push_back(Entry{eventType, {}});
    entry = &trigger->triggers.back();
  }
  entry->eventID = eventType;
  entry->callback.AddListener(action);
}

void EventListener::RemoveListener(engine::GameObject* obj, engine::EventTriggerType eventType,
                                   const TriggerAction& action) {
  if (Entry* entry = Check(obj, eventType)) entry->callback.RemoveListener(action);
}

void EventListener::RemoveAllListener(engine::GameObject* obj, engine::EventTriggerType eventType) {
  if (Entry* entry = Check(obj, eventType)) entry->callback.RemoveAllListeners();
}

engine::EventTrigger::Entry* EventListener::Check(engine::GameObject* obj, engine::EventTriggerType eventType) {
  auto* trigger = obj->GetComponent<engine::EventTrigger>();
  if (!trigger) return nullptr;
  for (auto it = trigger->triggers.rbegin(); it != trigger->triggers.rend(); ++it)
    if (it->eventID == eventType) return &*it;
  return nullptr;
}

void EventListener::RemoveAllListeners(engine::GameObject* obj) {
  EventListener* l = Get(obj);
  for (ListenerEvent* e : {&l->onClick, &l->onDown, &l->onEnter, &l->onExit, &l->onUp, &l->onSelect,
                           &l->onUpdateSelect, &l->onBeginDrag, &l->onDrag, &l->onEndDrag, &l->onLongPressed,
                           &l->onLongPresseOver, &l->onSlide2Up, &l->onSlide2Down, &l->onSlide2Left,
                           &l->onSlide2Right})
    e->RemoveAllListeners();
}

void EventListener::OnPointerEnter(engine::PointerEventData& data) { onEnter.Invoke(&data); }
void EventListener::OnPointerExit(engine::PointerEventData& data) { onExit.Invoke(&data); }

void EventListener::OnDrag(engine::PointerEventData& data) {
  engine::Ref<EventListener> self(this);
  EventTrigger::OnDrag(data);
  if (self) onDrag.Invoke(&data);
}

void EventListener::OnPointerDown(engine::PointerEventData& data) {
  timePressStarted = engine::Time::time();
  isPointerDown = true;
  onDown.Invoke(&data);
}

void EventListener::OnPointerUp(engine::PointerEventData& data) {
  if (longPressTriggered) {
    onLongPresseOver.Invoke(&data);
    longPressTriggered = false;
  }
  isPointerDown = false;
  onUp.Invoke(&data);
}

void EventListener::OnPointerClick(engine::PointerEventData& data) {
  engine::Ref<EventListener> self(this);
  EventTrigger::OnPointerClick(data);
  if (self) onClick.Invoke(&data);
}

void EventListener::OnSelect(engine::BaseEventData& data) {
  onSelect.Invoke(dynamic_cast<engine::PointerEventData*>(&data));
}

void EventListener::OnUpdateSelected(engine::BaseEventData& data) {
  onUpdateSelect.Invoke(dynamic_cast<engine::PointerEventData*>(&data));
}

void EventListener::OnBeginDrag(engine::PointerEventData& data) {
  isPointerDown = false;  // a drag is no long press
  onBeginDrag.Invoke(&data);
}

void EventListener::OnEndDrag(engine::PointerEventData& data) {
  engine::Vector2 d = data.position - data.pressPosition;
  float ax = std::fabs(d.x), ay = std::fabs(d.y);
  // Strict limits: a drag of exactly slideThreshold is no swipe; equal components count as vertical.
  if (ax > ay) {
    if (ax > slideThreshold) (d.x > 0 ? onSlide2Right : onSlide2Left).Invoke(&data);
  } else if (ay > slideThreshold) {
    (d.y > 0 ? onSlide2Up : onSlide2Down).Invoke(&data);
  }
  onEndDrag.Invoke(&data);
}

void EventListener::OnFrame() {
  if (isPointerDown && !longPressTriggered && engine::Time::time() - timePressStarted > durationThreshold) {
    longPressTriggered = true;
    onLongPressed.Invoke(nullptr);
  }
}

}  // namespace varel::game
