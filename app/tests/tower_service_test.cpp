// The single-character tower over the network manager's receive path: the init and its enhanced clothes,
// the stage push, the start, the claim, the reset count-down, the logout; the entry's clothes buff.
#include <nlohmann/json.hpp>

#include "app/tests/tower_support.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "engine/loop/time.h"
#include "frame/items/equip_item.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/items/inventory_service.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/tower_entry.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Exercises the single-character tower's service without a server: replies and pushes are
// serialized, handed to the network manager and take effect on the next driver step, while
// outgoing requests are counted and read back from the held frames. The fixture fills the tables,
// Init() builds one standard init message and LoadInit() delivers it as the start for most tests.
// The last two tests carry that state on into IndividualTowerManager and the pre-battle model.
// Constants and the clothes inventory are global, so the fixture sets them afresh for each test.
class TowerServiceTest : public TowerNetTest {
 protected:
  void SetUp() override {
    TowerNetTest::SetUp();
    IndividualTowerService::Create();
    service = IndividualTowerService::gi();
    // Pairs of quality and ratio: quality 1 gives 300, 2 gives 1000 and 3 gives 500. The ratios do
    // not rise with quality, so a list sorted by ratio differs from one sorted by quality.
    Constants("1_300|2_1000|3_500");
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", 11}, {"Quality", 1}},
                                   {{"Id", 12}, {"Quality", 2}},
                                   {{"Id", 13}, {"Quality", 3}},
                                   {{"Id", 14}, {"Quality", 9}}}}}
                                .dump());
    SingleStageDB::Create();
    SingleStageDB::gi()->Init(json{{"SingleStage",
                                    {{{"Id", 201}, {"RoleId", 2}, {"StageNum", 5}, {"Cost", 6}, {"LimitRoleId", "2"},
                                      {"FirstDropShow", "1|2"}, {"DropShow", "3"}}}}}
                                  .dump());
    // The inventory is static and outlives the fixture, so it is emptied before and after each
    // test; a leftover cloth would count as owned in the buff test.
    InventoryService::EquipItemInventory.Clear();
  }
  void TearDown() override {
    InventoryService::EquipItemInventory.Clear();
    TowerNetTest::TearDown();
  }
  // Can be called again in mid-test to swap the settings: the old table, if there is one, is reset
  // before the new one is made. All three rows are written each time, so a call that changes only
  // the weekly ratios brings the default attributes back.
  static void Constants(const std::string& weekly, const std::string& attribute = "1_0.0001|3_0.0002") {
    if (ConstantDB::gi()) ConstantDB::gi()->Reset();
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "SingleStageBuffWeekly"}, {"ValueStr", weekly}},
                                  {{"Id", "SingleStageBuffAttribute"}, {"ValueStr", attribute}},
                                  {{"Id", "SingleStageBuffId"}, {"Value", 905}}}}}
                               .dump());
  }
  // The round count of 3 set here is what the init test reads back as RoundCount.
  static SingleStageInfo Stage(int role, int idx, bool finish, int stageId = 201) {
    SingleStageInfo stage;
    stage.set_role(role);
    stage.set_stage_idx(idx);
    stage.set_is_finish(finish);
    stage.set_stage_id(stageId);
    stage.set_cfg_round(3);
    stage.set_cfg_npcset("1_2");
    return stage;
  }
  // Role 2 on level 1 with clothes 11, 12, 13 (ratios 300, 1000, 500) and a rowless 99; role 5 without a
  // stage, chosen; role 7 with a present but empty stage.
  static l2c_single_combat_init Init(int remain = 100) {
    l2c_single_combat_init msg;
    auto* two = msg.add_role_info();
    two->set_role_id(2);
    // Neither sorted nor complete on purpose: the rowless 99 sits in the middle, so the entries
    // after it show that one bad id does not stop the rest.
    for (int id : {11, 99, 12, 13}) two->add_buff_equip_id(id);
    two->set_max_stage_idx(4);
    *two->mutable_stage_info() = Stage(2, 1, false);
    auto* five = msg.add_role_info();
    five->set_role_id(5);
    five->set_is_choose(true);
    msg.add_role_info()->set_role_id(7);
    // Calling the mutable accessor is enough to mark the submessage as present with default
    // values. That alone separates role 7, which gets an open level, from role 5, whose level is
    // closed.
    msg.mutable_role_info(2)->mutable_stage_info();
    auto* award = msg.add_last_reward();
    award->set_role_id(5);
    award->set_is_award(true);
    award->add_awards();
    msg.set_remain_secs(remain);
    return msg;
  }
  // The callback waits for the init, so opened rises only once the pushed message has been handled
  // on the step inside Push(). Every call adds another request to the held frames.
  void LoadInit(int remain = 100) {
    service->InitializeData();
    service->RequestTowerData(CallBack<>([this] { ++opened; }));
    Push(LOGIC_MSG_L2C_SINGLE_COMBAT_INIT, Init(remain));
  }
  // Find() is dereferenced unchecked, so the role must already have an entry in the clothes
  // dictionary. The order is kept as stored, which lets callers check the sorting.
  std::vector<int> Ratios(int role) const {
    std::vector<int> out;
    for (const auto& e : *service->RoleEnhancedEquipDict.Find(role)) out.push_back(e.EnhancedRatio);
    return out;
  }

  std::shared_ptr<IndividualTowerService> service;
};

TEST_F(TowerServiceTest, TheInitStoresRolesInOrderSortsTheirClothesAndRequestsOncePerLogin) {
  std::vector<int> refreshed;
  // Registered before the init arrives, or its events would be missed. The lambda refers to a
  // local vector; the listener is registered under this, which TearDown clears.
  Messenger::AddEventListener("REFRESH_TOWER_DATA", this, CallBack<int>([&](int role) { refreshed.push_back(role); }));
  LoadInit();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(service->RoleInfos.Keys(), (std::vector<int>{2, 5, 7}));
  EXPECT_EQ(refreshed, (std::vector<int>{2, 5, 7}));
  EXPECT_EQ(service->SelectRoleIds, (std::vector<int>{5}));
  // The rowless cloth is left out, logged.
  EXPECT_EQ(Ratios(2), (std::vector<int>{1000, 500, 300}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "99"));
  const auto& two = *service->RoleInfos.Find(2);
  EXPECT_EQ(two.HistoryMaxStageIdx, 4);
  EXPECT_EQ(two.CurLevel->State, TowerLevelState::Open);
  EXPECT_EQ(two.CurLevel->RoundCount, 3);
  // No stage: closed at index 0; a present empty stage is a stage.
  EXPECT_EQ(service->RoleInfos.Find(5)->CurLevel->State, TowerLevelState::Close);
  EXPECT_EQ(service->RoleInfos.Find(5)->CurLevel->StageIdx, 0);
  EXPECT_EQ(service->RoleInfos.Find(7)->CurLevel->State, TowerLevelState::Open);
  EXPECT_TRUE(service->CanGetRewards());
  EXPECT_EQ(service->ResetSeconds(), 100);

  // With the data already loaded the callback runs inside the call: opened reaches 2 without a
  // step, and the number of held requests stays at 1.
  service->RequestTowerData(CallBack<>([this] { ++opened; }));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SINGLE_COMBAT_INIT), 1);
  // Logging out ends the once-per-login rule, so the next request is sent again and the running
  // count becomes 2.
  Messenger::DispatchEvent("LOG_OUT");
  service->RequestTowerData();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SINGLE_COMBAT_INIT), 2);
}

TEST_F(TowerServiceTest, ALaterInitDropsMissingRolesButKeepsTheirClothes) {
  LoadInit();
  l2c_single_combat_init later;
  // Only role 5 is named, with no last_reward. The role list is replaced as a whole, and the
  // claimable reward from the first init goes with it.
  later.add_role_info()->set_role_id(5);
  Push(LOGIC_MSG_L2C_SINGLE_COMBAT_INIT, later);
  EXPECT_EQ(service->RoleInfos.Keys(), (std::vector<int>{5}));
  EXPECT_NE(service->RoleEnhancedEquipDict.Find(2), nullptr);
  EXPECT_FALSE(service->CanGetRewards());
}

// An unreadable setting gives no ratios, an unlisted quality ratio 0; both logged, nothing thrown.
TEST_F(TowerServiceTest, BadOrIncompleteWeeklyRatiosGiveZero) {
  // In the first setting one unreadable part spoils the whole: cloth 11 has quality 1, yet gets 0
  // instead of 300. The second is readable but lists only quality 9, which none of the three
  // clothes has.
  for (const char* weekly : {"1_300|x", "9_1"}) {
    Constants(weekly);
    // Emptied per round, so that a message about the first setting cannot satisfy the check for
    // the second.
    log.Clear();
    service->ApplyInit(Init());
    EXPECT_EQ(Ratios(2), (std::vector<int>{0, 0, 0})) << weekly;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SingleStageBuffWeekly") ||
                log.Contains(engine::LogLevel::Warning, "SingleStageBuffWeekly"))
        << weekly;
  }
}

TEST_F(TowerServiceTest, AnInitErrorChangesNothingAndOpensNothing) {
  service->InitializeData();
  service->RequestTowerData(CallBack<>([this] { ++opened; }));
  // The error is reported under the id of the request, not that of the reply.
  net->ReceiveError(LOGIC_MSG_C2L_SINGLE_COMBAT_INIT);
  driver.Step();
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(service->RoleInfos.empty());
  EXPECT_TRUE(log.Contains("单人副本初始化错误"));
  // A failed init does not count as loaded, so asking again sends a second request instead of
  // calling back on empty data.
  service->RequestTowerData();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SINGLE_COMBAT_INIT), 2);
}

TEST_F(TowerServiceTest, StagePushesMoveTheLadderAndChooseTheRoleOnce) {
  LoadInit();
  struct Case {
    const char* what;
    int stageId;
    bool finish;
    bool hasStage;
    int role;
    std::vector<int> chosen;
    TowerLevelState state;  // of role 2 afterwards
  };
  // The rows run in this order on one service and build on each other: role 2 is chosen by the
  // second row and stays in the list from then on, and the last two rows expect the Open state
  // that the fourth left behind. Moving a row changes what the later ones should expect.
  const Case cases[] = {
      {"not finished: not chosen", 201, false, true, 2, {5}, TowerLevelState::Open},
      {"finished: chosen", 201, true, true, 2, {5, 2}, TowerLevelState::Win},
      {"again: not twice", 201, true, true, 2, {5, 2}, TowerLevelState::Win},
      {"rowless stage: the level still moves", 999, false, true, 2, {5, 2}, TowerLevelState::Open},
      {"no stage info: skipped", 201, false, false, 2, {5, 2}, TowerLevelState::Open},
      {"unknown role: skipped, not made", 201, false, true, 8, {5, 2}, TowerLevelState::Open},
  };
  for (const auto& c : cases) {
    l2c_single_stage_upd push;
    push.set_stage_id(c.stageId);
    push.set_is_finish(c.finish);
    // Without a stage the submessage stays absent rather than empty, which the service treats
    // differently. Stage() keeps its default id 201, so 999 appears only in the push's own
    // stage_id.
    if (c.hasStage) *push.mutable_stage_info() = Stage(c.role, 2, c.finish);
    Push(LOGIC_MSG_L2C_SINGLE_STAGE_UPD, push);
    EXPECT_EQ(service->SelectRoleIds, c.chosen) << c.what;
    EXPECT_EQ(service->RoleInfos.Find(2)->CurLevel->State, c.state) << c.what;
  }
  // The push for role 8 must not have added an entry as a side effect of looking it up.
  EXPECT_EQ(service->RoleInfos.Find(8), nullptr);
  EXPECT_EQ(service->RoleInfos.Find(2)->CurLevel->StageIdx, 2);
}

TEST_F(TowerServiceTest, ARefusedStartShowsItsTipAndDoesNotEnter) {
  TextDB::Create();
  TextDB::gi()->Init(json{{"Text", {{{"Id", 2688}, {"Text", "full\\nagain"}}}}}.dump());
  int entered = 0;
  // The entry count runs across all three rounds, so the accepted start comes last: 0, 0, then 1.
  // The popup queue is static and is emptied each round, or the first tip would still be there in
  // the third.
  for (int outcome : {0, 1, 2}) {  // refused, error, accepted
    PopupMessageManager::needShows.clear();
    service->StartStageBattle(201, CallBack<>([&] { ++entered; }));
    if (outcome == 1) {
      net->ReceiveError(LOGIC_MSG_C2L_SINGLE_COMBAT_START);
    } else {
      l2c_single_combat_start reply;
      reply.set_stage_id(201);
      reply.set_result(outcome == 2);
      net->Receive(LOGIC_MSG_L2C_SINGLE_COMBAT_START, reply.SerializeAsString());
    }
    // Both branches only queue their answer; this step handles it. A refusal and an error each
    // have to leave a popup, and only acceptance runs the callback.
    driver.Step();
    EXPECT_EQ(entered, outcome == 2 ? 1 : 0) << outcome;
    EXPECT_EQ(PopupMessageManager::needShows.empty(), outcome == 2) << outcome;
  }
}

TEST_F(TowerServiceTest, AClaimReplacesTheRewardsButAnErrorAnswerChangesNothing) {
  LoadInit();
  int updates = 0, panels = 0;
  Messenger::AddEventListener("UPDATE_TOWER_REWARDS", this, CallBack<>([&] { ++updates; }));
  auto onRewards = CallBack<std::vector<std::shared_ptr<PTGameElement>>>([&](auto awards) {
    ++panels;
    EXPECT_EQ(awards.size(), 2u);
  });
  // The failed claim comes first, to show that the reward stays claimable and that the same claim
  // can be sent again below.
  service->GerRolesLastWeekRewards({5}, onRewards);
  net->ReceiveError(LOGIC_MSG_C2L_SINGLE_REWARD);
  driver.Step();
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(panels, 0);
  EXPECT_TRUE(service->CanGetRewards());

  service->GerRolesLastWeekRewards({5}, onRewards);
  l2c_single_reward reply;
  reply.add_awards();
  reply.add_awards();
  // This entry replaces the one from the init and, unlike it, has no is_award flag, so nothing is
  // left to claim for role 5.
  reply.add_last_reward()->set_role_id(5);
  Push(LOGIC_MSG_L2C_SINGLE_REWARD, reply);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(panels, 1);
  EXPECT_FALSE(service->CanGetRewards());
  c2l_single_reward sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_SINGLE_REWARD)));
  EXPECT_EQ(sent.role_id_size(), 1);
}

// The count-down is an end point on the real clock: reading it later, or at time scale 0, does not restart it.
TEST_F(TowerServiceTest, TheResetCountsDownFromTheInitWhateverTheTimeScale) {
  LoadInit(100);
  // At scale 0 scaled time stands still, so a count-down built on it would still read 100 after
  // the ten seconds; the expected value is 90.
  engine::Time::timeScale(0);
  driver.StepSeconds(10);
  engine::Time::timeScale(1);
  EXPECT_NEAR(service->ResetSeconds(), 90, 1);
  // 210 seconds have now passed since an init that gave 100. The remainder stops at 0 instead of
  // going to -110.
  driver.StepSeconds(200);
  EXPECT_EQ(service->ResetSeconds(), 0);
}

TEST_F(TowerServiceTest, TheClothesBuffScalesTheAttributesByTheOwnedClothes) {
  LoadInit();
  IndividualTowerManager::Create(true);
  auto manager = IndividualTowerManager::gi();
  struct Case {
    std::vector<int> owned;
    const char* text;
  };
  // 12 and 13 (1000 + 500) owned; 11 listed but not owned adds nothing.
  for (const Case& c : {Case{{}, "1_0|3_0"}, Case{{12, 13}, "1_0.15|3_0.3"}}) {
    InventoryService::EquipItemInventory.Clear();
    // The map's key is what marks a cloth as owned; the item itself can stay empty.
    for (int id : c.owned) InventoryService::EquipItemInventory.Set(id, std::make_shared<EquipItem>());
    manager->CurRoleID = 2;
    // Sums the ratios of the role's listed clothes that are owned and multiplies each attribute by
    // the sum: 1000 + 500 = 1500, so 0.0001 becomes 0.15 and 0.0002 becomes 0.3. With nothing
    // owned the sum is 0 and there is still a buff, with zero attributes.
    manager->SetCurEnhancedBuffInfo();
    ASSERT_TRUE(manager->CurBuffInfo) << c.text;
    EXPECT_EQ(manager->CurBuffInfo->first, 905);
    EXPECT_EQ(manager->CurBuffInfo->second, c.text);
  }
  // No attribute: no buff rather than one without attributes.
  Constants("1_300", "");
  // CurBuffInfo still holds the pair from the last round, so the call has to clear it and not
  // merely leave it alone.
  manager->SetCurEnhancedBuffInfo();
  EXPECT_FALSE(manager->CurBuffInfo);

  // A level that is not open only remembers its role.
  TowerLevelInfo closed;
  closed.RoleID = 5;
  // Set to null beforehand so that the last check proves EnterTowerLevel did not store the closed
  // level.
  manager->CurLevelInfo = nullptr;
  manager->EnterTowerLevel(closed);
  EXPECT_EQ(manager->CurRoleID, 5);
  EXPECT_EQ(manager->CurLevelInfo, nullptr);
}

// The pre-battle model of an individual level: its fight type and team, first drops while the role's best
// stays below the level; a bad cell shows nothing.
TEST_F(TowerServiceTest, AnIndividualLevelsPreBattleModel) {
  LoadInit();
  TowerLevelInfo level;
  level.State = TowerLevelState::Open;
  // The id leads to the table row, from which the cost of 6, the required role 2 and both drop
  // lists are taken.
  level.StageID = 201;
  // One unreadable part empties the whole list: not even the 7 is kept. The win condition below is
  // well formed and splits first at the bar, then at the underscore, into {1, 2} and {3}.
  level.NpcDisplay = "7|x";
  level.WinCondition = "1_2|3";
  for (int best : {4, 5}) {
    // Writes into the service's own record, so the next model sees the new best. The row's
    // StageNum is 5: a best of 4 is below it and shows the first drops 1 and 2, while a best of 5
    // is not and shows drop 3.
    service->RoleInfos.find(2)->second.HistoryMaxStageIdx = best;
    auto model = TowerPreBattleModel(level);
    EXPECT_EQ(model->EnterType, FightType::Individual);
    EXPECT_EQ(model->TeamType, 2);
    EXPECT_EQ(model->CostVatality, 6);
    EXPECT_EQ(model->MustRoleIds, (std::vector<int>{2}));
    EXPECT_EQ(model->WinCondIDs, (std::vector<std::vector<int>>{{1, 2}, {3}}));
    EXPECT_TRUE(model->MainEnemyIDs.empty());
    EXPECT_EQ(model->DropShowIDs, best < 5 ? (std::vector<int>{1, 2}) : (std::vector<int>{3})) << best;
  }
}

}  // namespace
}  // namespace varel::game
