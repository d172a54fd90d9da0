// Event triggers and the UI event type: stored bindings by method name and run-time listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/events/ui_event.h"
#include "tests/support/engine_fixture.h"

namespace uievents_test {

// Writes each call down as text, so one list shows both the order of the calls and the values they
// got. The first test's run-time listener appends to the same list.
class Listener : public engine::Component {
 public:
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void Amount(float v) { calls.push_back("Amount " + engine::FormatNumber(v)); }
  void Label(std::string s) { calls.push_back("Label " + s); }
};

}  // namespace uievents_test

// Stored bindings name a method by string, so these names must match the ones passed to Call;
// "Missing" has no entry here.
ENGINE_REGISTER(uievents_test::Listener, engine::Component) {
  t.Method("Ping", &uievents_test::Listener::Ping);
  t.Method("Amount", &uievents_test::Listener::Amount);
  t.Method("Label", &uievents_test::Listener::Label);
}

namespace {

using namespace engine;
using uievents_test::Listener;

class UiEventTest : public varel::testing::EngineTest {};

// Builds a stored binding. Left at None it has no fixed argument, so a method with a parameter
// gets the event's value; otherwise `kind` must match the type held in `arg`.
PersistentCall Call(Object* target, std::string method, std::any arg = {}, ArgKind kind = ArgKind::None) {
  PersistentCall c;
  c.target = target;
  c.method = std::move(method);
  c.argument = std::move(arg);
  c.argKind = kind;
  return c;
}

TEST_F(UiEventTest, StoredBindingsRunFirstAndTakeTheEventValueWhenTheyHaveNoFixedOne) {
  GameObject* go = GameObject::Create("Target");
  auto* target = go->AddComponent<Listener>();
  UiEvent<float> changed;
  changed.persistent.calls.push_back(Call(target, "Amount"));
  // The target is the game object, which has no Amount itself; the call has to find it on the
  // Listener component.
  changed.persistent.calls.push_back(Call(go, "Amount", 7.5f, ArgKind::Float));  // via the object
  // Ping takes no parameter, so the event's value is dropped.
  changed.persistent.calls.push_back(Call(target, "Ping"));
  changed.AddListener([&](float v) { target->calls.push_back("runtime " + FormatNumber(v)); });

  changed.Invoke(0.25f);
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Amount 0.25", "Amount 7.5", "Ping", "runtime 0.25"}));

  target->calls.clear();
  changed.RemoveAllListeners();
  EXPECT_EQ(changed.listenerCount(), 0u);
  EXPECT_EQ(changed.GetPersistentEventCount(), 3u);
  changed.Invoke(1);
  EXPECT_EQ(target->calls.size(), 3u) << "stored bindings survive RemoveAllListeners";

  changed.persistent.calls.push_back(Call(target, "Missing"));
  changed.Invoke(1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing"));

  // The four bindings still refer to the destroyed object and its component. `target` dangles from
  // here on, so the test only checks that Invoke returns.
  Object::DestroyImmediate(go);
  changed.Invoke(2);  // dead targets are skipped
}

TEST_F(UiEventTest, TriggerRunsEveryEntryOfTheEventKind) {
  GameObject* go = GameObject::Create("Trigger");
  auto* trigger = go->AddComponent<EventTrigger>();
  auto* target = go->AddComponent<Listener>();
  std::vector<std::string> seen;
  trigger->AddListener(EventTriggerType::PointerDown, [&](BaseEventData&) { seen.push_back("down"); });
  trigger->AddListener(EventTriggerType::PointerClick, [&](BaseEventData& d) {
    // The callback is declared with the base type; the cast shows that the pointer data arrives as
    // it was sent.
    seen.push_back(dynamic_cast<PointerEventData*>(&d) ? "click(pointer)" : "click");
  });
  // A second entry for PointerClick, beside the listener added above: one click must run both.
  trigger->triggers.push_back({EventTriggerType::PointerClick, {}});
  // The text is wrapped in std::string because a bare literal would be held in the std::any as a
  // const char*.
  trigger->triggers.back().callback.persistent.calls.push_back(Call(target, "Label", std::string("hi"), ArgKind::String));

  PointerEventData data;
  ExecuteEvents::Execute(go, data, ExecuteEvents::pointerClickHandler);
  ExecuteEvents::Execute(go, data, ExecuteEvents::pointerDownHandler);
  ExecuteEvents::Execute(go, data, ExecuteEvents::dropHandler);
  // The order is that of the Execute calls, not of adding the listeners, and the drop, with no
  // entry, adds nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"click(pointer)", "down"}));
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Label hi"}));
}

}  // namespace
