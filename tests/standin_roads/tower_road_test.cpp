// Both towers from their screen to a battle and back, against the logic stand-in over a real login: a level
// from the ladder, the pre-battle screen, the start, the fight, the verified pages, the result (with the
// fighters' health for the multi tower), the server's news and the way back to the tower screen.
#include <nlohmann/json.hpp>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "engine/scene/scene_registry.h"
#include "engine/templates/template.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/battle/tests/battle_road_fixture.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/notices/tests/screen_support.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/individual_tower_view.h"
#include "game/towers/multi_tower_side_views.h"
#include "game/towers/multi_tower_service.h"
#include "game/towers/tower_widgets.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class TowerRoadTest : public testing::BattleRoadFixture {
 protected:
  void SetUp() override {
    BattleRoadFixture::SetUp();
    if (HasFatalFailure()) return;
    // Character 2's first two levels.
    SingleStageDB::Create();
    SingleStageDB::gi()->Init(json{{"SingleStage",
                                    {{{"Id", 1001}, {"RoleId", 2}, {"StageNum", 1}, {"LimitRoleId", "2"}},
                                     {{"Id", 1002}, {"RoleId", 2}, {"StageNum", 2}}}}});
    ConstantDB::gi()->Reset();
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "InitST"}, {"Value", 100}},
                                  {{"Id", "ActionParm"}, {"Value", 10000}},
                                  {{"Id", "PowerNaturalGrowth"}, {"Value", 5}},
                                  {{"Id", "SingleStageRoleChooseNum"}, {"Value", 3}},
                                  {{"Id", "SingleStageBuffAttribute"}, {"ValueStr", "1_0.0001"}},
                                  {{"Id", "SingleStageBuffId"}, {"Value", 905}}}}});
    auto two = std::make_shared<CharacterInfo>();
    two->Id(2);
    two->Ralation(CharacterRelation::Bosom);
    CharacterService::gi()->characterDatas.Set(2, two);
    testing::MakeScreenRoot();
    ASSERT_TRUE(ViewMgr::uiRoot);
    engine::DontDestroyOnLoad(ViewMgr::uiRoot->gameObject());
    // The way back from a battle loads the home scene; here it is an empty one.
    engine::InstallSceneSource({[](std::string_view name) { return name == "MainStage"; },
                                [](std::string_view, engine::Scene&) {}});
    engine::DontDestroyOnLoad(PreBattleManager::Create(true)->gameObject());
    engine::DontDestroyOnLoad(IndividualTowerManager::Create(true)->gameObject());
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    IndividualTowerService::Create();
    MultiTowerService::Create();
    // Character 2 stands on his first level, the two-wave stage, chosen this week; the result pays and the
    // server then pushes his next level.
    standIn->logic.fixtures.Override(R"({"request": 59101, "replies": [{"message": "l2c_single_combat_init",
      "json": {"roleInfo": [{"roleId": 2, "isChoose": true, "stageInfo": {"role": 2, "stageIdx": 1,
        "stageId": 1001, "cfgRound": 2, "cfgNpcset": "1|2", "cfgWinCondition": "1", "cfgFailCondition": "2|3"}}],
        "remainSecs": 3600}}]})");
    standIn->logic.fixtures.Override(R"({"request": 59107, "replies": [
      {"message": "l2c_single_combat_result", "json": {"stageId": 1001, "reward": [{"eType": "GAME_ELE_T_COIN", "nCount": 50}]}},
      {"message": "l2c_single_stage_upd", "push": true, "json": {"stageId": 1001, "isFinish": true,
        "stageInfo": {"role": 2, "stageIdx": 2, "stageId": 1002, "cfgRound": 2, "cfgNpcset": "1|2"}}}]})");
  }
  void TearDown() override {
    engine::templates::InstallSceneFiles();
    PopupMessageManager::needShows.clear();
    BattleRoadFixture::TearDown();
  }
  // The tips queued so far, as their first texts.
  static std::vector<std::string> Tips() {
    std::vector<std::string> out;
    for (const auto& tip : PopupMessageManager::needShows) out.push_back(tip->Text(0));
    return out;
  }
  static void Texts() {
    ReplaceTable<TextDB>(json{{"Text", {{{"Id", 2688}, {"Text", "not now\\nlater"}}, {{"Id", 2858}, {"Text", "climb <p1> first"}}}}});
  }
  // The multi tower's run at stage 4 with the five headless fighters, the three wish slots full, wish 7 (lasting)
  // or 9 offered by stage 3 and not yet answered, and one clothing skill to spend.
  void MultiTowerRun() {
    standIn->logic.fixtures.Override(R"({"request": 53400, "replies": [{"message": "l2c_multi_tower_init", "json": {
      "maxStageIdx": 3, "stageInfo": {"stageId": 4, "cfgRound": 2, "cfgNpcset": "1|2", "cfgWinCondition": "1",
      "cfgFailCondition": "2|3"}, "remainSecs": 3600, "roleInfo": [{"roleId": 20001, "isAlive": true, "hp": 0.5},
      {"roleId": 20002, "isAlive": true, "hp": 1}, {"roleId": 20003, "isAlive": true, "hp": 1},
      {"roleId": 20004, "isAlive": true, "hp": 1}, {"roleId": 20005, "isAlive": true, "hp": 1}],
      "clothInfo": [{"clothId": 20101, "clothUse": "CLOTH_STATE_NOT_USE"}], "useBuff": [21, 22, 23],
      "stageBuffInfo": [{"stageId": 3, "buffInfo": [{"buffId": 7}, {"buffId": 9}]}]}}]})");
    standIn->logic.fixtures.Override(R"({"request": 54307, "replies": [{"message": "l2c_multi_tower_choose_buff",
      "json": {"result": true, "roleInfo": [{"roleId": 20001, "isAlive": true, "hp": 0.5},
      {"roleId": 20002, "isAlive": true, "hp": 1}, {"roleId": 20003, "isAlive": true, "hp": 1},
      {"roleId": 20004, "isAlive": true, "hp": 1}, {"roleId": 20005, "isAlive": true, "hp": 1}],
      "useBuff": [21, 7, 23], "buffInfo": [{"stageId": 3, "buffInfo": [{"buffId": 7, "ifChoose": true}, {"buffId": 9}],
      "chooseState": true}]}}]})");
    ReplaceTable<DeepDreamStageDataDB>(
        json{{"DeepDreamStageData", {{{"Id", 1}}, {{"Id", 2}}, {{"Id", 3}, {"WishBuffLibrary", "1"}}, {{"Id", 4}}, {{"Id", 5}}}}});
    ReplaceTable<DeepDreamWishBuffDB>(json{{"DeepDreamWishBuff", {{{"Id", 7}, {"SkillType", 4}},
                                                                  {{"Id", 9}, {"SkillType", 3}},
                                                                  {{"Id", 21}, {"SkillType", 4}},
                                                                  {{"Id", 22}, {"SkillType", 4}},
                                                                  {{"Id", 23}, {"SkillType", 4}}}}});
    ReplaceTable<ItemEquipDB>(json{{"ItemEquip", {{{"Id", 20101}, {"DeepDreamEquipBuff", 5}}}}});
    ReplaceTable<DeepDreamEquipBuffDB>(json{{"DeepDreamEquipBuff", {{{"Id", 5}, {"BuffType", 3}}}}});
  }
  // The multi tower's screen on its current stage, through both inits.
  ui::TowerLevelView* OpenMultiTower() {
    IndividualTowerService::gi()->InitializeData();
    MultiTowerService::gi()->InitializeData();
    IndividualTowerManager::gi()->OpenMultiTowerDirectly({});
    if (!Frames([] { return Tower() != nullptr; })) return nullptr;
    auto multi = MultiTowerService::gi();
    for (auto& item : Tower()->topLevelItems)
      if (item && item->model == multi->CurLevelInfo) return item.get();
    return nullptr;
  }
  // The pre-battle screen's start with the five headless fighters.
  static bool StartFromThePreBattle() {
    auto* pre = ViewMgr::GetView<UIPreBattle>();
    if (!pre) return false;
    CharacterService::gi()->CurTeam = std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0};
    engine::Transform* start = pre->transform()->Find("UIBottom/BtnStart");
    return start && start->gameObject()->GetComponent<engine::Button>()->Press();
  }
  static ui::IndividualTowerView* Tower() {
    auto* shown = ViewMgr::GetShownView("IndividualTowerView");
    return shown ? shown->GetComponent<ui::IndividualTowerView>() : nullptr;
  }
  // Every fighter's health in the multi tower's result, the one that entered at half no higher than that.
  static void ExpectFightersHealth(const c2l_multi_tower_result& result) {
    ASSERT_EQ(result.role_info_size(), 5) << "every fighter's state";
    for (const auto& role : result.role_info()) {
      EXPECT_TRUE(role.hp() > 0 && role.hp() <= 1) << role.role_id();
      if (role.role_id() == 20001) {
        EXPECT_LE(role.hp(), 0.5f) << "entered with half its health";
      }
    }
  }
  // The result screen closed: back on the tower screen in "MainStage", from the tower's second init.
  void ExpectBackOnTheTower() {
    Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, false);
    ASSERT_TRUE(Frames([&] {
      return SceneTransition::sceneName() == "MainStage" && Tower() != nullptr &&
             Sent<c2l_multi_tower_init>(LOGIC_MSG_C2L_MULTI_TOWER_INIT).size() == 2;
    }))
        << "back on the tower screen";
  }
};

TEST_F(TowerRoadTest, ALevelFromTheLadderToItsWonBattleAndBackToTheNextLevel) {
  auto towers = IndividualTowerService::gi();
  towers->InitializeData();
  MultiTowerService::gi()->InitializeData();
  IndividualTowerManager::gi()->OpenIndividualView(false, {});
  ASSERT_TRUE(Frames([] { return Tower() != nullptr; })) << "both towers' data, then the screen";
  ui::IndividualTowerView* screen = Tower();
  screen->SwitchToLevels(2);
  ui::TowerLevelView* first = screen->levelItems[0].get();
  ASSERT_EQ(first->model->StageID, 1001);
  first->OnClick();
  if (screen->btnTipsMask && screen->btnTipsMask->gameObject()->activeInHierarchy()) screen->btnTipsMask->Press();
  auto* pre = ViewMgr::GetView<UIPreBattle>();
  ASSERT_NE(pre, nullptr) << "the level goes to the pre-battle screen";
  // The lineup the screen drew holds character 2, who has no battle rows here: the headless five fight.
  CharacterService::gi()->CurTeam = std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0};
  engine::Transform* start = pre->transform()->Find("UIBottom/BtnStart");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(start->gameObject()->GetComponent<engine::Button>()->Press());

  ASSERT_TRUE(Play()) << "the battle ran to its verdict";
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(*view->verdict);
  EXPECT_TRUE(view->model->isWin);
  ASSERT_FALSE(standIn->logic.VerifyPages().empty());
  for (const auto& page : standIn->logic.VerifyPages()) {
    EXPECT_EQ(page.stageId, 1001);
    EXPECT_EQ(page.verdict, standin::LogicServer::Verdict::Accepted);
  }
  ASSERT_TRUE(Frames([&] { return view->lastWinModel || view->failShown; })) << "a result screen";
  EXPECT_FALSE(view->failShown);
  const auto sent = Sent<c2l_single_combat_result>(LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].stage_id(), 1001);
  EXPECT_TRUE(sent[0].result());
  ASSERT_TRUE(Frames([&] { return towers->RoleInfos.Find(2) && towers->RoleInfos.Find(2)->CurLevel->StageID == 1002; })) << "the next level's push";

  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, false);
  ASSERT_TRUE(Frames([&] { return SceneTransition::sceneName() == "MainStage" && Tower() != nullptr; }))
      << "back on the tower screen";
  screen = Tower();
  EXPECT_EQ(screen->Model()->CurRoleID, 2) << "on the ladder of the character who fought";
  EXPECT_EQ(screen->levelItems[1]->model->StageID, 1002);
  EXPECT_EQ(screen->levelItems[1]->model->State, TowerLevelState::Open);
}

// The multi-character tower's current stage from its ladder: the run's living roles enter with the health the
// tower keeps, the stage is won and reported with every fighter's state, and the way back shows the tower again.
TEST_F(TowerRoadTest, TheMultiTowersStageFromItsLadderToItsWonBattleAndBack) {
  standIn->logic.fixtures.Override(R"({"request": 53400, "replies": [{"message": "l2c_multi_tower_init", "json": {
      "maxStageIdx": 0, "stageInfo": {"stageId": 1, "cfgRound": 2, "cfgNpcset": "1|2", "cfgWinCondition": "1",
      "cfgFailCondition": "2|3"}, "remainSecs": 3600, "roleInfo": [{"roleId": 20001, "isAlive": true, "hp": 0.5},
      {"roleId": 20002, "isAlive": true, "hp": 1}, {"roleId": 20003, "isAlive": true, "hp": 1},
      {"roleId": 20004, "isAlive": true, "hp": 1}, {"roleId": 20005, "isAlive": true, "hp": 1}]}}]})");
  DeepDreamStageDataDB::Create();
  DeepDreamStageDataDB::gi()->Init(json{{"DeepDreamStageData", {{{"Id", 1}}, {{"Id", 2}}}}});
  auto multi = MultiTowerService::gi();
  IndividualTowerService::gi()->InitializeData();
  multi->InitializeData();
  IndividualTowerManager::gi()->OpenMultiTowerDirectly({});
  ASSERT_TRUE(Frames([] { return Tower() != nullptr; }));
  ui::IndividualTowerView* screen = Tower();
  ui::TowerLevelView* current = nullptr;
  for (auto& item : screen->topLevelItems)
    if (item && item->model == multi->CurLevelInfo) current = item.get();
  ASSERT_NE(current, nullptr) << "the ladder shows the current stage";
  current->btnNor->Press();
  auto* pre = ViewMgr::GetView<UIPreBattle>();
  ASSERT_NE(pre, nullptr);
  CharacterService::gi()->CurTeam = std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0};
  EXPECT_EQ(CharacterService::gi()->MultiTowerTeam(), (std::array<int, 6>{20001, 20002, 20003, 20004, 20005, 0}))
      << "the run's living roles fight";
  ASSERT_TRUE(pre->transform()->Find("UIBottom/BtnStart")->gameObject()->GetComponent<engine::Button>()->Press());

  ASSERT_TRUE(Play());
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(*view->verdict);
  ASSERT_TRUE(Frames([&] { return view->lastWinModel || view->failShown; }));
  EXPECT_FALSE(view->failShown);
  const auto starts = Sent<c2l_multi_tower_start>(LOGIC_MSG_C2L_MULTI_TOWER_START);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].stage_id(), 1);
  const auto results = Sent<c2l_multi_tower_result>(LOGIC_MSG_C2L_MULTI_TOWER_RESULT);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].result());
  ExpectFightersHealth(results[0]);
  ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheTower());
}

// A stage the server will not start: its tip, and the pre-battle screen stays without a battle.
TEST_F(TowerRoadTest, ARefusedStartTellsItsTipAndEntersNoBattle) {
  Texts();
  standIn->logic.fixtures.Override(R"({"request": 59105, "replies": [{"message": "l2c_single_combat_start",
    "json": {"stageId": 1001, "result": false}}]})");
  IndividualTowerService::gi()->InitializeData();
  MultiTowerService::gi()->InitializeData();
  IndividualTowerManager::gi()->OpenIndividualView(false, {});
  ASSERT_TRUE(Frames([] { return Tower() != nullptr; }));
  Tower()->SwitchToLevels(2);
  Tower()->levelItems[0]->OnClick();
  if (Tower()->btnTipsMask && Tower()->btnTipsMask->gameObject()->activeInHierarchy()) Tower()->btnTipsMask->Press();
  PopupMessageManager::needShows.clear();
  ASSERT_TRUE(StartFromThePreBattle());
  ASSERT_TRUE(Frames([] { return !PopupMessageManager::needShows.empty(); })) << "the refusal's tip";
  EXPECT_EQ(Tips(), std::vector<std::string>{"not now\nlater"});
  EXPECT_EQ(Sent<c2l_single_combat_start>(LOGIC_MSG_C2L_SINGLE_COMBAT_START).size(), 1u);
  Frames([] { return false; }, 50);
  EXPECT_EQ(View(), nullptr) << "no battle";
  EXPECT_NE(ViewMgr::GetShownView("UIPreBattle"), nullptr);
}

// Too little climbed on the characters' ladders: the multi tower's entry names the progress it needs.
TEST_F(TowerRoadTest, TheMultiTowersEntryRefusedBelowItsLimit) {
  Texts();
  ConstantDB::gi()->Reset();
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "DeepDreamStageOpenLimitNum"}, {"Value", 5}},
                                            {{"Id", "SingleStageRoleChooseNum"}, {"Value", 3}}}}});
  IndividualTowerService::gi()->InitializeData();
  MultiTowerService::gi()->InitializeData();
  IndividualTowerManager::gi()->OpenIndividualView(false, {});
  ASSERT_TRUE(Frames([] { return Tower() != nullptr; }));
  PopupMessageManager::needShows.clear();
  ASSERT_TRUE(Tower()->multiEntryBtn);
  Tower()->multiEntryBtn->Press();
  EXPECT_EQ(Tips(), std::vector<std::string>{"climb 5 first"});
  EXPECT_FALSE(Tower()->multiUI->activeSelf()) << "still on the characters' fan";
}

// The multi tower's run: the unanswered offer of the stage just passed stops the entry; the lasting wish, with
// the three slots full, takes the place of the held one the player picks; the stopped entry then goes on to the
// pre-battle screen, where a clothing skill is picked for the start; the won stage is reported with every
// fighter's health, and the way back asks the server for the tower again and shows it on its current stage.
TEST_F(TowerRoadTest, AWishOverFullSlotsAClothingSkillAndTheWayBackToTheTower) {
  MultiTowerRun();
  ui::TowerLevelView* current = OpenMultiTower();
  ASSERT_NE(current, nullptr);
  ui::IndividualTowerView* screen = Tower();
  EXPECT_EQ(Sent<c2l_multi_tower_init>(LOGIC_MSG_C2L_MULTI_TOWER_INIT).size(), 1u);
  screen->OnClickSelectClose(false);
  current->btnNor->Press();
  EXPECT_EQ(ViewMgr::GetShownView("UIPreBattle"), nullptr) << "the wish comes first";
  ASSERT_TRUE(screen->selectBuffPanel->activeSelf());
  ASSERT_GE(screen->newBuffItems.size(), 2u);
  ASSERT_GE(screen->curBuffItems.size(), 3u);
  screen->newBuffItems[0]->tgl->isOn(true);
  EXPECT_FALSE(screen->btnSelectConfirm->gameObject()->activeSelf()) << "a held wish must make room";
  screen->curBuffItems[1]->tgl->isOn(true);
  ASSERT_TRUE(screen->btnSelectConfirm->gameObject()->activeSelf());
  screen->btnSelectConfirm->Press();
  ASSERT_TRUE(Frames([] { return ViewMgr::GetShownView("UIPreBattle") != nullptr; })) << "the entry goes on";
  const auto wishes = Sent<c2l_multi_tower_choose_buff>(LOGIC_MSG_C2L_MULTI_TOWER_CHOOSE_BUFF);
  ASSERT_EQ(wishes.size(), 1u);
  EXPECT_EQ(wishes[0].buff_id(), 7);
  EXPECT_EQ(wishes[0].position(), 1);
  auto multi = MultiTowerService::gi();
  EXPECT_EQ(multi->CurBuffs, (std::vector<int>{21, 7, 23}));

  auto pick = VModel::New<ui::MultiTowerClothesViewModel>();
  pick->OnlyCheck = false;
  auto* clothes = ViewMgr::ShowView<ui::MultiTowerClothesView>(std::any(pick));
  ASSERT_NE(clothes, nullptr);
  ASSERT_EQ(clothes->clothingSkillItems.size(), 1u);
  clothes->clothingSkillItems[0]->tgl->isOn(true);
  clothes->OnClickClose();
  EXPECT_EQ(multi->SelectedClothId, 20101);
  ASSERT_TRUE(StartFromThePreBattle());
  ASSERT_TRUE(Play());
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(*view->verdict);
  const auto starts = Sent<c2l_multi_tower_start>(LOGIC_MSG_C2L_MULTI_TOWER_START);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].stage_id(), 4);
  EXPECT_EQ(starts[0].cloth_id(), 20101);
  ASSERT_TRUE(Frames([&] { return view->lastWinModel || view->failShown; }));
  EXPECT_FALSE(view->failShown);
  const auto results = Sent<c2l_multi_tower_result>(LOGIC_MSG_C2L_MULTI_TOWER_RESULT);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].stage_id(), 4);
  ExpectFightersHealth(results[0]);
  ASSERT_NO_FATAL_FAILURE(ExpectBackOnTheTower());
  EXPECT_TRUE(Tower()->multiUI->activeSelf()) << "on the multi tower's ladder";
  EXPECT_EQ(multi->SelectedClothId, 0) << "the skill was for that battle";
}

// An error answer to the won stage's report: the fail screen, nothing changed, and the way back to the tower.
TEST_F(TowerRoadTest, AnErrorAnswerToTheMultiTowersResultShowsTheFailScreenAndGoesBack) {
  MultiTowerRun();
  standIn->logic.fixtures.Override(R"({"request": 54304, "error": true})");
  auto multi = MultiTowerService::gi();
  ui::TowerLevelView* current = OpenMultiTower();
  ASSERT_NE(current, nullptr);
  multi->StageBuffInfoDict.at(3)->set_choose_state(true);  // the wish was answered
  current->btnNor->Press();
  ASSERT_NE(ViewMgr::GetShownView("UIPreBattle"), nullptr);
  ASSERT_TRUE(StartFromThePreBattle());
  ASSERT_TRUE(Play());
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Frames([&] { return view->lastWinModel || view->failShown; }));
  EXPECT_TRUE(view->failShown);
  EXPECT_EQ(Sent<c2l_multi_tower_result>(LOGIC_MSG_C2L_MULTI_TOWER_RESULT).size(), 1u);
  EXPECT_EQ(multi->CurLevelInfo->StageID, 4);
  EXPECT_FLOAT_EQ(multi->RoleInfoDict.at(20001)->hp(), 0.5f) << "the run as it was";

  Messenger::DispatchEvent(Notif::CLOSE_BATTLE_RESULT_VIEW, false);
  ASSERT_TRUE(Frames([&] {
    return SceneTransition::sceneName() == "MainStage" && Tower() != nullptr &&
           Sent<c2l_multi_tower_init>(LOGIC_MSG_C2L_MULTI_TOWER_INIT).size() == 2;
  }))
      << "back on the tower screen";
  EXPECT_EQ(Sent<c2l_multi_tower_init>(LOGIC_MSG_C2L_MULTI_TOWER_INIT).size(), 2u);
}

}  // namespace
}  // namespace varel::game
