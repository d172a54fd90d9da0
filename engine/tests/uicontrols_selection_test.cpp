// Buttons, toggles and toggle groups, driven through the scripted input by object path.
#include <gtest/gtest.h>

#include <vector>

#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/tests/uicontrols_support.h"

namespace uicontrols_test {

// Ping is registered by name below, so a stored binding can reach it. A test then sees from pings
// whether that binding ran, apart from listeners added in code.
class Counter : public engine::Component {
 public:
  int pings = 0;
  void Ping() { ++pings; }
};

// A screen that chooses its tab when it is shown, as the help screens do: every tab off, then the chosen one
// on. Its enable hook runs before its toggles' own.
class TabOpener : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Toggle>> tabs;
  engine::Ref<engine::Toggle> chosen;
  // The chosen tab may also be in tabs, so it has to be turned on after the loop; in the other
  // order the loop would switch it off again. Empty references are skipped.
  void OnEnabled() override {
    for (auto& tab : tabs)
      if (tab) tab->isOn(false);
    if (chosen) chosen->isOn(true);
  }
};

}  // namespace uicontrols_test

// Registration stands outside the namespace, which is why the types are spelled out in full. A
// stored call holds just the text "Ping", and this entry ties that text to the member function.
ENGINE_REGISTER(uicontrols_test::Counter, engine::Component) { t.Method("Ping", &uicontrols_test::Counter::Ping); }
ENGINE_REGISTER(uicontrols_test::TabOpener, engine::Component) {}

namespace uicontrols_test {
namespace {

using namespace engine;

class ButtonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Build();
  }
  // The canvas anew, with one button in the middle.
  void Build() {
    // On the first call button is still null, so the canvas made by the base SetUp is used. Later
    // calls destroy the whole canvas, which also drops any CanvasGroup or Counter a test put on
    // it.
    if (button) {
      Object::DestroyImmediate(canvas);
      canvas = GameObject::Create("Canvas", true);
      canvas->AddComponent<Canvas>();
      canvas->AddComponent<GraphicRaycaster>();
      Canvas::ForceUpdateCanvases();
    }
    GameObject* go = At("Ok", {540, 960}, {300, 120});
    // The image goes on before the button, and the tint test expects the button to take it as its
    // target graphic without being told.
    go->AddComponent<Image>();
    button = go->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    // The count restarts with each new button, so a test that rebuilds can compare against 0 or 1
    // instead of a running total.
    clicks = 0;
    driver.Step();
  }
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnlyWhenActiveAndInteractable) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // reach the canvas through the button's parent.
    void (*change)(Button*);
    bool clicks;
  };
  const Case cases[] = {
      {"plain", [](Button*) {}, true},
      {"not interactable", [](Button* b) { b->interactable(false); }, false},
      {"group not interactable",
       [](Button* b) { b->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->interactable(false); },
       false},
      {"group ignores its parents",
       [](Button* b) {
         b->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->interactable(false);
         // The button's own group cuts it off from the canvas group that was just made not
         // interactable, so the click comes through again.
         b->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups(true);
       },
       true},
      {"component disabled", [](Button* b) { b->enabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(button);
    input.Tap("Canvas/Ok");
    // The count is checked before Press() is called, so a click that Press() may cause itself
    // cannot blur the result of the tap.
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    EXPECT_EQ(button->Press(), c.clicks);
    // The changes are never undone one by one; a new canvas and button keep one case from leaking
    // into the next.
    Build();
  }
}

TEST_F(ButtonTest, RemoveAllListenersKeepsTheStoredBindings) {
  auto* counter = canvas->AddComponent<Counter>();
  PersistentCall call;
  call.target = counter;
  call.method = "Ping";
  // This puts the call in the stored list, while SetUp's lambda went in through AddListener. The
  // first tap runs both, giving 1 and 1; after RemoveAllListeners only the stored call runs, so
  // clicks stays at 1 and pings goes to 2.
  button->onClick.persistent.calls.push_back(call);
  input.Tap("Canvas/Ok");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter->pings, 1);

  button->onClick.RemoveAllListeners();
  input.Tap("Canvas/Ok");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter->pings, 2);
}

TEST_F(ButtonTest, ShowsItsStateThroughTheTargetGraphicTint) {
  Graphic* g = button->targetGraphic();
  ASSERT_EQ(g, button->GetComponent<Image>()) << "the graphic on its object by default";
  int finger = input.Press(InputDriver::ScreenCenter("Canvas/Ok"));
  // The colours are compared exactly, so a few frames are stepped first to let the tint arrive at
  // its final value.
  input.Step(3);
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
  EXPECT_EQ(g->canvasRenderer().GetColor(), button->colors().pressedColor);
  input.Release(finger);
  input.Step(3);
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Selected) << "a press selects it";

  // The group sits on the canvas, not on the button, so the disabled state has to come down from a
  // parent. The button was left selected by the press above, which is what lets the last check see
  // the selection being dropped.
  canvas->AddComponent<CanvasGroup>()->interactable(false);
  input.Step(3);
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
  EXPECT_EQ(g->canvasRenderer().GetColor(), button->colors().disabledColor);
  EXPECT_EQ(system->currentSelectedGameObject(), nullptr) << "a disabled control loses the selection";
}

TEST_F(ButtonTest, SpriteSwapShowsTheStateSprite) {
  auto* texture = Object::New<Texture2D>(4, 4);
  // The two sprites share a texture but are separate objects, and the checks compare pointers, so
  // each state must show exactly its own sprite.
  Sprite* pressed = Sprite::Create(texture, {0, 0, 4, 4});
  Sprite* disabled = Sprite::Create(texture, {0, 0, 2, 2});
  button->transition(SelectableTransition::SpriteSwap);
  SpriteState states;
  states.pressedSprite = pressed;
  states.disabledSprite = disabled;
  button->spriteState(states);
  Image* image = button->image();
  ASSERT_NE(image, nullptr);
  int finger = input.Press(InputDriver::ScreenCenter("Canvas/Ok"));
  input.Step();
  EXPECT_EQ(image->overrideSprite(), pressed);
  input.Release(finger);
  input.Step();
  EXPECT_EQ(image->overrideSprite(), nullptr) << "selected has no sprite of its own here";
  button->interactable(false);
  // No frame is stepped after interactable(false): the swap to the disabled sprite has to happen
  // within the call.
  EXPECT_EQ(image->overrideSprite(), disabled);
}

TEST_F(ButtonTest, SubmitOnTheSelectedButtonClicks) {
  system->SetSelectedGameObject(button->gameObject());
  input.PressKey(KeyCode::Return);
  EXPECT_EQ(clicks, 1);
}

class ToggleTest : public ControlsTest {
 protected:
  // The listener keeps the name pointer, not a copy of the text, so name must outlive the toggle;
  // string literals do. A null group makes a toggle that stands alone. The check mark is a child
  // image, separate from the toggle's own image that takes the touch.
  Toggle* MakeToggle(const char* name, float x, ToggleGroup* group) {
    GameObject* go = At(name, {x, 960}, {100, 100});
    go->AddComponent<Image>();
    GameObject* check = Rect("Check", go, {0, 0}, {60, 60});
    auto* t = go->AddComponent<Toggle>();
    t->graphic(check->AddComponent<Image>());
    t->group(group);
    t->onValueChanged.AddListener([this, name](bool on) { events.push_back(std::string(name) + (on ? "+" : "-")); });
    return t;
  }
  std::vector<std::string> events;
};

TEST_F(ToggleTest, GroupKeepsOneOnAndSwitchesOffOnlyWhenAllowed) {
  auto* group = canvas->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("A", 200, group);
  Toggle* b = MakeToggle("B", 540, group);
  Toggle* c = MakeToggle("C", 880, group);
  driver.Step();
  EXPECT_TRUE(a->isOn()) << "a group that may not be all off turns its first toggle on";
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{a});
  events.clear();

  input.Tap("Canvas/B");
  // The old toggle reports off before the new one reports on.
  EXPECT_EQ(events, (std::vector<std::string>{"A-", "B+"}));
  EXPECT_EQ(group->GetFirstActiveToggle(), b);

  events.clear();
  input.Tap("Canvas/B");
  EXPECT_TRUE(b->isOn()) << "the last toggle on stays on";
  // The tap changes nothing in the end, yet listeners still get a "B+", so a handler must cope
  // with being told of a value it already has.
  EXPECT_EQ(events, (std::vector<std::string>{"B+"}));

  group->allowSwitchOff(true);
  events.clear();
  input.Tap("Canvas/B");
  EXPECT_FALSE(b->isOn());
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(events, (std::vector<std::string>{"B-"}));

  input.Tap("Canvas/C");
  // Without the notification C goes off silently, which is possible here because switching off is
  // still allowed. A is then turned on before the permission is withdrawn, so SetAllTogglesOff
  // finds exactly one toggle to report.
  c->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(c->isOn());
  a->isOn(true);
  group->allowSwitchOff(false);
  events.clear();
  group->SetAllTogglesOff();
  EXPECT_FALSE(group->AnyTogglesOn()) << "even when switching off is not allowed";
  EXPECT_EQ(events, (std::vector<std::string>{"A-"}));

  EXPECT_THROW(group->NotifyToggleOn(nullptr), std::invalid_argument);
}

// Shown again, a screen turns a toggle on before the toggle's own enable hook has joined it to its group:
// it is a member already, every time the screen is shown.
TEST_F(ToggleTest, AToggleTurnedOnBeforeItsEnableHookIsInItsGroupEveryTimeItsScreenIsShown) {
  GameObject* screen = Stretch("Tips", canvas);
  // The screen is switched off before anything is put in it, so the opener's hook cannot run until
  // its tabs and chosen toggle are filled in.
  screen->SetActive(false);
  GameObject* tabs = Stretch("ContentTgls", screen);
  auto* group = tabs->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("A", 200, group);
  Toggle* b = MakeToggle("B", 540, group);
  // MakeToggle's objects are moved under the tabs here, which makes the path tapped below valid.
  for (Toggle* t : {a, b}) t->transform()->SetParent(tabs->transform(), false);
  auto* opener = screen->AddComponent<TabOpener>();
  opener->tabs = {Ref<Toggle>(a), Ref<Toggle>(b)};
  opener->chosen = b;
  for (int shown = 1; shown <= 3; ++shown) {
    SCOPED_TRACE(shown);
    log.Clear();
    screen->SetActive(true);
    driver.Step();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{b});
    // Each round ends with A on, so the next showing has to switch back to B instead of finding it
    // already chosen.
    input.Tap("Canvas/Tips/ContentTgls/A");
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{a}) << "the tabs still switch";
    screen->SetActive(false);
  }
}

TEST_F(ToggleTest, GraphicFadesWithTheValue) {
  Toggle* t = MakeToggle("T", 540, nullptr);
  driver.Step();
  Graphic* check = t->graphic();
  EXPECT_EQ(check->canvasRenderer().GetColor().a, 0.0f);
  input.Tap("Canvas/T");
  // The fade needs frames to reach full alpha. With the transition set to None below, the alpha is
  // 0 straight after the setter, with no step between.
  driver.Step(3);
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(check->canvasRenderer().GetColor().a, 1.0f);
  t->toggleTransition = Toggle::ToggleTransition::None;
  t->isOn(false);
  EXPECT_EQ(check->canvasRenderer().GetColor().a, 0.0f) << "no transition: at once";
}

}  // namespace
}  // namespace uicontrols_test
