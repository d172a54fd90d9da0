// Pointer dispatch through a plain box raycaster (no graphics): press, click, drag, drop, hover,
// selection and the ExecuteEvents helpers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/input_driver.h"
#include "engine/ui/events/event_system.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Hits every object of its list whose screen box holds the point.
class BoxRaycaster : public BaseRaycaster {
 public:
  struct Box {
    Ref<GameObject> go;
    Rect rect;
    int depth = 0;
    int sortingOrder = 0;
  };
  std::vector<Box> boxes;
  // Hits are added in list order, not front to back; depth and sortingOrder are only passed on,
  // and the event system does the ordering. Boxes whose object is destroyed or inactive are
  // skipped, so a stale entry does no harm.
  void Raycast(PointerEventData& data, std::vector<RaycastResult>& results) override {
    for (const Box& b : boxes) {
      if (!b.go || !b.go->activeInHierarchy() || !b.rect.Contains(data.position)) continue;
      RaycastResult r;
      r.gameObject = b.go;
      r.module = this;
      r.depth = b.depth;
      r.sortingOrder = b.sortingOrder;
      r.screenPosition = data.position;
      results.push_back(r);
    }
  }
};

// Recorders are created by the engine and have no link to the fixture, so they find the log
// through this pointer. The fixture owns the list and sets the pointer only while a test runs.
std::vector<std::string>* g_log = nullptr;

// Records every event it gets as "Object:Event".
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public ISelectHandler,
                 public IDeselectHandler {
 public:
  void Note(const char* what) {
    // Events can still arrive while the engine is torn down, after the fixture has cleared the
    // pointer; they are then dropped.
    if (g_log) g_log->push_back(name() + ":" + what);
  }
  void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
  void OnPointerExit(PointerEventData&) override { Note("Exit"); }
  void OnPointerDown(PointerEventData&) override { Note("Down"); }
  void OnPointerUp(PointerEventData&) override { Note("Up"); }
  void OnPointerClick(PointerEventData&) override { Note("Click"); }
  void OnInitializePotentialDrag(PointerEventData&) override { Note("InitDrag"); }
  void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
  void OnDrag(PointerEventData&) override { Note("Drag"); }
  void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
  void OnDrop(PointerEventData&) override { Note("Drop"); }
  void OnSelect(BaseEventData&) override { Note("Select"); }
  void OnDeselect(BaseEventData&) override { Note("Deselect"); }
};

// Only clicks.
class ClickOnly : public Component, public IPointerClickHandler {
 public:
  int clicks = 0;
  bool fail = false;
  void OnPointerClick(PointerEventData&) override {
    // The count goes up before the throw, so a failing handler still shows that it was called.
    ++clicks;
    if (fail) throw std::runtime_error("boom");
  }
};

class Dispatch : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_log = &events;
    GameObject* es = GameObject::Create("EventSystem");
    system = es->AddComponent<EventSystem>();
    es->AddComponent<PointerInputModule>();
    GameObject* rc = GameObject::Create("Raycaster");
    raycaster = rc->AddComponent<BoxRaycaster>();
  }
  void TearDown() override {
    // The pointer is cleared before the base tears the engine down, so that events sent by dying
    // objects do not reach the log.
    g_log = nullptr;
    EngineTest::TearDown();
  }
  // The rectangle is in screen pixels and has nothing to do with the transform. The parent only
  // decides where events climb to, and the depth which of several overlapping boxes is in front.
  GameObject* Box(const char* name, Rect rect, GameObject* parent = nullptr, int depth = 0) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform());
    raycaster->boxes.push_back({go, rect, depth, 0});
    return go;
  }
  // The log without the events named here.
  std::vector<std::string> Without(std::initializer_list<const char*> drop) const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      bool keep = true;
      for (const char* d : drop)
        if (e.ends_with(std::string(":") + d)) keep = false;
      if (keep) out.push_back(e);
    }
    return out;
  }

  std::vector<std::string> events;
  EventSystem* system = nullptr;
  BoxRaycaster* raycaster = nullptr;
  InputDriver input{driver};
};

using Log = std::vector<std::string>;

TEST_F(Dispatch, TapGoesToTheNearestHandlerAtOrAboveTheHit) {
  GameObject* panel = Box("Panel", {0, 0, 500, 500});
  panel->AddComponent<Recorder>();
  GameObject* label = Box("Label", {100, 100, 50, 50}, panel, 1);  // no handlers of its own
  (void)label;

  // The point lies in both boxes and Label is in front with depth 1, but it handles nothing, so
  // each event climbs to Panel. The closing Exit comes because a lifted finger no longer hovers
  // over anything.
  input.Tap({120, 120});
  EXPECT_EQ(events, (Log{"Panel:Enter", "Panel:Down", "Panel:InitDrag", "Panel:Up", "Panel:Click", "Panel:Exit"}));
}

TEST_F(Dispatch, ClickNeedsTheReleaseOverTheObjectThatGotThePress) {
  GameObject* a = Box("A", {0, 0, 100, 100});
  a->AddComponent<ClickOnly>();
  GameObject* b = Box("B", {100, 0, 100, 100});
  b->AddComponent<ClickOnly>();
  // The finger moves 100 pixels, far below this threshold, so the missing click can only come from
  // releasing over another object and not from a drag.
  system->pixelDragThreshold = 1000;  // no drag either way

  int finger = input.Press({50, 50});
  input.Step();
  input.MoveTo({150, 50}, finger);
  input.Step();
  input.Release(finger);
  input.Step();
  EXPECT_EQ(a->GetComponent<ClickOnly>()->clicks, 0);
  EXPECT_EQ(b->GetComponent<ClickOnly>()->clicks, 0);

  // A plain tap on B does click, which shows that the zero above was not due to a deaf handler.
  input.Tap({150, 50});
  EXPECT_EQ(b->GetComponent<ClickOnly>()->clicks, 1);
}

TEST_F(Dispatch, DragPastTheThresholdRunsTheDragHandlersAndCancelsTheClick) {
  GameObject* item = Box("Item", {0, 0, 100, 100});
  item->AddComponent<Recorder>();
  GameObject* slot = Box("Slot", {300, 0, 100, 100});
  slot->AddComponent<Recorder>();

  // The 300 pixels are covered in 3 moves of 100. The first already passes the threshold, so
  // BeginDrag and a Drag come with it and two more Drags follow. On release the order is Up, Drop
  // on the object under the finger, then EndDrag; no Click appears.
  input.Drag({50, 50}, {350, 50}, 3);
  EXPECT_EQ(Without({"Enter", "Exit"}),
            (Log{"Item:Down", "Item:InitDrag", "Item:BeginDrag", "Item:Drag", "Item:Drag", "Item:Drag", "Item:Up",
                 "Slot:Drop", "Item:EndDrag"}));
}

TEST_F(Dispatch, MovesWithinTheThresholdStillClick) {
  struct Case {
    float move;
    int threshold;
    bool clicks;
  };
  // A drag begins once the distance reaches the threshold: 9 against 10 still clicks, while
  // exactly 10 drags. With a threshold of 0 a move of 3 drags as well. The longest move ends at x
  // = 80, still inside the box, so leaving the item never explains a lost click.
  const Case cases[] = {{9, 10, true}, {10, 10, false}, {30, 40, true}, {3, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    events.clear();
    system->pixelDragThreshold = c.threshold;
    GameObject* item = Box("Item", {0, 0, 100, 100});
    item->AddComponent<Recorder>();
    input.Drag({50, 50}, {50 + c.move, 50}, 2);
    bool clicked = std::find(events.begin(), events.end(), "Item:Click") != events.end();
    bool dragged = std::find(events.begin(), events.end(), "Item:BeginDrag") != events.end();
    EXPECT_EQ(clicked, c.clicks);
    EXPECT_EQ(dragged, !c.clicks);
    Object::DestroyImmediate(item);
    raycaster->boxes.clear();
  }
}

TEST_F(Dispatch, DragHandlerAboveAClickHandlerTakesTheDragAndTheClickIsLost) {
  // A list row inside a scrolling list: the row clicks, the list drags.
  GameObject* list = Box("List", {0, 0, 400, 400});
  list->AddComponent<Recorder>();
  GameObject* row = Box("Row", {0, 0, 400, 50}, list, 1);
  auto* click = row->AddComponent<ClickOnly>();

  // Row is in front but handles only clicks, so the press and the drag climb to List. The 200
  // pixel move starts the drag, which costs Row its click. The release at y = 220 is still over
  // List, so List also gets the Drop from its own drag.
  input.Drag({20, 20}, {20, 220}, 4);
  EXPECT_EQ(click->clicks, 0);
  auto log = Without({"Enter", "Exit", "Drag"});
  EXPECT_EQ(log, (Log{"List:Down", "List:InitDrag", "List:BeginDrag", "List:Up", "List:Drop", "List:EndDrag"}));
}

TEST_F(Dispatch, FrontMostHitWinsBySortingOrderThenDepth) {
  struct Case {
    int depthA, orderA, depthB, orderB;
    const char* winner;
  };
  // With equal sorting orders the greater depth wins, as in the first two cases. Otherwise the
  // order decides alone: A with order 3 and depth 1 beats depth 9, and A with order -1 loses
  // despite its depth of 9.
  const Case cases[] = {{1, 0, 2, 0, "B"}, {5, 0, 2, 0, "A"}, {1, 3, 9, 0, "A"}, {9, -1, 1, 0, "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.winner);
    raycaster->boxes.clear();
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    raycaster->boxes.push_back({a, {0, 0, 100, 100}, c.depthA, c.orderA});
    raycaster->boxes.push_back({b, {0, 0, 100, 100}, c.depthB, c.orderB});
    PointerEventData data(system);
    data.position = {50, 50};
    std::vector<RaycastResult> hits;
    // The raycast is called directly, without input, so only the ordering of the hits is tested.
    // Both must be reported, with the front one first.
    system->RaycastAll(data, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), c.winner);
    Object::DestroyImmediate(a);
    Object::DestroyImmediate(b);
  }
}

TEST_F(Dispatch, DisabledRaycasterAndInactiveObjectsAreNotHit) {
  GameObject* a = Box("A", {0, 0, 100, 100});
  auto* click = a->AddComponent<ClickOnly>();
  // The switches are tried in turn on the same object: raycaster off gives no click, on again
  // gives one, and with the handler itself off the count stays at 1.
  raycaster->enabled(false);
  input.Tap({50, 50});
  EXPECT_EQ(click->clicks, 0);
  raycaster->enabled(true);
  input.Tap({50, 50});
  EXPECT_EQ(click->clicks, 1);
  click->enabled(false);
  input.Tap({50, 50});
  EXPECT_EQ(click->clicks, 1) << "a disabled handler does not receive";
}

TEST_F(Dispatch, PointerOverGameObjectWhileAFingerIsDown) {
  Box("A", {0, 0, 100, 100})->AddComponent<ClickOnly>();
  int finger = input.Press({50, 50});
  input.Step();
  EXPECT_TRUE(system->IsPointerOverGameObject());
  EXPECT_TRUE(system->IsPointerOverGameObject(finger));
  // The next id belongs to no pointer, so the answer must be false and not that of the finger that
  // is down.
  EXPECT_FALSE(system->IsPointerOverGameObject(finger + 1));
  input.Release(finger);
  input.Step();
  EXPECT_FALSE(system->IsPointerOverGameObject());

  // This finger is down but over no box, so a pressed pointer alone does not count as being over
  // an object.
  finger = input.Press({500, 500});
  input.Step();
  EXPECT_FALSE(system->IsPointerOverGameObject(finger)) << "nothing there";
}

TEST_F(Dispatch, ExecuteHelpersSendDirectlyAndLogHandlerErrors) {
  GameObject* root = GameObject::Create("Root");
  auto* first = root->AddComponent<ClickOnly>();
  auto* second = root->AddComponent<ClickOnly>();
  GameObject* child = GameObject::Create("Child");
  child->transform()->SetParent(root->transform());
  PointerEventData data(system);

  // Execute looks only at the object it is given, so it finds nothing on Child. ExecuteHierarchy
  // climbs from there and returns Root, the object that handled the event, after calling both of
  // its handlers.
  EXPECT_FALSE(ExecuteEvents::Execute(child, data, ExecuteEvents::pointerClickHandler));
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(child, data), root);
  EXPECT_EQ(first->clicks, 1);
  EXPECT_EQ(second->clicks, 1);
  // Root handles clicks but not presses, so the search for a press handler climbs the whole way
  // and ends with null.
  EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerDownHandler>(child), nullptr);

  first->fail = true;
  // The exception is caught for each handler and logged, so it neither reaches the caller nor
  // stops the next handler; second goes from 1 to 2 and the event still counts as handled.
  EXPECT_TRUE(ExecuteEvents::Execute<IPointerClickHandler>(root, data));
  EXPECT_EQ(second->clicks, 2) << "the handler after the failing one still runs";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));

  BaseEventData plain(system);
  // A click handler takes a PointerEventData, so passing the plain base type is an error by the
  // caller. It is thrown, unlike a handler's own exception, which is only logged.
  EXPECT_THROW(ExecuteEvents::Execute<IPointerClickHandler>(root, plain), EventDataError);
}

TEST_F(Dispatch, PressSelectsNothingElseAndSelectionSendsSelectAndDeselect) {
  GameObject* a = Box("A", {0, 0, 100, 100});
  a->AddComponent<Recorder>();
  GameObject* b = Box("B", {200, 0, 100, 100});
  b->AddComponent<Recorder>();

  system->SetSelectedGameObject(a);
  system->SetSelectedGameObject(b);
  // Selecting the object that is already selected sends nothing, so the log holds a single
  // "B:Select". The old object hears its Deselect before the new one its Select.
  system->SetSelectedGameObject(b);
  EXPECT_EQ(events, (Log{"A:Select", "A:Deselect", "B:Select"}));
  EXPECT_EQ(system->currentSelectedGameObject(), b);

  events.clear();
  input.Tap({500, 500});  // empty space
  EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(events, (Log{"B:Deselect"}));

  Object::DestroyImmediate(b);
  EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
}

TEST_F(Dispatch, HoverWithTheMouseEntersAndExitsUpToTheCommonParent) {
  GameObject* panel = Box("Panel", {0, 0, 400, 400});
  panel->AddComponent<Recorder>();
  GameObject* left = Box("Left", {0, 0, 100, 100}, panel, 1);
  left->AddComponent<Recorder>();
  GameObject* right = Box("Right", {200, 0, 100, 100}, panel, 1);
  right->AddComponent<Recorder>();

  // Entering runs from the child up to Panel. Going from Left to Right leaves Panel alone, since
  // it is a parent of both and stays hovered. Moving off everything exits Right first, then Panel.
  InputDevice::MouseMove({50, 50});
  input.Step();
  InputDevice::MouseMove({250, 50});
  input.Step();
  InputDevice::MouseMove({1000, 1000});
  input.Step();
  EXPECT_EQ(events, (Log{"Left:Enter", "Panel:Enter", "Left:Exit", "Right:Enter", "Right:Exit", "Panel:Exit"}));
}

// Records the button of each click.
class ButtonClicks : public Component, public IPointerClickHandler {
 public:
  std::vector<InputButton> buttons;
  void OnPointerClick(PointerEventData& e) override { buttons.push_back(e.button); }
};

TEST_F(Dispatch, TheDriversMouseClicksReachTheHandlerWithTheirButton) {
  GameObject* node = Box("Node", {100, 100, 50, 50});
  auto* clicks = node->AddComponent<ButtonClicks>();
  input.Click({120, 120}, MouseButton::Left);
  input.Click({120, 120}, MouseButton::Right);
  input.Click({120, 120}, MouseButton::Middle);
  // The three clicks on the node must be recorded in order, each with its own button; this fourth
  // one must add nothing.
  input.Click({400, 400}, MouseButton::Right);  // beside it: nothing
  EXPECT_EQ(clicks->buttons, (std::vector<InputButton>{InputButton::Left, InputButton::Right, InputButton::Middle}));
  // Down over the node and up elsewhere is no click.
  input.MoveMouse({120, 120});
  input.Step();
  input.MouseDown(MouseButton::Right);
  input.Step();
  // The move and the release fall in the same frame, so the release has to be judged by the new
  // position, not by the one where the button went down.
  input.MoveMouse({400, 400});
  input.MouseUp(MouseButton::Right);
  input.Step();
  EXPECT_EQ(clicks->buttons.size(), 3u);
}

// A click that turns the event system off mid-dispatch (a scene change, say) drops its pointers safely.
class SwitchOff : public Component, public IPointerClickHandler {
 public:
  // Must be set before the first click, as the handler uses it without a check.
  GameObject* target = nullptr;
  void OnPointerClick(PointerEventData&) override { target->SetActive(false); }
};

TEST_F(Dispatch, AHandlerMayTurnTheEventSystemOff) {
  GameObject* a = Box("A", {0, 0, 100, 100});
  a->AddComponent<Recorder>();
  // The target is the event system's own object, so the dispatch that calls this handler is
  // switched off while it is still running.
  a->AddComponent<SwitchOff>()->target = system->gameObject();
  input.Tap({50, 50});
  EXPECT_EQ(EventSystem::current(), nullptr);
  EXPECT_EQ(events.back(), "A:Exit") << "the pointer's hover ends with the module";
  // Switched on again, the system must work as before: the second tap brings the second "A:Click",
  // and its handler turns the system off once more.
  system->gameObject()->SetActive(true);
  input.Tap({50, 50});
  EXPECT_EQ(std::count(events.begin(), events.end(), "A:Click"), 2);
}

TEST_F(Dispatch, OnlyTheCurrentEventSystemDispatches) {
  GameObject* a = Box("A", {0, 0, 100, 100});
  auto* click = a->AddComponent<ClickOnly>();
  GameObject* other = GameObject::Create("Other");
  auto* second = other->AddComponent<EventSystem>();
  other->AddComponent<PointerInputModule>();
  // Adding a second event system does not take over from the first; it becomes current only when
  // it is set.
  EXPECT_EQ(EventSystem::current(), system);
  EventSystem::current(second);
  EXPECT_EQ(EventSystem::current(), second);
  input.Tap({50, 50});
  // Both systems are active and see the same raycaster, so a count of 1 and not 2 shows that only
  // the current one passed the tap on.
  EXPECT_EQ(click->clicks, 1);
  EXPECT_EQ(second->currentInputModule(), other->GetComponent<PointerInputModule>());

  system->gameObject()->SetActive(false);
  other->SetActive(false);
  // With both objects off nothing is current, and the tap that follows goes nowhere, so the count
  // stays at 1.
  EXPECT_EQ(EventSystem::current(), nullptr);
  input.Tap({50, 50});
  EXPECT_EQ(click->clicks, 1);
}

}  // namespace
