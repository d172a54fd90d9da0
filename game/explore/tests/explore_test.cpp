// Exploration over the network manager's receive path: the slot list, its derived facts, starts, ends
// and pushes, and records whose index lies outside the list.
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "game/explore/explore_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

class ExploreTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ExploreService::Create();
    service = ExploreService::gi();
  }
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  static ExplorationInfo Slot(int index, int status, int character = 0, int finish = 0, std::vector<int> cards = {}) {
    ExplorationInfo slot;
    slot.set_index(index);
    slot.set_status(status);
    slot.set_character_id(character);
    slot.set_finsh_secs(finish);
    slot.set_mission_id(100 + index);
    for (int card : cards) slot.add_skill_cards(card);
    return slot;
  }
  void Load(std::vector<ExplorationInfo> slots) {
    l2c_exploration_init reply;
    reply.set_result(1);
    for (auto& slot : slots) *reply.add_missions() = slot;
    reply.add_own_skill_cards(9);
    Push(LOGIC_MSG_L2C_EXPLORATION_INIT, reply);
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<ExploreService> service;
};

TEST_F(ExploreTest, TheLoadSortsTheSlotsAndDerivesBusyCharactersCardsAndTheEarliestFinish) {
  EXPECT_EQ(service->FastestOverTaskTime(), -1);  // nothing loaded: nothing runs
  service->InitializeData();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EXPLORATION_INIT), 1);
  std::vector<bool> dots;
  Messenger::AddEventListener("SWITCH_EXPLORE_RED_DOT", CallBack<bool>([&](bool on) { dots.push_back(on); }));
  Load({Slot(2, 1, 4, 90, {1}), Slot(0, 2, 3, 0, {2}), Slot(1, 1, 0, 30), Slot(3, 3, 5)});
  ASSERT_EQ(service->tasks.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(service->tasks[i].index(), i);
  EXPECT_EQ(service->busyCharacters, (std::vector<int>{3, 4}));  // status 1 or 2, not 0
  EXPECT_EQ(service->cardsInUse, (std::vector<int>{2, 1}));
  EXPECT_EQ(service->FastestOverTaskTime(), 30);  // no server time yet: 0 + the smallest running finish
  EXPECT_EQ(service->ownSkillCards, (std::vector<int>{9}));
  EXPECT_EQ(dots, (std::vector<bool>{true}));  // a finished task waits
}

TEST_F(ExploreTest, LockedOrFailedLoadsKeepTheListAndOnlyTheButtonPathCallsBack) {
  service->InitializeData();
  Load({Slot(0, 0)});
  int calls = 0;
  service->InitTasks(ExploreService::TasksCallBack([&](std::vector<ExplorationInfo>) { ++calls; }), false);
  engine::LogCapture log;
  l2c_exploration_init locked;
  *locked.add_missions() = Slot(0, 1);
  Push(LOGIC_MSG_L2C_EXPLORATION_INIT, locked);  // result 0: not unlocked
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "探索未解锁"));
  EXPECT_EQ(service->tasks[0].status(), 0);
  service->InitTasks(ExploreService::TasksCallBack([&](std::vector<ExplorationInfo>) { ++calls; }), false);
  net->ReceiveError(LOGIC_MSG_C2L_EXPLORATION_INIT);
  driver.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "探索初始化失败"));
  EXPECT_EQ(calls, 0);
  service->InitTasks(ExploreService::TasksCallBack([&](std::vector<ExplorationInfo>) { ++calls; }), false);
  Load({Slot(0, 0), Slot(1, 0)});
  EXPECT_EQ(calls, 1);
}

TEST_F(ExploreTest, RecordsReplaceTheirSlotOnlyWhenTheIndexIsInTheList) {
  engine::LogCapture log;
  service->InitializeData();
  l2c_exploration_upd early;
  *early.mutable_mission() = Slot(0, 1, 2, 10);
  Push(LOGIC_MSG_L2C_EXPLORATION_UPD, early);  // before the list: dropped
  EXPECT_TRUE(service->tasks.empty());
  Load({Slot(0, 0), Slot(1, 0)});
  struct Case {
    int index;
    bool replaced;
  };
  for (auto c : {Case{1, true}, Case{2, false}, Case{-1, false}}) {
    l2c_exploration_upd upd;
    *upd.mutable_mission() = Slot(c.index, 1, 7, 10);
    Push(LOGIC_MSG_L2C_EXPLORATION_UPD, upd);
    EXPECT_EQ(service->tasks.size(), 2u) << c.index;
  }
  EXPECT_EQ(service->tasks[1].status(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "探索任务数据数缺失，未初始化？"));

  std::vector<int> results;
  service->StartTask(0, int64_t{1} << 40, 3, {}, CallBack<int>([&](int r) { results.push_back(r); }));
  c2l_exploration_start sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_EXPLORATION_START)));
  EXPECT_EQ(sent.refresh_time(), int64_t{1} << 40);
  EXPECT_EQ(sent.skill_cards_size(), 0);
  l2c_exploration_start refused;
  refused.set_result(3);
  *refused.mutable_mission() = Slot(0, 1, 3);
  Push(LOGIC_MSG_L2C_EXPLORATION_START, refused);
  EXPECT_EQ(service->tasks[0].status(), 0);  // not replaced
  service->StartTask(0, 0, 3, {1}, CallBack<int>([&](int r) { results.push_back(r); }));
  l2c_exploration_start started;
  started.set_result(1);
  *started.mutable_mission() = Slot(0, 1, 3, 50);
  Push(LOGIC_MSG_L2C_EXPLORATION_START, started);
  EXPECT_EQ(results, (std::vector<int>{3, 1}));
  EXPECT_EQ(service->tasks[0].character_id(), 3);

  std::vector<int> awards;
  service->EndTask(0, 2, CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> got) {
                     for (const auto& a : got) awards.push_back(a.nid());
                   }));
  l2c_exploration_award award;
  *award.mutable_mission() = Slot(0, 3);
  award.add_items()->set_nid(6);
  Push(LOGIC_MSG_L2C_EXPLORATION_AWARD, award);
  EXPECT_EQ(awards, (std::vector<int>{6}));
  EXPECT_EQ(service->tasks[0].status(), 3);
  EXPECT_EQ(service->busyCharacters, (std::vector<int>{7}));

  l2c_exploration_cards_upd cards;
  cards.add_own_skill_cards(4);
  Push(LOGIC_MSG_L2C_EXPLORATION_CARDS_UPD, cards);
  EXPECT_EQ(service->ownSkillCards, (std::vector<int>{4}));
}

}  // namespace
}  // namespace varel::game
