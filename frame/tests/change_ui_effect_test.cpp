// The screen wipe of scene "Story": its screen, its sweep, and the screens opened and closed behind it.
#include "frame/view/change_ui_effect_manager.h"

#include "core/timer_manager.h"
#include "engine/loop/time.h"
#include "engine/render/material.h"
#include "engine/scene/scene_registry.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "frame/scene/scene_transition.h"
#include "frame/tests/transition_support.h"
#include "frame/tests/view_support.h"
#include "frame/view/change_ui_effect_view.h"
#include "ui/widgets/ui_image_alpha_effect.h"

namespace varel::testing {
namespace {

using game::ChangeUIEffectManager;
using game::ChangeUIEffectView;
using game::ViewMgr;
using Strings = std::vector<std::string>;

// Scenes "Story" and "MainStage", each with a UI root like the fixture's; the wipe screen from the
// client's own template.
class WipeTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    engine::InstallSceneSource({[](std::string_view name) { return name == "Story" || name == "MainStage"; },
                                [this](std::string_view, engine::Scene&) {
                                  if (withRoot) BuildRoot();
                                }});
    manager = ChangeUIEffectManager::Create(true);
  }
  void TearDown() override {
    ViewTest::TearDown();
    engine::templates::InstallSceneFiles();
  }

  void Load(const char* scene) {
    // The template serves one instantiation from the cache.
    ViewMgr::Add2Prefabs(engine::templates::LoadFile(
        std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Prefabs/UI/MVCUI/ChangeUIEffectView.prefab", nullptr));
    engine::scenes::LoadScene(scene);
    driver.Step();
  }
  ChangeUIEffectView* LoadStory() {
    Load("Story");
    opened.clear();
    closed.clear();
    return manager->view.get();
  }

  // Frames until `done` holds (at most 100).
  int FramesUntil(const std::function<bool()>& done) {
    int frames = 0;
    while (!done() && frames < 100) {
      driver.Step();
      ++frames;
    }
    return frames;
  }
  static game::UIImageAlphaEffect* Sweep(ChangeUIEffectView* wipe) {
    return static_cast<game::UIImageAlphaEffect*>(wipe->jumpSystemEffectUp.get());
  }
  static float Edge(ChangeUIEffectView* wipe) { return Sweep(wipe)->material()->GetFloat("_AlphaBY"); }
  // The share of the way the sweep's last written edge stands at: its curve at 0.96, the last time read
  // below the end at 0.06 a frame.
  static float LastWritten(ChangeUIEffectView* wipe) { return Sweep(wipe)->curve.Evaluate(0.96f); }
  static bool Covering(ChangeUIEffectView* wipe) { return wipe->jumpSystemEffectRoot->activeSelf(); }
  static int Place(engine::Component* c) { return c->transform()->GetSiblingIndex(); }
  int Last() const { return mid->childCount() - 1; }

  bool withRoot = true;
  engine::Ref<ChangeUIEffectManager> manager;
};

TEST_F(WipeTest, LoadingStoryOpensTheWipeScreenBehindItsSiblings) {
  Load("MainStage");
  EXPECT_FALSE(manager->view);

  ChangeUIEffectView* wipe = LoadStory();
  ASSERT_NE(wipe, nullptr);
  EXPECT_EQ(wipe->transform()->parent(), mid);
  EXPECT_EQ(wipe->gameObject()->name(), "ChangeUIEffectView");
  EXPECT_NE(wipe->Model(), nullptr);
  ASSERT_TRUE(wipe->CanRun());
  EXPECT_TRUE(wipe->jumpSystemEffectBottom);
  EXPECT_FALSE(Covering(wipe));
  EXPECT_EQ(Sweep(wipe)->rate, 1.0f);

  // Gone with the scene; the next Story load opens a new one.
  Load("MainStage");
  EXPECT_FALSE(manager->view);
  EXPECT_NE(LoadStory(), nullptr);

  // Not without a UI root, nor while the manager is disabled.
  withRoot = false;
  ViewMgr::AllClear();
  EXPECT_EQ(LoadStory(), nullptr);
  withRoot = true;
  manager->enabled(false);
  EXPECT_EQ(LoadStory(), nullptr);
  manager->enabled(true);
  EXPECT_NE(LoadStory(), nullptr);
}

TEST_F(WipeTest, ClosingCoversInFrontAndOpeningUncoversBehind) {
  ChangeUIEffectView* wipe = LoadStory();
  ASSERT_NE(wipe, nullptr);
  ASSERT_NE(Show("ProbeView"), nullptr);  // a sibling shown after the wipe
  ASSERT_EQ(Place(wipe), 0);

  Strings calls;
  manager->StartEffect(true, game::CallBack<>([&] { calls.push_back("covered"); }));
  EXPECT_EQ(Place(wipe), Last());
  EXPECT_TRUE(Covering(wipe));
  EXPECT_TRUE(calls.empty());
  // The sweep writes its edge from its first frame on, and ends on the frame after the last one written
  // (curve time 0.96 at 0.06 a frame).
  const float last = LastWritten(wipe);
  EXPECT_EQ(FramesUntil([&] { return !calls.empty(); }), 18);
  EXPECT_NEAR(Edge(wipe), 0.7f - 0.8f * last, 1e-4f);
  // Covered: stays in front and shown.
  driver.Step(3);
  EXPECT_EQ(Place(wipe), Last());
  EXPECT_TRUE(Covering(wipe));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);  // the second round opens a wipe that is already open
    calls.clear();
    manager->StartEffect(false, game::CallBack<>([&] { calls.push_back("uncovered"); }));
    EXPECT_EQ(Place(wipe), Last());
    EXPECT_TRUE(Covering(wipe));
    EXPECT_EQ(FramesUntil([&] { return !calls.empty(); }), 18);
    EXPECT_NEAR(Edge(wipe), 1.6f * last, 1e-4f);
    EXPECT_EQ(Place(wipe), 0);
    EXPECT_FALSE(Covering(wipe));
  }
  EXPECT_EQ(calls, Strings{"uncovered"});
}

TEST_F(WipeTest, ANewWipeReplacesTheRunningOneAndDropsItsCallback) {
  ChangeUIEffectView* wipe = LoadStory();
  ASSERT_NE(wipe, nullptr);
  Strings calls;
  manager->StartEffect(true, game::CallBack<>([&] { calls.push_back("first"); }));
  driver.Step(5);
  manager->StartEffect(true, 2.0f, game::CallBack<>([&] { calls.push_back("second"); }));
  driver.Step();
  EXPECT_NEAR(Edge(wipe), 0.7f, 1e-5f) << "restarted from the start value";
  EXPECT_EQ(1 + FramesUntil([&] { return !calls.empty(); }), 10) << "at twice the speed";
  driver.Step(20);
  EXPECT_EQ(calls, Strings{"second"});

  // A rate that would never end the sweep is refused before anything moves.
  manager->StartEffect(false, {});
  FramesUntil([&] { return !Covering(wipe); });
  for (float bad : {0.0f, -1.0f}) EXPECT_THROW(manager->StartEffect(true, bad, {}), std::invalid_argument);
  EXPECT_FALSE(Covering(wipe));
  EXPECT_EQ(Place(wipe), 0);
}

TEST_F(WipeTest, WithoutAWipeToMoveTheRequestCompletesAtOnce) {
  int calls = 0;
  game::CallBack<> count([&] { ++calls; });
  // Outside "Story".
  manager->StartEffect(true, count);
  EXPECT_EQ(calls, 1);

  // The wipe screen hidden (closed with every other screen): it would get no frames.
  ChangeUIEffectView* wipe = LoadStory();
  ASSERT_NE(wipe, nullptr);
  ViewMgr::CloseAll(false);
  ASSERT_FALSE(wipe->gameObject()->activeSelf());
  manager->StartEffect(true, count);
  manager->StartEffect(false, count);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(Covering(wipe));
}

TEST_F(WipeTest, AScreenOpenedWithEffectClosesBehindTheWipeToo) {
  ChangeUIEffectView* wipe = LoadStory();
  ASSERT_NE(wipe, nullptr);
  game::BaseView* got = nullptr;
  int gotCalls = 0;
  EXPECT_EQ(ViewMgr::ShowViewWithEffect<ProbeView>(true, {}, nullptr, false, {},
                                                   game::CallBack<game::BaseView*>([&](game::BaseView* v) {
                                                     ++gotCalls;
                                                     got = v;
                                                   })),
            nullptr)
      << "the screen is shown only once the wipe has covered";
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(FramesUntil([&] { return gotCalls > 0; }), 18);
  auto* view = dynamic_cast<ProbeView*>(got);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(opened, Strings{"ProbeView"});
  EXPECT_TRUE(view->isCloseEffect);
  // Revealing, in front of the new screen.
  EXPECT_EQ(Place(wipe), Last());
  driver.Step();
  EXPECT_NEAR(Edge(wipe), 0.0f, 1e-6f);
  FramesUntil([&] { return !Covering(wipe); });
  EXPECT_EQ(Place(wipe), 0);
  EXPECT_NEAR(Edge(wipe), 1.6f * LastWritten(wipe), 1e-4f);

  Strings handled;
  game::CallBack<engine::GameObject*> handler([&](engine::GameObject* go) { handled.push_back(go->name()); });
  view->allCloseHandler += handler;
  view->Close();
  EXPECT_FALSE(view->isCloseEffect);
  EXPECT_TRUE(view->gameObject()->activeSelf()) << "closed only once covered";
  EXPECT_TRUE(Covering(wipe));
  EXPECT_EQ(FramesUntil([&] { return !view->gameObject()->activeSelf(); }), 18);
  EXPECT_EQ(closed, Strings{"ProbeView"});
  EXPECT_EQ(handled, Strings{"ProbeView"});
  driver.Step();
  EXPECT_NEAR(Edge(wipe), 0.0f, 1e-6f) << "and then uncovered";
  EXPECT_EQ(1 + FramesUntil([&] { return !Covering(wipe); }), 18);
  EXPECT_EQ(Place(wipe), 0);

  // The flag went with that close: the next one does not wait for the wipe.
  ASSERT_EQ(ViewMgr::ShowView<ProbeView>(), view);
  view->Close();
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_FALSE(Covering(wipe));
}

TEST_F(WipeTest, AScreenDestroyedWhileTheWipeCoversIsSkippedAndTheWipeStillReveals) {
  ChangeUIEffectView* wipe = LoadStory();
  ASSERT_NE(wipe, nullptr);
  ProbeView* view = Show("ProbeView");
  ASSERT_NE(view, nullptr);
  int handled = 0;
  game::CallBack<engine::GameObject*> handler([&](engine::GameObject*) { ++handled; });
  view->allCloseHandler += handler;
  view->isCloseEffect = true;
  view->Close();
  driver.Step(3);
  view->Close(true);  // at once, without the wipe
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(ViewMgr::GetView("ProbeView"), nullptr);
  FramesUntil([&] { return !Covering(wipe); });
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(closed, Strings{"ProbeView"});
  EXPECT_EQ(Place(wipe), 0);
  EXPECT_NEAR(Edge(wipe), 1.6f * LastWritten(wipe), 1e-4f);
}

// With a loading pause the screen comes up under the transition overlay; the wipe reveals after it.
class WipeWithOverlayTest : public WipeTest {
 protected:
  void SetUp() override {
    WipeTest::SetUp();
    engine::DontDestroyOnLoad(game::TimerManager::Create(false)->gameObject());
    overlay = MakeTransitionOverlay(false);
    engine::DontDestroyOnLoad(overlay->gameObject());
  }
  engine::Ref<game::SceneTransition> overlay;
};

TEST_F(WipeWithOverlayTest, ShowViewWithEffectAndLoadingGoesThroughTheOverlay) {
  ChangeUIEffectView* wipe = LoadStory();
  ASSERT_NE(wipe, nullptr);
  Strings steps;
  game::BaseView* got = nullptr;
  ViewMgr::ShowViewWithEffect<ProbeView>(true, {}, nullptr, true, {},
                                         game::CallBack<game::BaseView*>([&](game::BaseView* v) {
                                           got = v;
                                           steps.push_back("got");
                                           // The overlay has uncovered, the wipe not yet.
                                           EXPECT_FALSE(overlay->MaskGo->activeSelf());
                                           EXPECT_NEAR(Edge(wipe), 0.7f - 0.8f * LastWritten(wipe), 1e-4f);
                                         }));
  game::Messenger::AddEventListener("VIEW_OPEN", game::CallBack<engine::GameObject*>([&](engine::GameObject* go) {
    if (go->name() == "ProbeView") {
      steps.push_back("shown");
      EXPECT_EQ(engine::Time::timeScale(), 0) << "under the overlay";
    }
  }));

  FramesUntil([&] { return overlay->MaskGo->activeSelf(); });
  EXPECT_TRUE(steps.empty()) << "the overlay comes once the wipe has covered";
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(overlay->viewName, "ProbeView");

  FramesUntil([&] { return got != nullptr; });
  EXPECT_EQ(steps, (Strings{"shown", "got"}));
  auto* view = dynamic_cast<ProbeView*>(got);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isCloseEffect);
  EXPECT_TRUE(view->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Covering(wipe));
  EXPECT_EQ(FramesUntil([&] { return !Covering(wipe); }), 18);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Place(wipe), 0);

  // A screen with no template: the overlay still uncovers, the callback gets null and the wipe reveals.
  got = wipe;
  ViewMgr::ShowViewWithEffect<game::View>(true, {}, nullptr, true, {},
                                          game::CallBack<game::BaseView*>([&](game::BaseView* v) { got = v; }));
  FramesUntil([&] { return got == nullptr; });
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(FramesUntil([&] { return !Covering(wipe); }), 18);
}

}  // namespace
}  // namespace varel::testing
