/*
 * Runs scene changes frame by frame on a hand-stepped loop and checks what the overlay leaves
 * behind. A change takes a key made of origin and destination, covers the screen and stops time;
 * the load then fills the bar, the callback gets the new scene, and uncovering gives back key and
 * time. The tests share that state through the overlay's recordMap and key, the static scene name
 * and the engine's time scale. Several tests start a second change at different moments of the
 * first, since the moment decides whether it is refused, takes over or waits. The last ones cover
 * the bar's arithmetic and reading the scene name across threads.
 */
#include "frame/scene/scene_transition.h"

#include <atomic>
#include <thread>

#include "account/account_data_service.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/timer_manager.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/scene/scene_registry.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "frame/tests/transition_support.h"
#include "game/battle/battle_mgr.h"
#include "net/net_joins.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/click_traill.h"

namespace varel::game {
namespace {

// Scenes "Login", "MainStage" and "Story", each with one root named after the scene; an overlay built
// like its template (mask, picture with its own fade group, bar) kept across loads.
class SceneTransitionTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The first function says which scenes exist, the second fills a scene as it loads. Counting
    // in the second means loads shows real loads, not requests.
    engine::InstallSceneSource({[](std::string_view name) {
                                  return name == "Login" || name == "MainStage" || name == "Story";
                                },
                                [this](std::string_view name, engine::Scene&) {
                                  ++loads[std::string(name)];
                                  engine::GameObject::Create("root" + std::string(name));
                                }});
    // Both managers must outlive the single-mode loads below, which destroy the objects of the
    // scene they replace.
    engine::DontDestroyOnLoad(ResourceManager::Create(false)->gameObject());
    engine::DontDestroyOnLoad(TimerManager::Create(false)->gameObject());

    overlay = varel::testing::MakeTransitionOverlay(true);

    // Keeps the destination alone. A refused change must add nothing here, which is how the tests
    // see that it was not announced.
    Messenger::AddEventListener(Notif::SWITCH_SCENE, CallBack<std::string, std::string>(
                                                         [this](std::string, std::string to) { switches.push_back(to); }));
    // Loading directly goes round the overlay, so the recorded scene name has to be set by hand to
    // match. The load count is then cleared so that a test's numbers start from zero.
    engine::scenes::LoadScene("Login");
    driver.Step();
    SceneTransition::sceneName("Login");
    loads.clear();
  }
  void TearDown() override {
    GameTest::TearDown();
    // The scene source installed in SetUp captures this fixture, so it must not stay in use once
    // the fixture is gone.
    engine::templates::InstallSceneFiles();
  }

  float Scale() { return engine::Time::timeScale(); }
  float Bar() { return overlay->loadingBar->fillAmount(); }

  engine::Ref<SceneTransition> overlay;
  std::map<std::string, int> loads;
  std::vector<std::string> switches;
};

// Follows one change from request to end. What must hold at once is checked before the first step:
// cover up, change announced, key taken, time stopped.
TEST_F(SceneTransitionTest, SceneChangeFreezesTimeUntilTheFrameAfterUncovering) {
  int calls = 0;
  int calledAt = -1;
  std::string calledScene;
  float barAtCall = -1;
  ASSERT_TRUE(overlay->ToScene("MainStage", engine::LoadSceneMode::Single, 7,
                               SceneTransition::SceneCallBack([&](engine::Scene* scene, std::any record) {
                                 ++calls;
                                 // The frame of the hand-over is the base for the timing check
                                 // below: handed over in frame 10, time must run again in frame
                                 // 14.
                                 calledAt = engine::Time::frameCount();
                                 calledScene = scene ? scene->name() : "";
                                 barAtCall = Bar();
                                 // The caller's 7 travels inside a shared ToSceneData. A record of
                                 // another type would make the cast throw.
                                 auto data = std::any_cast<std::shared_ptr<ToSceneData>>(record);
                                 EXPECT_EQ(std::any_cast<int>(data->data), 7);
                               })));
  EXPECT_TRUE(overlay->MaskGo->activeSelf());
  EXPECT_EQ(switches, std::vector<std::string>{"MainStage"});
  EXPECT_EQ(overlay->key, "Login_MainStage");
  EXPECT_EQ(Scale(), 0);

  float maxBar = 0;
  int restoredAt = -1;
  // Stops at the first frame in which time runs again; the limit of 30 keeps a change that never
  // ends from hanging the test.
  for (int i = 0; i < 30 && restoredAt < 0; ++i) {
    driver.Step();
    // Sampled before the hand-over alone, because the bar goes back to 0 afterwards. The value at
    // the hand-over itself is caught in the callback.
    if (calledAt < 0) maxBar = std::max(maxBar, Bar());
    if (Scale() != 0) restoredAt = engine::Time::frameCount();
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledScene, "MainStage");
  EXPECT_EQ(loads["MainStage"], 1);
  EXPECT_FLOAT_EQ(barAtCall, 1.0f);
  EXPECT_LE(maxBar, 1.0f);
  EXPECT_GT(maxBar, 0.0f);
  // Uncovering starts on the third frame after completion and takes one frame; time returns the frame after.
  EXPECT_EQ(restoredAt, calledAt + 4);
  EXPECT_EQ(Scale(), 1);
  EXPECT_FALSE(overlay->MaskGo->activeSelf());
  EXPECT_FALSE(overlay->canvas->blocksRaycasts());
  EXPECT_EQ(Bar(), 0);
  EXPECT_TRUE(overlay->recordMap.empty());
  EXPECT_EQ(overlay->key, "");
  EXPECT_EQ(SceneTransition::sceneName(), "MainStage");
  EXPECT_EQ(engine::GameObject::Find("rootLogin"), nullptr);
}

TEST_F(SceneTransitionTest, EnteringTheHomeSceneResetsTheTrailAndPreloadsTheBattle) {
  engine::device::SetFacts(engine::DeviceFacts{});  // 1080 x 1920
  auto trail = ClickTraill::Create(true);
  // Any value other than the expected 1 would do; it shows that entering the scene really wrote
  // the field.
  trail->CanvasPositionFix = 5;
  auto battle = BattleMgr::Create(true);
  ASSERT_TRUE(overlay->ToScene("MainStage", engine::LoadSceneMode::Single, {}, {}));
  // The preload starts some frames after the request, so the loop waits for it and stops while it
  // is fresh.
  for (int i = 0; i < 10 && !battle->battleSceneRequest; ++i) driver.Step();
  ASSERT_NE(battle->battleSceneRequest, nullptr);
  auto request = battle->battleSceneRequest;
  // Asked again with the first request still held, it must keep that request and not start
  // another.
  battle->LoadBattleScenePrefab();
  EXPECT_EQ(battle->battleSceneRequest, request) << "one load at a time";
  driver.Step(10);
  EXPECT_FLOAT_EQ(trail->CanvasPositionFix, 1.0f);  // 1920 / 1920
}

TEST_F(SceneTransitionTest, LoadingPicturesFollowTheirLimits) {
  AccountDataService::Create();
  AccountDataService::gi()->getAccountData().maxNormal = 5;
  // A limit reads as two numbers joined by an underscore, and true means the picture is left out.
  // With maxNormal at 5, "1_5" is met and "1_6" is not. "2_9" passes although 9 is above 5, so the
  // first number decides how the second is used. A missing or non-numeric second part excludes the
  // picture, while a third part does no harm.
  struct Case {
    const char* limit;
    bool excluded;
  } cases[] = {{"", false},     {"2_9", false},  {"1_5", false}, {"1_6", true},
               {"1", true},     {"1_x", true},   {"4_1", true},  {"1_5_7", false}};
  for (const auto& c : cases) EXPECT_EQ(overlay->CheckUnload(c.limit), c.excluded) << '"' << c.limit << '"';
}

// A second request while a change runs, for the same scene or another, is refused whole and leaves no key
// behind: once the first has ended, the refused one runs.
TEST_F(SceneTransitionTest, SecondIdenticalTransitionIsRefusedWithoutSideEffects) {
  for (const char* second : {"MainStage", "Story"}) {
    SCOPED_TRACE(second);
    // Puts the second round back on the same origin. The recorded name still says MainStage then,
    // yet the key below begins with Login, so a key's first half follows the active scene and not
    // the recorded name.
    engine::scenes::LoadScene("Login");
    driver.Step();
    loads.clear();
    switches.clear();
    int firstCalls = 0, secondCalls = 0;
    ASSERT_TRUE(
        overlay->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                         SceneTransition::SceneCallBack([&](engine::Scene*, std::any) { ++firstCalls; })));
    overlay->MaskGo->SetActive(false);  // shows whether the refused call touches it
    // Dropping the earlier lines ties the error found below to the refused call.
    log.Clear();
    EXPECT_FALSE(
        overlay->ToScene(second, engine::LoadSceneMode::Single, {},
                         SceneTransition::SceneCallBack([&](engine::Scene*, std::any) { ++secondCalls; })));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("Login_") + second + " 已经正在转场中..."));
    EXPECT_FALSE(overlay->MaskGo->activeSelf());
    EXPECT_EQ(switches.size(), 1u);
    EXPECT_EQ(overlay->key, "Login_MainStage");
    // The refused key must not stay in the map, as a leftover would block that same change later
    // on.
    EXPECT_EQ(overlay->recordMap, (std::map<std::string, bool>{{"Login_MainStage", true}}));
    EXPECT_EQ(SceneTransition::sceneName(), "MainStage");
    // A key naming the overlay's own scene is refused too.
    EXPECT_FALSE(overlay->ToScene("Transition", engine::LoadSceneMode::Single, {}, {}));
    EXPECT_EQ(switches.size(), 1u);
    driver.Step(20);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(loads["MainStage"], 1);
    EXPECT_EQ(loads.count("Story"), 0u);
    EXPECT_TRUE(overlay->recordMap.empty());

    // Completed, nothing of either is left: going on from MainStage to the refused scene and back works.
    ASSERT_TRUE(overlay->ToScene(second, engine::LoadSceneMode::Single, {}, {}));
    driver.Step(20);
    // Loads are counted from the start of the round: MainStage was loaded once by the first
    // change, so going there again makes 2, while Story is loaded for the first time.
    EXPECT_EQ(loads[second], std::string(second) == "MainStage" ? 2 : 1);
    ASSERT_TRUE(overlay->ToScene("MainStage", engine::LoadSceneMode::Single, {}, {}));
    driver.Step(20);
    EXPECT_TRUE(overlay->recordMap.empty());
    EXPECT_EQ(overlay->key, "");
    EXPECT_EQ(Scale(), 1);
  }
}

// A change asked once the battle's scene step has handed over, before the battle completes it, takes over:
// the battle's key goes, the new change runs to its end and leaves no key behind.
TEST_F(SceneTransitionTest, AChangeAfterTheBattleHandedOverSupersedesIt) {
  engine::scenes::LoadScene("Story");
  driver.Step();
  std::vector<std::string> entered;
  // The name is copied into the callback, which runs frames later, when the argument is gone; the
  // list is captured by reference and outlives both changes.
  auto into = [&](std::string name) {
    return SceneTransition::SceneCallBack([&entered, name](engine::Scene* scene, std::any) {
      entered.push_back(name + " in " + (scene ? scene->name() : ""));
    });
  };
  ASSERT_TRUE(overlay->ToScene("Battle", engine::LoadSceneMode::Single, {}, into("Battle")));
  for (int i = 0; i < 10 && entered.empty(); ++i) driver.Step();
  // The battle has no scene of its own to load, so its callback receives the one still active,
  // Story.
  ASSERT_EQ(entered, std::vector<std::string>{"Battle in Story"});
  EXPECT_FALSE(SceneTransition::Leaving()) << "handed over";
  // Handing over and completing are separate here: nothing is leaving any more, but the key stays
  // until the battle completes the change or a later one takes over.
  EXPECT_EQ(overlay->recordMap.count("Story_Battle"), 1u);
  log.Clear();
  ASSERT_TRUE(overlay->ToScene("MainStage", engine::LoadSceneMode::Single, {}, into("MainStage")));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Story_MainStage supersedes Story_Battle"));
  EXPECT_EQ(overlay->recordMap, (std::map<std::string, bool>{{"Story_MainStage", true}}));
  driver.Step(20);
  EXPECT_EQ(entered, (std::vector<std::string>{"Battle in Story", "MainStage in MainStage"}));
  EXPECT_TRUE(overlay->recordMap.empty());
  EXPECT_EQ(overlay->key, "");
  EXPECT_EQ(Scale(), 1);
  EXPECT_FALSE(overlay->canvas->blocksRaycasts());
}

// A change asked as the next scene is built, once its root has handed over (HolderSetter), supersedes the one
// loading it: that load's end hands nothing to the new change, which ends on its own scene alone.
TEST_F(SceneTransitionTest, ALoadThatEndsAfterALaterChangeBeganHandsNothingOver) {
  std::vector<std::string> entered;
  bool leavingAfterStoryLoaded = false;
  // Replaces the fixture's source so that the second change can be started from inside the load of
  // Story, a moment the stepped loop can't reach from outside.
  engine::InstallSceneSource(
      {[](std::string_view name) { return name == "MainStage" || name == "Story"; },
       [&](std::string_view name, engine::Scene&) {
         ++loads[std::string(name)];
         if (name != "Story") return;
         // Has to come before the request: without the hand-over the first change would still be
         // running and the new one would be refused.
         SceneTransition::Arrived();
         ASSERT_TRUE(overlay->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                                      SceneTransition::SceneCallBack([&](engine::Scene* s, std::any) {
                                        entered.push_back(s ? s->name() : "");
                                      })));
       }});
  ASSERT_TRUE(overlay->ToScene(
      "Story", engine::LoadSceneMode::Single, {},
      SceneTransition::SceneCallBack([&](engine::Scene*, std::any) { entered.push_back("Story"); })));
  // Asks with count because indexing the map would create the entry it is waiting for.
  for (int i = 0; i < 20 && !loads.count("Story"); ++i) driver.Step();
  ASSERT_EQ(loads["Story"], 1);
  // Read now and checked later, since after twenty more frames the new change has ended and the
  // answer would be false either way.
  leavingAfterStoryLoaded = SceneTransition::Leaving();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Story loaded after a later change began"));
  driver.Step(20);
  EXPECT_TRUE(leavingAfterStoryLoaded) << "the new change is still under way";
  // The callback given for Story never runs, although its scene was loaded.
  EXPECT_EQ(entered, std::vector<std::string>{"MainStage"});
  EXPECT_EQ(loads["MainStage"], 1);
  EXPECT_TRUE(overlay->recordMap.empty());
  EXPECT_FALSE(SceneTransition::Leaving());
  EXPECT_EQ(Scale(), 1);
}

// The connection gone, the login is the one way on: asked while another change is under way, it runs once
// that change has ended.
TEST_F(SceneTransitionTest, TheWayBackToTheLoginWaitsForTheChangeUnderWay) {
  ASSERT_TRUE(overlay->ToScene("MainStage", engine::LoadSceneMode::Single, {}, {}));
  int reset = 0;
  // The callback runs on arrival at the login, so it stays at 0 while the first change finishes
  // and the second runs. That is also why the wait below allows 60 frames.
  NetJoins::Get().loadLoginScene(CallBack<>([&] { ++reset; }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "back to the login once the scene change under way"));
  for (int i = 0; i < 60 && reset == 0; ++i) driver.Step();
  EXPECT_EQ(reset, 1);
  EXPECT_EQ(loads["MainStage"], 1);
  // The load made in SetUp was cleared from the map, so this 1 is the way back alone.
  EXPECT_EQ(loads["Login"], 1);
  EXPECT_EQ(SceneTransition::sceneName(), "Login");
  driver.Step(20);
  EXPECT_TRUE(overlay->recordMap.empty());
  EXPECT_EQ(Scale(), 1);
}

// An unknown scene is accepted at first, and the failure shows during the load. The callback is
// skipped, but key, time, cover and input must all be given back, or the player would be stuck
// behind the overlay.
TEST_F(SceneTransitionTest, FailedLoadGivesBackTheKeyAndUncovers) {
  int calls = 0;
  ASSERT_TRUE(overlay->ToScene("Nowhere", engine::LoadSceneMode::Single, {},
                               SceneTransition::SceneCallBack([&](engine::Scene*, std::any) { ++calls; })));
  driver.Step(20);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(overlay->recordMap.empty());
  EXPECT_EQ(Scale(), 1);
  EXPECT_FALSE(overlay->MaskGo->activeSelf());
  EXPECT_FALSE(overlay->canvas->blocksRaycasts());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Nowhere"));
}

// The two callbacks part company here: the one for the loaded view is dropped, the one for the end
// of the uncovering still runs, so a caller waiting on the second is not left hanging.
TEST_F(SceneTransitionTest, ViewWithoutTemplateUncoversAndRestoresTime) {
  int loaded = 0, animated = 0;
  overlay->ToView("NoSuchView", CallBack<>([&] { ++loaded; }), CallBack<>([&] { ++animated; }));
  driver.Step(20);
  EXPECT_EQ(loaded, 0) << "there is no screen to hand over";
  EXPECT_EQ(animated, 1) << "the uncovering still ends";
  EXPECT_EQ(Scale(), 1);
  EXPECT_FALSE(overlay->MaskGo->activeSelf());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoSuchView"));
}

TEST_F(SceneTransitionTest, BattleSkipsTheSceneAndSetsTimeByTheBattleView) {
  for (bool withView : {true, false}) {
    SCOPED_TRACE(withView);
    std::string activeAtCall;
    engine::scenes::LoadScene("Story");
    driver.Step();
    // Each round leaves its own time scale behind, 1.3 after the first, so it is set back to have
    // both start alike.
    engine::Time::timeScale(1);
    ASSERT_TRUE(overlay->ToScene("Battle", engine::LoadSceneMode::Single, {},
                                 SceneTransition::SceneCallBack([&](engine::Scene* scene, std::any record) {
                                   activeAtCall = scene ? scene->name() : "";
                                   // A normal change passes its ToSceneData here; the battle
                                   // passes an empty record, which a callback must not cast.
                                   EXPECT_FALSE(record.has_value());
                                   // The presence of an object with this name is what decides the
                                   // time scale at the end: 1.3 with it, 0 without.
                                   if (withView) engine::GameObject::Create("BattleView");
                                 })));
    driver.Step(3);
    EXPECT_EQ(activeAtCall, "Story");
    EXPECT_EQ(overlay->recordMap.count("Story_Battle"), 1u);  // held until the battle completes it
    // Stands in for the battle, which ends the change itself; until this call the key is held.
    overlay->Completed();
    driver.Step(6);
    EXPECT_EQ(loads.count("Battle"), 0u);
    EXPECT_EQ(SceneTransition::sceneName(), "Battle");
    EXPECT_TRUE(overlay->recordMap.empty());
    EXPECT_FLOAT_EQ(Scale(), withView ? 1.3f : 0.0f);
  }
}

// Each report is divided by the 0.9 that counts as a full load, added to the finished steps and
// divided by the number of steps. With two steps, 1.0 finishes the first and 0.45 is half of the
// second: (1 + 0.5) / 2 = 0.75. A report above 0.9 counts as one step and no more.
TEST_F(SceneTransitionTest, ProgressBarTable) {
  struct Case {
    std::string key;
    int steps;
    std::vector<float> reports;
    float fill;
  };
  const std::vector<Case> cases = {
      {"", 1, {0.45f}, 0.5f},
      {"", 1, {0.9f}, 1.0f},
      {"A_B", 2, {1.0f, 0.45f}, 0.75f},
      {"A_B", 2, {1.0f, 1.0f}, 1.0f},
  };
  for (const Case& c : cases) {
    overlay->key = c.key;
    overlay->pMap.clear();
    // Without a key nothing is entered, and the bar then works with a single step.
    if (!c.key.empty()) overlay->pMap[c.key] = c.steps;
    // Finished steps carry over from report to report, so they are zeroed or one case would run
    // into the next.
    overlay->curCount = overlay->curProgress = 0;
    for (float p : c.reports) overlay->UpdateProgress("", p, 0.9f);
    EXPECT_NEAR(Bar(), c.fill, 1e-5) << c.key << " " << c.reports.size();
  }
  overlay->key = "C_D";  // first seen: the standard count
  overlay->pMap.clear();
  EXPECT_EQ(overlay->GetProgressCount(), 1);
}

// One thread reads while another writes, and a read must give one whole name or the other, never a
// mixture. SetUp left the name at Login, so a read before the first write passes too.
TEST_F(SceneTransitionTest, SceneNameIsSafeToReadFromAnotherThread) {
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      const std::string name = SceneTransition::sceneName();
      EXPECT_TRUE(name == "Login" || name == "Splash") << name;
    }
  });
  for (int i = 0; i < 2000; ++i) SceneTransition::sceneName(i % 2 ? "Login" : "Splash");
  // Must precede the join, because the reader loops until it sees the flag.
  stop = true;
  reader.join();
}

}  // namespace
}  // namespace varel::game
