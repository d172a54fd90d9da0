// Exploration over the network manager's receive path: the task list, its derived facts, starts, ends
// and pushes, records whose index lies outside the list, the red dot, the logout and the drop keys.
#include <nlohmann/json.hpp>

#include "config/tables/explore_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/reward_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/explore/explore_manager.h"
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
    CharacterService::Create();
  }
  // Battle-capable characters (the player's own, 1, never counts as free).
  static void Characters(std::vector<int> ids) {
    auto characters = CharacterService::gi();
    characters->characterDatas.Clear();
    for (int id : ids) {
      auto record = std::make_shared<CharacterInfo>();
      record->Id(id);
      record->Ralation(CharacterRelation::Bosom);
      characters->characterDatas.Set(id, record);
    }
  }
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  static ExplorationInfo Slot(int index, int status, int character = 0, int finish = 0, std::vector<int> cards = {},
                              int64_t refresh = 0) {
    ExplorationInfo slot;
    slot.set_index(index);
    slot.set_status(status);
    slot.set_character_id(character);
    slot.set_finsh_secs(finish);
    slot.set_mission_id(100 + index);
    slot.set_refresh_time(refresh);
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
  ASSERT_EQ(service->Tasks.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(service->Tasks[i]->index(), i);
  EXPECT_EQ(service->DoingTaskRoles, (std::set<int>{3, 4}));  // status 1 or 2, not 0
  EXPECT_EQ(service->UsingCards, (std::vector<int>{2, 1}));
  EXPECT_EQ(service->FastestOverTaskTime(), 30);  // no server time yet: 0 + the smallest running finish
  EXPECT_EQ(service->UnlockCards, (std::vector<int>{9}));
  EXPECT_EQ(dots, (std::vector<bool>{true}));  // a finished task waits
}

TEST_F(ExploreTest, LockedOrFailedLoadsKeepTheListAndOnlyTheButtonPathCallsBack) {
  service->InitializeData();
  Load({Slot(0, 0)});
  int calls = 0;
  service->InitTasks(ExploreService::TasksCallBack([&](std::vector<ExploreService::Task>) { ++calls; }), false);
  engine::LogCapture log;
  l2c_exploration_init locked;
  *locked.add_missions() = Slot(0, 1);
  Push(LOGIC_MSG_L2C_EXPLORATION_INIT, locked);  // result 0: not unlocked
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "探索未解锁"));
  EXPECT_EQ(service->Tasks[0]->status(), 0);
  service->InitTasks(ExploreService::TasksCallBack([&](std::vector<ExploreService::Task>) { ++calls; }), false);
  net->ReceiveError(LOGIC_MSG_C2L_EXPLORATION_INIT);
  driver.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "探索初始化失败"));
  EXPECT_EQ(calls, 0);
  service->InitTasks(ExploreService::TasksCallBack([&](std::vector<ExploreService::Task>) { ++calls; }), false);
  Load({Slot(0, 0), Slot(1, 0)});
  EXPECT_EQ(calls, 1);
}

// The tasks are asked once while their answer is out: the entrance tapped while the log-in's ask waits (and
// again) sends nothing more, and each entrance's callback gets the one answer, its tasks listed once.
TEST_F(ExploreTest, TheTasksAreAskedOnceWhileTheirAnswerIsOut) {
  service->InitializeData();
  std::vector<size_t> got;
  for (int tap = 0; tap < 2; ++tap)
    service->InitTasks(ExploreService::TasksCallBack([&](std::vector<ExploreService::Task> tasks) {
                         got.push_back(tasks.size());
                       }),
                       false);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EXPLORATION_INIT), 1);
  Load({Slot(1, 0), Slot(0, 0)});
  EXPECT_EQ(got, (std::vector<size_t>{2, 2}));
  EXPECT_EQ(service->Tasks.size(), 2u);
  service->InitTasks({}, false);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EXPLORATION_INIT), 2) << "answered: the next ask is sent";
  Load({Slot(0, 0)});
}

TEST_F(ExploreTest, RecordsReplaceTheirSlotOnlyWhenTheIndexIsInTheList) {
  engine::LogCapture log;
  service->InitializeData();
  l2c_exploration_upd early;
  *early.mutable_mission() = Slot(0, 1, 2, 10);
  Push(LOGIC_MSG_L2C_EXPLORATION_UPD, early);  // before the list: dropped
  EXPECT_TRUE(service->Tasks.empty());
  Load({Slot(0, 0), Slot(1, 0)});
  struct Case {
    int index;
    bool replaced;
  };
  for (auto c : {Case{1, true}, Case{2, false}, Case{-1, false}}) {
    l2c_exploration_upd upd;
    *upd.mutable_mission() = Slot(c.index, 1, 7, 10);
    Push(LOGIC_MSG_L2C_EXPLORATION_UPD, upd);
    EXPECT_EQ(service->Tasks.size(), 2u) << c.index;
  }
  EXPECT_EQ(service->Tasks[1]->status(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "探索任务数据数缺失，未初始化？"));

  std::vector<int> results;
  // A double tap on the start: one request until its answer comes; a refusal (error) opens it again.
  service->StartTask(0, 0, 3, {}, CallBack<int>([&](int r) { results.push_back(r); }));
  service->StartTask(0, 0, 3, {}, CallBack<int>([&](int r) { results.push_back(r); }));
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EXPLORATION_START), 1);
  net->ReceiveError(LOGIC_MSG_C2L_EXPLORATION_START);
  driver.Step();
  service->StartTask(0, int64_t{1} << 40, 3, {}, CallBack<int>([&](int r) { results.push_back(r); }));
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EXPLORATION_START), 2);
  c2l_exploration_start sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_EXPLORATION_START)));
  EXPECT_EQ(sent.refresh_time(), int64_t{1} << 40);
  EXPECT_EQ(sent.skill_cards_size(), 0);
  l2c_exploration_start refused;
  refused.set_result(3);
  *refused.mutable_mission() = Slot(0, 1, 3);
  Push(LOGIC_MSG_L2C_EXPLORATION_START, refused);
  EXPECT_EQ(service->Tasks[0]->status(), 0);  // not replaced
  service->StartTask(0, 0, 3, {1}, CallBack<int>([&](int r) { results.push_back(r); }));
  l2c_exploration_start started;
  started.set_result(1);
  *started.mutable_mission() = Slot(0, 1, 3, 50);
  Push(LOGIC_MSG_L2C_EXPLORATION_START, started);
  EXPECT_EQ(results, (std::vector<int>{3, 1}));
  EXPECT_EQ(service->Tasks[0]->character_id(), 3);

  std::vector<int> awards;
  // A double tap on the collect: one request until its answer comes.
  for (int tap = 0; tap < 2; ++tap)
    service->EndTask(0, 2, CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> got) {
                       for (const auto& a : got) awards.push_back(a.nid());
                     }));
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EXPLORATION_AWARD), 1);
  l2c_exploration_award award;
  *award.mutable_mission() = Slot(0, 3);
  award.add_items()->set_nid(6);
  Push(LOGIC_MSG_L2C_EXPLORATION_AWARD, award);
  EXPECT_EQ(awards, (std::vector<int>{6}));
  service->EndTask(0, 2);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EXPLORATION_AWARD), 2) << "answered: the next is sent";
  EXPECT_EQ(service->Tasks[0]->status(), 3);
  EXPECT_EQ(service->DoingTaskRoles, (std::set<int>{7}));

  l2c_exploration_cards_upd cards;
  cards.add_own_skill_cards(4);
  Push(LOGIC_MSG_L2C_EXPLORATION_CARDS_UPD, cards);
  EXPECT_EQ(service->UnlockCards, (std::vector<int>{4}));
}

// An offer is new only while a character is free, until the player opens it; an unopened offer is forgotten
// while nobody is free and is new again once somebody is; a replaced offer (new refresh time) is new again.
TEST_F(ExploreTest, OffersAreNewWhileACharacterIsFreeUntilOpened) {
  service->InitializeData();
  Characters({1, 2, 3});  // two besides the player's own
  Load({Slot(0, 0, 0, 0, {}, 50), Slot(1, 1, 2, 60), Slot(2, 3)});
  EXPECT_TRUE(service->HasRedDot);
  EXPECT_TRUE(service->TaskHasRedDot(*service->Tasks[0]));
  EXPECT_FALSE(service->TaskHasRedDot(*service->Tasks[2]));
  service->SaveTaskChecked(*service->Tasks[0]);
  EXPECT_FALSE(service->HasRedDot);

  l2c_exploration_upd replaced;
  *replaced.mutable_mission() = Slot(0, 0, 0, 0, {}, 51);
  Push(LOGIC_MSG_L2C_EXPLORATION_UPD, replaced);
  EXPECT_TRUE(service->HasRedDot);

  l2c_exploration_upd busy;  // the second free character goes: nobody is free
  *busy.mutable_mission() = Slot(2, 1, 3, 90);
  Push(LOGIC_MSG_L2C_EXPLORATION_UPD, busy);
  EXPECT_FALSE(service->HasRedDot);
  EXPECT_EQ(service->TaskRedDotCheckState.count("100_51"), 0u);  // unopened: forgotten
  EXPECT_EQ(service->TaskRedDotCheckState.at("100_50"), true);    // opened: kept
  service->SaveTaskChecked(*service->Tasks[0]);                    // never registered: nothing but a recount
  EXPECT_FALSE(service->HasRedDot);

  l2c_exploration_upd finished;
  *finished.mutable_mission() = Slot(1, 2, 2);
  Push(LOGIC_MSG_L2C_EXPLORATION_UPD, finished);
  EXPECT_TRUE(service->HasRedDot);  // a finished task whatever the offers
  EXPECT_TRUE(service->TaskHasRedDot(*service->Tasks[1]));
}

// A logout leaves nothing of one account's tasks for the next; the opened offers stay known.
TEST_F(ExploreTest, LoggingOutEmptiesTheTasksButKeepsTheOpenedOffers) {
  service->InitializeData();
  Characters({1, 2, 3});
  Load({Slot(0, 0, 0, 0, {5}, 7), Slot(1, 1, 2, 60, {6})});
  service->SaveTaskChecked(*service->Tasks[0]);
  ASSERT_NE(service->FastestOverTaskTime(), -1);
  Messenger::DispatchEvent("LOG_OUT");
  EXPECT_TRUE(service->Tasks.empty());
  EXPECT_TRUE(service->UnlockCards.empty());
  EXPECT_TRUE(service->UsingCards.empty());
  EXPECT_TRUE(service->DoingTaskRoles.empty());
  EXPECT_EQ(service->FastestOverTaskTime(), -1);
  EXPECT_FALSE(service->HasRedDot);
  EXPECT_EQ(service->TaskRedDotCheckState.at("100_7"), true);
  service->InitializeData();  // a second login listens once
  Messenger::DispatchEvent("LOG_OUT");
  EXPECT_TRUE(service->Tasks.empty());
}

// Every sub-event gives key 4; its shown drops give the key of their kind; other kinds and unreadable ids none.
TEST_F(ExploreTest, DropKeysFollowTheShownDropsOfEachSubEvent) {
  using nlohmann::json;
  DiscoveryEventDB::Create();
  DiscoveryEventDB::gi()->Init(json{{"DiscoveryEvent",
                                     {{{"Id", 1}, {"DropDisplay", "10|11|x|12"}},
                                      {{"Id", 2}, {"DropDisplay", "13|14|15"}},
                                      {{"Id", 3}, {"DropDisplay", ""}}}}});
  DropDB::Create();
  DropDB::gi()->Init(json{{"Drop",
                           {{{"Id", 10}, {"Type", 14}},
                            {{"Id", 11}, {"Type", 3}},
                            {{"Id", 12}, {"Type", 1}, {"ItemId", 100}},
                            {{"Id", 13}, {"Type", 1}, {"ItemId", 101}},
                            {{"Id", 14}, {"Type", 1}, {"ItemId", 102}},
                            {{"Id", 15}, {"Type", 5}}}}});
  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{{"Id", 100}, {"Type", 3}}, {{"Id", 101}, {"Type", 8}}, {{"Id", 102}, {"Type", 5}}}}});
  auto manager = ExploreManager::Create(true);
  ExplorationInfo task;
  manager->SetCurTaskDropKeys(task);
  EXPECT_EQ(manager->CurTaskDropKeys, std::set<int>{});  // no sub-events: an empty set, not none
  task.add_children()->set_mission_id(1);
  task.add_children()->set_mission_id(2);
  task.add_children()->set_mission_id(3);
  manager->SetCurTaskDropKeys(task);
  EXPECT_EQ(manager->CurTaskDropKeys, (std::set<int>{1, 2, 3, 4, 9}));
  manager->RefreshTaskCards({3, 1});
  EXPECT_EQ(manager->CurTaskCards, (std::vector<int>{3, 1}));
}

// The card check asks for each unlocked card's picture once; without a downloader only an empty list passes.
TEST_F(ExploreTest, TheCardCheckNeedsEachUnlockedCardsPicture) {
  using nlohmann::json;
  DiscoverySkillDB::Create();
  DiscoverySkillDB::gi()->Init(json{{"DiscoverySkill",
                                     {{{"Id", 1}, {"Icon", "Atlas/UI/Card/a.png"}},
                                      {{"Id", 2}, {"Icon", "Atlas/UI/Card/a.png"}},
                                      {{"Id", 3}, {"Icon", ""}}}}});
  std::vector<bool> results;
  auto record = CallBack<bool>([&](bool ok) { results.push_back(ok); });
  service->UnlockCards = {3};
  service->CheckRes(record);
  service->UnlockCards = {1, 2, 3};
  service->CheckRes(record);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace varel::game
