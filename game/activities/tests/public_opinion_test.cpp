// Public opinion's nation records, weekly rewards, reputation shops and speech tours over the network
// manager's receive path, with the layers above stood in by the manager's hooks.
#include <nlohmann/json.hpp>

#include <array>
#include <set>

#include "account/account_data_service.h"
#include "config/tables/item_tables.h"
#include "config/tables/nation_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/store_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "frame/frame_joins.h"
#include "game/activities/activities_joins.h"
#include "game/activities/public_opinion_manager.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "game/activities/public_opinion_service.h"
#include "game/activities/public_opinion_view.h"
#include "game/notices/tests/screen_support.h"
#include "tools/replace_join.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Nation = PublicOpinionType;

// Checks the reputation feature from received messages and messenger events through the manager's
// records to the cells, tabs and popups of the screen. Small tables are filled in SetUp, some
// cells malformed on purpose, and hooks stand in for stage records, stage loading, player level,
// purchases and stories. Tables and hooks come first, because a login builds the nation records
// and at once requests stores and tours. The screen tests reuse the same data and add a screen
// root and recording hooks. Stage loads stay pending until a test finishes them, so the state in
// between can be checked too.
template <class DB>
void Table(const char* name, json rows) {
  DB::Create();
  DB::gi()->Init(json{{name, std::move(rows)}});
}

// Holds the tables, the manager and the hooks shared by the manager tests and the screen tests.
// Changing a row here shifts expected numbers in both groups.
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
    // Nation 3's stage cell can't be read as a number; it must add no stage and not upset nation
    // 1's.
    Table<CountryDB>("Country", {{{"Id", 1}, {"Name", 20}, {"StageId", "1002"}},
                                 {{"Id", 3}, {"Name", 20}, {"StageId", "x"}}});
    json levels = json::array();
    // A row id is the nation times 100 plus the level, so nation 1 at level 4 is row 104. Levels 1
    // to 3 are Novice 1 to 3, levels 4 and 5 are Friend 1 and 2. Only levels 2 and 3 name a
    // reward, and nations other than 1, 3 and 5 have no rows.
    for (int nation : {1, 3, 5})
      for (int level = 1; level <= 5; ++level)
        levels.push_back({{"Id", nation * 100 + level}, {"CountryId", nation}, {"Level", level},
                          {"Desc", level < 4 ? 10 : 11}, {"CurrentLevel", level < 4 ? level : level - 3},
                          {"Reward", level == 2 ? 900 : level == 3 ? 901 : 0}});
    Table<CountryExpDB>("CountryExp", levels);
    // Reward 901 has an unreadable part, which makes the whole cell count as no reward, not as
    // item 7 alone.
    Table<RewardGroupDB>("RewardGroup", {{{"Id", 900}, {"RewardId", "7|8"}}, {{"Id", 901}, {"RewardId", "7|x"}}});
    // Stage 1002 is the second row of chapter 3, and the lock tips expect it as 3-2.
    Table<StageDataDB>("StageData", {{{"Id", 1001}, {"Chapter", 3}, {"Diffculty", 1}},
                                     {{"Id", 1002}, {"Chapter", 3}, {"Diffculty", 1}},
                                     {{"Id", 1005}, {"Chapter", 3}, {"Diffculty", 2}}});
    // Nation 1 has two stores, and at the default player level of 10 only the second, 41, is open.
    // Store 43 names a nation outside the seven and must be dropped.
    Table<StoreDB>("Store", {{{"Id", 40}, {"CountryId", 1}, {"OpenLevel", 30}},
                             {{"Id", 41}, {"CountryId", 1}, {"OpenLevel", 5}},
                             {{"Id", 42}, {"CountryId", 3}},
                             {{"Id", 43}, {"CountryId", 8}}});
    // These goods cover the lock cases: 401 needs reputation only, 402 a stage, 403 a stage and a
    // level that has no row, and 404 has an unreadable stage. 431 and 499 are used by tests
    // without having a row.
    Table<StoreGoodsDB>("StoreGoods", {{{"Id", 401}, {"StoreId", 40}, {"PurchaseTimes", 3}, {"ReputationLevel", 5}},
                                       {{"Id", 402}, {"StoreId", 40}, {"StageId", "1002"}, {"ReputationLevel", 1}},
                                       {{"Id", 403}, {"StoreId", 40}, {"StageId", "1002"}, {"ReputationLevel", 9}},
                                       {{"Id", 404}, {"StoreId", 40}, {"StageId", "10x2"}},
                                       {{"Id", 421}, {"StoreId", 42}, {"GoodsType", 1}, {"GoodsId", 77}, {"GoodsNum", 2}}});
    // Tour 1 needs level 3 and a stage, tour 2 only level 1, and tour 3 names a nation outside the
    // seven.
    Table<SpeechDB>("Speech", {{{"Id", 1}, {"CountryId", 1}, {"ReputationLevel", 3}, {"StageId", "1002"}},
                               {{"Id", 2}, {"CountryId", 3}, {"ReputationLevel", 1}, {"DropDisplay", "5|6"}},
                               {{"Id", 3}, {"CountryId", 9}}});
    // Only group 4 names stores, so asking for another group would yield none.
    joins.Replace(ActivitiesJoins::Get().shopIds,
                  [](int group) { return group == 4 ? std::vector<int>{40, 41, 42, 43} : std::vector<int>{}; });
    PublicOpinionService::Create();
    manager = PublicOpinionManager::Create(true);
  }
  // The message passes through its bytes and one step, so the handlers have had their turn when
  // this returns.
  void Receive(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Each triple is a nation's id, its experience and its level. Nations left out have no record in
  // the message and count as locked.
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
  // Hands the message straight to the service instead of the network, so the records exist as soon
  // as the call returns. The requests it sends remain unanswered until a test receives a reply.
  void LogIn(std::vector<std::array<int, 3>> nations) { PublicOpinionService::gi()->InitializeData(Login(std::move(nations))); }
  // Enters at the messenger event and skips the network part. The event carries a shared pointer
  // to the message, and a listener has to be registered for that same type. Experience isn't set
  // and so arrives as 0.
  void NationPush(int id, int level) {
    auto msg = std::make_shared<l2c_upd_nation>();
    msg->set_id(id);
    msg->set_level(level);
    Messenger::DispatchEvent("PUBLICOPINION_UPDATECOUNTRYNATIVE", msg);
  }
  // Each pair is a goods id and how many can still be bought; a count of 0 is a sold-out entry.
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
  // Follows the level row of each entry without a check, so it relies on the preview holding no
  // nation whose row is missing.
  std::vector<int> CurWeekNations() {
    std::vector<int> out;
    for (const auto& info : manager->rewardInfosCurWeek) out.push_back(info->expModel()->CountryId);
    return out;
  }
  // Counts over the whole test, login included. A test for no new request therefore compares with
  // the earlier total, not with 0.
  int Sent(int proto) {
    int n = 0;
    for (const auto& p : net->sentPackets) n += p.proto == proto;
    return n;
  }
  void FinishStages() {
    // The pending list is emptied before the callbacks run. A callback that asks for more stages
    // then adds to a fresh list and doesn't change the one being walked.
    auto pending = std::exchange(pendingStages, {});
    for (auto& done : pending) done();
  }

  engine::Ref<NetworkManager> net;
  engine::Ref<PublicOpinionManager> manager;
  std::set<int> passed;
  std::vector<std::vector<int>> stageRequests;
  std::vector<std::function<void()>> pendingStages;
  // Declared after the set it reads, so it is destroyed before it. Stages count as not passed
  // until a test inserts them.
  varel::testing::ReplaceJoin<decltype(FrameJoins::stagePassed)> stageRecord{
      FrameJoins::Get().stagePassed, [this](int stage) { return std::optional<bool>(passed.contains(stage)); }};
  // Records the request and keeps the callback instead of answering, so that a test decides when
  // the stages are there.
  varel::testing::ReplaceJoin<decltype(FrameJoins::loadStages)> stageLoad{
      FrameJoins::Get().loadStages, [this](const std::vector<int>& ids, std::function<void()> done) {
        stageRequests.push_back(ids);
        pendingStages.push_back(std::move(done));
      }};
  int playerLevel = 10;
  // Reads the member on every call, so a test can change the player's level after the login.
  varel::testing::ReplaceJoin<decltype(FrameJoins::characterLevel)> levels{
      FrameJoins::Get().characterLevel, [this](int) -> std::optional<int> { return playerLevel; }};
};

TEST_F(PublicOpinionTest, LoginRecordsUnlockNamedNationsAndTheWeekPreviewFollowsTheirLevels) {
  // Nation 12 isn't one of the seven. The list still has exactly seven records, with the missing
  // ones locked at level 1.
  LogIn({{1, 40, 2}, {3, 5, 1}, {12, 1, 1}});
  ASSERT_EQ(manager->levles.size(), 7u);
  auto n1 = manager->GetPublicOpinionInfo(Nation::Peppercilla);
  EXPECT_TRUE(n1->unLock);
  EXPECT_EQ(n1->exp, 40);
  EXPECT_EQ(n1->nationReputation()->level(), 2);
  // Nation 2 is neither in the login nor in the level table, so the getters have to cope with a
  // missing row and give an empty name and 0.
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
  // Level 4 moves the entry to row 104, where the stage changes to Friend and its shown number
  // starts at 1 again. The same object is updated, so a holder of the pointer sees the new level.
  NationPush(1, 4);
  EXPECT_EQ(manager->rewardInfosCurWeek[0], first) << "kept in place";
  EXPECT_EQ(first->id, 104);
  EXPECT_EQ(first->levelStageName(), "Friend");
  EXPECT_EQ(first->levelStageValueStr(), "<color=#9fa9ce>Lv</color>1");
  EXPECT_EQ(first->reward(), (std::vector<int>{7, 8})) << "no reward row: the list held before";
  // Two kinds of missing reward differ: a level that names none keeps the list read before, while
  // a cell that can't be read empties it.
  NationPush(1, 3);
  EXPECT_TRUE(first->reward().empty()) << "a malformed reward cell reads as none";
  NationPush(9, 2);  // not a nation: only the rebuild
  EXPECT_EQ(CurWeekNations(), (std::vector<int>{1, 3, 5}));

  LogIn({{3, 0, 2}});  // a second login starts over
  EXPECT_FALSE(manager->GetPublicOpinionInfo(Nation::Peppercilla)->unLock);
  // A login clears the week's preview and doesn't build a new one; that waits for the next
  // rebuild.
  EXPECT_TRUE(manager->rewardInfosCurWeek.empty());
}

// With no records yet, neither the lookup nor the rebuild that follows a push may create any.
TEST_F(PublicOpinionTest, ANationPushBeforeTheLoginFindsNoRecordsAndChangesNothing) {
  NationPush(1, 2);
  EXPECT_TRUE(manager->levles.empty());
  EXPECT_TRUE(manager->rewardInfosCurWeek.empty());
}

TEST_F(PublicOpinionTest, TheWeeklyRewardReplyFillsLastWeekAndTheCountdown) {
  LogIn({{1, 0, 2}, {3, 0, 5}});
  int shown = 0;
  manager->InitRewardInfos(CallBack<>([&] { ++shown; }));
  // This week's preview needs only the nation levels and the tables, so the request builds it
  // itself. Last week's list has to wait for the server.
  EXPECT_EQ(CurWeekNations(), (std::vector<int>{1, 3})) << "before any reply";
  EXPECT_TRUE(manager->rewardInfosLastWeek.empty());

  // After the error the same request can be made again; the failed one doesn't block it, and its
  // callback isn't run.
  net->ReceiveError(LOGIC_MSG_C2L_REPUTATION_INIT);
  driver.Step();
  EXPECT_EQ(shown, 0) << "an error changes nothing";

  manager->InitRewardInfos(CallBack<>([&] { ++shown; }));
  l2c_reputation_init reply;
  // Nation 3 comes twice and the later level wins, giving row 303. Nation 7 is dropped because its
  // level has no row.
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
  // The reply set 100 seconds, so about 60 are left. The tolerance covers the driver's frame
  // steps.
  driver.StepSeconds(40);
  EXPECT_NEAR(manager->rewardRefreshTime(), 60, 0.2);
  driver.StepSeconds(70);
  EXPECT_EQ(manager->rewardRefreshTime(), 0) << "0 once past, never negative";
}

TEST_F(PublicOpinionTest, TheStoreReplyMakesGoodsPerNationAndSkipsStoresOfNoNation) {
  LogIn({{1, 0, 4}, {3, 0, 1}});
  ASSERT_EQ(Sent(LOGIC_MSG_C2L_STORE_INIT), 1);
  c2l_store_init request;
  // Reads the last packet sent, so this relies on the store request being the final one a login
  // makes.
  ASSERT_TRUE(request.ParseFromString(net->sentPackets.back().bytes));
  EXPECT_EQ(std::vector<int>(request.store_ids().begin(), request.store_ids().end()), (std::vector<int>{40, 41, 42, 43}));
  l2c_store_init reply;
  *reply.add_infos() = Store(40, 50, {{401, 2}, {402, 0}, {403, 1}, {404, 1}});
  *reply.add_infos() = Store(43, 10, {{431, 1}});  // nation 8: skipped
  *reply.add_infos() = Store(42, 20, {{421, 3}});
  Receive(LOGIC_MSG_L2C_STORE_INIT, reply);
  ASSERT_EQ(manager->shoppingInfos.size(), 5u);
  // Stores 40, 43 and 42 bring 50, 10 and 20 seconds. The skipped store 43 must not touch the
  // countdown, and of the others the later one stays.
  EXPECT_FLOAT_EQ(manager->shopRefreshTime(), 20) << "the last nation store decides";
  // Goods 402 and 403 both name stage 1002 and it is kept twice: the list isn't reduced to
  // distinct stages. The unreadable cell of 404 adds nothing.
  EXPECT_EQ(manager->shopInfosStageList, (std::vector<int>{1002, 1002}));

  std::vector<int> order;
  for (const auto& g : manager->GetPublicOpinionShoppingInfos(Nation::Peppercilla)) order.push_back(g->id);
  // Only 402 has a count of 0, so it moves behind 404 while the rest keep their order. A plain
  // sort that didn't keep equal entries in order could shuffle them between refreshes.
  EXPECT_EQ(order, (std::vector<int>{401, 403, 404, 402})) << "sold out last, each in arrival order";

  int callbacks = 0;
  const auto sent = net->sentPackets.size();
  manager->InitShoppingInfos(CallBack<>([&] { ++callbacks; }));
  // The callback runs inside the call here. A caller must have its state ready before asking,
  // because the answer can come at once or much later.
  EXPECT_EQ(callbacks, 1) << "held goods: at once, nothing sent";
  EXPECT_EQ(net->sentPackets.size(), sent);

  auto g421 = manager->GetPublicOpinionShoppingInfo(421);
  EXPECT_EQ(g421->type, Nation::Landfalk);
  // Three purchases of a good that gives 2 items each make 6.
  EXPECT_EQ(g421->GetCurBuyGood(3)->Amount, 6);
  // The text is the remaining count over the limit in the goods row. Good 402 has no limit in its
  // row, so the second number is 0.
  EXPECT_EQ(manager->GetPublicOpinionShoppingInfo(402)->maxBuyTimes(), "0/0");
}

TEST_F(PublicOpinionTest, GoodsLockByReputationThenStageWithBothLinesInStageOrder) {
  LogIn({{1, 0, 4}});
  // Handed to the manager directly, without a reply. Good 499 has no row but still gets an entry,
  // which the end of the test uses.
  manager->UpdateShop(Store(40, 5, {{401, 0}, {402, 1}, {403, 1}, {404, 1}, {499, 1}}));
  auto rep = manager->GetPublicOpinionShoppingInfo(401);
  EXPECT_EQ(rep->maxBuyTimes(), "0/3");
  EXPECT_FALSE(rep->unLock());
  EXPECT_EQ(rep->stageID(), -1);
  // The required level 5 is shown as its stage name and the number within that stage, Friend and
  // 2, not as 5.
  EXPECT_EQ(rep->unLockTip(), "Lowland needs Friend2");
  // The same entry unlocks without new goods data, so the lock is worked out from the nation's
  // current level at each question and not stored.
  NationPush(1, 5);
  EXPECT_TRUE(rep->unLock());
  EXPECT_EQ(rep->unLockTip(), "");

  auto stage = manager->GetPublicOpinionShoppingInfo(402);
  EXPECT_EQ(stage->stageID(), 1002);
  EXPECT_FALSE(stage->unLock());
  EXPECT_EQ(stage->unLockTip(), "pass 3-2");
  auto both = manager->GetPublicOpinionShoppingInfo(403);
  // Both reasons appear, the stage first. Level 9 has no row, so the name is empty and the number
  // 0, but the line is still shown.
  EXPECT_EQ(both->unLockTip(), "pass 3-2\r\nLowland needs 0");
  passed.insert(1002);
  EXPECT_TRUE(stage->unLock());
  EXPECT_TRUE(manager->GetPublicOpinionShoppingInfo(404)->stageIsPassed()) << "a malformed stage reads as none";
  auto rowless = manager->GetPublicOpinionShoppingInfo(499);
  EXPECT_FALSE(rowless->unLock()) << "goods without row stay locked";
  EXPECT_EQ(rowless->res(), nullptr);
  // The stage is passed by now, but level 9 is still above the nation's 5, so the copy made for
  // the purchase popup stays locked: both conditions must hold.
  auto info = both->ToBuyInfo();
  EXPECT_FALSE(info.unLock);
  EXPECT_EQ(info.id, 403);
}

// A push may only change an entry already held. An event is due just for a real change, and it
// names the nation so that a shop showing another one can leave its list alone.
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
  // The three pushes are a store outside the group, a good that isn't held, and a valid one; only
  // the last may have an effect. Listeners get a pointer to the loop's message and have to read it
  // during the dispatch.
  for (const auto& msg : {push(2, 401, 0), push(40, 777, 0), push(40, 401, 1)})
    Messenger::DispatchEvent("SHOPPINGMALL_STOREGOODS_UPDATE", &msg);
  EXPECT_EQ(manager->GetPublicOpinionShoppingInfo(401)->restcount, 1);
  EXPECT_EQ(announced, (std::vector<Nation>{Nation::Peppercilla}));
  EXPECT_EQ(manager->shoppingInfos.size(), 1u) << "no entry from a push";
}

// A nation gets a tab when it is unlocked and any one of its stores is open at the player's level.
TEST_F(PublicOpinionTest, ShopTabsFollowEachNationsFirstQualifyingStoreAndTheKeepersLine) {
  playerLevel = 10;
  // Store 40 needs level 30 and store 41 level 5, so at level 10 the second one gives nation 1 its
  // tab. Nation 3 has a store without a level limit but no login record, and gets none.
  LogIn({{1, 0, 2}});
  EXPECT_EQ(manager->shopTypes, (std::vector<Nation>{Nation::Peppercilla})) << "store 41 qualifies after 40 did not";
  EXPECT_EQ(manager->publicOpinionStageInfoList, (std::vector<int>{1002})) << "a malformed country stage adds nothing";
  playerLevel = 1;
  manager->GetPublicOpinionStageList();
  // The tabs are checked only after the stage load is finished, since the call asks for the stages
  // first.
  ASSERT_EQ(stageRequests.size(), 1u);
  FinishStages();
  EXPECT_TRUE(manager->shopTypes.empty());
  // The line names the nation and its current standing, level 2 as Novice2. The text row holds a
  // written-out backslash sequence, which has to come out as a real line break.
  EXPECT_EQ(manager->GetShopTip(Nation::Peppercilla),
            "<color=#fafafa>Lowland</color> says <color=#fafafa>Novice2</color>\r\nbuy!");
  manager->Clear();
  // With the nation records gone there is nothing to fill the line with, and the answer is an
  // empty string instead of a failure.
  EXPECT_EQ(manager->GetShopTip(Nation::Peppercilla), "");
}

TEST_F(PublicOpinionTest, ToursKeepHeldRecordsAtLoginAndFollowPushes) {
  int announced = 0;
  Messenger::AddEventListener("PUBLICOPINION_UPDATEACTIVITYINFOS", CallBack<>([&] { ++announced; }));
  LogIn({{1, 0, 3}, {3, 0, 1}});
  // The push carries 2 entries left for tour 1 and the login's reply 9. The different numbers show
  // which of the two messages wins.
  l2c_reputation_activity_upd push;
  *push.add_activity_info() = Tour(1, 30, 2);
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_UPD, push);  // before the login's reply
  l2c_reputation_activity_init reply;
  *reply.add_activity_info() = Tour(1, 30, 9);
  *reply.add_activity_info() = Tour(2, 0, 0);
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, reply);
  EXPECT_EQ(announced, 2);
  // The login's answer may be older than a push that overtook it, so it only adds tours that
  // aren't held yet.
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(1)->enterTimes, 2) << "held: left unchanged";
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(2)->time(), 0);
  manager->InitActivityInfos();
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, reply);
  // The same message now overwrites, because the ask came from the screen and not from the login.
  // The caller takes the result itself, so no event is sent and the count stays at 2.
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(1)->enterTimes, 9) << "the screen's request updates";
  EXPECT_EQ(announced, 2);

  auto tour = manager->GetPublicOpinionActivityInfo(1);
  // Compares two readings, because earlier steps have already used up some of the 30 seconds.
  const float before = tour->time();
  driver.StepSeconds(1);
  EXPECT_NEAR(before - tour->time(), 1, 0.11);
  // The tip names the entries left. Tour 2 has none left and gives no text at all.
  EXPECT_EQ(tour->nameTip(), "剩余9次");
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(2)->nameTip(), "");

  // A push marked as initial starts the list over, so one without tours empties it. Unmarked
  // pushes only add or update.
  push.set_is_init(true);
  push.clear_activity_info();
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_UPD, push);
  EXPECT_TRUE(manager->activityInfosTemp.empty());
  EXPECT_EQ(announced, 3);
}

TEST_F(PublicOpinionTest, EnterableToursWaitForTheirStagesAndARepeatedRebuildNeverDoubles) {
  // Nation 1 is at level 2, one short of tour 1's 3, while nation 3 meets tour 2's level 1.
  LogIn({{1, 0, 2}, {3, 0, 1}});
  l2c_reputation_activity_init reply;
  for (const auto& tour : {Tour(1, 60, 1), Tour(2, 60, 1), Tour(3, 60, 1), Tour(4, 60, 2)})
    *reply.add_activity_info() = tour;
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, reply);
  int built = 0;
  manager->GetPublicOpinionActivityInfoList(CallBack<>([&] { ++built; }));
  // Asked twice before the stages are in. If both rebuilds were completed, each would append its
  // tours and the list would show them double.
  manager->GetPublicOpinionActivityInfoList(CallBack<>([&] { ++built; }));
  ASSERT_EQ(stageRequests.back(), (std::vector<int>{1002}));
  EXPECT_EQ(built, 0) << "waits for the stages";
  FinishStages();
  EXPECT_EQ(built, 1) << "only the newest rebuild completes";
  std::vector<int> ids;
  for (const auto& t : manager->activityInfos) ids.push_back(t->id);
  EXPECT_EQ(ids, (std::vector<int>{2})) << "1 is a level short, 3 has no nation, 4 no row";
  passed.insert(1002);
  // Level and stage are now both met for tour 1. Passing the stage alone would not have been
  // enough.
  NationPush(1, 3);
  manager->GetPublicOpinionActivityInfoList();
  FinishStages();
  EXPECT_EQ(manager->activityInfos.size(), 2u);
  EXPECT_EQ(manager->GetPublicOpinionActivityInfo(2)->reward(), (std::vector<int>{5, 6}));
}

// Tour 2 names no stage, so nothing has to be loaded and the callback runs before the call
// returns. Waiting for an empty load would leave the list unbuilt.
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


// ---- the screen over its shipped template

class PublicOpinionScreenTest : public PublicOpinionTest {
 protected:
  // Adds what a screen needs on top of the manager's setup: a root to be placed under, the item
  // row for good 421, the shop function switched on, and hooks that record calls where other
  // layers would act.
  void SetUp() override {
    PublicOpinionTest::SetUp();
    // The root has to exist before a view is shown.
    testing::MakeScreenRoot();
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 77}, {"Quality", 5}}}}});
    FunctionService::Create();
    functions = FunctionService::gi();
    functions->ServerFunctionStatus[PublicOpinionView::kShopFunction] = true;
    AccountDataService::Create();
    auto& opinion = ActivitiesJoins::Get();
    // Purchases are noted as good and amount and change no stock, so counts on the screen stay as
    // the store reply set them.
    joins.Replace(opinion.opinionBuy, [this](const PublicOpinionShoppingInfo& e, int n) { bought.push_back({e.id, n}); });
    joins.Replace(opinion.opinionLockTip,
                  [this](engine::GameObject*, const PublicOpinionShoppingInfo& e) { lockTips.push_back(e.id); });
    joins.Replace(opinion.startSpeechTour,
                  [this](int story, Opening<engine::Component> asker) {
                    stories.push_back(story);
                    storyAsker = asker;
                  });
    joins.Replace(opinion.showPrestige, [this](engine::GameObject*, PublicOpinionInfo& n) { prestige.push_back(n.id); });
    // Popups shown at once arrive by this event, while queued ones collect in the manager's
    // waiting list. The tests look at both to tell a purchase popup from a plain text tip.
    Messenger::AddEventListener("POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([this](PanelTipInfoPtr info) {
                                  immediate.push_back(info);
                                }));
  }
  void TearDown() override {
    // The waiting list is static and outlives the test, so leftovers would be counted by the next
    // one.
    PopupMessageManager::needShows.clear();
    PublicOpinionTest::TearDown();
  }
  // Shows the screen and runs one step, so that its first frame is done when the test goes on. If
  // the view can't be made, the captured log is printed as failures and null is returned; callers
  // must stop then.
  PublicOpinionView* Open() {
    auto* view = ViewMgr::ShowView<PublicOpinionView>();
    EXPECT_NE(view, nullptr) << "the template opens";
    if (!view)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    driver.Step();
    return view;
  }
  void Stores(std::vector<l2c_store_upd> stores) {
    l2c_store_init reply;
    for (auto& store : stores) *reply.add_infos() = store;
    Receive(LOGIC_MSG_L2C_STORE_INIT, reply);
  }
  // Asks whether a part is really shown: a part that is switched on inside a hidden parent counts
  // as off, and so does one that isn't found. An empty path means the root itself.
  static bool On(const engine::Transform* root, std::string_view path) {
    auto* part = path.empty() ? root : root->Find(path);
    return part && part->gameObject()->activeInHierarchy();
  }
  // Returns a marker for a missing part or one without text, so that it can't be taken for an
  // empty text.
  static std::string TextAt(const engine::Transform* root, std::string_view path) {
    auto* part = root->Find(path);
    auto* text = part ? part->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
  }
  // Looks at each direct child's own switch and not at its parents, so a list can be read while
  // its panel is hidden. Children that are switched off, such as spare cells, are left out.
  static std::vector<engine::Transform*> Shown(engine::Transform* list) {
    std::vector<engine::Transform*> out;
    for (int i = 0; list && i < list->childCount(); ++i)
      if (list->GetChild(i)->gameObject()->activeSelf()) out.push_back(list->GetChild(i));
    return out;
  }
  int QueuedTexts(const std::string& text) {
    int n = 0;
    for (const auto& info : PopupMessageManager::needShows)
      if (auto* s = info->Get<std::string>(0); s && *s == text) ++n;
    return n;
  }

  std::shared_ptr<FunctionService> functions;
  std::vector<std::pair<int, int>> bought;
  std::vector<int> lockTips, stories, prestige;
  Opening<engine::Component> storyAsker;  // the speech tour's asker, as the story player gets it
  std::vector<PanelTipInfoPtr> immediate;
};

TEST_F(PublicOpinionScreenTest, TheShopShowsTheOpenNationsTabsAndEachGoodsLockAndSaleState) {
  LogIn({{1, 0, 4}, {3, 0, 1}});
  // Set by hand after the login, so the tabs don't depend on the player's level here.
  manager->shopTypes = {Nation::Peppercilla, Nation::Landfalk};
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // The goods must arrive before the shop is entered, so that it opens within the call and can be
  // checked at once.
  Stores({Store(40, 50, {{401, 0}, {402, 2}, {403, 1}}), Store(42, 20, {{421, 3}})});
  passed.insert(1002);
  view->EnterShop(false);
  ASSERT_FALSE(On(view->mainPage.get(), "")) << "the shop stands in place of the main page";
  ASSERT_TRUE(On(view->shopPanel.get(), ""));
  ASSERT_EQ(view->shopTypes.size(), 7u);
  // Tabs are indexed by nation minus 1, so nations 1 and 3 are at 0 and 2.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(On(view->shopTypes[i].get(), ""), i == 0 || i == 2) << "tab " << i + 1;
  EXPECT_TRUE(view->shopTypes[0]->GetComponent<engine::Toggle>()->isOn());
  EXPECT_TRUE(On(view->shopTypes[0].get(), "On"));
  EXPECT_FALSE(view->shopTypes[2]->GetComponent<engine::Toggle>()->isOn());

  auto* grid = view->shopPage->Find("Scroll View/Viewport/Content");
  auto cells = Shown(grid);
  ASSERT_EQ(cells.size(), 3u);
  // 402 open, 403 locked by reputation, 401 sold out and locked: sold out last.
  struct Want { const char* name; bool sell, mask, lock; const char* times; };
  // The columns are name, sold out, mask, lock and the count text. Nation 1 is at level 4: 403
  // needs 9 and 401 needs 5, so both are locked, while 402 is open because its stage has been
  // passed.
  const Want want[] = {{"402", false, false, false, "2/0"}, {"403", false, true, true, "1/0"}, {"401", true, true, true, "0/3"}};
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(cells[i]->gameObject()->name(), want[i].name);
    EXPECT_EQ(On(cells[i], "Sell"), want[i].sell);
    EXPECT_EQ(On(cells[i], "Mask"), want[i].mask);
    EXPECT_EQ(On(cells[i], "Lock"), want[i].lock);
    EXPECT_EQ(TextAt(cells[i], "BuyTimes"), want[i].times);
  }

  // Tapping a locked good opens the tip that explains the lock and must not lead to the purchase
  // popup.
  view->SelectOneShopItem(cells[1]);
  EXPECT_EQ(lockTips, (std::vector<int>{403})) << "locked: the purchase tip";
  EXPECT_TRUE(On(view->commonTip.get(), ""));
  EXPECT_TRUE(immediate.empty());
  view->SelectOneShopItem(cells[0]);
  ASSERT_EQ(immediate.size(), 1u);
  EXPECT_EQ(immediate[0]->type, PanelType::BuyTip);
  // The popup's arguments are found by position and exact type: the offer first, the confirm
  // action third. Changing either in the screen makes these casts fail.
  auto* tip = immediate[0]->Get<std::any>(0);
  auto* confirm = immediate[0]->Get<std::any>(2);
  ASSERT_TRUE(tip && confirm);
  auto chosen = std::any_cast<std::shared_ptr<BuyTipInfo>>(*tip);
  // Stands for the player picking an amount. The confirm action has to read it from the offer it
  // is handed, not from a copy made when the popup opened.
  chosen->buyNum = 2;
  std::any_cast<ui::PopupView::BuyTipAction>(*confirm)(chosen);
  EXPECT_EQ(bought, (std::vector<std::pair<int, int>>{{402, 2}}));

  // Nation 3's tab: quality 5 goods wear the top frame; a refresh goes back to the first shown tab.
  view->shopTypes[2]->GetComponent<engine::Toggle>()->isOn(true);
  // Read again after the switch, since the grid now shows nation 3's single good.
  cells = Shown(grid);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_TRUE(On(cells[0], "UR"));
  EXPECT_FALSE(On(cells[0], "SSR"));
  EXPECT_EQ(TextAt(cells[0], "Count"), "x2");
  Messenger::DispatchEvent("PUBLICOPINION_REFRESH");
  // Back to the three goods of nation 1, the first shown tab.
  EXPECT_EQ(Shown(grid).size(), 3u);
}

TEST_F(PublicOpinionScreenTest, SoldOutGoodsGiveTheirTipAndAClosedShopStaysClosed) {
  // Level 5 meets the requirement of good 401, so being sold out is the only thing that stops the
  // purchase.
  LogIn({{1, 0, 5}});
  manager->shopTypes = {Nation::Peppercilla};
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  Stores({Store(40, 50, {{401, 0}})});
  // With its function closed the shop must not open even though tabs and goods are there; the
  // player gets a queued text instead.
  functions->ServerFunctionStatus[PublicOpinionView::kShopFunction] = false;
  view->EnterShop(false);
  EXPECT_FALSE(On(view->shopPanel.get(), ""));
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u) << "text 234";
  functions->ServerFunctionStatus[PublicOpinionView::kShopFunction] = true;
  view->EnterShop(false);
  auto cells = Shown(view->shopPage->Find("Scroll View/Viewport/Content"));
  ASSERT_EQ(cells.size(), 1u);
  view->SelectOneShopItem(cells[0]);
  // One more queued text than before, this time from the tap on the sold-out good.
  EXPECT_EQ(PopupMessageManager::needShows.size(), 2u) << "text 2520";
  EXPECT_TRUE(immediate.empty()) << "no purchase popup";
}

// The reputation stores and the tours are asked once while their answer is out: the log-in's ask, the screen's
// showings (closed and shown again) and shop taps send nothing more. The one answer fills the shop once (its
// stage list not doubled); only the opening still shown takes it, and a tap then opens the held shop at once.
TEST_F(PublicOpinionScreenTest, TheStoresAndToursAreAskedOnceWhileTheirAnswerIsOut) {
  LogIn({{1, 0, 4}, {3, 0, 1}});
  manager->shopTypes = {Nation::Peppercilla, Nation::Landfalk};
  ASSERT_EQ(Sent(LOGIC_MSG_C2L_STORE_INIT), 1);
  ASSERT_EQ(Sent(LOGIC_MSG_C2L_REPUTATION_ACTIVITY_INIT), 1);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // Two taps while the login's store request is still unanswered. Both have to wait for that
  // answer.
  view->EnterShop(false);
  view->EnterShop(false);
  // Closing ends the wait of the first showing, so the answer may later fill the manager's goods
  // but must not open a shop on the new showing.
  ViewMgr::CloseView<PublicOpinionView>();
  view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_STORE_INIT), 1) << "the showings and the taps while the stores are out";
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_REPUTATION_ACTIVITY_INIT), 1);

  Stores({Store(40, 50, {{401, 2}, {402, 0}, {403, 1}, {404, 1}}), Store(42, 20, {{421, 3}})});
  EXPECT_EQ(manager->shoppingInfos.size(), 5u);
  // The two entries come from goods 402 and 403. Had each waiting ask applied the answer, there
  // would be four or more.
  EXPECT_EQ(manager->shopInfosStageList, (std::vector<int>{1002, 1002})) << "one answer taken by every ask, once";
  EXPECT_FALSE(On(view->shopPanel.get(), "")) << "the taps' opening had ended";
  view->EnterShop(false);
  EXPECT_TRUE(On(view->shopPanel.get(), "")) << "the held shop, at once";
  // The goods are held by now, so opening the shop again needs no request either.
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_STORE_INIT), 1);

  l2c_reputation_activity_init tours;
  *tours.add_activity_info() = Tour(1, 30, 2);
  *tours.add_activity_info() = Tour(2, 40, 1);
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, tours);
  EXPECT_EQ(manager->activityInfosTemp.size(), 2u) << "the login's and the screen's ask share one answer";
}

TEST_F(PublicOpinionScreenTest, LeavingTheShopReturnsToTheMainPageOrClosesAnOutsideOpenedScreen) {
  LogIn({{1, 0, 5}});
  manager->shopTypes = {Nation::Peppercilla};
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // A single good is enough, as only the way in and out of the shop is checked here.
  Stores({Store(40, 50, {{402, 1}})});
  view->EnterShop(false);
  view->ExitShop();
  EXPECT_TRUE(On(view->mainPage.get(), ""));
  EXPECT_FALSE(On(view->shopPanel.get(), ""));
  EXPECT_TRUE(On(view->shopButton.get(), "")) << "function 2201 open";
  EXPECT_TRUE(view->gameObject()->activeInHierarchy());

  // Entered as from elsewhere in the game, so there is no main page to go back to.
  view->EnterShop(true);
  EXPECT_TRUE(view->fromOutSide);
  // This refresh would normally lead to the main page. For a shop opened from outside, the screen
  // closes instead, and its flag has to be cleared or the next normal opening would be taken for
  // an outside one.
  Messenger::DispatchEvent("PUBLICOPINION_UPDATEACTIVITYINFOS");  // a main refresh meanwhile
  EXPECT_FALSE(view->gameObject()->activeInHierarchy()) << "closes the screen";
  EXPECT_FALSE(view->fromOutSide) << "cleared on disabling";
  Messenger::DispatchEvent("PUBLICOPINION_REFRESH");  // reaches no screen
}

TEST_F(PublicOpinionScreenTest, TheTourBarFillsOncePointFiveSecondsAfterTheLastMainRefresh) {
  LogIn({{1, 0, 3}, {3, 0, 1}});
  // Passed in advance so that tour 1 meets both its level and its stage and the bar gets two
  // cells.
  passed.insert(1002);
  manager->isFromPublic = true;
  int shows = 0;
  Messenger::AddEventListener("SHOW_VIEW", CallBack<std::string>([&](std::string name) { shows += name == "PublicOpinionView"; }));
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(shows, 1);
  l2c_reputation_activity_init reply;
  *reply.add_activity_info() = Tour(1, 0, 2);
  *reply.add_activity_info() = Tour(2, 60, 1);
  // The reply announces the tours, which refreshes the main page and starts the delay.
  Receive(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, reply);
  EXPECT_FALSE(On(view->tourBar.get(), ""));
  driver.StepSeconds(1);
  // Comes 1 second into the wait. After one more second the first wait of 1.5 would be over, but
  // the second has run for only 1, so the bar has to be hidden still.
  Messenger::DispatchEvent("PUBLICOPINION_UPDATEACTIVITYINFOS");
  driver.StepSeconds(1);
  EXPECT_FALSE(On(view->tourBar.get(), "")) << "the second refresh restarted the wait";
  // Now 1.6 seconds have passed since the last refresh. The tours still wait for their stages,
  // which the next line delivers.
  driver.StepSeconds(0.6f);
  FinishStages();
  ASSERT_TRUE(On(view->tourBar.get(), ""));
  auto cells = Shown(view->tourList.get());
  ASSERT_EQ(cells.size(), 2u) << "built once";
  EXPECT_EQ(cells[0]->gameObject()->name(), "1");
  EXPECT_TRUE(On(cells[0], "On")) << "the first is selected";
  EXPECT_EQ(TextAt(cells[0], "On/Des"), "剩余2次");
  // Tour 1 came with 0 seconds, which means no countdown and not an ended tour: the time is hidden
  // and the cell stays.
  EXPECT_FALSE(On(cells[0], "On/Time"));
  EXPECT_TRUE(On(cells[1], "Off/Time")) << "a running countdown";
  // A cell that isn't selected is dimmed to 0.3, the selected one is set to 1.
  EXPECT_FLOAT_EQ(cells[1]->GetComponent<engine::CanvasGroup>()->alpha(), 0.3f);
  ASSERT_TRUE(On(view->tourPanel.get(), ""));
  // The panel shows the nation and the level the tour asks for, which for level 3 is Novice with
  // the number 3.
  EXPECT_EQ(TextAt(view->tourPanel.get(), "LevelStageName"), "Lowland NoviceLv3");
  EXPECT_TRUE(On(view->marker.get(), "")) << "the tour's nation is selected on the map";
  // The map follows the chosen tour, so its toggles take no input of their own and exactly one is
  // on.
  int selected = 0;
  for (const auto& entry : view->maps) {
    auto* toggle = entry->GetComponent<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->IsInteractable()) << "nation " << entry->gameObject()->name() << " only shows the selection";
    selected += toggle->isOn();
  }
  EXPECT_EQ(selected, 1);

  // Switching the toggle by code runs the same selection as a tap, and the current tour changes
  // with it.
  cells[1]->GetComponent<engine::Toggle>()->isOn(true);
  EXPECT_EQ(view->curInfo->id, 2);
  EXPECT_TRUE(On(cells[1], "On"));
  EXPECT_FLOAT_EQ(cells[1]->GetComponent<engine::CanvasGroup>()->alpha(), 1);
  EXPECT_TRUE(On(cells[0], "On")) << "switched off: keeps its look";
  EXPECT_FLOAT_EQ(cells[0]->GetComponent<engine::CanvasGroup>()->alpha(), 0.3f);

  // The values 9 and 10 sit on both sides of the vitality limit: 9 gives a queued tip and starts
  // nothing, exactly 10 is enough.
  AccountDataService::gi()->getAccountData().vitality = 9;
  view->EnterSpeechGame();
  EXPECT_TRUE(stories.empty()) << "tip 91";
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
  AccountDataService::gi()->getAccountData().vitality = 10;
  view->EnterSpeechGame();
  EXPECT_EQ(stories.size(), 1u);
  EXPECT_EQ(storyAsker.screen(), view) << "the screen is the tour story's asker";
  // Longer than the 60 seconds tour 2 was given, so its cell hides itself without a new message or
  // rebuild.
  driver.StepSeconds(61);
  EXPECT_FALSE(On(cells[1], "")) << "its countdown ended";
  EXPECT_TRUE(On(cells[0], "")) << "no countdown: stays";

  view->Close();
  // Lets the closing finish before the flag is checked.
  driver.Step();
  EXPECT_FALSE(manager->isFromPublic) << "disabling clears it";
}

TEST_F(PublicOpinionScreenTest, TheWeeklyPopupShowsOnceAndTheRewardPanelRequestsOnlyWhenDue) {
  // Nation 1 has a readable reward at level 2 and nation 3 an unreadable one at level 3; the rows
  // at the end depend on this.
  LogIn({{1, 0, 2}, {3, 0, 3}});
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Sent(LOGIC_MSG_C2L_REPUTATION_INIT), 1);
  view->EnterWeekReward();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_REPUTATION_INIT), 1) << "the opening's ask still awaits its answer: not asked again";
  // An older reward popup still waiting in the queue. The new one has to take its place, or the
  // player would be shown two.
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {std::vector<std::shared_ptr<Resource>>{}, std::string("old")});
  l2c_reputation_init reply;
  reply.set_is_award_this_week(true);
  reply.add_awards()->set_nid(4);
  reply.set_counter_tick(100);
  Receive(LOGIC_MSG_L2C_REPUTATION_INIT, reply);
  // The answer both brings up last week's reward and opens the panel asked for meanwhile, so the
  // second ask was held and not lost.
  EXPECT_TRUE(On(view->rewardPanel.get(), "")) << "the one answer serves both asks";
  int rewardPanels = 0;
  for (const auto& info : PopupMessageManager::needShows) rewardPanels += info->type == PanelType::RewardPanel;
  EXPECT_EQ(rewardPanels, 1) << "the earlier one removed";
  // The main page refreshes again, which would ask for the settlement if the countdown had run
  // out. It still has most of its 100 seconds.
  Messenger::DispatchEvent("PUBLICOPINION_UPDATEACTIVITYINFOS");
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_REPUTATION_INIT), 1) << "the countdown runs: no request";

  view->EnterWeekReward();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_REPUTATION_INIT), 1);
  ASSERT_TRUE(On(view->rewardPanel.get(), ""));
  auto rows = Shown(view->rewardPanel->Find("Scroll View/Viewport/Content"));
  // Nation 1 at level 2 has reward 900 (two items); nation 3 at level 3 a malformed one: hidden.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(TextAt(rows[0], "LevelName"), "Novice");
  // One cell for each item in the reward cell 7|8.
  EXPECT_EQ(Shown(rows[0]->Find("Scroll View/Viewport/Content")).size(), 2u);
}

TEST_F(PublicOpinionScreenTest, TheNationPanelShowsThePrestigeOfUnlockedNationsOnly) {
  // Nation 2 has a login record but no level rows. Being unlocked is what counts, so its entry is
  // shown all the same.
  LogIn({{1, 0, 2}, {2, 0, 1}});
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  view->EnterCountryInfo();
  ASSERT_EQ(view->countryInfos.size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(On(view->countryInfos[i].get(), ""), i < 2) << i;
  // The prestige part is filled once for each unlocked nation, in nation order; locked ones must
  // not reach the hook.
  EXPECT_EQ(prestige, (std::vector<int>{1, 2}));
}

// At 1080 by 2340 the screen is about 1.22 times as tall as the art, yet the map grows by only
// about 3 percent. The art's own size and wider screens stay at 1, and so does a size of 0 by 0,
// which must not turn into a division by zero.
TEST(PublicOpinionMapScaleTest, OnlyScreensTallerThanTheArtGrow) {
  struct Case { int w, h; float factor; };
  for (auto [w, h, factor] : {Case{1080, 2340, 1.031111f}, Case{1080, 1920, 1}, Case{1920, 1080, 1}, Case{0, 0, 1}})
    EXPECT_NEAR(PublicOpinionMapScale::ScaleFactor(w, h), factor, 1e-5) << w << "x" << h;
}

}  // namespace
}  // namespace varel::game
