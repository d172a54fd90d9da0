// The multi-character tower over the network manager's receive path: the init and the roles' health, the
// pending wish, the entry rule, the start, the wish choice's slot and the result's error answer.
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/tests/tower_support.h"
#include "config/tables/text_tables.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/multi_tower_service.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Replies are pushed in as if the server had sent them, and requests are read back from the frames
// held for sending, so each test sees both ends of the service without a server.
class TowerMultiTest : public TowerNetTest {
 protected:
  void SetUp() override {
    TowerNetTest::SetUp();
    MultiTowerService::Create();
    service = MultiTowerService::gi();
  }
  // Stage 3 open, wishes 41 and 42 held, an offer of stage 2 unanswered, roles of every kind of health.
  static l2c_multi_tower_init Init(bool withStage = true) {
    l2c_multi_tower_init msg;
    msg.set_max_stage_idx(2);
    if (withStage) {
      msg.mutable_stage_info()->set_stage_id(3);
      msg.mutable_stage_info()->set_cfg_desc("77");
    }
    msg.set_remain_secs(50);
    // One value within range, one that is not a number, one below and one above, for roles 2 to 5.
    // The second matters most, since NaN fails every comparison and can slip through a plain range
    // check.
    const float hps[] = {0.5f, NAN, -0.2f, 1.5f};
    for (int i = 0; i < 4; ++i) {
      auto* role = msg.add_role_info();
      role->set_role_id(i + 2);
      role->set_is_alive(true);
      role->set_hp(hps[i]);
    }
    msg.add_use_buff(41);
    // The zero is an empty slot between the two wishes. It keeps its place, so wish 42 is at index
    // 2 and not 1.
    msg.add_use_buff(0);
    msg.add_use_buff(42);
    auto* offer = msg.add_stage_buff_info();
    offer->set_stage_id(2);
    offer->add_buff_info()->set_buff_id(50);
    msg.mutable_stage_buff_info()->Add()->set_stage_id(1);  // an offer of nothing
    msg.set_one_use_buff(9);
    return msg;
  }
  // The request goes first so that its callback is already waiting when the init arrives; the
  // count of openings then shows whether it ran.
  void LoadInit(bool withStage = true) {
    service->RequestMultiTowerData(CallBack<>([this] { ++opened; }));
    Push(LOGIC_MSG_L2C_MULTI_TOWER_INIT, Init(withStage));
  }

  std::shared_ptr<MultiTowerService> service;
};

TEST_F(TowerMultiTest, TheInitStoresTheRunWithHealthWithinRange) {
  // A clothing skill left from an earlier visit; the init has to clear it.
  service->SelectedClothId = 8;
  LoadInit();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(service->SelectedClothId, 0);
  EXPECT_EQ(service->MaxStageId, 2);
  ASSERT_TRUE(service->CurLevelInfo);
  EXPECT_FALSE(service->CurLevelInfo->IsIndividual);
  EXPECT_EQ(service->CurLevelInfo->StageIdx, 3);
  // The description arrives as the text "77" and is stored as a number.
  EXPECT_EQ(service->CurLevelInfo->Desc, 77);
  EXPECT_EQ(service->CurLevelInfo->State, TowerLevelState::Open);
  // Health is held between 0 and 1: NaN and -0.2 become 0, and 1.5 becomes 1.
  const float expected[] = {0.5f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(service->RoleInfoDict.at(i + 2)->hp(), expected[i]) << i;
  EXPECT_EQ(service->CurBuffs, (std::vector<int>{41, 0, 42}));
  EXPECT_EQ(service->NextStageOnceBuffId, 9);
  EXPECT_EQ(service->ResetSeconds(), 50);
  // Every opening asks again.
  service->RequestMultiTowerData();
  // The first request came from loading the init. Having the data already does not spare the
  // second.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_MULTI_TOWER_INIT), 2);
}

TEST_F(TowerMultiTest, AnInitWithoutStageClosesTheLevelAndAnErrorChangesNothing) {
  LoadInit(false);
  EXPECT_EQ(service->CurLevelInfo->State, TowerLevelState::Close);
  // This request is answered by an error, so its callback must not run and the count stays at the
  // one opening from the load.
  service->RequestMultiTowerData(CallBack<>([this] { ++opened; }));
  net->ReceiveError(LOGIC_MSG_C2L_MULTI_TOWER_INIT);
  driver.Step();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(log.Contains("多人副本初始化错误"));
}

// Pending is the offer of the stage just passed, unanswered and offering something.
TEST_F(TowerMultiTest, OnlyAnUnansweredOfferWithWishesIsPending) {
  LoadInit();
  struct Case {
    int stage;
    bool chosen;
    bool pending;
  };
  // The offer looked up is that of the stage before the current one. At stage 3 it is the offer of
  // stage 2, pending until it is chosen; at stage 2 it is the empty offer of stage 1; at stage 1
  // there is none before it.
  for (const Case& c : {Case{3, false, true}, Case{3, true, false}, Case{2, false, false}, Case{1, false, false}}) {
    service->CurLevelInfo->StageID = c.stage;
    service->StageBuffInfoDict.at(2)->set_choose_state(c.chosen);
    EXPECT_EQ(service->NeedSeleteBuff() != nullptr, c.pending) << c.stage << c.chosen;
  }
}

TEST_F(TowerMultiTest, TheEntryAddsTheLaddersProgress) {
  ConstantDB::Create();
  // The entry limit is set to 5 here, so the test does not depend on the shipped table.
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "DeepDreamStageOpenLimitNum"}, {"Value", 5}}}}}.dump());
  IndividualTowerService::Create();
  auto towers = IndividualTowerService::gi();
  auto role = [](int best, int idx) {
    TowerRoleInfo info;
    info.HistoryMaxStageIdx = best;
    info.CurLevel = std::make_shared<TowerLevelInfo>();
    info.CurLevel->StageIdx = idx;
    return info;
  };
  // Both roles stand on stage 1 with no best stage, so neither has passed anything and the limit
  // of 5 is not met.
  towers->RoleInfos.Set(2, role(0, 1));
  towers->RoleInfos.Set(3, role(0, 1));
  EXPECT_FALSE(service->CanEnter());
  towers->RoleInfos.Set(4, role(2, 6));  // five passed on the ladder
  EXPECT_TRUE(service->CanEnter());
}

TEST_F(TowerMultiTest, ARefusedStartClearsTheClothingSkill) {
  int entered = 0;
  // The granted start has to come first: the refused one leaves a popup in the queue, and the
  // queue is expected to be empty after a grant.
  for (bool granted : {true, false}) {
    service->SelectedClothId = 12;
    service->StartBattle(3, CallBack<>([&] { ++entered; }));
    c2l_multi_tower_start sent;
    ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_MULTI_TOWER_START)));
    EXPECT_EQ(sent.cloth_id(), 12);
    l2c_multi_tower_start reply;
    reply.set_result(granted);
    Push(LOGIC_MSG_L2C_MULTI_TOWER_START, reply);
    EXPECT_EQ(service->SelectedClothId, granted ? 12 : 0);
    EXPECT_EQ(PopupMessageManager::needShows.empty(), granted);
  }
  // Two starts but one entry, since a refusal does not run the callback.
  EXPECT_EQ(entered, 1);
}

TEST_F(TowerMultiTest, AWishReplacesTheSlotOfTheHeldOneOrNone) {
  LoadInit();
  struct Case {
    int buff, old;
    int position;
  };
  // The position sent is the index of the replaced wish in the held list 41, 0, 42, so 42 gives 2.
  // Wish 99 is not held and gives -1. An old wish of 0 means that none is replaced, so it gives -1
  // too, although the list has a zero at index 1.
  for (const Case& c : {Case{50, 42, 2}, Case{50, 99, -1}, Case{50, 0, -1}, Case{0, 0, -1}}) {
    service->RequestSelectNewBuff(c.buff, c.old, 0);
    c2l_multi_tower_choose_buff sent;
    ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_MULTI_TOWER_CHOOSE_BUFF)));
    EXPECT_EQ(sent.position(), c.position) << c.old;
    EXPECT_EQ(sent.buff_id(), c.buff);
  }
  std::vector<int> events;
  Messenger::AddEventListener("REFRESH_MULTI_TOWER_CUR_BUFFS", this, CallBack<>([&] { events.push_back(1); }));
  l2c_multi_tower_choose_buff reply;
  reply.add_use_buff(50);
  auto* offer = reply.add_buff_info();
  offer->set_stage_id(2);
  offer->set_choose_state(true);
  Push(LOGIC_MSG_L2C_MULTI_TOWER_CHOOSE_BUFF, reply);
  // The reply's list replaces the held one as a whole; nothing of 41, 0, 42 is merged in.
  EXPECT_EQ(service->CurBuffs, (std::vector<int>{50}));
  EXPECT_TRUE(service->StageBuffInfoDict.at(2)->choose_state());
  EXPECT_FALSE(events.empty());
}

TEST_F(TowerMultiTest, AResultErrorReachesTheBattleAsAnErrorAndAReplyWithoutStageKeepsTheLevel) {
  LoadInit();
  std::vector<bool> errors;
  auto callback = MultiTowerService::ResultCallback(
      [&](bool error, std::shared_ptr<const l2c_multi_tower_result>) { errors.push_back(error); });
  service->GotBattleResult(3, true, {}, callback);
  net->ReceiveError(LOGIC_MSG_C2L_MULTI_TOWER_RESULT);
  driver.Step();
  // The error reaches the callback but leaves the four roles from the init untouched.
  EXPECT_EQ(service->RoleInfoDict.size(), 4u);

  service->GotBattleResult(3, true, {}, callback);
  // The reply names no stage, so the level stays at 3, while its one role replaces all four. The
  // health of 2 is cut to 1, the same range the init keeps.
  l2c_multi_tower_result reply;
  auto* role = reply.add_role_info();
  role->set_role_id(2);
  role->set_hp(2.0f);
  Push(LOGIC_MSG_L2C_MULTI_TOWER_RESULT, reply);
  EXPECT_EQ(errors, (std::vector<bool>{true, false}));
  EXPECT_EQ(service->CurLevelInfo->StageID, 3);
  ASSERT_EQ(service->RoleInfoDict.size(), 1u);
  EXPECT_EQ(service->RoleInfoDict.at(2)->hp(), 1.0f);
}

}  // namespace
}  // namespace varel::game
