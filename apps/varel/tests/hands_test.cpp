// The walks' hands on a small screen: a tap, a hold, a drag and typing reach a control only through the input
// device, the frame's sampling and the event system, and are refused where a finger would be.
#include "apps/varel/play/hands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/handlers.h"
#include "engine/ui/mask.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_fixture.h"

namespace {

using namespace engine;
using varel::client::play::Hand;
using varel::client::play::Outcome;

// Records when a finger came down on it and when it came up, in game seconds.
class PressRecorder : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  void OnPointerDown(PointerEventData&) override { down = Time::time(); }
  void OnPointerUp(PointerEventData&) override { up = Time::time(); }
  float down = -1, up = -1;
};

class Dragged : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { ++begun; }
  void OnDrag(PointerEventData& d) override { last = d.position; }
  void OnEndDrag(PointerEventData&) override { ++ended; }
  int begun = 0, ended = 0;
  Vector2 last;
};

class Hands : public varel::testing::UiScreen<varel::testing::EngineTest> {
 protected:
  // Frames run, the gesture asked after each, until it ends (at most `frames`); the last pending reason
  // when it did not.
  Outcome Run(const std::function<Outcome()>& gesture, int frames = 90) {
    Outcome last;
    for (int i = 0; i < frames; ++i) {
      driver.Step();
      last = gesture();
      if (!last.pending()) return last;
    }
    return last;
  }
  GameObject* ButtonAt(const std::string& name, Vector2 at, Vector2 size = {200, 100}, GameObject* parent = nullptr) {
    GameObject* go = parent ? Rect(name, parent, at, size) : ImageAt(name, at, size);
    if (parent) go->AddComponent<Image>();
    go->AddComponent<Button>()->onClick.AddListener([this, name] { ++clicks[name]; });
    return go;
  }

  Hand hand;
  std::map<std::string, int> clicks;
};

TEST_F(Hands, ATapPressesTheButtonOverFramesThroughTheEventSystem) {
  GameObject* ok = ButtonAt("OK", {540, 400});
  int frames = 0;
  Outcome tapped = Run([&] {
    ++frames;
    return hand.Tap(ok);
  });
  EXPECT_TRUE(tapped.done()) << tapped.why;
  EXPECT_EQ(clicks["OK"], 1);
  EXPECT_EQ(frames, 3) << "down, sampled and dispatched; up the next frame; the click seen the one after";
  EXPECT_EQ(hand.Completed(), 1);
  EXPECT_FALSE(hand.Busy());
}

// Each a control a finger cannot press; none is pressed, and the hand names why.
TEST_F(Hands, WhatAFingerCannotPressIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    std::function<GameObject*()> make;
    bool fails;  // refused at once (a dead control) rather than waited on
    const char* why;
  };
  const Case cases[] = {
      {"under another panel",
       [this] {
         GameObject* b = ButtonAt("Under", {540, 960});
         ImageAt("Panel", {540, 960}, {600, 600});
         return b;
       },
       false, "covered at its centre (540, 960) by Canvas/Panel"},
      {"on a group that blocks no raycasts",
       [this] {
         GameObject* group = At("Group", {540, 960}, {600, 600});
         group->AddComponent<CanvasGroup>()->blocksRaycasts(false);
         return ButtonAt("Ghost", {0, 0}, {200, 100}, group);
       },
       false, "nothing is hit"},
      {"off the screen", [this] { return ButtonAt("Away", {540, -300}); }, false, "off the 1080x1920 screen"},
      {"of no size", [this] { return ButtonAt("Flat", {540, 960}, {0, 100}); }, false, "empty rectangle"},
      {"not interactable",
       [this] {
         GameObject* b = ButtonAt("Grey", {540, 960});
         b->GetComponent<Button>()->interactable(false);
         return b;
       },
       false, "not interactable"},
      {"with no listener",
       [this] {
         GameObject* b = ImageAt("Dead", {540, 960}, {200, 100});
         b->AddComponent<Button>();
         return b;
       },
       true, "a dead button: nothing listens to the click of Canvas/Dead"},
      {"a toggle that cannot change",
       [this] {
         GameObject* g = At("Tabs", {540, 960}, {400, 400});
         auto* group = g->AddComponent<ToggleGroup>();
         GameObject* tab = Rect("Tab", g, {0, 0}, {200, 100});
         tab->AddComponent<Image>();
         auto* toggle = tab->AddComponent<Toggle>();
         toggle->group(group);
         toggle->isOn(true);
         toggle->onValueChanged.AddListener([](bool) {});
         return tab;
       },
       true, "the toggle Canvas/Tabs/Tab did not change"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    GameObject* target = c.make();
    Canvas::ForceUpdateCanvases();
    Hand fresh;
    Outcome tapped = Run([&] { return fresh.Tap(target); }, 20);
    EXPECT_EQ(tapped.failed(), c.fails) << tapped.why;
    EXPECT_FALSE(tapped.done());
    EXPECT_NE(tapped.why.find(c.why), std::string::npos) << tapped.why;
    EXPECT_EQ(clicks[target->name()], 0);
    EXPECT_FALSE(fresh.Busy()) << "no finger is left down";
    std::vector<Ref<GameObject>> placed;
    for (int i = 0; i < canvas->transform()->childCount(); ++i)
      placed.emplace_back(canvas->transform()->GetChild(i)->gameObject());
    for (const Ref<GameObject>& go : placed) Object::DestroyImmediate(go.get());
  }
}

// A popup that comes up over a control in the step of its tap takes the finger, at the press or at the lift:
// a button and a toggle alike missed the click, are waited on while the popup covers them, and are tapped
// once it has gone; a toggle is no fault for not changing under a finger it never had.
TEST_F(Hands, AControlCoveredInTheStepOfItsTapIsWaitedOnNotFaulted) {
  struct Case {
    const char* name;
    bool toggle;
    int coverAfter;  // the hand's calls before the popup comes up: 1, before the press; 2, before the lift
  };
  for (const Case& c : {Case{"a button, at the press", false, 1}, Case{"a button, at the lift", false, 2},
                        Case{"a tab, at the press", true, 1}, Case{"a tab, at the lift", true, 2}}) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    GameObject* target = nullptr;
    Toggle* tab = nullptr;
    if (c.toggle) {
      GameObject* bar = At("Tabs", {540, 960}, {400, 100});
      auto* group = bar->AddComponent<ToggleGroup>();
      for (const char* name : {"Shown", "Other"}) {
        GameObject* go = Rect(name, bar, {std::string(name) == "Shown" ? -100.f : 100.f, 0}, {200, 100});
        go->AddComponent<Image>();
        auto* toggle = go->AddComponent<Toggle>();
        toggle->group(group);
        toggle->isOn(std::string(name) == "Shown");
        toggle->onValueChanged.AddListener([this, name](bool on) { clicks[name] += on; });
        target = go;
        tab = toggle;
      }
    } else {
      target = ButtonAt("Under", {540, 960});
    }
    Canvas::ForceUpdateCanvases();
    Hand fresh;
    int calls = 0;
    std::vector<std::string> whys;
    Outcome covered = Run(
        [&] {
          Outcome now = fresh.Tap(target);
          if (++calls == c.coverAfter) ImageAt("Popup", {540, 960}, {800, 800});
          whys.push_back(now.why);
          return now;
        },
        20);
    EXPECT_TRUE(covered.pending()) << covered.why;
    EXPECT_NE(std::find(whys.begin(), whys.end(), "the click did not reach it"), whys.end());
    EXPECT_NE(covered.why.find("by Canvas/Popup"), std::string::npos) << covered.why;
    EXPECT_EQ(clicks[target->name()], 0);
    if (tab) {
      EXPECT_FALSE(tab->isOn());
    }

    std::vector<Ref<GameObject>> placed;
    for (int i = 0; i < canvas->transform()->childCount(); ++i)
      placed.emplace_back(canvas->transform()->GetChild(i)->gameObject());
    Object::DestroyImmediate(placed.back().get());  // the popup closed
    Outcome tapped = Run([&] { return fresh.Tap(target); }, 20);
    EXPECT_TRUE(tapped.done()) << tapped.why;
    EXPECT_EQ(clicks[target->name()], 1);
    if (tab) {
      EXPECT_TRUE(tab->isOn());
    }
    placed.pop_back();
    for (const Ref<GameObject>& go : placed) Object::DestroyImmediate(go.get());
  }
}

TEST_F(Hands, ABackdropUnderAWindowIsTappedWhereItShows) {
  GameObject* dim = ButtonAt("Dim", {540, 960}, {1080, 1920});
  ImageAt("Window", {540, 960}, {800, 1000});
  Canvas::ForceUpdateCanvases();
  Outcome tapped = Run([&] { return hand.Tap(dim); });
  EXPECT_TRUE(tapped.done()) << tapped.why;
  EXPECT_EQ(clicks["Dim"], 1);
}

TEST_F(Hands, ARowOutOfViewIsScrolledInByADragAndThenTapped) {
  // A 400 x 400 view over a column of ten rows 120 high; the eighth starts out below the view.
  GameObject* list = At("List", {540, 960}, {400, 400});
  GameObject* view = Stretch("Viewport", list);
  view->AddComponent<Image>();
  view->AddComponent<RectMask2D>();
  GameObject* content = Rect("Content", view, {0, 0}, {400, 1200});
  content->rectTransform()->anchorMin({0.5f, 1});
  content->rectTransform()->anchorMax({0.5f, 1});
  content->rectTransform()->pivot({0.5f, 1});
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->content(content->rectTransform());
  scroll->viewport(view->rectTransform());
  scroll->horizontal = false;
  GameObject* row = nullptr;
  for (int i = 0; i < 10; ++i) {
    GameObject* r = ButtonAt("Row" + std::to_string(i), {0, -60.f - 120.f * i}, {380, 110}, content);
    r->rectTransform()->anchorMin({0.5f, 1});
    r->rectTransform()->anchorMax({0.5f, 1});
    if (i == 7) row = r;
  }
  driver.Step();
  const float before = content->rectTransform()->anchoredPosition().y;
  Outcome tapped = Run([&] { return hand.Tap(row); }, 300);
  EXPECT_TRUE(tapped.done()) << tapped.why;
  EXPECT_EQ(clicks["Row7"], 1);
  EXPECT_GT(content->rectTransform()->anchoredPosition().y, before + 400) << "the column moved up by the drag";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(clicks["Row" + std::to_string(i)], i == 7 ? 1 : 0) << i;
}

TEST_F(Hands, TypingFocusesTheFieldTypesAndEndsTheEditingWithTheReturnKey) {
  GameObject* go = ImageAt("Name", {540, 960}, {400, 60});
  auto* label = Stretch("Text", go)->AddComponent<Text>();
  auto* field = go->AddComponent<InputField>();
  field->textComponent(label);
  field->text("old");
  std::vector<std::string> ends;
  field->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });
  driver.Step();
  Outcome typed = Run([&] { return hand.Type(go, "Varel"); });
  EXPECT_TRUE(typed.done()) << typed.why;
  EXPECT_EQ(field->text(), "Varel") << "focusing selected the old text, which the typing replaced";
  EXPECT_EQ(ends, std::vector<std::string>{"Varel"});
  EXPECT_FALSE(field->isFocused());
}

TEST_F(Hands, AHoldKeepsTheFingerDownForItsTimeAndADragMovesIt) {
  GameObject* slot = ImageAt("Slot", {300, 960}, {200, 200});
  auto* pressed = slot->AddComponent<PressRecorder>();
  Outcome held = Run([&] { return hand.Hold(slot, 1.0f); });
  EXPECT_TRUE(held.done()) << held.why;
  ASSERT_GE(pressed->down, 0);
  EXPECT_GE(pressed->up - pressed->down, 1.0f - 1e-4f);

  // The finger moved from the slot by (400, 0) ends over there: a drag reached its handler on the way.
  GameObject* knob = ImageAt("Knob", {300, 500}, {100, 100});
  auto* dragged = knob->AddComponent<Dragged>();
  Hand other;
  Outcome moved = Run([&] { return other.Drag(knob, {400, 0}, 6); });
  EXPECT_TRUE(moved.done()) << moved.why;
  EXPECT_EQ(dragged->begun, 1);
  EXPECT_EQ(dragged->ended, 1);
  EXPECT_FLOAT_EQ(dragged->last.x, 700);
  EXPECT_FLOAT_EQ(dragged->last.y, 500);
}

// A touch not aimed at a control lands where it is put, on whatever lies there, and waits on nothing: on a
// covered button the panel over it takes it; a drag from a point moves what is under that point.
TEST_F(Hands, APointTouchedOrDraggedIsWhereTheFingerGoesWhateverLiesThere) {
  ButtonAt("Under", {540, 960});
  ImageAt("Panel", {540, 960}, {600, 600});
  ButtonAt("Free", {540, 300});
  Outcome covered = Run([&] { return hand.TapPoint({540, 960}); });
  EXPECT_TRUE(covered.done()) << covered.why;
  EXPECT_EQ(clicks["Under"], 0) << "the panel over it took the touch";
  Outcome open = Run([&] { return hand.TapPoint({600, 320}); });
  EXPECT_TRUE(open.done()) << open.why;
  EXPECT_EQ(clicks["Free"], 1) << "off its centre, still on it";

  GameObject* knob = ImageAt("Knob", {300, 1500}, {100, 100});
  auto* dragged = knob->AddComponent<Dragged>();
  Outcome moved = Run([&] { return hand.DragFrom({310, 1490}, {0, -200}, 4); });
  EXPECT_TRUE(moved.done()) << moved.why;
  EXPECT_EQ(dragged->begun, 1);
  EXPECT_EQ(dragged->ended, 1);
  EXPECT_FLOAT_EQ(dragged->last.y, 1290);
}

}  // namespace
