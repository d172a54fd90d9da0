// The random stages' screen from its template: queued tips shown one after another only on the home
// screen or the main map of "MainStage" outside a tutorial, entering by kind, and the list of offers.
#include "game/stages/random/random_stage_view.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "account/account_joins.h"
#include "config/stage_data_db.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/text_tables.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/hit_test.h"
#include "frame/scene/scene_transition.h"
#include "game/stages/maps/stage_map_view.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/stages_joins.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

// Drives the screen through the manager, with the map's template standing under the middle holder.
// Push changes the records directly; a record's Enter or Go then shows a panel of the screen or
// calls one of the replaced hooks, which write the stage ids into fights and fishing in place of
// opening the real screens. An add also queues a tip in newTip, so tests about other things empty
// that queue first, or a waiting tip could appear when a panel closes. The active scene, the scene
// name and the popup messages are shared state outside the fixture, and are set or restored around
// the tests.
class RandomStageViewTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // The source knows the one scene name and puts nothing into it; the tests need its name, not
    // its contents.
    engine::InstallSceneSource({[](std::string_view name) { return name == "MainStage"; },
                                [](std::string_view, engine::Scene&) {}});
    engine::scenes::LoadScene("MainStage", engine::LoadSceneMode::Additive);  // keeps the popup set-up
    driver.Step();
    // Asserted, since the tips depend on MainStage being the active scene and every later check
    // would mislead without it.
    ASSERT_TRUE(engine::scenes::SetActiveScene(engine::scenes::GetSceneByName("MainStage")));
    // The table is dropped and made anew, so the tests see just these texts.
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 2248}, {"Text", "expired"}}, {{"Id", 2249}, {"Text", "chapter <p1>"}},
                                         {{"Id", 501}, {"Text", "Bandits"}}, {{"Id", 502}, {"Text", "Carp"}}}}});
    g::StageDataDB::Create();
    g::StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 101}, {"Chapter", 1}}, {{"Id", 1}, {"Chapter", 1}}}}});
    g::RandomStageDataDB::Create();
    // One row per kind: 1 is a fight on stage 101, 2 a fishing task whose StageParm3 names the
    // space 7, and 3 the claw machine.
    g::RandomStageDataDB::gi()->Init(json{{"RandomStageData",
        {{{"Id", 1}, {"StageType", 1}, {"StageParm", "101"}, {"Name", 501}, {"Cost", 6}},
         {{"Id", 2}, {"StageType", 2}, {"StageParm", "1"}, {"StageParm2", "60_5_3"}, {"StageParm3", "7"}, {"Name", 502}},
         {{"Id", 3}, {"StageType", 3}, {"StageParm", "101"}}}}});
    manager = g::RandomStageManager::Create(true);
    auto& hooks = g::StagesJoins::Get();
    joins.Replace(hooks.openRandomPreBattle,
                  [this](std::shared_ptr<g::RandomStageClientInfo> s) { fights.push_back(s->id()); });
    joins.Replace(hooks.openRandomFishSpace, [this](int space, std::shared_ptr<g::RandomStageClientInfo> s) {
      fishing.push_back({space, s->id()});
    });
    OpenView();
    // The tips and the answers to an acceptance depend on the map being open, so a real one is put
    // where the screens look for it.
    auto* map = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/StageMapView");
    ASSERT_NE(map, nullptr);
    engine::Instantiate(map, g::ViewMgr::vMidHolder.get());
    // Set-up may have queued messages, and a test reads the last one with back(), so each starts
    // from an empty list.
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    PopupTest::TearDown();
  }
  // Calls the manager without the network or a step, so the effects are there as soon as it
  // returns. The chapter is the first int parameter.
  void Push(RandomStageOptType opt, int id, int secs, int chapter = 1, bool accepted = false) {
    l2c_random_stage_upd msg;
    msg.set_opts(opt);
    msg.mutable_info()->set_id(id);
    msg.mutable_info()->set_cur_secs(secs);
    msg.mutable_info()->add_int_param(chapter);
    msg.mutable_info()->set_is_accept(accepted);
    manager->S2C_UpdateRandomStageData(msg);
  }
  // Gives null until the screen has first been shown, where Open brings it up.
  static g::ui::RandomStage* Screen() { return g::ViewMgr::GetView<g::ui::RandomStage>(); }
  static g::ui::RandomStage* Open() { return g::ViewMgr::ShowView<g::ui::RandomStage>(); }
  static bool ScreenShown() {
    auto* screen = Screen();
    return screen && screen->gameObject()->activeInHierarchy();
  }
  static bool Shown(const engine::Ref<engine::Transform>& panel) { return panel && panel->gameObject()->activeSelf(); }
  // Gives 0 when there is no screen, its tip panel is hidden or it holds no record; the stage ids
  // used here start at 1, so 0 cannot be mistaken for one.
  static int TipId() {
    auto* screen = Screen();
    return screen && Shown(screen->newTip) && screen->curData ? screen->curData->id() : 0;
  }

  engine::Ref<g::RandomStageManager> manager;
  std::vector<int> fights;
  std::vector<std::pair<int, int>> fishing;
};

TEST_F(RandomStageViewTest, QueuedTipsWaitForTheMapOutsideATutorialAndFollowEachOther) {
  Push(RANDOM_STAGE_OPT_T_ADD, 1, 60);
  Push(RANDOM_STAGE_OPT_T_ADD, 9, 60);  // deleted before its turn
  Push(RANDOM_STAGE_OPT_T_ADD, 2, 60);
  // The delete drops the record but leaves its id in the queue, which still counts three below.
  // The first trigger takes 1 and leaves 9 and 2; closing that tip passes over 9, which has no
  // record any more, and shows 2.
  Push(RANDOM_STAGE_OPT_T_DEL, 9, 0);
  EXPECT_EQ(Screen(), nullptr) << "the pushes show nothing";

  {
    // The replaced hook reports a running guide and is put back at the end of the block, so the
    // same call works right after it.
    ReplaceJoin tutorial{g::AccountJoins::Get().runningGuide, [] { return std::optional<int>(1); }};
    manager->ViewClose(nullptr);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(manager->newTip.size(), 3u) << "the tutorial keeps them queued";
  }
  manager->ViewClose(nullptr);
  ASSERT_NE(Screen(), nullptr);
  EXPECT_EQ(TipId(), 1);
  EXPECT_EQ(Screen()->newTipName->text(), "Bandits");
  manager->ViewClose(nullptr);  // the trigger again while a tip shows: nothing taken
  EXPECT_EQ(manager->newTip.size(), 2u);
  Screen()->CloseNewTip();
  EXPECT_EQ(TipId(), 2) << "the gone offer is skipped";
  Screen()->CloseNewTip();
  EXPECT_EQ(TipId(), 0);
  EXPECT_TRUE(manager->newTip.empty());
  EXPECT_FALSE(ScreenShown()) << "with no panel left the screen closes";
}

TEST_F(RandomStageViewTest, EnteringGoesByKindAndRefusesExpiredStages) {
  Push(RANDOM_STAGE_OPT_T_ADD, 1, 60);
  Push(RANDOM_STAGE_OPT_T_ADD, 2, 60);
  Push(RANDOM_STAGE_OPT_T_ADD, 3, 60);
  // From here on a tip can only come from Enter, not from the queue.
  manager->newTip.clear();

  manager->GetRandomStageData(1)->Enter();  // not accepted: its tip, the queue untouched
  EXPECT_EQ(TipId(), 1);
  EXPECT_TRUE(fights.empty());
  // No button is tapped here: the update with the accepted flag is enough to close the tip and
  // start the fight.
  Push(RANDOM_STAGE_OPT_T_UPD, 1, 60, 1, true);  // the server's acceptance enters it
  EXPECT_EQ(fights, std::vector<int>{1});
  EXPECT_EQ(TipId(), 0);
  EXPECT_FALSE(ScreenShown()) << "the fight's screen took over: nothing of this one is left";
  manager->GetRandomStageData(1)->Enter();  // accepted: straight in
  EXPECT_EQ(fights, (std::vector<int>{1, 1}));

  // Stage 2 has not been accepted, yet Go leads to its preparation: asking for acceptance belongs
  // to Enter.
  Open()->Go(2);  // fishing: the preparation panel first
  ASSERT_TRUE(ScreenShown());
  EXPECT_TRUE(Shown(Screen()->prepareRoot));
  EXPECT_EQ(Screen()->power->text(), "0");
  Screen()->PrepareStart();
  // The hook gets the space from StageParm3 and the stage id, which makes the pair 7 and 2.
  EXPECT_EQ(fishing, (std::vector<std::pair<int, int>>{{7, 2}}));
  EXPECT_FALSE(ScreenShown()) << "the preparation panel closed, and the screen with it";

  manager->GetRandomStageData(3)->Go();  // the claw machine: nothing
  EXPECT_EQ(fights.size(), 2u);

  // Sets the time left to zero directly, so the stage expires without moving the clock. The start
  // refuses it, so fishing keeps its one entry from above and the message is text 2248.
  manager->GetRandomStageData(2)->countTime(0);
  Open()->EnterPrepareStart(2);
  Screen()->PrepareStart();
  EXPECT_EQ(fishing.size(), 1u) << "expired: refused";
  ASSERT_FALSE(PopupMessageManager::needShows.empty());
  EXPECT_EQ(PopupMessageManager::needShows.back()->Text(), "expired");
}

// An acceptance answered after the player left the map's scene (a story begun meanwhile) opens nothing there;
// the stage waits on the map, accepted.
TEST_F(RandomStageViewTest, AnAcceptanceAnsweredAfterThePlayerLeftTheSceneOpensNothing) {
  Push(RANDOM_STAGE_OPT_T_ADD, 1, 60);
  manager->newTip.clear();
  // The scene name is static, so the destructor puts it back even when an ASSERT leaves the test
  // early.
  struct Restore {
    std::string scene = g::SceneTransition::sceneName();
    ~Restore() { g::SceneTransition::sceneName(scene); }
  } restore;
  // Set before the tip opens, so the acceptance is tapped in the map's scene and only the answer
  // arrives in another.
  g::SceneTransition::sceneName(g::SceneMgr::MAIN_STAGE);
  manager->GetRandomStageData(1)->Enter();
  ASSERT_EQ(TipId(), 1);
  Screen()->ConfirmAccept();
  g::SceneTransition::sceneName(g::SceneMgr::STORY);
  // Plays the server's answer. The record takes the accepted flag although nothing opens, which is
  // why Enter can go straight in later.
  Push(RANDOM_STAGE_OPT_T_UPD, 1, 60, 1, true);
  EXPECT_TRUE(fights.empty());
  EXPECT_FALSE(ScreenShown());
  EXPECT_TRUE(manager->GetRandomStageData(1)->serviceData().is_accept());
  g::SceneTransition::sceneName(g::SceneMgr::MAIN_STAGE);
  manager->GetRandomStageData(1)->Enter();  // back on the map: straight in
  EXPECT_EQ(fights, std::vector<int>{1});
}

// The acceptance goes on into the stage only while the screen it was tapped over (the map) is still in the
// opening it was in: a map closed meanwhile, or closed and shown again, gets no random-stage screen and no
// fight.
TEST_F(RandomStageViewTest, AnAcceptanceAnsweredAfterTheMapWasLeftOpensNothing) {
  auto* map = g::ViewMgr::vMidHolder->GetComponentInChildren<g::ui::StageMapView>(true);
  ASSERT_NE(map, nullptr);
  struct Restore {
    std::string scene = g::SceneTransition::sceneName();
    ~Restore() { g::SceneTransition::sceneName(scene); }
  } restore;
  g::SceneTransition::sceneName(g::SceneMgr::MAIN_STAGE);
  // Stays is the control round that proves the fight does open when nothing changes. In the last
  // round the map is active again when the answer comes, so testing whether it is active would not
  // be enough; the opening itself has to be the same one.
  enum class Fate { Stays, Closed, ClosedAndShownAgain };
  for (Fate fate : {Fate::Stays, Fate::Closed, Fate::ClosedAndShownAgain}) {
    SCOPED_TRACE(static_cast<int>(fate));
    // A new capture for each round, so the message logged in one cannot satisfy the check in the
    // next.
    engine::LogCapture log;
    Push(RANDOM_STAGE_OPT_T_ADD, 1, 60);
    manager->newTip.clear();
    manager->GetRandomStageData(1)->Enter();
    ASSERT_EQ(TipId(), 1);
    Screen()->ConfirmAccept();
    if (fate != Fate::Stays) map->gameObject()->SetActive(false);
    // Runs after the line that closes the map, so this round goes off and then on again before the
    // answer.
    if (fate == Fate::ClosedAndShownAgain) map->gameObject()->SetActive(true);
    Push(RANDOM_STAGE_OPT_T_UPD, 1, 60, 1, true);
    const bool left = fate != Fate::Stays;
    EXPECT_EQ(fights, left ? std::vector<int>{} : std::vector<int>{1});
    EXPECT_EQ(log.Contains("the screen that asked for it was left"), left);
    if (left) EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(manager->GetRandomStageData(1)->serviceData().is_accept()) << "it waits on the map, accepted";
    // The rounds share one fixture: the offer is deleted so that the next add of id 1 is not a
    // duplicate, and the fights, the screen and the map go back to their starting state.
    Push(RANDOM_STAGE_OPT_T_DEL, 1, 60);
    fights.clear();
    g::ViewMgr::CloseView("RandomStage");
    map->gameObject()->SetActive(true);
    driver.Step();
  }
}

TEST_F(RandomStageViewTest, LeavingAFightsPreBattleScreenSetsTheHomeCharacterUpAgain) {
  int resets = 0;
  // Counts the calls in place of setting up a real character.
  joins.Replace(g::StagesJoins::Get().resetHomeRole, [&] { ++resets; });
  Push(RANDOM_STAGE_OPT_T_ADD, 1, 60, 1, true);
  Push(RANDOM_STAGE_OPT_T_ADD, 2, 60, 1, true);
  manager->newTip.clear();
  manager->GetRandomStageData(1)->Go();
  // Two entries must leave one listener; with two, the first return under a home view would count
  // 2.
  manager->GetRandomStageData(1)->Go();  // once per record, however often it is entered
  g::Messenger::DispatchEvent("ON_CLICK_PREBATTLE_RETURN");
  EXPECT_EQ(resets, 0) << "no home view";
  // A bare object with this name is enough to pass for the home view, as long as it is active.
  auto* home = engine::GameObject::Create("MainView");
  g::Messenger::DispatchEvent("ON_CLICK_PREBATTLE_RETURN");
  EXPECT_EQ(resets, 1);
  home->SetActive(false);
  g::Messenger::DispatchEvent("ON_CLICK_PREBATTLE_RETURN");
  EXPECT_EQ(resets, 1) << "the home view is hidden";
  // Shown again first, so the missing reset below comes from the deleted record and not from a
  // hidden home view.
  home->SetActive(true);
  Push(RANDOM_STAGE_OPT_T_DEL, 1, 0);
  manager->GetRandomStageData(2)->Go();  // a fishing task listens to nothing
  g::Messenger::DispatchEvent("ON_CLICK_PREBATTLE_RETURN");
  EXPECT_EQ(resets, 1) << "the deleted fight no longer listens";
}

TEST_F(RandomStageViewTest, TheListShowsEveryOfferAndEntersFromIt) {
  // The two offers differ in both respects tested: stage 1 is accepted and has chapter 3, stage 2
  // is neither accepted nor given a chapter.
  Push(RANDOM_STAGE_OPT_T_ADD, 1, 60, 3, true);
  Push(RANDOM_STAGE_OPT_T_ADD, 2, 60, 0);
  manager->newTip.clear();
  auto* screen = g::ViewMgr::ShowView<g::ui::RandomStage>();
  ASSERT_NE(screen, nullptr);
  screen->EnterStageList();
  auto* content = screen->stageListGrideLayoutGroup->transform();
  ASSERT_EQ(content->childCount(), 2);
  engine::Transform* first = content->GetChild(0);
  engine::Transform* second = content->GetChild(1);
  // A row's object is named after its stage id, and the rows stand in the order of the offers.
  EXPECT_EQ(first->gameObject()->name(), "1");
  EXPECT_TRUE(first->Find("Go")->gameObject()->activeSelf());
  EXPECT_FALSE(first->Find("Accept")->gameObject()->activeSelf());
  EXPECT_EQ(first->Find("Name/Chapter")->gameObject()->GetComponent<engine::Text>()->text(), "chapter 3");
  EXPECT_FALSE(second->Find("Name/Chapter")->gameObject()->activeSelf()) << "chapter 0 has no line";
  EXPECT_FALSE(second->Find("Go")->gameObject()->activeSelf());
  EXPECT_FALSE(second->Find("UIItem")->gameObject()->activeSelf()) << "a stage that shows no drop shows no icon";

  // Accepting from the list does not accept at once; it opens the stage's tip, so the list has to
  // be entered again below.
  second->Find("Accept")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(TipId(), 2);
  screen->EnterStageList();
  Push(RANDOM_STAGE_OPT_T_DEL, 2, 0);  // the list follows the pushes
  // The row is hidden, not destroyed, so the pointer taken earlier can still be read.
  EXPECT_FALSE(second->gameObject()->activeSelf());
  first->Find("Go")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(fights, std::vector<int>{1});
  EXPECT_FALSE(ScreenShown()) << "the list left for the fight: the screen closed";
}

// Each close button of the template hides its panel, and the screen with no panel left goes too: an empty
// screen would stand over the home screen with nothing a finger could close.
TEST_F(RandomStageViewTest, ClosingTheLastPanelClosesTheScreen) {
  Push(RANDOM_STAGE_OPT_T_ADD, 2, 60);
  manager->newTip.clear();
  // Pairs each close button with the method that opens its panel. The list's entry is null because
  // EnterStageList takes no stage id and does not fit the pointer type.
  const struct {
    const char* button;
    void (g::ui::RandomStage::*enter)(int);
  } cases[] = {{"NewTip/NewTip/BtnClose", &g::ui::RandomStage::EnterNewTip},
               {"Prepare/Prepare/BtnClose", &g::ui::RandomStage::EnterPrepareStart},
               {"StageList/BtnClose", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The previous round closed the screen, so each round shows it again before opening its panel.
    auto* screen = Open();
    ASSERT_NE(screen, nullptr);
    if (c.enter) (screen->*c.enter)(2);
    else screen->EnterStageList();
    engine::Transform* close = screen->transform()->Find(c.button);
    ASSERT_NE(close, nullptr);
    close->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(ScreenShown());
  }
}

// A panel is the one thing a finger reaches while it shows: the map's back button under it stays out of reach,
// so the map cannot close from under a tip and leave it over the home screen.
TEST_F(RandomStageViewTest, AShownPanelCoversTheScreensUnderIt) {
  Push(RANDOM_STAGE_OPT_T_ADD, 2, 60);
  manager->newTip.clear();
  engine::Transform* back = nullptr;
  // Looks through the middle holder's direct children for the map and takes the button from there.
  for (int i = 0; i < g::ViewMgr::vMidHolder->childCount() && !back; ++i)
    if (g::ViewMgr::vMidHolder->GetChild(i)->gameObject()->GetComponent<g::ui::StageMapView>())
      back = g::ViewMgr::vMidHolder->GetChild(i)->Find("Top/BtnBack");
  ASSERT_NE(back, nullptr);
  // The holders as the client's scene has them: a screen-sized canvas with a raycaster, layers stretched over it.
  root->AddComponent<engine::Canvas>();
  // The touch check needs a raycaster to find what lies under the finger.
  root->AddComponent<engine::GraphicRaycaster>();
  // Anchors from 0 to 1 with no extra size make each layer exactly as large as its parent.
  for (auto* layer : {g::ViewMgr::vMidHolder.get(), g::ViewMgr::vTopHolder.get()}) {
    layer->gameObject()->rectTransform()->anchorMin({0, 0});
    layer->gameObject()->rectTransform()->anchorMax({1, 1});
    layer->gameObject()->rectTransform()->sizeDelta({0, 0});
  }
  // The touch check works on laid-out rectangles, so the layout is forced here and again after
  // each change of panel.
  engine::Canvas::ForceUpdateCanvases();
  // The button must be reachable with no panel open; otherwise failing to reach it later would
  // prove nothing.
  ASSERT_TRUE(engine::CheckTouch(back->gameObject()).reached) << engine::CheckTouch(back->gameObject()).reason;
  const std::function<void(g::ui::RandomStage&)> panels[] = {
      [](g::ui::RandomStage& s) { s.EnterNewTip(2); }, [](g::ui::RandomStage& s) { s.EnterPrepareStart(2); },
      [](g::ui::RandomStage& s) { s.EnterStageList(); }};
  for (const auto& enter : panels) {
    auto* screen = Open();
    ASSERT_NE(screen, nullptr);
    enter(*screen);
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_FALSE(engine::CheckTouch(back->gameObject()).reached);
    // The rounds share this clean-up, so it closes all three kinds of panel. The screen goes with
    // its last panel, so the list is closed only if the screen is still there, as in the third
    // round.
    screen->CloseNewTip();
    screen->ClosePrepare();
    if (ScreenShown()) Screen()->CloseStageList();
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(engine::CheckTouch(back->gameObject()).reached);
  }
}

}  // namespace
}  // namespace varel::testing
