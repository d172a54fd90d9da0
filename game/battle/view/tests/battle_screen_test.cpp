// The battle screen's own pieces: the time scale and its nested pauses, the clock and wave texts, the speed
// and auto switches, the buff panel's texts, the result screens' choices, the level-up cards and the render
// rigs.
#include <optional>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/guide_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/assets/resources.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/platform/prefs.h"
#include "engine/render/render_texture.h"
#include "engine/scene/scene_registry.h"
#include "engine/templates/template.h"
#include "frame/tests/transition_support.h"
#include "frame/view/facade.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/fixed_damage_skill.h"
#include "game/battle/role.h"
#include "game/battle/tests/headless_battle.h"
#include "game/battle/view/battle_buff_panel.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/view/battle_rt_mgr.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/characters/character_service.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/daily_mission_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Drives the battle screen's classes directly, with tables written in the tests, and reads the
// results from fields, stored preferences and dispatched messages. The plain fixture resets what
// outlives a test: the pauses, the preferences and the message listeners. The battle fixture adds
// a manager and a headless view; its tests call Enter, change the view where needed, and then
// StartBattle. Time moves only where a test moves it, by updating the banner's animator or
// stepping the driver. The text, win and level-up tests need no battle and fill their tables or
// models by hand.
class BattleScreenTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The pauses are static and shared by all tests, so they are dropped both here and in
    // TearDown; one left over would keep the next test's time at 0.
    BattleViewModel::DropPauses();
    engine::Prefs::DeleteAll();
  }
  void TearDown() override {
    // Listeners capture local vectors of the test body, which are gone by now. They go first,
    // before anything below could dispatch to them.
    Messenger::ClearListener(this);
    BattleViewModel::DropPauses();
    GameTest::TearDown();
  }
};

TEST_F(BattleScreenTest, PausesNestAndTheScaleBeforeTheFirstReturnsAfterTheLast) {
  std::vector<float> announced;
  Messenger::AddEventListener(Notif::BATTLE_SPEED_CHANGED, this, CallBack<float>([&](float v) { announced.push_back(v); }));
  // A pause is known by the address of whoever holds it. The values do not matter, but the three
  // must be separate objects.
  const char menu = 0, panel = 0, app = 0;
  BattleViewModel::TimeScale(2.6f);
  EXPECT_FLOAT_EQ(announced.back(), 2.0f) << "the clock runs at scale / 1.3";
  BattleViewModel::Pause(&menu);
  BattleViewModel::Pause(&panel);
  BattleViewModel::Pause(&panel);  // twice counts once
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // Resuming twice takes away only the menu's own hold; with a bare counter the second call would
  // have released the panel's.
  BattleViewModel::Resume(&menu);
  BattleViewModel::Resume(&menu);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the panel still holds the battle";
  // A speed change while paused is what returns; time stays still meanwhile.
  BattleViewModel::TimeScale(1.3f);
  // The new 1.3 is only remembered. It replaces the 2.6 from before the first pause and comes into
  // force with the last Resume.
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // A new holder may join while another is still there: the panel leaves next, but time stays at 0
  // until the app resumes too.
  BattleViewModel::Pause(&app);
  BattleViewModel::Resume(&panel);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  BattleViewModel::Resume(&app);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
  EXPECT_FALSE(BattleViewModel::Paused());
  // Leaving the battle drops whatever is open: normal speed, nothing left to resume.
  BattleViewModel::Pause(&menu);
  // Time runs again although the menu never resumed. Its late Resume below finds no hold and must
  // leave the scale alone.
  BattleViewModel::DropPauses();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
  BattleViewModel::Resume(&menu);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
}

// A pause over a scale someone set to 0 does not bring 0 back.
TEST_F(BattleScreenTest, APauseOverAStoppedBattleReturnsToNormalSpeed) {
  const char menu = 0;
  // This 0 is a plain scale that nobody holds as a pause, so there is no running speed to go back
  // to and the normal 1.3 is used.
  BattleViewModel::TimeScale(0);
  BattleViewModel::Pause(&menu);
  BattleViewModel::Resume(&menu);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
}

// Fractions are cut off, not rounded: 65.9 becomes 65 seconds, shown as 01:05, and 3599.99 stays
// at 59:59. Negative time shows as zero.
TEST_F(BattleScreenTest, TheClockShowsWholeMinutesAndSeconds) {
  auto* view = engine::GameObject::Create("View", true)->AddComponent<BattleView>();
  const std::pair<float, const char*> cases[] = {
      {65.9f, "01:05"}, {90, "01:30"}, {0, "00:00"}, {-3, "00:00"}, {3599.99f, "59:59"}, {0.99f, "00:00"}};
  for (const auto& [seconds, text] : cases) {
    view->TimeValueChanged(seconds);
    EXPECT_EQ(view->timeText, text) << seconds;
  }
}

class BattleScreenBattleTest : public BattleScreenTest {
 protected:
  // The tables come first because the battle is built from them. The manager is a component made
  // by hand and then registered as the one instance.
  void SetUp() override {
    BattleScreenTest::SetUp();
    headless::FiveVersusFiveTables({}, headless::StarConditions());
    // The unit cards come from the built-in templates.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    // Held in an optional so that the swap can begin here, after the base SetUp, and end in
    // TearDown at a chosen moment.
    fixedCasts_.emplace(BattleJoins::Get().skillFactory, &FixedDamageSkill::Make);
  }
  // Every cast a fixed-damage one while the test runs.
  std::optional<varel::testing::ReplaceJoin<decltype(BattleJoins::skillFactory)>> fixedCasts_;
  void TearDown() override {
    // Puts the real skill factory back before the rest of the fixture is taken down.
    fixedCasts_.reset();
    BattleScreenTest::TearDown();
  }
  // Leaves the battle prepared but not started, so a test can still add a menu, a banner or a
  // listener before StartBattle. The default stage 101 is also the one the guide rows name.
  void Enter(FightType type = FightType::Story, int stage = 101) {
    manager->Initialize(headless::TwoWaveStage(type, stage));
    view = headless::HeadlessView();
    view->goAuto = engine::GameObject::Create("Auto", true);
  }
  // Daily stage 101, of kind 1, with the daily view showing kind 2; the kind's records are in, so the daily
  // view opens again without asking the server.
  static engine::Ref<DailyMissionManager> DailyStageOfKindOne() {
    DailyStageDB::Create();
    DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 101}, {"Type", 1}}}}});
    DailyMissionService::Create();
    // The bare index is the whole step: it inserts an empty record for kind 1.
    DailyMissionService::gi()->DailyMissionDataDict[1];
    auto daily = DailyMissionManager::Create(false);
    // Deliberately not the stage's kind: a change from 2 to 1 shows that the way back was taken,
    // and a 2 that stays shows that it was not.
    daily->CurType = 2;
    return daily;
  }
  BattleManager* manager = nullptr;
  BattleView* view = nullptr;
};

// The introduction runs at normal speed whatever the switch says; the wave then runs at the switch's speed.
TEST_F(BattleScreenBattleTest, TheSpeedSwitchHoldsFromTheFirstWaveOn) {
  engine::Prefs::SetInt(BattleView::kSpeedKey, 1);
  Enter();
  std::vector<float> scales;
  // Added after Enter, so only speeds announced from StartBattle on are collected. The values are
  // scale / 1.3: 1.0 for the introduction and 2.0 for the fast wave.
  Messenger::AddEventListener(Notif::BATTLE_SPEED_CHANGED, this, CallBack<float>([&](float v) { scales.push_back(v); }));
  view->StartBattle();
  ASSERT_FALSE(view->model->battleIsCompleted) << "both sides stand";
  ASSERT_GE(scales.size(), 2u);
  EXPECT_NE(std::find(scales.begin(), scales.end(), 1.0f), scales.end()) << "the introduction at 1.3";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.6f);
  EXPECT_TRUE(view->model->battleIsStart);
  view->SetSpeedUp(false);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
  // The switch stores its state at once, so the next battle starts with it.
  EXPECT_EQ(engine::Prefs::GetInt(BattleView::kSpeedKey, -1), 0);
  // The wave text follows the wave announced.
  manager->Round(2);
  EXPECT_EQ(view->waveText, "2/2");
}

TEST_F(BattleScreenBattleTest, AGuidedMainStageHidesAutoAndStoresItOff) {
  PlayerGuideGroupDB::Create();
  // The guide group's TriggerParm equals the stage's id, which is what makes stage 101 a guided
  // one.
  PlayerGuideGroupDB::gi()->Init(json{{"PlayerGuideGroup", {{{"Id", 1}, {"TriggerParm", 101}}}}});
  engine::Prefs::SetInt(BattleView::kAutoKey, 1);
  Enter(FightType::Story, 101);
  view->StartBattle();
  EXPECT_FALSE(view->goAuto->activeSelf());
  EXPECT_EQ(engine::Prefs::GetInt(BattleView::kAutoKey, -1), 0);
}

// Same guide row and same stage number as the test before; only the kind of fight differs, so a
// match on the number alone must not switch auto off.
TEST_F(BattleScreenBattleTest, AnotherKindOfStageKeepsAutoAsStored) {
  PlayerGuideGroupDB::Create();
  PlayerGuideGroupDB::gi()->Init(json{{"PlayerGuideGroup", {{{"Id", 1}, {"TriggerParm", 101}}}}});
  engine::Prefs::SetInt(BattleView::kAutoKey, 1);
  Enter(FightType::Daily, 101);
  view->StartBattle();
  EXPECT_TRUE(view->goAuto->activeSelf());
  EXPECT_EQ(engine::Prefs::GetInt(BattleView::kAutoKey, -1), 1);
}

// The menu and the app's pause hold the battle together: coming back to the app leaves the menu holding it.
TEST_F(BattleScreenBattleTest, TheMenuKeepsTheBattleStillAfterTheAppReturns) {
  Enter();
  view->battleMenu = engine::GameObject::Create("Menu", true);
  // Starts hidden, so the menu seen later can only have been opened by the app's pause.
  view->battleMenu->SetActive(false);
  view->StartBattle();
  view->SetSpeedUp(true);
  // Called through the base type, as the engine does. C++ checks access on the static type, so
  // this works even where the override is not public.
  engine::Component* hooks = manager;
  hooks->OnAppPause(true);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // Two holds were taken, the app's and the menu's, and this gives back only the first. HideMenu
  // gives back the second, and the switch's 2.6 returns.
  hooks->OnAppPause(false);
  EXPECT_TRUE(view->MenuShown()) << "back in the app, the menu holds the battle";
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  view->HideMenu();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.6f);
}

// The leave and sweep buttons may both be pressed before the scene goes: the battle is left once.
TEST_F(BattleScreenBattleTest, TheWayBackIsTakenOnceAndASweepReopensThePreBattleScreen) {
  auto daily = DailyStageOfKindOne();
  std::vector<std::pair<int, bool>> reopened;
  // Records the request instead of opening a screen; the join is put back when this object leaves
  // scope.
  testing::ReplaceJoin prebattle(BattleJoins::Get().openPrebattle,
                                 [&](FightType type, int stage, bool sweep) {
                                   EXPECT_EQ(type, FightType::Daily);
                                   reopened.emplace_back(stage, sweep);
                                 });
  Enter(FightType::Daily, 101);
  view->StartBattle();
  // The flag says whether a sweep follows. The first message decides: the second finds the battle
  // already left, so exactly one entry, {101, true}, is recorded.
  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, true);
  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, false);
  EXPECT_EQ(daily->CurType, 1) << "back in the daily view of the fight's kind";
  EXPECT_EQ(reopened, (std::vector<std::pair<int, bool>>{{101, true}}));
  EXPECT_FALSE(manager->battleModel) << "the battle was reset";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
}

// A way out pressed while another scene change is under way would be refused: the battle stays as it was,
// and the next press, once that change has handed over, leaves it.
TEST_F(BattleScreenBattleTest, AWayOutPressedWhileASceneChangeRunsLeavesItToTheNextPress) {
  auto daily = DailyStageOfKindOne();
  Enter(FightType::Daily, 101);
  view->StartBattle();
  auto overlay = varel::testing::MakeTransitionOverlay(false);
  // A scene source that knows only an empty scene called "Next", enough for a change to begin
  // without loading anything.
  engine::InstallSceneSource({[](std::string_view name) { return name == "Next"; },
                              [](std::string_view, engine::Scene&) {}});
  ASSERT_TRUE(overlay->ToScene("Next", engine::LoadSceneMode::Single, {}, {}));
  // Leaving needs a scene change of its own. If the battle were reset before that change was
  // refused, the player would be left on a screen without a battle.
  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, false);
  EXPECT_TRUE(manager->battleModel) << "the battle was not reset";
  EXPECT_EQ(daily->CurType, 2);
  // The change has handed over (and no overlay is left to cover the way back).
  SceneTransition::Arrived();
  // From here on no change is running, so the same message that had no effect before now leaves
  // the battle.
  engine::Object::DestroyImmediate(overlay->gameObject());
  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, false);
  EXPECT_FALSE(manager->battleModel);
  EXPECT_EQ(daily->CurType, 1) << "back in the daily view of the fight's kind";
  // Puts the usual scene source back; it is global, and later tests would otherwise find only
  // "Next".
  engine::templates::InstallSceneFiles();
}

// The screen is a framework screen: its controller gives it a model when it is made, it is the open
// battle screen until it goes, and the battle flow forgets it then.
TEST_F(BattleScreenBattleTest, TheScreenGetsItsControllerAndModelAndIsTheOpenOneUntilItGoes) {
  // The controllers have to be registered before Enter makes the view, because the view gets its
  // controller and model while it is being made.
  Facade::Create();
  Facade::gi()->InitController();
  Enter();
  EXPECT_NE(dynamic_cast<BattleViewController*>(Facade::gi()->GetController(view).get()), nullptr);
  ASSERT_TRUE(view->model) << "the controller's model";
  EXPECT_EQ(view->GetModel(), view->model);
  EXPECT_EQ(BattleView::gi().get(), view);
  // Keeps the first model alive after the view drops it, so it can be compared with the new one
  // and asked whether it was disposed.
  const auto made = view->model;
  view->StartBattle();
  EXPECT_NE(view->model, made) << "each battle starts from a model of its own";
  EXPECT_TRUE(made->disposed());
  EXPECT_EQ(view->GetModel(), view->model);
  EXPECT_EQ(manager->battleModel, view->model);
  EXPECT_EQ(manager->View.get(), view);
  // Destroyed at once and not at the end of a frame, so the references in BattleView and in the
  // manager can be checked on the next line.
  engine::Object::DestroyImmediate(view->gameObject());
  EXPECT_FALSE(BattleView::gi());
  EXPECT_FALSE(manager->View);
}

// The banner on the screen's object: the first wave waits for its end; the next one hides their side, sets
// the banner going, shows their side at its start and starts the wave at its end; the last wave sets none.
TEST_F(BattleScreenBattleTest, TheNextWavesBannerHidesTheirSideUntilItStartsAndStartsTheWaveAtItsEnd) {
  Enter();
  auto* banner = view->gameObject()->AddComponent<engine::Animator>();
  // The banner's script: Round1 calls AnimeComplete after 1 second and goes on to Idle. The
  // BattleRound trigger leads from any state to Round2, which calls NextRoundAnimeStart at 0.1 and
  // NextRoundAnimeComplete at 1 second. The method names must match the view's, since the
  // animation reaches it by name.
  banner->controller(engine::AnimatorController::FromJson(R"({
    "parameters": [{"name": "Round2Idle", "type": "bool", "default": true}, {"name": "BattleRound", "type": "trigger"}],
    "layers": [{"name": "Base", "defaultState": "Round1",
      "states": [{"name": "Round1", "length": 1, "events": [{"time": 1, "method": "AnimeComplete"}]},
                 {"name": "Idle", "length": 1, "loop": true},
                 {"name": "Round2", "length": 1, "events": [{"time": 0.1, "method": "NextRoundAnimeStart"},
                                                            {"time": 1, "method": "NextRoundAnimeComplete"}]}],
      "transitions": [{"from": "Round1", "to": "Idle", "exitTime": 1},
                      {"from": "Any", "to": "Round2", "conditions": [{"parameter": "BattleRound", "mode": "If"}]},
                      {"from": "Round2", "to": "Idle", "exitTime": 1}]}]})"));
  // Switched off first, so that finding it on after StartBattle proves the view started it.
  banner->enabled(false);
  view->waveStartAnim = banner;
  view->b_AE = engine::GameObject::Create("Enemies", true);
  view->btnPause = engine::GameObject::Create("BtnPause", true)->AddComponent<engine::Button>();
  std::vector<bool> clock;
  Messenger::AddEventListener(Notif::BATTLE_TIME_SWITCH, this, CallBack<bool>([&](bool on) { clock.push_back(on); }));

  view->StartBattle();
  EXPECT_TRUE(banner->enabled()) << "the banner plays";
  EXPECT_FALSE(view->model->battleIsStart) << "the introduction waits for the banner";
  EXPECT_FALSE(view->btnPause->IsInteractable()) << "the pause does nothing before the start";
  // Passes the event at 1 second: AnimeComplete starts the battle and the clock is switched on for
  // the first time.
  banner->Update(1.1f);
  ASSERT_TRUE(view->model->battleIsStart);
  EXPECT_TRUE(view->btnPause->IsInteractable());
  ASSERT_EQ(clock, std::vector<bool>{true});

  // The view looks for the next wave only after the round is marked as completed. SyncPause is
  // called by hand because no frame runs here.
  view->model->SetRoundCompleted();
  view->SyncPause();  // as its next frame does
  EXPECT_FALSE(view->btnPause->IsInteractable()) << "between waves the pause does nothing";
  view->NextRound(1);
  view->NextRound(1);  // the same action round again is ignored
  // Two calls with round 1 move the battle on once, to wave 2. A second advance would skip past
  // the last wave.
  EXPECT_EQ(manager->Round(), 2);
  EXPECT_EQ(view->waveText, "2/2");
  EXPECT_FALSE(view->b_AE->activeSelf());
  EXPECT_FALSE(banner->GetBool(BattleView::kBannerIdle));
  auto units = BattleUnitMgr::gi();
  EXPECT_TRUE(units->GetRoleById(nullptr, 10004) && units->GetRoleById(nullptr, 10005)) << "the second wave's";
  EXPECT_FALSE(units->GetRoleById(nullptr, 10001)) << "the first wave's are gone";
  // 0.05 seconds into the banner its first event at 0.1 is still ahead, so Round2 plays while
  // their side stays hidden.
  banner->Update(0.05f);
  EXPECT_EQ(banner->GetCurrentAnimatorStateInfo(0).name, "Round2");
  EXPECT_FALSE(view->b_AE->activeSelf());
  // Now 0.15 seconds in, past NextRoundAnimeStart: their side appears, but the round still counts
  // as over and the clock is not switched on again.
  banner->Update(0.1f);
  EXPECT_TRUE(view->b_AE->activeSelf()) << "their side shows as the banner starts";
  EXPECT_TRUE(view->model->roundIsOver);
  EXPECT_EQ(clock.size(), 1u);
  // Passes the event at 1 second. Only now does the second wave start, and the clock gets its
  // second "on".
  banner->Update(1.0f);
  EXPECT_TRUE(banner->GetBool(BattleView::kBannerIdle));
  EXPECT_FALSE(view->model->roundIsOver);
  EXPECT_TRUE(view->model->battleIsStart) << "the second wave runs";
  EXPECT_TRUE(view->btnPause->IsInteractable());
  EXPECT_EQ(clock, (std::vector<bool>{true, true}));

  // The last wave ending without the battle's end: no banner, the waves are over.
  view->model->SetRoundCompleted();
  // Wave 2 is the last of the two, so there is nothing to announce: the trigger is not set, the
  // banner stays in Idle, and their side is not hidden.
  view->NextRound(2);
  EXPECT_TRUE(view->model->battleIsStart);
  banner->Update(0.5f);
  EXPECT_EQ(banner->GetCurrentAnimatorStateInfo(0).name, "Idle");
  EXPECT_TRUE(view->b_AE->activeSelf());
}

// ---- the buff panel's texts

class BuffTextTest : public BattleScreenTest {
 protected:
  void SetUp() override {
    BattleScreenTest::SetUp();
    TextDB::Create();
    // A mark reads #Attribute_piece_field_divisor#, with pieces split at "|" and fields at "_". In
    // row 1, Attribute_0_1_100 takes piece 0, "2_1500", field 1, 1500, and divides by 100 to give
    // 15; Attribute_1_1_0 takes 200 from "3_200" with a divisor of 0. Texts 2152 and 2153 are the
    // lines for remaining rounds and remaining times.
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 1}, {"Text", "攻击+#Attribute_0_1_100#%，#Attribute_1_1_0#"}},
                              {{"Id", 2}, {"Text", "坏的#Attribute_0_1_100"}},
                              {{"Id", 3}, {"Text", "越界#Attribute_5_0_1#"}},
                              {{"Id", 2152}, {"Text", "剩余<p1>回合"}},
                              {{"Id", 2153}, {"Text", "剩余<p1>次"}}}}});
    BuffDB::Create();
    BuffDB::gi()->Init(json{{"Buff",
                             {{{"Id", 1}, {"Desc", 1}, {"Attribute", "2_1500|3_200"}},
                              {{"Id", 2}, {"Desc", 2}, {"Attribute", "2_1500"}},
                              {{"Id", 3}, {"Desc", 3}, {"Attribute", "2_1500"}},
                              {{"Id", 4}, {"Desc", 0}}}}});
  }
  // The row is dereferenced unchecked, so the id must be one from the table above.
  std::string Desc(int id) { return BuffInfoItem::SetBuffDescTxt(*BuffDB::gi()->GetDataById(id)); }
};

TEST_F(BuffTextTest, DescriptionsFillTheirNumbersFromTheRow) {
  EXPECT_EQ(Desc(1), "攻击+15%，0") << "a divisor of 0 gives 0";
  EXPECT_EQ(Desc(2), "") << "an odd number of marks is a fault of the row";
  // Piece 5 does not exist in "2_1500". Only the mark disappears; the text before it stays.
  EXPECT_EQ(Desc(3), "越界") << "a piece past its column is left out";
  // Desc 0 points at no text row, and the placeholder is shown in its place.
  EXPECT_EQ(Desc(4), "??");
}

TEST_F(BuffTextTest, RemainingRoundsShowUpTo90) {
  BuffModel rounds;
  // LastType picks the wording: 1 counts rounds and 3 counts times.
  rounds.LastType = 1;
  BuffModel times;
  times.LastType = 3;
  EXPECT_EQ(BuffInfoItem::RemainingText(rounds, 3), "剩余3回合");
  EXPECT_EQ(BuffInfoItem::RemainingText(times, 3), "剩余3次");
  // 90 is the last number still shown; 200 lies past the limit and gives an empty text.
  EXPECT_EQ(BuffInfoItem::RemainingText(rounds, 90), "剩余90回合");
  EXPECT_EQ(BuffInfoItem::RemainingText(rounds, 200), "");
}

// ---- the result screens' choices

class WinViewTest : public BattleScreenTest {
 protected:
  void SetUp() override {
    BattleScreenTest::SetUp();
    StageDataDB::Create();
    // Stage 1 has sweep drops and no sign, stage 2 has the same drops with StageSign 1, and stage
    // 3 has no drops. The Cave cases differ by just these columns.
    StageDataDB::gi()->Init(json{{"StageData",
                                  {{{"Id", 1}, {"Type", 1}, {"SweapDrop", "1_2_3"}},
                                   {{"Id", 2}, {"Type", 1}, {"SweapDrop", "1_2_3"}, {"StageSign", 1}},
                                   {{"Id", 3}, {"Type", 1}}}}});
    win = engine::GameObject::Create("Win", true)->AddComponent<BattleWinView>();
    win->model = VModel::New<BattleWinViewModel>();
  }
  BattleWinView* win = nullptr;
};

TEST_F(WinViewTest, TheWaysOutFollowTheKindOfFightAndTheStars) {
  struct Case {
    FightType type;
    int stage;
    int stars;
    bool onlyLeave;
  } cases[] = {
      {FightType::Story, 1, 3, true},  {FightType::Random, 1, 3, true}, {FightType::MultiTower, 1, 0, true},
      {FightType::Cave, 1, 3, false},  {FightType::Cave, 1, 2, false},  {FightType::Cave, 2, 3, true},
      {FightType::Cave, 3, 3, true},   {FightType::Daily, 1, 1, false},
  };
  // Story, Random and MultiTower offer only the way out even on stage 1. In the Cave the row
  // decides: stage 1 offers more with two stars as with three, while the sign of stage 2 and the
  // missing drops of stage 3 leave only the exit.
  for (const auto& c : cases) {
    win->model->FightType = c.type;
    win->model->StageId = c.stage;
    // The number of stars is the length of the list; the ids in it are just filler.
    win->model->StarIds = std::vector<int>(static_cast<size_t>(c.stars), 1);
    win->SetBtns();
    EXPECT_EQ(win->onlyLeave, c.onlyLeave) << static_cast<int>(c.type) << " " << c.stage << " " << c.stars;
  }
}

TEST_F(WinViewTest, GoldAndExperienceAreCountedAndOneCharactersFavourability) {
  auto element = [](GameElementType type, int id, int count) {
    auto e = std::make_shared<PTGameElement>();
    e->set_etype(type);
    e->set_nid(id);
    e->set_ncount(count);
    return DropElement(e);
  };
  // Gold adds up over both sources, 100 + 20 = 120. Favourability goes to one character only: role
  // 3 comes first and collects 5 + 2 = 7, and role 4's 9 is not mixed in.
  win->model->NpcDrops = {{0,
                           {element(GAME_ELE_T_COIN, 0, 100), element(GAME_ELE_T_FAVOURITE, 3, 5),
                            element(GAME_ELE_T_PROTAGONIST_EXP, 0, 40)}},
                          {10001, {element(GAME_ELE_T_COIN, 0, 20), element(GAME_ELE_T_FAVOURITE, 4, 9),
                                   element(GAME_ELE_T_FAVOURITE, 3, 2), element(GAME_ELE_T_ITEM, 7, 1)}}};
  win->SetGoldAndExpAndFavourate();
  EXPECT_EQ(win->gold, 120);
  EXPECT_EQ(win->exp, 40);
  EXPECT_EQ(win->favourRole, 3);
  EXPECT_EQ(win->favourGain, 7);
  win->ShowLevelUpAndDrops();
  ASSERT_EQ(win->shownDrops.size(), 1u) << "coins and experience are lines, not cells, outside the daily stages";
  // The item is all that remains for a cell, and it keeps the id of the unit that dropped it.
  EXPECT_EQ(win->shownDrops[0].first, 10001);
}

TEST_F(WinViewTest, ATeamOfOneShowsTheMainCharacter) {
  CharacterService::Create();
  // Zeros are empty places, so role 5 is alone in the team, and yet role 1 is shown. The same
  // answer comes when no team is set at all.
  CharacterService::gi()->CurTeam = std::array<int, 6>{0, 0, 5, 0, 0, 0};
  EXPECT_EQ(BattleOverView::GetShowRoleId(), 1);
  CharacterService::gi()->CurTeam.reset();
  EXPECT_EQ(BattleOverView::GetShowRoleId(), 1);
}

// ---- the level-up cards

TEST_F(BattleScreenTest, LevelUpCardsRunOneAfterAnotherThenTheirCompletionOnce) {
  auto* cards = engine::GameObject::Create("Cards", true)->AddComponent<BattleRoleLevelUpView>();
  int done = 0;
  auto model = VModel::New<BattleRoleLevelUpViewModel>();
  model->LevelUps = {{1, 10}, {3, 12}};
  model->OnAllAnimOver = [&] { ++done; };
  // Wrapped in std::any, which unpacks only to the exact type put in, so the model is passed as
  // the pointer VModel::New returned.
  cards->OnSetData(std::any(model));
  // 40 steps of 0.1 make 4 seconds, with the cards still running. 60 more reach 10 seconds and the
  // completion has come; the last 60 show that it does not come again.
  driver.StepDelta(0.1f, 40);
  EXPECT_EQ(done, 0) << "two cards take longer than four seconds";
  driver.StepDelta(0.1f, 60);
  EXPECT_EQ(done, 1);
  driver.StepDelta(0.1f, 60);
  EXPECT_EQ(done, 1);
}

// The card's portrait is the rig's live picture.
TEST_F(BattleScreenTest, ALevelUpCardShowsItsRigsPicture) {
  BattleRTMgr::Create(false);
  auto* cards = engine::GameObject::Create("Cards", true)->AddComponent<BattleRoleLevelUpView>();
  cards->roleImg = cards->gameObject()->AddComponent<engine::RawImage>();
  // No model manager exists here. The card still gets the rig's texture, since the picture belongs
  // to the rig and not to the model on it.
  cards->SetRoleImg(1);
  ASSERT_NE(cards->roleImg->renderTexture(), nullptr);
  // rfind from position 0 is a "starts with" test, so the rig's number does not matter.
  EXPECT_EQ(cards->roleImg->renderTexture()->name().rfind("BattleRT", 0), 0u);
}

// ---- render rigs and models

TEST_F(BattleScreenTest, RigsAreMadeOnDemandBesideEachOther) {
  auto rigs = BattleRTMgr::Create(false);
  auto a = rigs->GetIdleRT();
  auto b = rigs->GetIdleRT();
  ASSERT_TRUE(a && b);
  // Rigs stand 100 units apart along x, which keeps the model on one rig clear of the next.
  EXPECT_FLOAT_EQ(b->Go->transform()->localPosition().x - a->Go->transform()->localPosition().x, 100);
  EXPECT_EQ(b->RT->name(), "BattleRT2");
  // Giving back nothing is allowed and must put nothing in the pool: the next request below gets b
  // and not an empty pointer.
  rigs->ReturnRT(nullptr);
  rigs->ReturnRT(b);
  EXPECT_EQ(rigs->GetIdleRT(), b) << "the pool is a stack";
}

TEST_F(BattleScreenTest, AModelIdWithoutAModelGivesNoModelAndTheBattleGoesOn) {
  auto models = BattleLive2DMgr::Create(false);
  for (int id : {7, 0, 9, -1}) EXPECT_EQ(models->CreateMainRoleL2D(Live2DType::Normal, id), nullptr) << id;
  // Unlike the ids above, 3 is a valid model; it is the missing stage to borrow from that yields
  // nothing.
  EXPECT_EQ(models->CreateMainRoleL2D(Live2DType::Fight, 3), nullptr) << "no model stage";
  models->InitRolesL2D({7, 3});
  // Failures are left out and not stored as empty entries, so code walking allL2D meets only real
  // models.
  EXPECT_TRUE(models->allL2D.empty());
}

// A model still mounted when the rigs go is given back first, so it outlives its rig.
TEST_F(BattleScreenTest, ClearingTheRigsGivesTheirModelsBack) {
  auto models = BattleLive2DMgr::Create(false);
  auto rigs = BattleRTMgr::Create(false);
  auto item = std::make_shared<Live2DItem>();
  item->RoleId = 3;
  item->Go = engine::GameObject::Create("Role3Normal", true);
  // Entered by hand because there is no stage for InitRolesL2D to borrow from.
  models->roleL2D[3] = item;
  auto rig = rigs->GetIdleRT();
  rig->SetModel(models->GetRoleL2D(Live2DType::Normal, 3), {1, 2, 3});
  EXPECT_EQ(item->Go->transform()->parent(), rig->Holder.get());
  // The model hangs under the rig's holder at this point, so destroying the rig without unmounting
  // would take it along and leave item->Go empty.
  rigs->ClearRT();
  driver.Step();
  ASSERT_TRUE(item->Go) << "the model survives its rig";
  EXPECT_EQ(item->Go->transform()->parent(), models->transform());
  EXPECT_FALSE(item->Go->activeSelf());
  EXPECT_TRUE(rigs->AllRTs.empty());
}

}  // namespace
}  // namespace varel::game
