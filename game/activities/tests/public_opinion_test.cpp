// Public opinion's nation records, weekly rewards, reputation shops and speech tours over the network
// manager's receive path, with the layers above stood in by the manager's hooks.
#include <nlohmann/json.hpp>

#include <array>
#include <set>

#include "config/tables/nation_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/store_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "game/activities/public_opinion_manager.h"
#include "game/activities/public_opinion_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Nation = PublicOpinionType;

template <class DB>
void Table(const char* name, json rows) {
  DB::Create();
  DB::gi()->Init(json{{name, std::move(rows)}});
}

class PublicOpinionTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    Table<TextDB>("Text", {{{"Id", 10}, {"Text", "Novice"}},
                           {{"Id", 11}, {"Text", "Friend"}},
                           {{"Id", 20}, {"Text", "Lowland"}},
                           {{"Id", 2479}, {"Text", "<p1> says <p2>\\r\\nbuy!"}},
                           {{"Id", 2481}, {"Text", "pass <p1>"}},
                           {{"Id", 2482}, {"Text", "<p1> needs <p2>"}}});
    Table<CountryDB>("Country", {{{"Id", 1}, {"Name", 20}, {"StageId", "1002"}},
                                 {{"Id", 3}, {"Name", 20}, {"StageId", "x"}}});
    json levels = json::array();
    for (int nation : {1, 3, 5})
      for (int level = 1; level <= 5; ++level)
        levels.push_back({{"Id", nation * 100 + level}, {"CountryId", nation}, {"Level", level},
                          {"Desc", level < 4 ? 10 : 11}, {"CurrentLevel", level < 4 ? level : level - 3},
                          {"Reward", level == 2 ? 900 : level == 3 ? 901 : 0}});
    Table<CountryExpDB>("CountryExp", levels);
    Table<RewardGroupDB>("RewardGroup", {{{"Id", 900}, {"RewardId", "7|8"}}, {{"Id", 901}, {"RewardId", "7|x"}}});
    Table<StageDataDB>("StageData", {{{"Id", 1001}, {"Chapter", 3}, {"Diffculty", 1}},
                                     {{"Id", 1002}, {"Chapter", 3}, {"Diffculty", 1}},
                                     {{"Id", 1005}, {"Chapter", 3}, {"Diffculty", 2}}});
    Table<StoreDB>("Store", {{{"Id", 40}, {"CountryId", 1}, {"OpenLevel", 30}},
                             {{"Id", 41}, {"CountryId", 1}, {"OpenLevel", 5}},
                             {{"Id", 42}, {"CountryId", 3}},
                             {{"Id", 43}, {"CountryId", 8}}});
    Table<StoreGoodsDB>("StoreGoods", {{{"Id", 401}, {"StoreId", 40}, {"PurchaseTimes", 3}, {"ReputationLevel", 5}},
                                       {{"Id", 402}, {"StoreId", 40}, {"StageId", "1002"}, {"ReputationLevel", 1}},
                                       {{"Id", 403}, {"StoreId", 40}, {"StageId", "1002"}, {"ReputationLevel", 9}},
                                       {{"Id", 404}, {"StoreId", 40}, {"StageId", "10x2"}},
                                       {{"Id", 421}, {"StoreId", 42}, {"GoodsType", 1}, {"GoodsId", 77}, {"GoodsNum", 2}}});
    Table<SpeechDB>("Speech", {{{"Id", 1}, {"CountryId", 1}, {"ReputationLevel", 3}, {"StageId", "1002"}},
                               {{"Id", 2}, {"CountryId", 3}, {"ReputationLevel", 1}, {"DropDisplay", "5|6"}},
                               {{"Id", 3}, {"CountryId", 9}}});
    PublicOpinionHooks::shopIds = [](int group) { return group == 4 ? std::vector<int>{40, 41, 42, 43} : std::vector<int>{}; };
    PublicOpinionHooks::stagePassed = [this](int, int stage) { return passed.contains(stage); };
    PublicOpinionHooks::requestStageData = [this](const std::vector<int>& ids, std::function<void()> done) {
      stageRequests.push_back(ids);
      pendingStages.push_back(std::move(done));
    };
    PublicOpinionHooks::characterLevel = [this](int) { return playerLevel; };
    PublicOpinionService::Create();
    manager = PublicOpinionManager::Create(true);
  }
  void TearDown() override {
    PublicOpinionHooks::shopIds = nullptr;
    PublicOpinionHooks::stagePassed = nullptr;
    PublicOpinionHooks::requestStageData = nullptr;
    PublicOpinionHooks::characterLevel = nullptr;
    GameTest::TearDown();
  }
  void Receive(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  static l2c_initialize Login(std::vector<std::array<int, 3>> nations) {
    l2c_initialize msg;
    for (auto [id, exp, level] : nations) {
      auto* n = msg.add_nation_exp();
      n->set_id(id);
      n->set_exp(exp);
      n->set_level(level);
    }
    return msg;
  }
  void LogIn(std::vector<std::array<int, 3>> nations) { PublicOpinionService::gi()->InitializeData(Login(std::move(nations))); }
  void NationPush(int id, int level) {
    auto msg = std::make_shared<l2c_upd_nation>();
    msg->set_id(id);
    msg->set_level(level);
    Messenger::DispatchEvent("PUBLICOPINION_UPDATECOUNTRYNATIVE", msg);
  }
  static l2c_store_upd Store(int id, int remain, std::vector<std::pair<int, int>> goods) {
    l2c_store_upd store;
    store.set_store_id(id);
    store.set_remaintimes(remain);
    for (auto [good, count] : goods) {
      auto* g = store.add_goods();
      g->set_good_id(good);
      g->set_count(count);
    }
    return store;
  }
  static SpeechActivity Tour(int id, int tick, int left) {
    SpeechActivity tour;
    tour.set_id(id);
    tour.set_counter_tick(tick);
    tour.set_remain_cnts(left);
    return tour;
  }
  std::vector<int> CurWeekNations() {
    std::vector<int> out;
    for (const auto& info : manager->rewardInfosCurWeek) out.push_back(info->expModel()->CountryId);
    return out;
  }
  int Sent(int proto) {
    int n = 0;
    for (const auto& p : net->sentPackets) n += p.proto == proto;
    return n;
  }
  void FinishStages() {
    auto pending = std::exchange(pendingStages, {});
    for (auto& done : pending) done();
  }

  engine::Ref<NetworkManager> net;
  engine::Ref<PublicOpinionManager> manager;
  std::set<int> passed;
  std::vector<std::vector<int>> stageRequests;
  std::vector<std::function<void()>> pendingStages;
  int playerLevel = 10;
};

TEST_F(PublicOpinionTest, LoginRecordsUnlockNamedNationsAndTheWeekPreviewFollowsTheirLevels) {
  LogIn({{1, 40, 2}, {3, 5, 1}, {12, 1, 1}});
  ASSERT_EQ(manager->levles.size(), 7u);
  auto n1 = manager->GetPublicOpinionInfo(Nation::Peppercilla);
  EXPECT_TRUE(n1->unLock);
  EXPECT_EQ(n1->exp, 40);
  EXPECT_EQ(n1->nationReputation()->level(), 2);
  auto n2 = manager->GetPublicOpinionInfo(Nation::Barbourziggy);
  EXPECT_FALSE(n2->unLock);
  EXPECT_EQ(n2->curLevel, 1);
  EXPECT_EQ(n2->curLevelStageName(), "") << "no level row";
  EXPECT_EQ(n2->curLevelStageValue(), 0);
  EXPECT_EQ(n1->curLevelStageName(), "Novice");
  EXPECT_EQ(n1->countryName(), "Lowland");

  manager->UpdateRewardInfos();
  EXPECT_EQ(CurWeekNations(), (std::vector<int>{1, 3}));
  NationPush(5, 1);  // unlocks a nation during play
  EXPECT_EQ(CurWeekNations(), (std::vector<int>{1, 3, 5}));
  auto first = manager->rewardInfosCurWeek[0];
  EXPECT_EQ(first->reward(), (std::vector<int>{7, 8}));
  NationPush(1, 4);
  EXPECT_EQ(manager->rewardInfosCurWeek[0], first) << "kept in place";
  EXPECT_EQ(first->id, 104);
  EXPECT_EQ(first->levelStageName(), "Friend");
  EXPECT_EQ(first->levelStageValueStr(), "<color=#9fa9ce>Lv</color>1");
  EXPECT_EQ(first->reward(), (std::vector<int>{7, 8})) << "no reward row: the list held before";
  NationPush(1, 3);
  EXPECT_TRUE(first->reward().empty()) << "a malformed reward cell reads as none";
  NationPush(9, 2);  // not a nation: only the rebuild
  EXPECT_EQ(CurWeekNations(), (std::vector<int>{1, 3, 5}));

  LogIn({{3, 0, 2}});  // a second login starts over
  EXPECT_FALSE(manager->GetPublicOpinionInfo(Nation::Peppercilla)->unLock);
  EXPECT_TRUE(manager->rewardInfosCurWeek.empty());
}

TEST_F(PublicOpinionTest, ANationPushBeforeTheLoginFindsNoRecordsAndChangesNothing) {
  NationPush(1, 2);
  EXPECT_TRUE(manager->levles.empty());
  EXPECT_TRUE(manager->rewardInfosCurWeek.empty());
}

TEST_F(PublicOpinionTest, TheWeeklyRewardReplyFillsLastWeekAndTheCountdown) {
  LogIn({{1, 0, 2}, {3, 0, 5}});
  int shown = 0;
  manager->InitRewardInfos(CallBack<>([&] { ++shown; }));
  EXPECT_EQ(CurWeekNations(), (std::vector<int>{1, 3})) << "before any reply";
  EXPECT_TRUE(manager->rewardInfosLastWeek.empty());

  net->ReceiveError(LOGIC_MSG_C2L_REPUTATION_INIT);
  driver.Step();
  EXPECT_EQ(shown, 0) << "an error changes nothing";

  manager->InitRewardInfos(CallBack<>([&] { ++shown; }));
  l2c_reputation_init reply;
  for (auto [id, level] : {std::pair{3, 2}, {7, 3}, {3, 3}}) {  // nation 7 has no level row
    auto* n = reply.add_last_week_reputation();
    n->set_id(id);
    n->set_level(level);
  }
  reply.set_is_award_this_week(true);
  reply.add_awards()->set_nid(4);
  reply.set_counter_tick(100);
  Receive(LOGIC_MSG_L2C_REPUTATION_INIT, reply);
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(manager->rewardInfosLastWeek.size(), 1u) << "one entry per nation";
  auto last = manager->rewardInfosLastWeek[0];
  EXPECT_EQ(last->id, 303);
  EXPECT_TRUE(last->isGet);
  EXPECT_EQ(last->levelStageValueStr(), "<color=#9fa9ce>Lv</color>3") << "last week's level, not the current 5";
  EXPECT_TRUE(manager->isPastReward);
  EXPECT_EQ(manager->ptGameElements.size(), 1u);
  EXPECT_FLOAT_EQ(manager->rewardRefreshTime(), 100);
  driver.StepSeconds(40);
  EXPECT_NEAR(manager->rewardRefreshTime(), 60, 0.2);
  driver.StepSeconds(70);
  EXPECT_EQ(manager->rewardRefreshTime(), 0) << "0 once past, never negative";
}

TEST_F(PublicOpinionTest, TheStoreReplyMakesGoodsPerNationAndSkipsStoresOfNoNation) {
  LogIn({{1, 0, 4}, {3, 0, 1}});
  ASSERT_EQ(Sent(LOGIC_MSG_C2L_STORE_INIT), 1);
  c2l_store_init request;
  ASSERT_TRUE(request.ParseFromString(net->sentPackets.back().bytes));
  EXPECT_EQ(std::vector<int>(request.store_ids().begin(), request.store_ids().end()), (std::vector<int>{40, 41, 42, 43}));
  l2c_store_init reply;
  *reply.add_infos() = Store(40, 50, {{401, 2}, {402, 0}, {403, 1}, {404, 1}});
  *reply.add_infos() = Store(43, 10, {{431, 1}});  // nation 8: skipped
  *reply.add_infos() = Store(42, 20, {{421, 3}});
  Receive(LOGIC_MSG_L2C_STORE_INIT, reply);
  ASSERT_EQ(manager->shoppingInfos.size(), 5u);
  EXPECT_FLOAT_EQ(manager->shopRefreshTime(), 20) << "the last nation store decides";
  EXPECT_EQ(manager->shopInfosStageList, (std::vector<int>{1002, 1002}));

  std::vector<int> order;
  for (const auto& g : manager->GetPublicOpinionShoppingInfos(Nation::Peppercilla)) order.push_back(g->id);
  EXPECT_EQ(order, (std::vector<int>{401, 403, 404, 402})) << "sold out last, each in arrival order";

  int callbacks = 0;
  const auto sent = net->sentPackets.size();
  manager->InitShoppingInfos(CallBack<>([&] { ++callbacks; }));
  EXPECT_EQ(callbacks, 1) << "held goods: at once, nothing sent";
  EXPECT_EQ(net->sentPackets.size(), sent);

  auto g421 = manager->GetPublicOpinionShoppingInfo(421);
  EXPECT_EQ(g421->type, Nation::Landfalk);
  EXPECT_EQ(g421->GetCurBuyGood(3)->Amount, 6);
  EXPECT_EQ(manager->GetPublicOpinionShoppingInfo(402)->maxBuyTimes(), "0/0");
}

TEST_F(PublicOpinionTest, GoodsLockByReputationThenStageWithBothLinesInStageOrder) {
  LogIn({{1, 0, 4}});
  manager->UpdateShop(Store(40, 5, {{401, 0}, {402, 1}, {403, 1}, {404, 1}, {499, 1}}));
  auto rep = manager->GetPublicOpinionShoppingInfo(401);
  EXPECT_EQ(rep->maxBuyTimes(), "0/3");
  EXPECT_FALSE(rep->unLock());
  EXPECT_EQ(rep->stageID(), -1);
  EXPECT_EQ(rep->unLockTip(), "Lowland needs Friend2");
  NationPush(1, 5);
  EXPECT_TRUE(rep->unLock());
  EXPECT_EQ(rep->unLockTip(), "");

  auto stage = manager->GetPublicOpinionShoppingInfo(402);
  EXPECT_EQ(stage->stageID(), 1002);
  EXPECT_FALSE(stage->unLock());
  EXPECT_EQ(stage->unLockTip(), "pass 3-2");
  auto both = manager->GetPublicOpinionShoppingInfo(403);
  EXPECT_EQ(both->unLockTip(), "pass 3-2\r\nLowland needs 0");
  passed.insert(1002);
  EXPECT_TRUE(stage->unLock());
  EXPECT_TRUE(manager->GetPublicOpinionShoppingInfo(404)->stageIsPassed()) << "a malformed stage reads as none";
  auto rowless = manager->GetPublicOpinionShoppingInfo(499);
  EXPECT_FALSE(rowless->unLock()) << "goods without row stay locked";
  EXPECT_EQ(rowless->res(), nullptr);
  auto info = both->ToBuyInfo();
  EXPECT_FALSE(info.unLock);
  EXPECT_EQ(info.id, 403);
}

TEST_F(PublicOpinionTest, GoodsPushesOfGroupFourUpdateHeldEntriesAndAnnounceTheirNation) {
  LogIn({{1, 0, 4}});
  manager->UpdateShop(Store(40, 5, {{401, 2}}));
  std::vector<Nation> announced;
  Messenger::AddEventListener("PUBLICOPINION_UPDATESHOP", CallBack<Nation>([&](Nation n) { announced.push_back(n); }));
  auto push = [](int store, int good, int count) {
    l2c_store_goods_upd msg;
    msg.set_store_id(store);
    msg.mutable_goods()->set_good_id(good);
    msg.mutable_goods()->set_count(count);
    return msg;
  };
  for (const auto& msg : {push(2, 401, 0), push(40, 777, 0), push(40, 401, 1)})
    Messenger::DispatchEvent("SHOPPINGMALL_STOREGOODS_UPDATE", &msg);
  EXPECT_EQ(manager->GetPublicOpinionShoppingInfo(401)->restcount, 1);
  EXPECT_EQ(announced, (std::vector<Nation>{Nation::Peppercilla}));
  EXPECT_EQ(manager->shoppingInfos.size(), 1u) << "no entry from a push";
}

TEST_F(PublicOpinionTest, ShopTabsFollowEachNationsFirstQualifyingStoreAndTheKeepersLine) {
  playerLevel = 10;
  LogIn({{1, 0, 2}});
  EXPECT_EQ(manager->shopTypes, (std::vector<Nation>{Nation::Peppercilla})) << "store 41 qualifies after 40 did not";
  EXPECT_EQ(manager->publicOpinionStageInfoList, (std::vector<int>{1002})) << "a malformed country stage adds nothing";
  playerLevel = 1;
  manager->GetPublicOpinionStageList();
  ASSERT_EQ(stageRequests.size(), 1u);
  FinishStages();
  EXPECT_TRUE(manager->shopTypes.empty());
  EXPECT_EQ(manager->GetShopTip(Nation::Peppercilla),
            "<color=#fafafa>Lowland</color> says <color=#fafafa>Novice2</color>\r\nbuy!");
  manager->Clear();
  EXPECT_EQ(manager->GetShopTip(Nation::Peppercilla), "");
}

TEST_F(PublicOpinionTest, ToursKeepHeldRecordsAtLoginAndFollowPushes) {
  int announced = 0;
  Messenger::AddEventListener("PUBLICOPINION_UPDATEACTIVITYINFOS", CallBack<>([&] { ++announced; }));
  LogIn({{1, 0, 3}, {3, 0, 1}});
  l2c_reputation_activity_upd push;
  *push.add_activity_info() = Tour(1, 30, 2);
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_UPD, push);  // before the login's reply
  l2c_reputation_activity_init reply;
  *reply.add_activity_info() = Tour(1, 30, 9);
  *reply.add_activity_info() = Tour(2, 0, 0);
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, reply);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(1)->enterTimes, 2) << "held: left unchanged";
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(2)->time(), 0);
  manager->InitActivityInfos();
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, reply);
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(1)->enterTimes, 9) << "the screen's request updates";
  EXPECT_EQ(announced, 2);

  auto tour = manager->GetPublicOpinionActivityInfo(1);
  const float before = tour->time();
  driver.StepSeconds(1);
  EXPECT_NEAR(before - tour->time(), 1, 0.11);
  EXPECT_EQ(tour->nameTip(), "剩余9次");
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(2)->nameTip(), "");

  push.set_is_init(true);
  push.clear_activity_info();
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_UPD, push);
  EXPECT_TRUE(manager->activityInfosTemp.empty());
  EXPECT_EQ(announced, 3);
}

TEST_F(PublicOpinionTest, EnterableToursWaitForTheirStagesAndARepeatedRebuildNeverDoubles) {
  LogIn({{1, 0, 2}, {3, 0, 1}});
  l2c_reputation_activity_init reply;
  for (const auto& tour : {Tour(1, 60, 1), Tour(2, 60, 1), Tour(3, 60, 1), Tour(4, 60, 2)})
    *reply.add_activity_info() = tour;
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, reply);
  int built = 0;
  manager->GetPublicOpinionActivityInfoList(CallBack<>([&] { ++built; }));
  manager->GetPublicOpinionActivityInfoList(CallBack<>([&] { ++built; }));
  ASSERT_EQ(stageRequests.back(), (std::vector<int>{1002}));
  EXPECT_EQ(built, 0) << "waits for the stages";
  FinishStages();
  EXPECT_EQ(built, 1) << "only the newest rebuild completes";
  std::vector<int> ids;
  for (const auto& t : manager->activityInfos) ids.push_back(t->id);
  EXPECT_EQ(ids, (std::vector<int>{2})) << "1 is a level short, 3 has no nation, 4 no row";
  passed.insert(1002);
  NationPush(1, 3);
  manager->GetPublicOpinionActivityInfoList();
  FinishStages();
  EXPECT_EQ(manager->activityInfos.size(), 2u);
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(2)->reward(), (std::vector<int>{5, 6}));
}

TEST_F(PublicOpinionTest, WithoutRequiredStagesTheTourListIsBuiltAtOnce) {
  LogIn({{3, 0, 1}});
  l2c_reputation_activity_init reply;
  *reply.add_activity_info() = Tour(2, 60, 1);
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, reply);
  int built = 0;
  manager->GetPublicOpinionActivityInfoList(CallBack<>([&] { ++built; }));
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(stageRequests.empty());
}

}  // namespace
}  // namespace varel::game
