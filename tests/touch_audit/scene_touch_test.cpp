// A real touch, reported to the input device and sampled by the frame, presses a control in every kind of
// scene the client enters, through that scene's own "EventSystem" root; a touch off the screen presses nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input_driver.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/image.h"
#include "frame/view/view_mgr.h"
#include "tests/touch_audit/client_screens.h"

namespace varel::testing {
namespace {

// Enters a scene through ClientScreens, finds or builds a button there, then taps it through the
// input driver and counts the clicks that reach the button's own listener. Scenes, screens and
// touches all advance on the one frame driver the fixture booted, so a press is seen only after a
// frame is stepped. A control must be looked up after its scene is entered, since each entry
// clears the last scene.
class SceneTouchTest : public ClientTest {
 protected:
  // A button of the test's own filling the canvas `parent` (or a canvas of its own when null).
  static engine::Button* ScreenButton(engine::GameObject* parent) {
    // Also taken when a caller's Root("Canvas") finds nothing, so such a scene still gets a
    // button, on a canvas with its own raycaster.
    if (!parent) {
      parent = engine::GameObject::Create("TestCanvas", true);
      parent->AddComponent<engine::Canvas>();
      parent->AddComponent<engine::GraphicRaycaster>();
    }
    auto* go = engine::GameObject::Create("TestButton", true);
    go->transform()->SetParent(parent->transform(), false);
    go->rectTransform()->anchorMin({0, 0});
    go->rectTransform()->anchorMax({1, 1});
    // With the anchors at the parent's corners, a zero sizeDelta makes the rectangle exactly the
    // parent's size, and it follows when the resolution changes.
    go->rectTransform()->sizeDelta({0, 0});
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    // One frame and a canvas update give the new button its layout before anything aims at its
    // centre.
    ClientScreens::Settle(1);
    return button;
  }

  // Looks only at the active scene's top-level objects and returns the first of that name; a
  // nested object is not found.
  static engine::GameObject* Root(const char* name) {
    for (engine::GameObject* root : engine::scenes::GetActiveScene()->GetRootGameObjects())
      if (root->name() == name) return root;
    return nullptr;
  }

  engine::InputDriver input{driver};
};

// The lookup is a function because the table is built before any of its scenes is entered.
struct SceneControl {
  SceneKind kind;
  // The control a player touches there; a scene that shows none gets a button of the test's own.
  std::function<engine::Button*()> control;
};

TEST_F(SceneTouchTest, EveryKindOfSceneDispatchesThroughOneEventSystemRoot) {
  for (SceneKind kind : {SceneKind::GameStart, SceneKind::Splash, SceneKind::Login, SceneKind::MainStage,
                         SceneKind::Story, SceneKind::Battle}) {
    ClientScreens::Enter(kind);
    engine::EventSystem* current = engine::EventSystem::current();
    ASSERT_NE(current, nullptr) << SceneName(kind);
    EXPECT_EQ(current->gameObject(), Root("EventSystem")) << SceneName(kind) << ": the scene's own root";
    EXPECT_NE(current->GetComponent<engine::PointerInputModule>(), nullptr) << SceneName(kind);
    // A second event system left by the scene entered before would make this 2.
    EXPECT_EQ(engine::FindObjectsOfType<engine::EventSystem>().size(), 1u) << SceneName(kind);
  }
}

TEST_F(SceneTouchTest, ATouchAtAControlsCentrePressesItInEveryKindOfScene) {
  const std::vector<SceneControl> cases = {
      {SceneKind::GameStart, [] { return ScreenButton(nullptr); }},
      {SceneKind::Splash, [] { return ScreenButton(Root("Canvas")); }},
      {SceneKind::Login,
       [] {
         // Without its servers the login screen raises a notice over itself: its button is the first tap.
         engine::Button* button = nullptr;
         // The notice may take some frames to appear; if the wait runs out, button stays null and
         // the caller's assertion names the scene.
         ClientScreens::Frames().StepUntil([&] {
           engine::GameObject* popup = game::ViewMgr::GetView("PopupView");
           engine::Transform* notice = popup ? popup->transform()->Find("Canvas/SmallTips/Holder") : nullptr;
           // There is no break, so the last active name wins: with BtnMiddle and BtnLeft both
           // showing, BtnLeft is the one tapped.
           for (const char* name : {"BtnMiddle", "BtnRight", "BtnLeft"})
             if (engine::Transform* b = notice ? notice->Find(name) : nullptr; b && b->gameObject()->activeInHierarchy())
               button = b->gameObject()->GetComponent<engine::Button>();
           return button != nullptr;
         }, 100);
         ClientScreens::Settle();
         return button;
       }},
      {SceneKind::MainStage,
       [] {
         engine::GameObject* home = ClientScreens::Show("MainView");
         engine::Transform* date = home ? home->transform()->Find("Canvas/Panel/UI/bottomLeftBtns/date") : nullptr;
         return date ? date->gameObject()->GetComponent<engine::Button>() : nullptr;
       }},
      {SceneKind::Story,
       [] {
         engine::GameObject* window = ClientScreens::ShowStoryWindow();
         engine::Transform* autoPlay = window ? window->transform()->Find("SceneWindow/OperatorButton/Auto") : nullptr;
         return autoPlay ? autoPlay->gameObject()->GetComponent<engine::Button>() : nullptr;
       }},
      {SceneKind::Battle,
       [] {
         // The back key: the pause takes taps only once a wave is under way.
         engine::Transform* back = ClientScreens::Battle() ? ClientScreens::Battle()->transform()->Find("BackSpace") : nullptr;
         return back ? back->gameObject()->GetComponent<engine::Button>() : nullptr;
       }},
  };
  for (const SceneControl& c : cases) {
    ClientScreens::Enter(c.kind);
    engine::Button* button = c.control();
    ASSERT_NE(button, nullptr) << SceneName(c.kind);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Taken before the tap, because the click may close or cover the control and the reason would
    // then describe another screen.
    const engine::TouchCheck check = engine::CheckTouch(button->gameObject());
    input.Tap(button->gameObject());
    EXPECT_EQ(clicks, 1) << SceneName(c.kind) << ": " << engine::HierarchyPath(button->gameObject()) << ": "
                         << (check.reached ? "reached, not pressed" : check.reason);
  }
}

TEST_F(SceneTouchTest, ATouchOffTheScreenPressesNothing) {
  ClientScreens::Enter(SceneKind::MainStage);
  engine::Button* button = ScreenButton(game::ViewMgr::vTopHolder->gameObject());
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  for (Quality quality : {Quality::High, Quality::Low}) {
    ClientScreens::SetQuality(quality);
    const float w = quality == Quality::High ? 1080 : 450, h = quality == Quality::High ? 1920 : 800;
    // One point beyond each edge, at the middle of that edge's length: at 450 x 800 these are
    // (-10, 400), (225, -525), (460, 400) and (225, 810).
    for (engine::Vector2 point : {engine::Vector2{-10, h / 2}, engine::Vector2{w / 2, -525}, engine::Vector2{w + 10, h / 2},
                                  engine::Vector2{w / 2, h + 10}}) {
      const int finger = input.Press(point);
      // The event system must sample the press before it is asked about this finger, and the
      // question must come while the finger is still down.
      input.Step();
      ASSERT_NE(engine::EventSystem::current(), nullptr);
      EXPECT_FALSE(engine::EventSystem::current()->IsPointerOverGameObject(finger))
          << QualityName(quality) << " at " << point.x << "," << point.y;
      input.Release(finger);
      // Lets the release be handled before the next point is pressed, so a click it caused would
      // be counted.
      input.Step();
    }
    // A tap on the button at each resolution shows that it does respond, so the silence of the
    // outside touches means something.
    input.Tap(button->gameObject());
  }
  // One click at each of the two resolutions; a press from any of the eight outside touches would
  // raise the count above 2.
  EXPECT_EQ(clicks, 2) << "only the touches on the screen press the button that fills it";
}

}  // namespace
}  // namespace varel::testing
