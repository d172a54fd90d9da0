// A cave stage of the main map from its pre-battle screen to the map again, against the logic stand-in over a
// real login: the chapter set's records, the start button, both waves, the verified pages, the result with a
// level-up, the card, the win screen, the server's record push and the way back at normal speed.
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "config/tables/chapter_tables.h"
#include "config/tables/stage_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "engine/loop/time.h"
#include "engine/ui/controls/button.h"
#include "game/battle/battle_unit_mgr.h"
#include "frame/view/view_mgr.h"
#include "game/battle/tests/battle_road_fixture.h"
#include "game/battle/view/battle_result_views.h"
#include "ui/popup/popup_message_manager.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_data.h"
#include "proto/logic.pb.h"
#include "game/notices/tests/screen_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

constexpr int kCave = 102;

class CaveStageRoadTest : public testing::BattleRoadFixture {
 protected:
  void SetUp() override {
    BattleRoadFixture::SetUp();
    if (HasFatalFailure()) return;
    // Stage 102 is a plain fight of chapter 1 with a daily limit and a sweep drop, fought by its five
    // assistants (the player owns no characters here); its record comes with the chapter set the login asks
    // for (101 and the first hard stage).
    // The road fixture's table again, with the cave stage beside its story stage.
    ReplaceTable<StageDataDB>(json{{"StageData",
                                  {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"Round", 2}, {"NpcSet", "1|2"},
                                    {"WinCondition", "1"}, {"FailCondition", "2|3"}, {"StarCondition", "5|6|7"}},
                                   {{"Id", kCave}, {"Chapter", 1}, {"Diffculty", 2}, {"Type", 0}, {"Round", 2},
                                    {"NpcSet", "1|2"}, {"WinCondition", "1"}, {"FailCondition", "2|3"},
                                    {"StarCondition", "5|6|7"}, {"DailyLimit", 3}, {"SweapDrop", "1_1_1"},
                                    {"AssistRole", "1_20001|2_20002|3_20003|4_20004|5_20005"}}}}});
    ReplaceTable<ChapterInfoDB>(json{{"ChapterInfo", {{{"Id", 1}, {"FirstStageIdHard", "102"}, {"LastStageId", "101"},
                                                     {"LastStageIdHard", "102"}}}}});
    KeepScreensAcrossScenes();
    ASSERT_TRUE(ViewMgr::uiRoot);

    ChapterService::Create();
    Records();
    ChapterService::gi()->InitializeData();
    ASSERT_TRUE(AwaitStageRecord(kCave)) << "the chapter set came in";
    RecordPassedStages();
  }
  // The chapter set's records as the server has them; the stand-in's own unless a case answers otherwise.
  virtual void Records() {}
  void AnswerTheChapterSet(const std::string& caveRecord) {
    standIn->logic.fixtures.Override(R"({"request": 59704, "keep": {"list": "stage_info", "key": "stage_id",
      "in": "stage_ids"}, "replies": [{"message": "l2c_story_stage_init", "json": {"stageInfo": [
        {"stageId": 101, "state": "STAGE_STATE_FINISH", "combateResult": {"win": true, "stars": [5, 6, 7]}},
        )" + caveRecord + "]}}]}");
  }

  // The server's answer to the result: a reward with a level-up, then its push of the stage's new record.
  void AnswerTheResult(bool levelUp) {
    json reward = {{"elements", {{{"eType", "GAME_ELE_T_COIN"}, {"nCount", 70}}}}};
    if (levelUp) reward["characterLevel"] = {{{"id", 20001}, {"level", 13}}};
    AnswerTheWin(kCave, reward, {{"win", true}, {"wave", 2}, {"stars", {5, 6}}, {"limit", 2}});
  }

  UIPreBattle* OpenPreBattle() {
    PreBattleManager::gi()->OpenPrebattle(FightType::Cave, kCave, false);
    return ViewMgr::GetView<UIPreBattle>();
  }
};

TEST_F(CaveStageRoadTest, FromThePreBattleScreenThroughBothWavesAndTheWinScreenBackToTheMap) {
  AnswerTheResult(true);
  UIPreBattle* screen = OpenPreBattle();
  ASSERT_NE(screen, nullptr);
  auto model = screen->Model();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->EnterType, FightType::Cave);
  EXPECT_EQ(model->StageID, kCave);
  EXPECT_EQ(model->MaxCount, 3);
  engine::Button* start = ButtonAt(screen, "UIBottom/BtnStart");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(start->Press());

  ASSERT_TRUE(Play()) << "the battle ran to its verdict";
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(*view->verdict);
  EXPECT_TRUE(view->model->isWin);
  EXPECT_EQ(BattleManager::gi()->Round(), 2) << "the second wave was fought";
  for (const auto& page : standIn->logic.VerifyPages()) {
    EXPECT_EQ(page.stageId, kCave);
    EXPECT_EQ(page.verdict, standin::LogicServer::Verdict::Accepted);
  }
  EXPECT_FALSE(standIn->logic.VerifyPages().empty());

  ASSERT_TRUE(Frames([&] { return view->lastWinModel || view->failShown; })) << "a result screen";
  ASSERT_FALSE(view->failShown);
  const auto sent = Sent<c2l_story_result>(LOGIC_MSG_C2L_STORY_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].settlement(), 1);
  EXPECT_EQ(sent[0].stage_id(), kCave);
  EXPECT_TRUE(sent[0].combate_result().win());
  EXPECT_EQ(sent[0].combate_result().wave(), 2);
  EXPECT_EQ(std::vector<int>(sent[0].combate_result().stars().begin(), sent[0].combate_result().stars().end()),
            (std::vector<int>{5, 6}));
  EXPECT_EQ(sent[0].combate_result().phalanx_size(), 6);
  EXPECT_EQ(sent[0].combate_result().kill_monsters_size(), 0);
  // The level-up goes to its card first; the win screen's model carries it.
  EXPECT_EQ(view->lastWinModel->LevelUps, (std::vector<std::pair<int, int>>{{20001, 13}}));
  EXPECT_EQ(view->lastWinModel->FightType, FightType::Cave);
  const bool card = Frames([] { return ViewMgr::GetShownView("BattleRoleLevelUpView") != nullptr; });
  if (!card)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_TRUE(card) << "the card";
  EXPECT_EQ(ViewMgr::GetShownView("BattleWinView"), nullptr) << "the card comes first";
  const bool win = Frames([] { return ViewMgr::GetShownView("BattleWinView") != nullptr; });
  if (!win)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_TRUE(win) << "the win screen once the card has played";
  engine::GameObject* cardView = ViewMgr::GetShownView("BattleRoleLevelUpView");
  EXPECT_FALSE(cardView && cardView->activeInHierarchy()) << "the card closed";
  ASSERT_TRUE(Frames([&] { return !passed.empty(); })) << "the record push";
  EXPECT_EQ(passed, std::vector<int>{kCave});
  EXPECT_TRUE(ChapterService::gi()->GetMainStageData(kCave)->IsPassed());

  // The win screen lists the level-up first; a tap on it turns to the drops and the buttons.
  auto* winView = ViewMgr::GetShownView("BattleWinView")->GetComponent<BattleWinView>();
  ASSERT_NE(winView, nullptr);
  EXPECT_FALSE(LeaveTheWinScreen()) << "no way out before the drops";
  ASSERT_TRUE(winView->btnLevelUp2Drops->Press());
  ASSERT_TRUE(LeaveTheWinScreen()) << "the win screen's leave button";
  ASSERT_TRUE(Frames([&] { return SceneTransition::sceneName() == "MainStage" && overlay->recordMap.empty(); }))
      << "back to the map";
  Frames([] { return engine::Time::timeScale() > 0; }, 500);
  // No pause of the battle is held and no battle speed is left: the map runs at its own scale once the
  // loading screen has gone.
  EXPECT_FALSE(BattleViewModel::Paused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(CaveStageRoadTest, ALostBattleSendsItsLossAndShowsTheFailScreen) {
  FixedDamageSkill::Damage = 5;
  UIPreBattle* screen = OpenPreBattle();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(ButtonAt(screen, "UIBottom/BtnStart")->Press());
  // Let the battle build, then leave ours at 1 HP.
  ASSERT_TRUE(Frames([&] { return View() && View()->model && View()->model->battleIsStart; }));
  for (Role* r : BattleUnitMgr::gi()->GetAllRolesByCamp(static_cast<int>(RoleCamp::FRIENDLY))) r->CurHp(1);
  ASSERT_TRUE(Play());
  ASSERT_TRUE(Frames([this] { return View() && View()->failShown; })) << "the fail screen";
  EXPECT_EQ(ViewMgr::GetShownView("BattleWinView"), nullptr);
  const auto sent = Sent<c2l_story_result>(LOGIC_MSG_C2L_STORY_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].combate_result().win());
  EXPECT_TRUE(passed.empty());
}

TEST_F(CaveStageRoadTest, ARefusedSecondPageReportsTheWinButShowsTheFailScreen) {
  // The stand-in pages a long log; a refusal of page 2 is the verification's false.
  standIn->logic.fixtures.Override(R"({"request": 53200, "when": {"curIdx": 2},
    "replies": [{"message": "l2c_combat_verify", "json": {"result": false}}]})");
  FixedDamageSkill::Damage = 60;  // a log of more than one page, won within the stage's time
  UIPreBattle* screen = OpenPreBattle();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(ButtonAt(screen, "UIBottom/BtnStart")->Press());
  ASSERT_TRUE(Play());
  EXPECT_FALSE(*View()->verdict);
  ASSERT_EQ(standIn->logic.VerifyPages().size(), 2u) << "no page after the refused one";
  ASSERT_TRUE(Frames([this] { return View() && View()->failShown; })) << "the fail screen";
  const auto sent = Sent<c2l_story_result>(LOGIC_MSG_C2L_STORY_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].combate_result().win());
}

// Won with three stars and three attempts left: the many-sweep spends them all at once.
class CaveStageSweepTest : public CaveStageRoadTest {
 protected:
  void Records() override {
    AnswerTheChapterSet(R"({"stageId": 102, "frontIds": [101], "state": "STAGE_STATE_FINISH",
      "combateResult": {"win": true, "wave": 2, "stars": [5, 6, 7], "limit": 3}})");
  }
};

TEST_F(CaveStageSweepTest, ThreeStarsSweepEveryAttemptLeft) {
  UIPreBattle* screen = OpenPreBattle();
  ASSERT_NE(screen, nullptr);
  auto model = screen->Model();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->RestCount, 3);
  ASSERT_EQ(model->MaxSweepCount(), 3);
  engine::Button* many = ButtonAt(screen, "UIBottom/BtnMultiSweep");
  ASSERT_NE(many, nullptr);
  ASSERT_TRUE(many->gameObject()->activeInHierarchy()) << "three stars open the many-sweep";
  ASSERT_TRUE(many->Press());
  ASSERT_TRUE(Frames([] { return ViewMgr::GetShownView("SweepView") != nullptr; })) << "the sweep's runs";
  const auto sent = Sent<c2l_story_fast>(LOGIC_MSG_C2L_STORY_FAST);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].stage_id(), kCave);
  EXPECT_EQ(sent[0].times(), 3);
  EXPECT_EQ(model->RestCount, 0);
}

// No attempt left, purchases left: the start offers one for diamonds, and the bought record refills it.
class CaveStageBuyTest : public CaveStageRoadTest {
 protected:
  void Records() override {
    AnswerTheChapterSet(R"({"stageId": 102, "frontIds": [101], "state": "STAGE_STATE_OPEN", "buyCnts": 2,
      "combateResult": {"limit": 0}})");
    ReplaceTable<ConstantDB>(json{{"Constant", {{{"Id", "StagePurchaseCost"}, {"ValueStr", "0|0|0"}}}}});
  }
};

TEST_F(CaveStageBuyTest, NoAttemptsLeftOffersAPurchaseThatRefillsThem) {
  UIPreBattle* screen = OpenPreBattle();
  ASSERT_NE(screen, nullptr);
  auto model = screen->Model();
  ASSERT_TRUE(model);
  ASSERT_EQ(model->RestCount, 0);
  EXPECT_EQ(model->BuyCount, 2);
  PanelTipInfoPtr offer;
  Messenger::AddEventListener("POPUPVEIW_SHOW", this, CallBack<PanelTipInfoPtr>([&](PanelTipInfoPtr info) { offer = info; }));
  ASSERT_TRUE(ButtonAt(screen, "UIBottom/BtnStart")->Press());
  const bool offered = Frames([&] { return offer != nullptr; }, 2000);
  if (!offered)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_TRUE(offered) << "the purchase offer";
  EXPECT_TRUE(Sent<c2l_story_result>(LOGIC_MSG_C2L_STORY_RESULT).empty());
  ASSERT_EQ(offer->type, PanelType::SmallTip);
  offer->Action(3)();  // its confirm button
  ASSERT_TRUE(Frames([&] { return model->RestCount > 0; })) << "the bought attempts";
  const auto sent = Sent<c2l_story_add_cnts>(LOGIC_MSG_C2L_STORY_ADD_CNTS);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].story_id(), kCave);
  EXPECT_EQ(model->RestCount, 3);
  EXPECT_EQ(model->BuyCount, 1);
  EXPECT_EQ(View(), nullptr) << "the purchase starts no battle";
}

}  // namespace
}  // namespace varel::game
