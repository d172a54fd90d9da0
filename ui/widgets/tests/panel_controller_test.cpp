/*
 * Checks showing and hiding of panels, the collapse buttons and the relay of a stopped particle
 * system. A panel's state is read from its canvas group, since a hidden panel may well remain an
 * active object, and pop-up effects are checked once at their start and again after some frames.
 * The relay test listens on the global messenger and replaces the lookup that finds an effect's
 * fighter, so it needs no battle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/anim/particle_system.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/ps_helper.h"
#include "ui/widgets/widgets_joins.h"

namespace varel::game {
namespace {

class PanelControllerTest : public varel::testing::GameTest {
 protected:
  engine::GameObject* Panel(const char* name) {
    auto* go = engine::GameObject::Create(name, true);
    go->AddComponent<engine::CanvasGroup>();
    return go;
  }
  // Asks for all three settings together. Hidden is not its opposite: a panel that is transparent
  // but still takes touches satisfies neither.
  static bool Visible(engine::GameObject* go) {
    auto* g = go->GetComponent<engine::CanvasGroup>();
    return g->alpha() == 1 && g->interactable() && g->blocksRaycasts();
  }
  static bool Hidden(engine::GameObject* go) {
    auto* g = go->GetComponent<engine::CanvasGroup>();
    return g->alpha() == 0 && !g->interactable() && !g->blocksRaycasts();
  }
  // The turn about z in degrees; compared with a tolerance because it is converted back from a
  // rotation.
  static float ArrowZ(engine::Transform* t) { return t->localRotation().eulerAngles().z; }
};

TEST_F(PanelControllerTest, HidingLeavesThePanelActiveUnlessItSwitchesTheObject) {
  engine::GameObject* plain = Panel("Plain");
  auto* controller = plain->AddComponent<PanelController>();
  controller->HidePanel();
  EXPECT_TRUE(Hidden(plain));
  EXPECT_TRUE(plain->activeSelf());
  controller->ShowPanelWithPopUpEffect();  // no background, no window: shown without the effect
  EXPECT_TRUE(Visible(plain));

  engine::GameObject* switching = Panel("Switching");
  auto* withActive = switching->AddComponent<PanelControlWithActive>();
  withActive->HidePanel();
  EXPECT_TRUE(Hidden(switching));
  EXPECT_FALSE(switching->activeSelf());
  withActive->ShowPanel();
  EXPECT_TRUE(switching->activeSelf());
  EXPECT_TRUE(Visible(switching));

  // With both parts the background fades in and the window grows from nothing.
  auto* bg = Panel("Bg");
  auto* window = engine::GameObject::Create("Window", true);
  withActive->PanelBlackBg = bg->GetComponent<engine::CanvasGroup>();
  withActive->PanelWindow = window->rectTransform();
  withActive->ShowPanelWithPopUpEffect();
  // Read before any frame has run: the effect must set its starting values at once, or the panel
  // would flash at full size first.
  EXPECT_EQ(bg->GetComponent<engine::CanvasGroup>()->alpha(), 0);
  EXPECT_EQ(window->transform()->localScale(), (engine::Vector3{0, 0, 0}));
  driver.Step(10);
  EXPECT_EQ(bg->GetComponent<engine::CanvasGroup>()->alpha(), 1);
  EXPECT_EQ(window->transform()->localScale(), (engine::Vector3{1, 1, 1}));
}

TEST_F(PanelControllerTest, CollapseButtonsAlternateAndTurnTheArrow) {
  auto* go = engine::GameObject::Create("Hide", true);
  auto* hide = go->AddComponent<HideUI>();
  engine::GameObject* a = Panel("A");
  engine::GameObject* b = Panel("B");
  // One press has to switch every panel in the list, so two are used.
  hide->TargetList = {a, b};
  hide->NeedToRotateImage = true;
  hide->Arrow = engine::GameObject::Create("Arrow", true)->rectTransform();
  hide->OnHideBtnClicked();
  EXPECT_TRUE(Hidden(a) && Hidden(b));
  EXPECT_NEAR(ArrowZ(hide->Arrow.get()), 180, 1e-3);
  hide->OnHideBtnClicked();
  EXPECT_TRUE(Visible(a) && Visible(b));
  EXPECT_NEAR(ArrowZ(hide->Arrow.get()), 0, 1e-3);

  auto* bottomGo = engine::GameObject::Create("Bottom", true);
  // Inactive while its fields are filled in, because enabling the button already uses them.
  bottomGo->SetActive(false);
  auto* bottom = bottomGo->AddComponent<BottomHideBtn>();
  bottom->_util = engine::GameObject::Create("Util", true);
  bottom->_skillDesc = engine::GameObject::Create("Desc", true);
  bottom->Arrow = engine::GameObject::Create("Arrow", true)->rectTransform();
  // Switched off beforehand, so that finding it on later proves that enabling the button showed
  // it.
  bottom->_util->SetActive(false);
  bottomGo->SetActive(true);
  EXPECT_TRUE(bottom->_util->activeSelf()) << "shown on every enable";
  EXPECT_NEAR(ArrowZ(bottom->Arrow.get()), 180, 1e-3);
  bottom->OnHideBtnClicked();
  EXPECT_FALSE(bottom->_util->activeSelf()) << "the first press hides";
  EXPECT_FALSE(bottom->_skillDesc->activeSelf());
  bottom->OnHideBtnClicked();
  EXPECT_TRUE(bottom->_util->activeSelf());
  // Leaves the parts hidden before the button is disabled and enabled, so the checks below show
  // that enabling resets both the state and the parts.
  bottom->OnHideBtnClicked();
  bottomGo->SetActive(false);
  bottomGo->SetActive(true);
  EXPECT_TRUE(bottom->curBtnState);
  EXPECT_TRUE(bottom->_util->activeSelf());
}

// A sing effect's particles end: the skill waiting on it hears of it once, with the effect's fighter and the
// system; a system with no battle effect above it raises nothing.
TEST_F(PanelControllerTest, AStoppedParticleSystemIsRelayedWithItsEffectsFighter) {
  std::vector<engine::ParticleSystem*> heard;
  const CallBack<engine::Ref<Role>, engine::ParticleSystem*> listener(
      [&](engine::Ref<Role> role, engine::ParticleSystem* system) {
        EXPECT_FALSE(role.assigned()) << "the stand-in effect has no fighter";
        heard.push_back(system);
      });
  // The listener writes to a local vector, so it has to be removed before the test ends.
  Messenger::AddEventListener(Notif::PS_ACTION_STOP, listener);
  auto sing = [](engine::GameObject* parent) {
    auto* go = engine::GameObject::Create("Sing", true);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    auto* system = go->AddComponent<engine::ParticleSystem>();
    system->loop(false);
    // Short, without looping or emission, so the system ends by itself within the ten frames
    // stepped below.
    system->duration(0.05f);
    system->rateOverTime(0);
    // The callback stop action is what lets a component on the same object hear that the system
    // has ended.
    system->stopAction(engine::ParticleStopAction::Callback);
    go->AddComponent<PSHelper>();
    system->Play();
    return system;
  };
  // The battle presentation's lookup, stood in for by a name: an object called "Effect" is an effect.
  const varel::testing::ReplaceJoin effectRoleOf(
      WidgetsJoins::Get().effectRoleOf, [](engine::GameObject& go) -> std::optional<engine::Ref<Role>> {
        // Starts at the object itself and climbs through its parents, so an effect is found at any
        // height above the particles.
        for (engine::Transform* t = go.transform(); t; t = t->parent())
          if (t->gameObject()->name() == "Effect") return engine::Ref<Role>();
        // No value means no effect above, so nothing is raised. An empty reference, as returned
        // above, means an effect without a fighter, and that is still relayed.
        return std::nullopt;
      });
  auto* effectGo = engine::GameObject::Create("Effect", true);
  engine::ParticleSystem* below = sing(effectGo);
  sing(nullptr);
  driver.Step(10);
  // Exact equality covers both rules: the system under the effect is heard once, and the one
  // without a parent not at all.
  EXPECT_EQ(heard, std::vector<engine::ParticleSystem*>{below});
  Messenger::RemoveEventListener(Notif::PS_ACTION_STOP, listener);
}

}  // namespace
}  // namespace varel::game
