// The pre-battle screen while its Start is on its way: no control opens a screen or changes the team until
// the start is refused (the controls come back) or accepted (the battle's scene change takes the screen).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/stage_tables.h"
#include "core/extend.h"
#include "core/main_thread_dispatcher.h"
#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/events/execute_events.h"
#include "frame/tests/transition_support.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_data.h"
#include "account/account_data_service.h"
#include "game/battle/battle_service.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_data.h"
#include "game/characters/character_service.h"
#include "game/notices/tests/screen_support.h"
#include "gtest/gtest.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class PreBattleStartHoldTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    testing::MakeScreenRoot();
    CharacterService::Create();
    BattleService::Create();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
  }

  // A cave stage the player may sweep and skip, whose Start asks the server as the cave's start does.
  UIPreBattle* Open() {
    auto model = VModel::New<UIPreBattleModel>();
    model->StageID = 103;
    model->EnterType = FightType::Cave;
    model->ShowStar = true;
    model->Stars = {true, true, true};
    model->CanJumpBattle = true;
    model->MainEnemyIDs = {10001};
    model->DoSweep = [this](int) { ++sweeps; };
    model->DoStart = [this](bool) {
      ++starts;
      if (sendsStart) BattleService::gi()->RequestStart(static_cast<int>(FightType::Cave), 103, {});
    };
    auto* screen = ViewMgr::ShowView<UIPreBattle>(std::any(model));
    for (int i = 0; i < 3; ++i) driver.Step();  // the opening's timeline runs out
    return screen;
  }
  // A finger's tap on the control at `path`: it reaches the control's click only while it takes taps.
  static void Tap(UIPreBattle* screen, const std::string& path) {
    engine::Transform* at = path.empty() ? screen->transform() : screen->transform()->Find(path);
    ASSERT_NE(at, nullptr) << path;
    ASSERT_TRUE(at->gameObject()->activeInHierarchy()) << path;
    engine::PointerEventData click;
    engine::ExecuteEvents::Execute(at->gameObject(), click, engine::ExecuteEvents::pointerClickHandler);
  }
  static bool ShownView(const std::string& name) {
    engine::GameObject* go = ViewMgr::GetShownView(name);
    return go && go->activeInHierarchy();
  }
  static bool Shown(UIPreBattle* screen, const char* path) {
    engine::Transform* t = screen->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }
  // The screen's controls that a finger could work now.
  static int LiveControls(UIPreBattle* screen) {
    int live = 0;
    for (auto* control : screen->gameObject()->GetComponentsInChildren<engine::Selectable>(false))
      live += control->IsInteractable();
    return live;
  }
  // The tables a cave stage 103 of one wave is entered with.
  static void BattleTables() {
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "DefaultATId"}, {"Value", 9}}}}});
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"Attribute", "1_100"}}}}});
    NpcSetDB::Create();
    NpcSetDB::gi()->Init(json{{"NpcSet", {{{"Id", 1}, {"Npc1", 10001}}}}});
    StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 103}, {"Type", 0}, {"Round", 1}, {"NpcSet", "1"}}}}});
  }
  void Accept() {
    l2c_story_start accepted;
    accepted.set_result(STAGE_START_OK);
    accepted.set_stage_id(103);
    net->Receive(LOGIC_MSG_L2C_STORY_START, accepted.SerializeAsString());
    driver.Step();
  }
  bool StartAwaited() const {
    return !net->sentPackets.empty() && net->sentPackets.back().proto == LOGIC_MSG_C2L_STORY_START;
  }

  struct Control {
    const char* what;
    const char* path;
    std::function<bool(PreBattleStartHoldTest&, UIPreBattle*)> worked;
  };
  static std::vector<Control> Controls() {
    return {
        {"the change of clothes", "UIBottom/UIMidInfo/NormalTeam/BtnChangeClothing",
         [](auto&, UIPreBattle*) { return ShownView("ClothingView"); }},
        {"the team", "UIBottom/UIMidInfo/NormalTeam/BtnChangeMember",
         [](auto&, UIPreBattle*) { return ShownView("UITeamPopup"); }},
        {"the battle tips", "Top/BtnTips", [](auto&, UIPreBattle*) { return ShownView("BattleTipsView"); }},
        {"an enemy's card", "UIBottom/UIMidInfo/UIVictoryCondition/UIRightBoard/2",
         [](auto&, UIPreBattle*) { return ShownView("UIEnemyInfoView"); }},
        {"the star row", "UITop/Stars", [](auto&, UIPreBattle* s) { return Shown(s, "UITop/StarConds"); }},
        {"the skip toggle", "UIBottom/TglNoBattle",
         [](auto&, UIPreBattle* s) {
           return s->transform()->Find("UIBottom/TglNoBattle")->gameObject()->GetComponent<engine::Toggle>()->isOn();
         }},
        {"a sweep", "UIBottom/BtnSingleSweep", [](auto& t, UIPreBattle*) { return t.sweeps > 0; }},
        {"the way back", "Top/BtnReturn",
         [](auto&, UIPreBattle* s) { return s->timelineState == UIPreBattle::TimelineState::Closing; }},
        {"a second Start", "UIBottom/BtnStart", [](auto& t, UIPreBattle*) { return t.starts > 1; }},
    };
  }

  engine::Ref<NetworkManager> net;
  int sweeps = 0;
  int starts = 0;
  bool sendsStart = true;
};

// Each control tapped while the start is awaited does nothing; once the server refuses the start, each works.
TEST_F(PreBattleStartHoldTest, ControlsTakeNoTapWhileTheStartIsAwaitedAndComeBackOnItsRefusal) {
  for (const Control& control : Controls()) {
    SCOPED_TRACE(control.what);
    sweeps = starts = 0;
    UIPreBattle* screen = Open();
    ASSERT_NE(screen, nullptr);
    const int live = LiveControls(screen);
    ASSERT_GT(live, 0);
    Tap(screen, "UIBottom/BtnStart");
    ASSERT_TRUE(StartAwaited()) << "the Start sent the stage's start";
    ASSERT_EQ(starts, 1);
    Tap(screen, control.path);
    driver.Step();
    EXPECT_FALSE(control.worked(*this, screen)) << "tapped while the start is awaited";
    EXPECT_EQ(LiveControls(screen), 0) << "no control of the screen takes a tap";

    net->ReceiveError(LOGIC_MSG_C2L_STORY_START);
    driver.Step();
    EXPECT_EQ(LiveControls(screen), live) << "the refusal gives every control back";
    Tap(screen, control.path);
    driver.Step();
    EXPECT_TRUE(control.worked(*this, screen)) << "tapped after the refusal";
    ViewMgr::CloseAll(true);
    for (int i = 0; i < 3; ++i) driver.Step();
  }
}

// A Start that sends nothing (its checks failed and a tip said why, or the service still awaits an earlier
// start) holds nothing.
TEST_F(PreBattleStartHoldTest, AStartThatSendsNothingHoldsNothing) {
  sendsStart = false;
  UIPreBattle* screen = Open();
  ASSERT_NE(screen, nullptr);
  const int live = LiveControls(screen);
  Tap(screen, "UIBottom/BtnStart");
  ASSERT_EQ(starts, 1);
  EXPECT_FALSE(StartAwaited());
  EXPECT_EQ(LiveControls(screen), live);
  Tap(screen, "Top/BtnTips");
  EXPECT_TRUE(ShownView("BattleTipsView"));
}

// The server lets the stage start: the battle's entry covers the screen and switches the scene, and until the
// switch takes the screen away no control comes back (the wardrobe opened now would load into the battle).
TEST_F(PreBattleStartHoldTest, AnAcceptedStartHoldsTheControlsUntilTheScreenGoes) {
  auto overlay = testing::MakeTransitionOverlay(true);
  SceneTransition::sceneName("MainStage");
  auto mgr = BattleMgr::Create(true);
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "DefaultATId"}, {"Value", 9}}}}});
  NpcDB::Create();
  NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"Attribute", "1_100"}}}}});
  NpcSetDB::Create();
  NpcSetDB::gi()->Init(json{{"NpcSet", {{{"Id", 1}, {"Npc1", 10001}}}}});
  StageDataDB::Create();
  StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 103}, {"Round", 1}, {"NpcSet", "1"}}}}});
  engine::Ref<UIPreBattle> screen(Open());
  ASSERT_TRUE(screen);
  Tap(screen.get(), "UIBottom/BtnStart");
  ASSERT_TRUE(StartAwaited());

  l2c_story_start accepted;
  accepted.set_result(STAGE_START_OK);
  accepted.set_stage_id(103);
  net->Receive(LOGIC_MSG_L2C_STORY_START, accepted.SerializeAsString());
  for (int i = 0; i < 3 && !mgr->entry; ++i) driver.Step();
  if (!mgr->entry)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_TRUE(mgr->entry) << "the battle is being entered";
  int frames = 0;
  for (; frames < 120 && screen && mgr->entry; ++frames) {
    EXPECT_EQ(LiveControls(screen.get()), 0) << "frame " << frames;
    driver.Step();
  }
  EXPECT_GT(frames, 0);
}

// The Start of a stage's own model enters its battle only while the pre-battle screen it was pressed on is still
// shown when the server accepts: a screen closed meanwhile (or closed and shown again) gets no battle over
// wherever the player went, the log says why, and the start's gate is let go.
TEST_F(PreBattleStartHoldTest, AnAcceptedStartEntersOnlyForTheScreenThatPressedIt) {
  auto overlay = testing::MakeTransitionOverlay(true);
  SceneTransition::sceneName("MainStage");
  BattleTables();
  enum class Left { No, Closed, ClosedAndShownAgain };
  // The entered battle's scene change last: it is still under way when the test ends.
  for (Left left : {Left::Closed, Left::ClosedAndShownAgain, Left::No}) {
    SCOPED_TRACE(static_cast<int>(left));
    auto mgr = BattleMgr::Create(true);
    auto stage = std::make_shared<StageData>(StageMapType::Main, 103);
    stage->HasFightResult = true;
    auto model = VModel::New<UIPreBattleModel>(stage);
    ASSERT_TRUE(model->DoStart);
    engine::Ref<UIPreBattle> screen(ViewMgr::ShowView<UIPreBattle>(std::any(model)));
    ASSERT_TRUE(screen);
    for (int i = 0; i < 3; ++i) driver.Step();
    Tap(screen.get(), "UIBottom/BtnStart");
    ASSERT_TRUE(StartAwaited()) << "the stage's own Start sent its start";
    if (left != Left::No) ViewMgr::CloseView<UIPreBattle>();
    if (left == Left::ClosedAndShownAgain) ViewMgr::ShowView<UIPreBattle>(std::any(model));
    log.Clear();
    Accept();
    const bool enters = left == Left::No;
    EXPECT_EQ(static_cast<bool>(mgr->entry), enters) << "the battle is entered only for the screen that asked";
    EXPECT_EQ(log.Contains("the battle of stage 103 not opened: the screen that asked for it was left"), !enters);
    if (!enters) {
      EXPECT_FALSE(SceneTransition::Leaving()) << "no scene change over wherever the player went";
      const size_t sent = net->sentPackets.size();
      model->DoStart(false);
      EXPECT_EQ(net->sentPackets.size(), sent + 1) << "the start's gate was let go";
      net->ReceiveError(LOGIC_MSG_C2L_STORY_START);
      driver.Step();
    }
    if (!enters) {
      engine::Object::DestroyImmediate(mgr.get());
      ViewMgr::CloseAll(true);
      for (int i = 0; i < 3; ++i) driver.Step();
    }
  }
}

// A result screen's Restart fights the stage again only while that screen is still shown when the start is
// accepted: once it was quit (its battle left), nothing is entered over wherever the player went.
TEST_F(PreBattleStartHoldTest, ARestartAnsweredAfterItsResultScreenWasLeftEntersNothing) {
  auto overlay = testing::MakeTransitionOverlay(true);
  SceneTransition::sceneName("MainStage");
  BattleTables();
  AccountDataService::Create();
  AccountDataService::gi()->getAccountData().vitality = 100;
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "left" : "still shown");
    auto battle = BattleManager::Create(false);
    battle->BattleData = std::make_shared<BattleData>(FightType::Cave, 103);
    battle->BattleData->CfgData.LimitNum = 0;
    auto mgr = BattleMgr::Create(true);
    auto* result = engine::GameObject::Create("Win", true)->AddComponent<BattleWinView>();
    result->Restart();
    ASSERT_TRUE(StartAwaited());
    if (left) result->gameObject()->SetActive(false);
    log.Clear();
    Accept();
    EXPECT_EQ(static_cast<bool>(mgr->entry), !left);
    EXPECT_EQ(log.Contains("the battle of stage 103 not opened: the screen that asked for it was left"), left);
    engine::Object::DestroyImmediate(result->gameObject());
    if (left) engine::Object::DestroyImmediate(mgr.get());
  }
}

// A main stage's sweep answered after its pre-battle screen was left (closed, or closed and shown again) opens
// no result view over wherever the player went: the rewards it paid are told in a tip. Answered while the
// screen is shown, the result view opens.
TEST_F(PreBattleStartHoldTest, ASweepAnsweredAfterItsScreenWasLeftTellsItsRewardsInATip) {
  BattleTables();
  ChapterService::Create();
  AccountDataService::Create();
  AccountDataService::gi()->getAccountData().vitality = 100;
  enum class Left { No, Closed, ClosedAndShownAgain };
  for (Left left : {Left::Closed, Left::ClosedAndShownAgain, Left::No}) {
    SCOPED_TRACE(static_cast<int>(left));
    PopupMessageManager::needShows.clear();
    auto stage = std::make_shared<StageData>(StageMapType::Main, 103);
    auto model = VModel::New<UIPreBattleModel>(stage);
    ASSERT_NE(ViewMgr::ShowView<UIPreBattle>(std::any(model)), nullptr);
    for (int i = 0; i < 3; ++i) driver.Step();
    const size_t sent = net->sentPackets.size();
    model->StageMapSweep(stage, 1);
    ASSERT_EQ(net->sentPackets.size(), sent + 1);
    ASSERT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_STORY_FAST);
    if (left != Left::No) ViewMgr::CloseView<UIPreBattle>();
    if (left == Left::ClosedAndShownAgain) ViewMgr::ShowView<UIPreBattle>(std::any(model));
    l2c_story_fast reply;
    auto* coins = reply.add_elements()->add_elements();
    coins->set_etype(GAME_ELE_T_COIN);
    coins->set_ncount(50);
    net->Receive(LOGIC_MSG_L2C_STORY_FAST, reply.SerializeAsString());
    driver.Step();
    const bool opens = left == Left::No;
    EXPECT_EQ(ShownView("SweepView"), opens);
    int tips = 0;
    for (const auto& info : PopupMessageManager::needShows) tips += info->type == PanelType::RewardPanel;
    EXPECT_EQ(tips, opens ? 0 : 1) << "the paid rewards are told all the same";
    ViewMgr::CloseAll(true);
    for (int i = 0; i < 3; ++i) driver.Step();
  }
}

}  // namespace
}  // namespace varel::game
