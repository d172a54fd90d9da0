/*
 * Drives an EventListener on a canvas image with simulated presses, drags and frame steps, and
 * checks which events it raises and in what order. The fixture hooks a named recorder to the
 * listener's own events, and the tests compare the resulting list of names. Trigger entries are a
 * second, separate set of callbacks kept by kind, reached through static helpers that also work on
 * objects without a listener. Long presses are measured in game time, so those tests choose the
 * length of their frames.
 */
#include "core/event_listener.h"

#include <string>
#include <vector>

#include "core/extend.h"
#include "core/tests/ui_support.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"

namespace varel::game {
namespace {

using engine::EventTriggerType;
using engine::Vector2;

class EventListenerTest : public varel::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    target = ImageAt("Target", kCentre, {300, 300});
    listener = EventListener::Get(target);
    Record("click", listener->onClick);
    Record("down", listener->onDown);
    Record("up", listener->onUp);
    Record("enter", listener->onEnter);
    Record("exit", listener->onExit);
    Record("beginDrag", listener->onBeginDrag);
    Record("drag", listener->onDrag);
    Record("endDrag", listener->onEndDrag);
    Record("long", listener->onLongPressed);
    Record("longOver", listener->onLongPresseOver);
    // The swipes carry an exclamation mark so that "up!" and "down!" stay distinct from the
    // pointer events "up" and "down".
    Record("up!", listener->onSlide2Up);
    Record("down!", listener->onSlide2Down);
    Record("left!", listener->onSlide2Left);
    Record("right!", listener->onSlide2Right);
  }

  void Record(const std::string& name, EventListener::ListenerEvent& event) {
    event.AddListener(CallBack<engine::PointerEventData*>([this, name](engine::PointerEventData* data) {
      seen.push_back(name);
      if (name == "long") longPressHadData = data != nullptr;
    }));
  }
  // The events seen, without the hover and per-move drag noise.
  std::vector<std::string> Main() const {
    std::vector<std::string> out;
    for (const auto& s : seen)
      if (s != "enter" && s != "exit" && s != "drag") out.push_back(s);
    return out;
  }
  int Count(const std::string& name) const {
    int n = 0;
    // The comparison adds 1 or 0. It is exact, so counting "up" leaves out "up!".
    for (const auto& s : seen) n += s == name;
    return n;
  }

  static constexpr Vector2 kCentre{540, 960};
  engine::GameObject* target = nullptr;
  EventListener* listener = nullptr;
  std::vector<std::string> seen;
  // Starts as true so that a later false proves the long press callback ran and was given null.
  bool longPressHadData = true;
};

TEST_F(EventListenerTest, TapRaisesDownUpAndClick) {
  // The click is raised last, after the release has been reported.
  input.Tap(kCentre);
  EXPECT_EQ(Main(), (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_FALSE(listener->isPointerDown);
  EXPECT_FALSE(listener->longPressTriggered);
}

TEST_F(EventListenerTest, LongPressFiresOnceOnlyAfterTheThresholdHasPassed) {
  // The press lands at game time 0, so the clock reads the held time exactly.
  input.Press(kCentre);
  // A frame of zero length delivers the press without moving the clock, so the start time is
  // exactly 0.
  driver.StepDelta(0.0f);
  EXPECT_EQ(listener->timePressStarted, 0.0f);
  // Lands exactly on the 0.8 threshold. The comparison is strict, so it takes one more frame to
  // fire.
  driver.StepDelta(0.8f);
  EXPECT_EQ(engine::Time::time(), 0.8f);
  EXPECT_EQ(Count("long"), 0) << "held exactly the threshold: no long press yet";

  driver.Step();
  EXPECT_EQ(Count("long"), 1);
  EXPECT_FALSE(longPressHadData) << "the long press carries no pointer data";
  EXPECT_TRUE(listener->longPressTriggered);
  // The pointer is still held and the time still beyond the threshold; the triggered flag is what
  // keeps the event from repeating in these ten frames.
  driver.Step(10);
  EXPECT_EQ(Count("long"), 1) << "once per press";

  input.Release();
  driver.Step();
  // "longOver" comes before "up", and a long press does not suppress the click.
  EXPECT_EQ(Main(), (std::vector<std::string>{"down", "long", "longOver", "up", "click"}));
  EXPECT_FALSE(listener->longPressTriggered);

  // The next press starts its own window; a short one raises no long press and no "over".
  seen.clear();
  input.Tap(kCentre);
  // Ten default frames last 1 s, longer than the threshold, so a press window left open by the
  // release would show up here as a "long".
  driver.Step(10);
  EXPECT_EQ(Main(), (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(EventListenerTest, ThresholdAndTimeScaleFollowTheGameClock) {
  listener->durationThreshold = 0.25f;
  engine::Time::timeScale(0.5f);
  input.Press(kCentre);
  driver.StepDelta(0.0f);
  driver.StepDelta(0.4f);  // 0.2 s of game time
  // Unscaled, the 0.4 s held would already be past 0.25, so a count of 0 shows that the scaled
  // clock is used.
  EXPECT_EQ(Count("long"), 0);
  driver.StepDelta(0.2f);  // 0.3 s
  EXPECT_EQ(Count("long"), 1);
  input.Release();
  driver.Step();
}

TEST_F(EventListenerTest, ADragCancelsThePendingLongPress) {
  input.Press(kCentre);
  driver.Step();
  // The pointer ends 60 units from the start: enough to begin a drag, too short for a swipe.
  for (int i = 1; i <= 3; ++i) {
    input.MoveTo(kCentre + Vector2(0, 20.0f * i));
    driver.Step();
  }
  // Far beyond the long press threshold, so "long" would appear if the drag had not cancelled it.
  driver.Step(15);  // 1.5 s more, still held
  input.Release();
  driver.Step();
  EXPECT_EQ(Count("long"), 0);
  EXPECT_EQ(Count("longOver"), 0);
  // A press that became a drag ends without a click.
  EXPECT_EQ(Main(), (std::vector<std::string>{"down", "beginDrag", "up", "endDrag"}));
  EXPECT_GT(Count("drag"), 0);
}

TEST_F(EventListenerTest, DragEndSwipesByTheMainAxisBeyondTheThreshold) {
  struct Case {
    Vector2 move;
    const char* swipe;  // null: none
  };
  // The longer axis picks the direction and must exceed 100: {100, 0} gives nothing while {-101,
  // 0} is a left swipe. Each axis is judged alone, not the distance, so {99, 99} gives nothing
  // although it is about 140 long. On a tie the vertical axis wins, as {120, -120} shows. Positive
  // y is up.
  const Case cases[] = {
      {{150, 40}, "right!"},   {{-150, 40}, "left!"},  {{30, 130}, "up!"},   {{120, -120}, "down!"},
      {{100, 0}, nullptr},     {{80, -80}, nullptr},   {{0, 100}, nullptr},  {{-101, 0}, "left!"},
      {{40, -101}, "down!"},   {{99, 99}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "move " << c.move.x << ", " << c.move.y);
    seen.clear();
    input.Drag(kCentre, kCentre + c.move, 4);
    // The swipe falls between "up" and "endDrag", so handlers of the end of a drag run after the
    // swipe has been reported.
    std::vector<std::string> expected{"down", "beginDrag", "up"};
    if (c.swipe) expected.push_back(c.swipe);
    expected.push_back("endDrag");
    EXPECT_EQ(Main(), expected);
  }
}

TEST_F(EventListenerTest, TriggerEntriesRunOnlyForClickAndDragOnAListener) {
  std::vector<std::string> entries;
  for (auto [type, name] : {std::pair{EventTriggerType::PointerClick, "click"},
                            std::pair{EventTriggerType::Drag, "drag"},
                            std::pair{EventTriggerType::PointerDown, "down"},
                            std::pair{EventTriggerType::PointerUp, "up"},
                            std::pair{EventTriggerType::BeginDrag, "beginDrag"},
                            std::pair{EventTriggerType::EndDrag, "endDrag"},
                            std::pair{EventTriggerType::InitializePotentialDrag, "initDrag"}}) {
    // Each callback keeps its own copy of the name, which outlives the loop variable.
    std::string label = name;
    EventListener::AddListener(target, type, CallBack<engine::BaseEventData&>(
                                                 [&entries, label](engine::BaseEventData&) { entries.push_back(label); }));
  }
  input.Tap(kCentre);
  input.Drag(kCentre, kCentre + Vector2(0, 200), 3);
  // The kinds the listener does not override keep the trigger's own behaviour.
  std::vector<std::string> expected{"initDrag", "click", "initDrag", "drag", "drag", "drag"};
  // The tap yields the first two names and the drag in three moves the other four. The down, up,
  // beginDrag and endDrag entries were registered as well but stay silent, because the listener
  // handles those kinds itself.
  EXPECT_EQ(entries, expected);

  // The same entries on a plain trigger all run.
  engine::GameObject* plain = ImageAt("Plain", {200, 300}, {100, 100});
  std::vector<std::string> plainSeen;
  for (auto [type, name] : {std::pair{EventTriggerType::PointerDown, "down"},
                            std::pair{EventTriggerType::PointerUp, "up"},
                            std::pair{EventTriggerType::PointerClick, "click"}}) {
    std::string label = name;
    EventListener::AddListener(plain, type, CallBack<engine::BaseEventData&>([&plainSeen, label](engine::BaseEventData&) {
                                 plainSeen.push_back(label);
                               }));
  }
  // The helper adds a plain EventTrigger where it finds none. On the target it used the listener,
  // which holds trigger entries too.
  EXPECT_EQ(plain->GetComponent<EventListener>(), nullptr) << "a plain trigger is added, not a listener";
  ASSERT_NE(plain->GetComponent<engine::EventTrigger>(), nullptr);
  // Aims well to the side of the target, so the tap reaches the plain image alone.
  input.Tap(Vector2{200, 300});
  EXPECT_EQ(plainSeen, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(EventListenerTest, StaticHelpersKeepOneEntryPerKindAndFindTheLastOne) {
  engine::GameObject* go = engine::GameObject::Create("Node", true);
  int a = 0, b = 0;
  CallBack<engine::BaseEventData&> first([&](engine::BaseEventData&) { ++a; });
  CallBack<engine::BaseEventData&> second([&](engine::BaseEventData&) { ++b; });

  EXPECT_EQ(EventListener::Check(go, EventTriggerType::PointerClick), nullptr) << "no trigger component";
  // The first call adds the component and the entry; the second joins the same entry, giving one
  // entry with two listeners.
  EventListener::AddListener(go, EventTriggerType::PointerClick, first);
  EventListener::AddListener(go, EventTriggerType::PointerClick, second);
  auto* trigger = go->GetComponent<engine::EventTrigger>();
  ASSERT_NE(trigger, nullptr);
  ASSERT_EQ(trigger->triggers.size(), 1u);
  EXPECT_EQ(trigger->triggers[0].callback.listenerCount(), 2u);
  EXPECT_EQ(EventListener::Check(go, EventTriggerType::Drag), nullptr) << "no entry of that kind";

  // A second entry of the kind (as a template may hold): the helpers work on the last one.
  trigger->triggers.push_back(engine::EventTrigger::Entry{EventTriggerType::PointerClick, {}});
  // The result points into the trigger's vector, so a pointer taken before an entry is added may
  // no longer be valid afterwards.
  EXPECT_EQ(EventListener::Check(go, EventTriggerType::PointerClick), &trigger->triggers[1]);
  EventListener::AddListener(go, EventTriggerType::PointerClick, first);
  EXPECT_EQ(trigger->triggers[1].callback.listenerCount(), 1u);

  // Both entries hold `first` now. Just the last one loses it, going from 1 to 0, while the
  // earlier entry keeps its two.
  EventListener::RemoveListener(go, EventTriggerType::PointerClick, first);
  EXPECT_EQ(trigger->triggers[1].callback.listenerCount(), 0u);
  EXPECT_EQ(trigger->triggers[0].callback.listenerCount(), 2u);
  // With the extra entry gone, the original is the last of its kind again, so the next call
  // empties it.
  trigger->triggers.pop_back();
  EventListener::RemoveAllListener(go, EventTriggerType::PointerClick);
  EXPECT_EQ(trigger->triggers[0].callback.listenerCount(), 0u);
  EventListener::RemoveListener(go, EventTriggerType::Scroll, first);  // no entry: nothing
  EventListener::RemoveAllListener(go, EventTriggerType::Scroll);
  // Still one entry: removing from a kind that has none does not create it.
  EXPECT_EQ(trigger->triggers.size(), 1u);
}

TEST_F(EventListenerTest, GetReusesTheListenerAndRemoveAllListenersEmptiesAllSixteenEvents) {
  EXPECT_EQ(EventListener::Get(target), listener);
  EXPECT_EQ(target->GetComponents<EventListener>().size(), 1u);
  EventListener::AddListener(target, EventTriggerType::PointerClick,
                             CallBack<engine::BaseEventData&>([](engine::BaseEventData&) {}));
  // The fixture records the other fourteen events but not these two, so they get a callback here;
  // otherwise their zero counts below would prove nothing.
  listener->onSelect.AddListener(CallBack<engine::PointerEventData*>([](engine::PointerEventData*) {}));
  listener->onUpdateSelect.AddListener(CallBack<engine::PointerEventData*>([](engine::PointerEventData*) {}));

  EventListener::RemoveAllListeners(target);
  for (auto* e : {&listener->onClick, &listener->onDown, &listener->onEnter, &listener->onExit, &listener->onUp,
                  &listener->onSelect, &listener->onUpdateSelect, &listener->onBeginDrag, &listener->onDrag,
                  &listener->onEndDrag, &listener->onLongPressed, &listener->onLongPresseOver, &listener->onSlide2Up,
                  &listener->onSlide2Down, &listener->onSlide2Left, &listener->onSlide2Right})
    EXPECT_EQ(e->listenerCount(), 0u);
  EXPECT_EQ(listener->triggers.size(), 1u);
  EXPECT_EQ(listener->triggers[0].callback.listenerCount(), 1u) << "trigger entries are not touched";

  // On an object without one, a listener is added first.
  engine::GameObject* bare = engine::GameObject::Create("Bare", true);
  // Removing is not a pure lookup: it leaves a new listener component on the object.
  EventListener::RemoveAllListeners(bare);
  EXPECT_NE(bare->GetComponent<EventListener>(), nullptr);
}

TEST_F(EventListenerTest, ExtendMethodFormsReachTheObjectOfANode) {
  int clicks = 0;
  CallBack<engine::BaseEventData&> onClick([&](engine::BaseEventData&) { ++clicks; });
  ExtendMethod::AddTriggerEventListener(target->transform(), EventTriggerType::PointerClick, onClick);
  input.Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  // Removal needs an equal callback, which is why onClick is kept in a variable instead of being
  // built in place.
  ExtendMethod::RemoveTriggerEventListener(target->transform(), EventTriggerType::PointerClick, onClick);
  input.Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  ExtendMethod::AddTriggerEventListener(target, EventTriggerType::PointerClick, onClick);
  ExtendMethod::AddTriggerEventListener(target, EventTriggerType::PointerClick,
                                        CallBack<engine::BaseEventData&>([&](engine::BaseEventData&) { clicks += 10; }));
  // Two callbacks are registered at this point, adding 1 and 10. If either survived, the next tap
  // would take clicks from 1 to 2, 11 or 12.
  ExtendMethod::RemoveAllTriggerEventListener(target->transform(), EventTriggerType::PointerClick);
  input.Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  // One for each of the three taps, which also shows that the last two taps did reach the target.
  EXPECT_EQ(Count("click"), 3) << "the listener's own event is untouched";
}

TEST_F(EventListenerTest, TemplateFieldsAreCopiedByInstantiate) {
  // Both values differ from the defaults the other tests rely on, 0.8 and 100, so a match on the
  // copy cannot come from a freshly built component.
  listener->durationThreshold = 1.5f;
  listener->slideThreshold = 40;
  engine::GameObject* copy = engine::Instantiate(target, canvas->transform());
  auto* copied = copy->GetComponent<EventListener>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->durationThreshold, 1.5f);
  EXPECT_EQ(copied->slideThreshold, 40.0f);
  // The source's onClick still holds the recorder added in SetUp, so a copied list would count 1
  // here.
  EXPECT_EQ(copied->onClick.listenerCount(), 0u) << "run-time callbacks are not copied";
}

}  // namespace
}  // namespace varel::game
