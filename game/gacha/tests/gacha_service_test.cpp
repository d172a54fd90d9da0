// Pools, draws, tickets and the gacha mall's stores against the network manager.
#include "game/gacha/gacha_service.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/tables/gacha_tables.h"
#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "frame/frame_joins.h"
#include "frame/items/materials.h"
#include "frame/items/resource.h"
#include "frame/local/native_data_manager.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Fixture for the pool, ticket and draw tests. SetUp builds small config tables and replaces the
// player's balances with plain members; Init then feeds the service a pool list, and Reply plays
// the server's part. The three Messenger listeners turn events into counters and a list of ids, so
// a test can check both how often and in what order the service raised them.
class GachaTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // needShows is static and outlives a single test, so popups queued by an earlier one have to
    // go before Queued() means anything.
    PopupMessageManager::needShows.clear();
    TextDB::Create();
    json texts = json::array();
    // Each text carries its own id, so an expected "t84" shows exactly which row the service
    // looked up.
    for (int id : {84, 135, 2395, 2396, 2397, 2398}) texts.push_back({{"Id", id}, {"Text", "t" + std::to_string(id)}});
    TextDB::gi()->Init(json{{"Text", texts}});
    GachaPoolInfoDB::Create();
    // Pools 1 and 2 share ticket item 900, which the ticket count test relies on. Pool 2's
    // ExtraGet starts with a malformed entry, and pools 3 and 4 have no ExtraGet, so they cover
    // the cases with no coupon. The types 1, 2, 2, 3 give the sort both distinct and equal types.
    GachaPoolInfoDB::gi()->Init(json{{"GachaPoolInfo",
                                      {{{"Id", 1}, {"PoolType", 1}, {"ItemId", 900}, {"ExtraGet", "1_950_1"}},
                                       {{"Id", 2}, {"PoolType", 2}, {"ItemId", 900}, {"ExtraGet", "x_1|1_951_2"}},
                                       {{"Id", 3}, {"PoolType", 2}, {"ItemId", 901}},
                                       {{"Id", 4}, {"PoolType", 3}, {"ItemId", 901}}}}});
    ItemDB::Create();
    // Parm1 is what the tests expect as a pool's ticket cost: 100 diamonds for item 900, 0 for
    // item 901.
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 900}, {"Parm1", 100}}, {{"Id", 901}, {"Parm1", 0}}}}});
    // Both joins read the members at call time, so a test can change diamonds or owned halfway
    // through and the service sees the new value at its next query.
    joins.Replace(FrameJoins::Get().diamond, [this] { return diamonds; });
    joins.Replace(FrameJoins::Get().itemNum,
                  [this](int id) -> int64_t { return owned.count(id) ? owned[id] : 0; });
    NativeDataManager::Create();
    // Starts from an empty object, so no pool counts as already seen unless a test sets its
    // NewPoolKey.
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    GachaService::Create();
    gacha = GachaService::gi();
    Messenger::AddEventListener("MODULE_INIT_FINISHED", CallBack<>([this] { ++finished; }));
    Messenger::AddEventListener("TICKETUPD", CallBack<int>([this](int id) { ticketEvents.push_back(id); }));
    Messenger::AddEventListener("GACHATIMEEND", CallBack<>([this] { ++timeEnds; }));
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    NetTest::TearDown();
  }
  // Receive is followed by a driver step before anything is checked. Tests that call net->Receive
  // or ReceiveError directly have to step the driver themselves.
  void Reply(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // The two end values work as a pair. With an end time set, endSecs 0 means the pool has closed;
  // with both at 0 the pool has no end and stays listed, as Pool(3, 0, 0) does throughout these
  // tests.
  static l2c_lottery_pool_upd Pool(int id, int endSecs, int64_t endTime) {
    l2c_lottery_pool_upd p;
    p.set_pool_id(id);
    p.set_end_secs(endSecs);
    p.set_end_time(endTime);
    return p;
  }
  // Runs the whole initialisation, request first and then the answer. The sent packets are cleared
  // afterwards so that sentPackets[0] is the test's own first request. Popups and event records
  // are not cleared: a test that counts those must reset them after Init.
  void Init(std::vector<l2c_lottery_pool_upd> pools) {
    gacha->InitializeData();
    l2c_lottery_pool_init init;
    for (auto& p : pools) *init.add_infos() = p;
    Reply(LOGIC_MSG_L2C_LOTTERY_POOL_INIT, init);
    net->sentPackets.clear();
  }
  std::vector<PanelType> Queued() const {
    std::vector<PanelType> kinds;
    for (const auto& info : PopupMessageManager::needShows) kinds.push_back(info->type);
    return kinds;
  }
  // Looks the list up through viewModel on each call, because initialisation replaces the model
  // and a reference kept from before Init would not follow it.
  std::vector<int>& Active() { return gacha->viewModel->activePools; }

  int diamonds = 300;
  std::map<int, int64_t> owned;
  int finished = 0;
  int timeEnds = 0;
  std::vector<int> ticketEvents;
  std::shared_ptr<GachaService> gacha;
};

TEST_F(GachaTest, ThePoolListDropsClosedAndUnknownPoolsSortsAndOffersNewPools) {
  // Has to be set before Init, since the pool's amount is checked right after it without any item
  // event in between.
  owned[900] = 4;
  NativeDataManager::gi()->SetBool(GachaService::NewPoolKey(3), true);
  auto before = gacha->viewModel;
  // Pool 2 is dropped both times, once at 0 seconds and once at -5, and 77 has no config row.
  // Pools 3 and 4 have no end and stay. The rest sort by type, highest first: 4 (type 3), 3 (type
  // 2), 1 (type 1).
  Init({Pool(1, 500, 1900000000), Pool(2, 0, 1900000000), Pool(3, 0, 0), Pool(77, 10, 0), Pool(2, -5, 1900000000),
        Pool(4, 0, 0)});
  EXPECT_NE(gacha->viewModel, before) << "a fresh model";
  EXPECT_EQ(Active(), (std::vector<int>{4, 3, 1}));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(gacha->viewModel->GetPool(1)->amount, 4);
  EXPECT_EQ(gacha->viewModel->GetPool(1)->cost, 100);
  // Pool 1 is of type 1 and pool 3 was seen: only pool 4 is offered.
  ASSERT_EQ(Queued(), std::vector<PanelType>{PanelType::NewGacha});
  EXPECT_EQ(*PopupMessageManager::needShows[0]->Get<int>(0), 4);
}

TEST_F(GachaTest, PushesReplaceAddAndRemovePools) {
  Init({Pool(1, 500, 1900000000), Pool(3, 0, 0)});
  // Drops whatever Init raised, so the list below holds one id per push.
  ticketEvents.clear();
  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, Pool(3, -5, 1900000000));  // listed, but no longer active
  EXPECT_TRUE(gacha->viewModel->GetPool(3));
  EXPECT_FALSE(gacha->viewModel->isPoolActive(3));
  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, Pool(1, 0, 1900000000));   // closes
  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, Pool(77, 30, 0));          // no row: nothing but the event
  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, Pool(9, 0, 1900000000));   // closing an unlisted pool
  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, Pool(2, 40, 1900000000));  // new
  // Both are of type 2, so the countdown decides: pool 2 still has 40 seconds and goes ahead of
  // pool 3, whose time has run out.
  EXPECT_EQ(Active(), (std::vector<int>{2, 3}));
  EXPECT_EQ(ticketEvents, (std::vector<int>{3, 1, 77, 9, 2}));
  // This counter was not reset after Init, so the total covers the initialisation as well as the
  // pushes.
  EXPECT_EQ(timeEnds, 2);
}

TEST_F(GachaTest, AnErrorAnswerKeepsThePoolsYetEndsTheInitialisationAndOpensThePush) {
  Init({Pool(3, 0, 0)});
  gacha->InitializeData();
  net->ReceiveError(LOGIC_MSG_C2L_LOTTERY_POOL_INIT);
  driver.Step();
  // One from Init and one from the refused request: listeners waiting for the module to finish are
  // released even when the server answers with an error.
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(Active(), std::vector<int>{3});
  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, Pool(4, 0, 0));
  EXPECT_EQ(Active(), (std::vector<int>{4, 3}));
}

TEST_F(GachaTest, PoolOrderIsTypeThenCountdownThenId) {
  struct Case {
    GaChaPool a, b;
    bool aFirst;
  };
  auto pool = [](int id, int type, int countDown) {
    GaChaPool p;
    p.id = id;
    p.type = type;
    p.countDown = countDown;
    return p;
  };
  // The higher type wins, then the longer countdown, then the higher id: at type 2 with 50 seconds
  // each, pool 2 goes before pool 1. The last row compares a pool with an equal one and must give
  // false, because std::sort requires a strict ordering.
  const Case cases[] = {
      {pool(1, 3, 10), pool(2, 2, 100), true},
      {pool(1, 2, 100), pool(2, 2, 50), true},
      {pool(1, 2, 50), pool(2, 2, 50), false},
      {pool(2, 2, 50), pool(1, 2, 50), true},
      {pool(1, 2, 1000001), pool(2, 2, 1000000), true},  // whole seconds compare exactly
      {pool(1, 2, 0), pool(2, 2, 5), false},             // no end: after the timed pools
      {pool(1, 2, 7), pool(1, 2, 7), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GaChaPool::Before(c.a, c.b), c.aFirst) << c.a.id << " vs " << c.b.id << ", " << c.a.countDown;
    // The reverse is tested just for the true rows. A false result may also mean that the two are
    // equal, as in the last row, and then swapping them gives false again.
    if (c.aFirst) {
      EXPECT_FALSE(GaChaPool::Before(c.b, c.a));
    }
  }
}

TEST_F(GachaTest, TicketCountsRaiseTheirPoolsInOrderOnlyWhenTheyChange) {
  Init({Pool(1, 500, 1900000000), Pool(2, 40, 1900000000), Pool(3, 0, 0)});
  ticketEvents.clear();
  owned[900] = 6;
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::make_shared<Materials>(900, 0), std::make_shared<Materials>(900, 6));
  // Pools 2 and 1 both use item 900 and are raised in list order, type 2 before type 1. Pool 3
  // uses item 901 and stays silent.
  EXPECT_EQ(ticketEvents, (std::vector<int>{2, 1}));
  // Old and new counts are both 6, so no further event may follow.
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::make_shared<Materials>(900, 6), std::make_shared<Materials>(900, 6));
  EXPECT_EQ(ticketEvents.size(), 2u);
}

TEST_F(GachaTest, TicketsAreCheckedAgainstTheDiamondsAndTheRepliesGiveTheirTexts) {
  Init({Pool(1, 500, 1900000000)});
  std::vector<std::string> failures;
  int successes = 0;
  auto buy = [&](int pool, int count) {
    gacha->BuyTicket(pool, count, CallBack<>([&] { ++successes; }),
                     CallBack<std::string>([&](std::string text) { failures.push_back(text); }));
  };
  // Three tickets at 100 each cost 300, so 299 is one short and 300 is just enough. The shortage
  // and the unlisted pool are both refused locally, before any packet is sent.
  diamonds = 299;
  buy(1, 3);
  buy(8, 1);  // not listed
  EXPECT_TRUE(net->sentPackets.empty());
  diamonds = 300;
  buy(1, 3);
  ASSERT_EQ(net->sentPackets.size(), 1u);
  c2l_lottery_add sent;
  sent.ParseFromString(net->sentPackets[0].bytes);
  EXPECT_EQ(sent.pool_id(), 1);
  EXPECT_EQ(sent.add_cnts(), 3);
  l2c_lottery_add reply;
  reply.set_is_enable(true);
  reply.set_result(1);
  Reply(LOGIC_MSG_L2C_LOTTERY_ADD, reply);
  // An answer that arrives can still be a refusal: success needs is_enable set and result 1
  // together, and each pair here breaks one of the two.
  for (auto [enable, result] : {std::pair{false, 1}, std::pair{true, 7}}) {
    buy(1, 1);
    reply.set_is_enable(enable);
    reply.set_result(result);
    Reply(LOGIC_MSG_L2C_LOTTERY_ADD, reply);
  }
  buy(1, 1);
  net->ReceiveError(LOGIC_MSG_C2L_LOTTERY_ADD);
  driver.Step();
  EXPECT_EQ(successes, 1);
  // In call order: t84 for too few diamonds, t2395 for the unlisted pool, t2397 for a disabled
  // answer, and t2398 for the network error at the end.
  EXPECT_EQ(failures, (std::vector<std::string>{"t84", "t2395", "t2397", "", "t2398"}));
}

// A draw, a ticket purchase and a coupon exchange each go once until their answer: a double tap is one
// request; the answer or a refusal lets the next one through.
TEST_F(GachaTest, EachDrawOrPurchaseIsAwaitedOnceAndItsAnswerOrRefusalLetsTheNextGo) {
  Init({Pool(1, 500, 1900000000)});
  struct Case {
    const char* what;
    int request, reply;
    std::function<void()> tap;
  };
  auto tip = std::make_shared<BuyTipInfo>();
  tip->buyNum = 1;
  // Each row has its own request id, so the cases can share one packet list without disturbing
  // each other's counts.
  const Case cases[] = {
      {"draw", LOGIC_MSG_C2L_LOTTERY_COST, LOGIC_MSG_L2C_LOTTERY_COST, [this] { gacha->Gacha(1, 10); }},
      {"tickets", LOGIC_MSG_C2L_LOTTERY_ADD, LOGIC_MSG_L2C_LOTTERY_ADD, [this] { gacha->BuyTicket(1, 1); }},
      {"coupon", LOGIC_MSG_C2L_STORE_BUY, LOGIC_MSG_L2C_STORE_BUY, [this, tip] { gacha->UseGachaCoupon(5, 7, tip); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Counts by request id over everything sent since Init; the list is not cleared between taps,
    // so the expected numbers grow from 1 to 3.
    auto count = [&] {
      int n = 0;
      for (const auto& sent : net->sentPackets) n += sent.proto == c.request;
      return n;
    };
    c.tap();
    c.tap();
    EXPECT_EQ(count(), 1) << "the second tap";
    net->ReceiveError(c.request);
    driver.Step();
    c.tap();
    EXPECT_EQ(count(), 2) << "after a refusal";
    net->Receive(c.reply, "");
    driver.Step();
    c.tap();
    EXPECT_EQ(count(), 3) << "after the answer";
    // Ends the third request too, so no case leaves one waiting.
    net->ReceiveError(c.request);
    driver.Step();
  }
}

TEST_F(GachaTest, ADrawKeepsEveryCardInReplyOrderAndQueuesTheShownPoolsCoupon) {
  Init({Pool(1, 500, 1900000000), Pool(2, 40, 1900000000), Pool(3, 0, 0)});
  PopupMessageManager::needShows.clear();
  std::optional<int> shown = 2;
  // The callback returns the local variable by way of a reference, so changing shown later
  // switches the page the service believes is open.
  gacha->shownPool = [&] { return shown; };
  std::vector<std::string> failures;
  int successes = 0;
  auto draw = [&](const l2c_lottery_cost& reply) {
    gacha->Gacha(2, 10, CallBack<>([&] { ++successes; }),
                 CallBack<std::string>([&](std::string text) { failures.push_back(text); }));
    Reply(LOGIC_MSG_L2C_LOTTERY_COST, reply);
  };
  l2c_lottery_cost good;
  good.set_is_enable(true);
  good.set_result(1);
  for (int i = 0; i < 10; ++i) {
    auto* card = good.add_results();
    // Indices run 10, 9, 8 and so on down to 2, then 4 again, which i == 6 already had. Sorting by
    // index would reverse the cards, and keying by it would lose one; the check on nID 100 to 109
    // catches both.
    card->set_index(i == 9 ? 4 : 10 - i);  // index 4 twice
    card->mutable_items()->set_nid(100 + i);
    card->set_is_new(i == 2);
    card->add_attach()->set_nid(5);
  }
  draw(good);
  // A reference into the model, so the later size check sees whatever the failed draws did to the
  // list.
  const auto& cards = gacha->viewModel->currentGacha;
  ASSERT_EQ(cards.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(cards[i].item.nID, 100 + i);
  EXPECT_TRUE(cards[2].isNew);
  EXPECT_EQ(cards[0].attachItems.size(), 1u);
  ASSERT_EQ(Queued(), std::vector<PanelType>{PanelType::GaChaCouponTips});
  const auto* coupon = PopupMessageManager::needShows[0]->Get<std::shared_ptr<Resource>>(0);
  ASSERT_TRUE(coupon && *coupon);
  EXPECT_EQ((*coupon)->id, 951) << "the last well-formed entry";
  // The popup's second parameter is the number of draws, 10, and not the 2 written in the pool's
  // coupon entry.
  EXPECT_EQ(*PopupMessageManager::needShows[0]->Get<int>(1), 10);

  // Failures keep the last draw.
  PopupMessageManager::needShows.clear();
  l2c_lottery_cost closed = good;
  closed.set_is_enable(false);
  draw(closed);
  l2c_lottery_cost odd = good;
  odd.set_result(3);
  draw(odd);
  gacha->Gacha(2, 1, {}, CallBack<std::string>([&](std::string text) { failures.push_back(text); }));
  net->ReceiveError(LOGIC_MSG_C2L_LOTTERY_COST);
  driver.Step();
  // t2395 is for the closed pool and t2396 for the network error.
  EXPECT_EQ(failures, (std::vector<std::string>{"t2395", "", "t2396"}));
  EXPECT_EQ(cards.size(), 10u);

  // No page (or a page without coupon): no coupon tip. A draw of nothing empties the last draw.
  l2c_lottery_cost empty;
  empty.set_is_enable(true);
  empty.set_result(1);
  shown.reset();
  draw(empty);
  // The draw itself is still from pool 2, which has a coupon. The tip follows the pool on the
  // shown page, and pool 3 has none.
  shown = 3;
  draw(good);
  // The first good draw, the empty one and the last good one; a draw without cards still counts as
  // a success.
  EXPECT_EQ(successes, 3);
  EXPECT_TRUE(Queued().empty());
}

// Adds the store tables and a fixed server clock to the pool fixture.
class GachaMallTest : public GachaTest {
 protected:
  void SetUp() override {
    GachaTest::SetUp();
    StoreGroupDB::Create();
    // The list mixes usable ids with an empty piece, a non-number and 99, which has no Store row;
    // the request must skip all three.
    StoreGroupDB::gi()->Init(json{{"StoreGroup", {{{"Id", 6}, {"StoreId", "60|61||x|62|99"}}}}});
    StoreDB::Create();
    StoreDB::gi()->Init(json{{"Store", {{{"Id", 60}}, {{"Id", 61}, {"EndTime", 1000}}, {{"Id", 62}, {"EndTime", 2000000000}}}}});
    TimeService::Create();
    // At 1500, store 61 (end 1000) is over, 62 is still running, and 60 has no end time, so the
    // stores asked for are 60 and 62.
    TimeService::gi()->SetServerTime(1500);
    GachaStoreGoodsDB::Create();
    GachaStoreGoodsDB::gi()->Init(json{{"GachaStoreGoods", {{{"Id", 601}, {"StoreId", 60}, {"EndTime", 5}}}}});
  }
  static l2c_store_upd Store(int id, int remain) {
    l2c_store_upd s;
    s.set_store_id(id);
    s.set_remaintimes(remain);
    return s;
  }
};

TEST_F(GachaMallTest, InitShopAsksForTheRunningStoresAndRebuildsTheList) {
  std::vector<bool> done;
  gacha->InitShop(CallBack<bool>([&](bool ok) { done.push_back(ok); }));
  ASSERT_EQ(net->sentPackets.size(), 1u);
  c2l_store_init asked;
  asked.ParseFromString(net->sentPackets[0].bytes);
  EXPECT_EQ(std::vector<int>(asked.store_ids().begin(), asked.store_ids().end()), (std::vector<int>{60, 62}));

  l2c_store_init reply;
  *reply.add_infos() = Store(62, 50);
  *reply.add_infos() = Store(61, 0);  // no time left: not listed
  // The assignment on the next line overwrites the whole message, so the goods have to be added
  // after it.
  auto* sixty = reply.add_infos();
  *sixty = Store(60, -1);
  sixty->add_gachas()->set_good_id(601);
  Reply(LOGIC_MSG_L2C_STORE_INIT, reply);
  EXPECT_EQ(done, std::vector<bool>{true});
  EXPECT_EQ(timeEnds, 1);
  const auto& malls = gacha->viewModel->ActiveMalls;
  ASSERT_EQ(malls.size(), 2u);
  // The answer listed 62 first; the model's order does not follow the reply.
  EXPECT_EQ(malls[0].id, 60);
  EXPECT_EQ(malls[1].id, 62);
  EXPECT_TRUE(malls[0].cfg);

  // Pushes: a closing store stays listed, goods are updated or added, an unknown store changes nothing.
  gacha->ShopUpdate(Store(62, 0));
  EXPECT_EQ(malls.size(), 2u);
  // One message is reused for three pushes: 601 is already in store 60 and gets updated, 602 is
  // appended, and store 70 is not listed.
  l2c_store_goods_upd goods;
  goods.set_store_id(60);
  goods.mutable_gachas()->set_good_id(601);
  goods.mutable_gachas()->set_count(0);
  gacha->ShopGoodsUpdate(goods);
  goods.mutable_gachas()->set_good_id(602);
  gacha->ShopGoodsUpdate(goods);
  goods.set_store_id(70);
  gacha->ShopGoodsUpdate(goods);
  ASSERT_EQ(malls[0].goodsInMall.size(), 2u);
  // Both goods have count 0. Good 601 has an end column of 5 and no time remaining, and that rule
  // beats sold out. Good 602 has no config row, so it falls through to sold out.
  EXPECT_EQ(malls[0].goodsInMall[0].state, GachaMallGoodsInfo::State::end) << "its end column is set";
  EXPECT_EQ(malls[0].goodsInMall[1].state, GachaMallGoodsInfo::State::soldout);

  gacha->InitShop(CallBack<bool>([&](bool ok) { done.push_back(ok); }));
  net->ReceiveError(LOGIC_MSG_C2L_STORE_INIT);
  driver.Step();
  // The refusal reaches the callback as false, and the list from the first answer is kept.
  EXPECT_EQ(done, (std::vector<bool>{true, false}));
  EXPECT_EQ(malls.size(), 2u);
}

TEST_F(GachaMallTest, AnExchangeShowsItsRewardsOrTheRefusal) {
  auto tip = std::make_shared<BuyTipInfo>();
  // buyNum is the quantity that goes out in the request, checked as num below.
  tip->buyNum = 2;
  gacha->UseGachaCoupon(60, 601, tip);
  c2l_store_buy sent;
  sent.ParseFromString(net->sentPackets.at(0).bytes);
  EXPECT_EQ(sent.num(), 2);
  EXPECT_EQ(sent.content_id(), 601);
  l2c_store_buy reply;
  reply.set_result(true);
  auto* reward = reply.add_rewards();
  reward->set_etype(GAME_ELE_T_COIN);
  reward->set_ncount(5);
  Reply(LOGIC_MSG_L2C_STORE_BUY, reply);
  EXPECT_EQ(Queued(), std::vector<PanelType>{PanelType::RewardPanel});
  PopupMessageManager::needShows.clear();
  gacha->UseGachaCoupon(60, 601, tip);
  // A default message has result false, so this is a refusal by the server and shows a text. The
  // network error further down queues no popup from here.
  Reply(LOGIC_MSG_L2C_STORE_BUY, l2c_store_buy());
  ASSERT_EQ(Queued(), std::vector<PanelType>{PanelType::INFO});
  EXPECT_EQ(*PopupMessageManager::needShows[0]->Get<std::string>(0), "t135");
  PopupMessageManager::needShows.clear();
  gacha->UseGachaCoupon(60, 601, tip);
  net->ReceiveError(LOGIC_MSG_C2L_STORE_BUY);
  driver.Step();
  EXPECT_TRUE(Queued().empty());
}

TEST(GachaMallGoods, StateFollowsTheFirstRuleThatApplies) {
  struct Case {
    int count, unlock, end, endColumn;
    bool locked;
    GachaMallGoodsInfo::State state;
  };
  using S = GachaMallGoodsInfo::State;
  // Ended comes first, which needs an end column and no time remaining: row three ends, while row
  // five still has 9 left and is sold out. Sold out beats a pending unlock, as row two shows
  // against row one. A limit trigger locks a good even with no unlock time left, as in the last
  // row.
  const Case cases[] = {
      {1, 5, 0, 0, false, S::locked}, {0, 5, 0, 0, false, S::soldout}, {3, 0, 0, 7, false, S::end},
      {3, 0, 0, 0, false, S::open},   {0, 0, 9, 7, false, S::soldout}, {2, 0, 9, 7, true, S::locked},
  };
  for (const auto& c : cases) {
    StoreGacha msg;
    msg.set_count(c.count);
    msg.set_remain_unlock(c.unlock);
    msg.set_remain_end(c.end);
    if (c.locked) msg.add_limit_triggers()->set_trigger_type(2);
    GachaMallGoodsInfo info;
    // Set before Update, because the end rule needs the config's EndTime when the state is worked
    // out.
    info.cfg = std::make_shared<GachaStoreGoodsModel>();
    info.cfg->EndTime = c.endColumn;
    info.Update(msg);
    EXPECT_EQ(info.state, c.state) << c.count << " " << c.unlock << " " << c.end;
  }
}

TEST(GachaCouponText, ExtraGainEntriesAreReadOrLoggedAndSkipped) {
  EXPECT_FALSE(GachaCoupon("").res);
  // The first entry has a letter where the id belongs and the second has two parts where three are
  // needed, so no resource results.
  EXPECT_FALSE(GachaCoupon("1_a_3|2_2").res);
  GachaCoupon coupon("1_950_2||x");
  ASSERT_TRUE(coupon.res);
  EXPECT_EQ(coupon.res->id, 950);
  EXPECT_EQ(coupon.amount, 2);
}

}  // namespace
}  // namespace varel::game
