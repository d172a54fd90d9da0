// The recharge hub, its proxies, packages and the fund against the network manager.
#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/tables/recharge_tables.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/recharge/apple_purchase_proxy.h"
#include "game/recharge/fund_view_ui.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_joins.h"
#include "game/recharge/tests/recharge_test_support.h"
#include "game/recharge/total_credits_view_model.h"
#include "core/messenger.h"
#include "engine/base/text.h"
#include "engine/platform/host.h"
#include "net/auth_processor.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// Covers the product lock by itself, then the delivery push that releases it. The order number in
// the push decides whether one product is freed, none is, or locking is switched off altogether.
TEST_F(RechargeTest, TheLockTakesAndReleasesOnceAndTheDeliveredOrderNumberDecides) {
  // HandleLockList returns whether it changed anything, so taking a held lock or releasing a free
  // one gives false.
  EXPECT_TRUE(hub->HandleLockList(5, true));
  EXPECT_FALSE(hub->HandleLockList(5, true));
  EXPECT_TRUE(hub->HandleLockList(5, false));
  EXPECT_FALSE(hub->HandleLockList(5, false));

  struct Case {
    std::string order;
    bool released45, pidLock;
  };
  hub->Init(SDKType::None);
  // The order number is split at '|' and needs exactly two parts. "ABC|45" frees product 45.
  // "ABC|x45", "ABC|" and "ABC|99999999999", which is too large for a 32-bit int, have two parts
  // but no usable id, so nothing is freed. One part or three, as in "ABC" or "a|45|b", turns
  // PIDLock off.
  for (const Case& c : {Case{"ABC|45", true, true}, Case{"ABC|x45", false, true}, Case{"ABC|", false, true},
                        Case{"ABC|99999999999", false, true}, Case{"ABC", false, false}, Case{"", false, false},
                        Case{"a|45|b", false, false}, Case{"||", false, false}}) {
    SCOPED_TRACE(c.order);
    // A new service is built for each case, so one that switches PIDLock off cannot influence the
    // next.
    hub = std::make_shared<QiafanService>();
    hub->Set(hub);
    hub->Init(SDKType::None);
    hub->HandleLockList(45, true);
    // Product 46 is never named by an order, so it shows whether a push released just its own
    // product or disabled the lock as a whole.
    hub->HandleLockList(46, true);
    PopupMessageManager::needShows.clear();
    l2c_recharge_order_upd push;
    push.set_app_order_no(c.order);
    Reply(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD, push);
    EXPECT_EQ(RewardPanels(), 1u) << "shown even without goods";
    // With PIDLock off, IsLocking answers false for any product here. For "ABC" nothing is
    // released by id, yet 45 counts as unlocked because `pidLock` is false.
    EXPECT_EQ(!hub->IsLocking(45), c.released45 || !c.pidLock);
    EXPECT_EQ(hub->PIDLock(), c.pidLock);
    EXPECT_EQ(hub->IsLocking(46), c.pidLock);
  }
  PopupMessageManager::needShows.clear();
  // The panels of the last case are cleared first, so the count that follows belongs to the error
  // alone.
  Error(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD);
  EXPECT_EQ(RewardPanels(), 0u) << "an error answer shows nothing";
}

// The test proxy takes the lock before it sends the order. A test-mode answer succeeds and keeps
// the lock, an answer without test mode frees it and calls neither callback, and an error frees it
// and calls `fail`.
TEST_F(RechargeTest, TheTestProxyPaysOnlyInTestModeAndAnErrorReleasesTheLock) {
  hub->Init(SDKType::None);
  struct Case {
    const char* name;
    int answer;  // 0 error, 1 test mode, 2 no test mode
    int success, fail;
    bool locked;
  };
  for (const Case& c : {Case{"test mode", 1, 1, 0, true}, Case{"no test mode", 2, 0, 0, false},
                        Case{"error", 0, 0, 1, false}}) {
    SCOPED_TRACE(c.name);
    // The cases share one hub, and the first leaves product 30 locked. Without this the next
    // purchase would be refused before anything was sent.
    hub->LockPIDsList.clear();
    int success = 0, fail = 0;
    // The return value is true in all three cases, so it tells that the purchase was started, not
    // how it ended. The outcome comes through the callbacks.
    EXPECT_TRUE(hub->BuyWithMoney(30, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; })));
    EXPECT_TRUE(hub->IsLocking(30)) << "taken before sending";
    EXPECT_EQ(SentOf<c2l_generate_recharge_order>(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER).back().commodity_id(), 30);
    if (c.answer == 0) {
      Error(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER);
    } else {
      l2c_generate_recharge_order reply;
      reply.set_is_test(c.answer == 1);
      Reply(LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER, reply);
    }
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(fail, c.fail);
    EXPECT_EQ(hub->IsLocking(30), c.locked);
  }
  // The packet count is taken before the refused attempt, so comparing it afterwards shows that
  // nothing at all went out, not merely no order.
  const size_t sent = net->sentPackets.size();
  hub->HandleLockList(30, true);
  PopupMessageManager::needShows.clear();
  hub->BuyWithMoney(30);
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u) << "the locked tip";
  EXPECT_EQ(net->sentPackets.size(), sent) << "a locked product is refused before sending";
}

// PurchaseType picks the route: 1 places a money order, 2 sends a package purchase. On the second
// route each answer must reach the callbacks of the purchase it belongs to.
TEST_F(RechargeTest, PackagesWithoutMoneyKeepTheirOwnCallbacksAndARefusalShowsNothing) {
  hub->Init(SDKType::None);
  auto row = [](int id, int purchaseType) {
    auto m = std::make_shared<ValuePackageModel>();
    m->Id = id;
    m->PurchaseType = purchaseType;
    m->PackageType = 3;
    m->RechargeId = 1001;
    return m;
  };
  hub->Buy(row(8, 1));
  // The money route orders by the row's RechargeId, 1001, and not by its package id, 8.
  EXPECT_EQ(SentOf<c2l_generate_recharge_order>(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER).back().commodity_id(), 1001);

  std::vector<std::string> calls;
  // `what` is copied into the callback because the callback runs after this helper has returned.
  // `calls` is taken by reference, as it lives until the test ends.
  auto cb = [&](std::string what) { return CallBack<>([&calls, what] { calls.push_back(what); }); };
  hub->Buy(row(8, 2), cb("ok8"), cb("fail8"));
  auto sent = SentOf<c2l_value_package_buy>(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY).back();
  EXPECT_EQ(sent.id(), 8);
  EXPECT_EQ(sent.package_type(), 3);
  // A protobuf bool that is not set reads as false, so this untouched reply is a refusal.
  l2c_value_package_buy refused;
  Reply(LOGIC_MSG_L2C_VALUE_PACKAGE_BUY, refused);
  hub->Buy(row(9, 2), cb("ok9"), cb("fail9"));
  Error(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY);
  hub->Buy(row(10, 2), cb("ok10"), cb("fail10"));
  l2c_value_package_buy bought;
  bought.set_result(true);
  Reply(LOGIC_MSG_L2C_VALUE_PACKAGE_BUY, bought);
  // The exact list shows that a refusal and an error both end in `fail`, and that callbacks of an
  // ended purchase do not run again when a later one is answered.
  EXPECT_EQ(calls, (std::vector<std::string>{"fail8", "fail9", "ok10"}));
  EXPECT_EQ(RewardPanels(), 1u) << "only the bought package shows its goods";
}

// A package bought without money is a purchase on a tap: tapped again while its purchase is awaited nothing is
// sent; a refusal or an answer lets the next tap through, and another package is its own.
TEST_F(RechargeTest, APackageTappedAgainWhileItsPurchaseIsAwaitedIsBoughtOnce) {
  hub->Init(SDKType::None);
  auto row = [](int id) {
    auto m = std::make_shared<ValuePackageModel>();
    m->Id = id;
    // PurchaseType 2 selects the route without money, which sends the message counted below.
    m->PurchaseType = 2;
    m->PackageType = 3;
    return m;
  };
  // The count covers the whole test, so the expected values climb 1, 2, 3, 4, and a blocked tap
  // leaves the number where it was.
  const auto sent = [&] { return SentOf<c2l_value_package_buy>(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY).size(); };
  hub->Buy(row(8));
  hub->Buy(row(8));
  EXPECT_EQ(sent(), 1u);
  hub->Buy(row(9));
  EXPECT_EQ(sent(), 2u) << "another package";
  // Two purchases are open at this point, 8 and 9, so two errors are needed to end both.
  Error(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY);
  Error(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY);
  hub->Buy(row(8));
  EXPECT_EQ(sent(), 3u) << "after a refusal";
  l2c_value_package_buy bought;
  bought.set_result(true);
  Reply(LOGIC_MSG_L2C_VALUE_PACKAGE_BUY, bought);
  hub->Buy(row(8));
  EXPECT_EQ(sent(), 4u) << "after the answer";
  // Answers the fourth purchase, so none is still awaited when the test ends.
  Reply(LOGIC_MSG_L2C_VALUE_PACKAGE_BUY, bought);
}

// The reply to InitializeData replaces the whole activity table, while a later push updates the
// records it names and leaves the others. Both choose the running activity and raise the update
// events, in different orders.
TEST_F(RechargeTest, RechargeGoodsRebuildOnTheReplyAndMergeOnThePush) {
  std::vector<std::string> events;
  for (const char* e : {"PURCHASE_UPDATE", "FIRSTRECHARGEUPDATE", "TOTALCREDITSUPDATE"})
    Messenger::AddEventListener(e, CallBack<>([&events, e] { events.push_back(e); }));
  // Builds one activity record in an update message. The init reply carries the same message type
  // in its `goods` field, so the helper serves both.
  auto record = [](l2c_recharge_goods_upd& m, int id, int64_t points, std::vector<int> can, std::vector<int> own) {
    auto* s = m.add_sum_info();
    s->set_active_id(id);
    s->set_recharge_point(points);
    for (int c : can) s->add_can_award_id(c);
    for (int o : own) s->add_own_award_id(o);
  };
  EXPECT_EQ(hub->curActivityId, -1);
  // Activity 9 is planted by hand as a marker: it survives as long as nothing is rebuilt, and
  // disappears once a reply replaces the table.
  hub->activityDic[9].sumMoney = 1;
  hub->InitializeData();
  Error(LOGIC_MSG_C2L_RECHARGE_GOODS_INIT);
  EXPECT_TRUE(hub->activityDic.count(9)) << "an error changes nothing";
  hub->InitializeData();
  Reply(LOGIC_MSG_L2C_RECHARGE_GOODS_INIT, l2c_recharge_goods_init());
  EXPECT_TRUE(hub->activityDic.count(9)) << "a reply without goods changes nothing";
  EXPECT_TRUE(events.empty());

  hub->InitializeData();
  l2c_recharge_goods_init init;
  // The records come with ids 0, 7 and 3. Id 0 does not count as an activity, and of the positive
  // ones the last listed wins, not the largest, so 3 becomes current with its sum of 10.
  record(*init.mutable_goods(), 0, 0, {}, {});
  record(*init.mutable_goods(), 7, 600, {71, 72}, {});
  record(*init.mutable_goods(), 3, 10, {31}, {});
  init.mutable_goods()->add_double_goods(2);
  Reply(LOGIC_MSG_L2C_RECHARGE_GOODS_INIT, init);
  EXPECT_FALSE(hub->activityDic.count(9)) << "the reply rebuilds";
  EXPECT_EQ(hub->curActivityId, 3) << "the last positive id runs";
  EXPECT_EQ(hub->curSumMoney, 10);
  EXPECT_FALSE(hub->isCost);
  EXPECT_TRUE(hub->IsFirstRechargeOpen());
  // `double_goods` works as an exclusion list: 2 is listed and so no longer doubled, while 1 is
  // not listed and still is.
  EXPECT_FALSE(hub->IsDoubled(2));
  EXPECT_TRUE(hub->IsDoubled(1));
  EXPECT_TRUE(TotalCreditsViewModel::NeedRedDot());
  // The order matters here: the reply raises the first-recharge event before the total-credits
  // one, and the push further down raises them the other way round.
  EXPECT_EQ(events, (std::vector<std::string>{"PURCHASE_UPDATE", "FIRSTRECHARGEUPDATE", "TOTALCREDITSUPDATE"}));

  events.clear();
  l2c_recharge_goods_upd push;
  // For activity 7 the claimable list goes from {71, 72} to {72}, with 71 now among the claimed.
  // Adding to the old list instead of replacing it would leave 71 claimable.
  record(push, 7, 800, {72}, {71});
  push.set_is_cost(true);
  Reply(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD, push);
  EXPECT_EQ(hub->activityDic[7].can_reward, std::vector<int>{72}) << "the lists are replaced";
  EXPECT_TRUE(hub->activityDic.count(3)) << "a record the push leaves out stays";
  EXPECT_EQ(hub->curActivityId, 7);
  EXPECT_EQ(hub->curSumMoney, 800);
  EXPECT_FALSE(hub->IsFirstRechargeOpen());
  // The push lists no doubled goods, and that empty list replaces the earlier {2}, so product 2 is
  // doubled again.
  EXPECT_TRUE(hub->IsDoubled(2)) << "the double list is replaced";
  EXPECT_EQ(events, (std::vector<std::string>{"PURCHASE_UPDATE", "TOTALCREDITSUPDATE", "FIRSTRECHARGEUPDATE"}));

  l2c_recharge_goods_upd none;
  // A push with nothing but id 0 leaves no running activity. The current id falls back to -1,
  // while the sum stays at 800 and does not become this record's 30.
  record(none, 0, 30, {}, {});
  Reply(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD, none);
  EXPECT_EQ(hub->curActivityId, -1);
  EXPECT_EQ(hub->curSumMoney, 800) << "kept without an activity";
  // The push does not set `is_cost`, yet the earlier true remains: once set, the mark is not taken
  // back by a later push.
  EXPECT_TRUE(hub->isCost);
  EXPECT_FALSE(TotalCreditsViewModel::NeedRedDot());
  // The listeners hold a reference to the local `events`, so they must be removed before the test
  // returns.
  Messenger::Clear();

  std::vector<std::pair<bool, int>> claims;
  // Sends one claim and notes what its callback receives, the result flag and the number of
  // awards. With id -1 and award 0, both values must go out unchanged.
  auto claim = [&] {
    hub->CollectRechargeReward(-1, 0, QiafanService::AwardCallback([&](bool ok, const l2c_recharge_get_sum_award& r) {
      claims.emplace_back(ok, r.awards_size());
    }));
  };
  claim();
  auto sent = SentOf<c2l_recharge_get_sum_award>(LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD).back();
  EXPECT_EQ(sent.active_id(), -1);
  EXPECT_EQ(sent.award_id(), 0);
  Error(LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD);
  claim();
  l2c_recharge_get_sum_award granted;
  granted.set_result(true);
  granted.add_awards();
  Reply(LOGIC_MSG_L2C_RECHARGE_GET_SUM_AWARD, granted);
  // Two claims were sent but one entry is recorded, the granted one with its single award. The
  // second claim could go out because the error had ended the first.
  EXPECT_EQ(claims, (std::vector<std::pair<bool, int>>{{true, 1}})) << "an error calls nothing back";
}

// Sets up purchases that run through the platform SDK: a recorded test host, a started SDKManager,
// one recharge row and the hub switched to the overseas proxy.
class GoogleTest : public RechargeTest {
 protected:
  void SetUp() override {
    RechargeTest::SetUp();
    host = engine::host::InstallTestHost();
    auto sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = SDKType::VarelOversea;
    sdk->Init();
    // Calls recorded while the SDK started are dropped, so the counts in the tests begin with the
    // first purchase.
    host->ClearCalls();
    RechargeDB::Create();
    // Links commodity id 12 to the store product name. The server messages use the id, the SDK
    // call uses the name.
    RechargeDB::gi()->Init(nlohmann::json{{"Recharge", {{{"Id", 12}, {"PID", "com.pack12"}}}}});
    hub->Init(SDKType::VarelOversea);
  }
  // Returns the first two arguments of each recorded SdkCall in order: the call's number and its
  // payload, as in {"401", "55"}.
  std::vector<std::pair<std::string, std::string>> SdkCalls() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& c : host->CallsNamed("SdkCall")) out.emplace_back(c.args[0], c.args[1]);
    return out;
  }
  std::shared_ptr<engine::TestHost> host;
};

// Follows a purchase along its chain: order created, SDK payment, token reported to the server,
// purchase consumed by the SDK, then `success`. The later parts break the chain at different
// links.
TEST_F(GoogleTest, APaidPurchaseIsReportedThenConsumedAndOnlyThenSucceeds) {
  int success = 0, fail = 0;
  hub->BuyWithMoney(12, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
  EXPECT_EQ(SentOf<c2l_google_purchase_create>(LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE).back().commodity_id(), 12);
  l2c_google_purchase_create created;
  // The order number changes form on its way: numeric 55 in the server message, the string "55" in
  // the SDK's JSON, and a number again in the token report.
  created.set_app_order_no(55);
  created.set_is_test(true);
  created.set_result(true);
  Reply(LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE, created);
  ASSERT_EQ(SdkCalls().size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(SdkCalls()[0].second), (nlohmann::json{{"PID", "com.pack12"}, {"orderNumber", "55"}}));
  SDKManager::gi()->OnResult(R"({"msgID":"103","state":"1","sku":"com.pack12","token":"tk","orderNumber":"55"})");
  auto token = SentOf<c2l_google_purchase_token>(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN);
  ASSERT_EQ(token.size(), 1u);
  EXPECT_EQ(token[0].token(), "tk");
  EXPECT_EQ(token[0].app_order_no(), 55);
  // The payment has gone through, but success has to wait until the server has taken the token and
  // the SDK has confirmed the consumption.
  EXPECT_EQ(success, 0);
  Reply(LOGIC_MSG_L2C_GOOGLE_PURCHASE_TOKEN, l2c_google_purchase_token());
  ASSERT_EQ(SdkCalls().size(), 2u);
  EXPECT_EQ(SdkCalls()[1], (std::pair<std::string, std::string>{"401", "55"}));
  SDKManager::gi()->OnResult(R"({"msgID":"401","state":"1"})");
  EXPECT_EQ(success, 1);

  // A refused token report consumes nothing and fails the new purchase.
  hub->BuyWithMoney(12, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
  Reply(LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE, created);
  SDKManager::gi()->OnResult(R"({"msgID":"103","state":"1","sku":"com.pack12","token":"tk","orderNumber":"56"})");
  net->ReceiveError(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN);
  driver.Step();
  EXPECT_EQ(fail, 1);
  // Three calls are the payment and consumption of the first purchase plus the payment of the
  // second. A consumption after the refusal would make four.
  EXPECT_EQ(SdkCalls().size(), 3u) << "no consumption";

  // An earlier unconsumed purchase is reported and consumed with neither callback of this attempt.
  hub->BuyWithMoney(12, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
  Reply(LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE, created);
  // State 0 brings back order 40, which is not the order just created. It still goes through the
  // report and the consumption, so its token is not left unreported.
  SDKManager::gi()->OnResult(R"({"msgID":"103","state":"0","sku":"com.pack12","token":"old","orderNumber":"40"})");
  EXPECT_EQ(SentOf<c2l_google_purchase_token>(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN).back().app_order_no(), 40);
  Reply(LOGIC_MSG_L2C_GOOGLE_PURCHASE_TOKEN, l2c_google_purchase_token());
  EXPECT_EQ(SdkCalls().back(), (std::pair<std::string, std::string>{"401", "40"}));
  SDKManager::gi()->OnResult(R"({"msgID":"401","state":"1"})");
  // The totals are those from before this attempt: finishing the older order must not count as
  // success or failure of the new one.
  EXPECT_EQ((std::pair{success, fail}), (std::pair{1, 1}));

  // A refused order, an order not created or a cancelled payment ends without payment: `fail`, no report.
  const size_t reports = SentOf<c2l_google_purchase_token>(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN).size();
  // 0 is an error in reply to the order, 1 a reply whose `result` is false, and 2 a created order
  // whose payment comes back with state 2.
  for (int answer : {0, 1, 2}) {
    SCOPED_TRACE(answer);
    const size_t calls = SdkCalls().size();
    int failed = 0;
    hub->BuyWithMoney(12, CallBack<>([&] { ++success; }), CallBack<>([&] { ++failed; }));
    if (answer == 0) {
      Error(LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE);
    } else {
      created.set_result(answer == 2);
      Reply(LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE, created);
      if (answer == 2) SDKManager::gi()->OnResult(R"({"msgID":"103","state":"2"})");
    }
    EXPECT_EQ(failed, 1);
    // The comparison adds 1 just for answer 2, the one case that gets as far as the SDK payment.
    // In the other two the purchase ends before the SDK is called.
    EXPECT_EQ(SdkCalls().size(), calls + (answer == 2));
  }
  EXPECT_EQ(SentOf<c2l_google_purchase_token>(LOGIC_MSG_C2L_GOOGLE_PURCHASE_TOKEN).size(), reports);
  EXPECT_EQ(success, 1);
}

// Unlike the test proxy, this one locks the product when the order reply arrives, not when the
// request is sent. A failed payment frees the lock, and a successful one keeps it.
TEST_F(GoogleTest, ThePublisherProxyLocksOnTheOrderAndAFailedPaymentReleasesIt) {
  // Initialising again with another SDK type replaces the proxy the fixture chose.
  hub->Init(SDKType::Native);
  int success = 0, fail = 0;
  hub->BuyWithMoney(12, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
  EXPECT_FALSE(hub->IsLocking(12)) << "taken when the order is open";
  l2c_generate_recharge_order order;
  order.set_app_order_no("AO-1");
  order.set_commodity_id(12);
  Reply(LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER, order);
  EXPECT_TRUE(hub->IsLocking(12));
  ASSERT_EQ(SdkCalls().size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(SdkCalls()[0].second).at("OrderID"), "AO-1");
  SDKManager::gi()->OnResult(R"({"msgID":"103","state":"2"})");
  EXPECT_EQ((std::pair{success, fail}), (std::pair{0, 1}));
  EXPECT_FALSE(hub->IsLocking(12));

  // The bridge answers one payment at a time: a later one ends the earlier as failed and frees its lock.
  hub->BuyWithMoney(12, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
  Reply(LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER, order);
  hub->BuyWithMoney(13, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
  EXPECT_EQ(fail, 1) << "not before the later order exists";
  // The order message is reused, so the product id has to be changed to 13 before it answers the
  // second purchase.
  order.set_commodity_id(13);
  Reply(LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER, order);
  // Traced: the request for 13 leaves `fail` at 1. Its order reply ends the open payment for 12,
  // which raises `fail` to 2, frees 12 and locks 13. The SDK result that follows then belongs to
  // 13.
  EXPECT_EQ(fail, 2);
  EXPECT_FALSE(hub->IsLocking(12));
  EXPECT_TRUE(hub->IsLocking(13));
  SDKManager::gi()->OnResult(R"({"msgID":"103","state":"1"})");
  EXPECT_EQ((std::pair{success, fail}), (std::pair{1, 2}));
  EXPECT_TRUE(hub->IsLocking(13)) << "until delivered";

  // The pay JSON: members in order, the price a number.
  auto pay = nlohmann::ordered_json::parse(DovmarPurchaseProxy::BuildJson(12, "AO-\"2"));
  // The text is parsed as ordered_json, which keeps members as written. The default json type
  // sorts its keys and would hide a changed order.
  std::vector<std::string> keys;
  for (auto& [k, v] : pay.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"Extra", "PayMoney", "OrderID", "OrderName", "GoodsName", "GoodsDesc",
                                            "RoleID", "RoleName", "RoleLevel", "ServerID", "ServerName"}));
  EXPECT_TRUE(pay["PayMoney"].is_number());
  // The order number contains a quote, so it comes back unchanged only if BuildJson escapes it.
  EXPECT_EQ(pay["OrderID"], "AO-\"2");
}

// Drives the Apple proxy directly, without the hub: tests feed it SDK results as key and value
// maps and read the messages it sends to the server.
class AppleTest : public RechargeTest {
 protected:
  void SetUp() override {
    RechargeTest::SetUp();
    ApplePurchaseProxy::Create();
    apple = ApplePurchaseProxy::gi();
    // The id is above 2147483647, the largest signed 32-bit value, so handling it as signed would
    // not match the "&3000000000" suffix in the test orders.
    AuthProcessor::ID = 3000000000u;
  }
  // Feeds `n` paid results to the proxy, each with its own transaction and order: t0 with ord0, t1
  // with ord1 and so on. Each adds an entry to AppleOrders.
  void Collect(int n) {
    for (int i = 0; i < n; ++i)
      apple->SDKPayCallBack({{"PayType", "1"},
                             {"PayState", "0"},
                             {"transaction_id", "t" + std::to_string(i)},
                             {"product_id", "com.varel.pack"},
                             {"quantity", "1"},
                             {"Extra", "ord" + std::to_string(i) + "&3000000000"}});
  }
  std::shared_ptr<ApplePurchaseProxy> apple;
};

TEST_F(AppleTest, ARefusedAskEndsWithoutPaymentAndWithoutATip) {
  // -1 stands for an error answer, and 1 to 4 are result codes sent in a normal reply. All five
  // must run `fail` once and queue no message.
  for (int answer : {-1, 1, 2, 3, 4}) {
    SCOPED_TRACE(answer);
    int success = 0, fail = 0;
    PopupMessageManager::needShows.clear();
    apple->Pay(5, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
    if (answer < 0) {
      Error(LOGIC_MSG_C2L_RECHARGE_COMMODITY_ASK);
    } else {
      l2c_recharge_commodity_rep reply;
      reply.set_commodity_id("5");
      reply.set_result(static_cast<IOSRechargeAskResult>(answer));
      Reply(LOGIC_MSG_L2C_RECHARGE_COMMODITY_REP, reply);
    }
    EXPECT_EQ((std::pair{success, fail}), (std::pair{0, 1}));
    EXPECT_TRUE(PopupMessageManager::needShows.empty());
  }
}

// A receipt is cut into pages of at most 2000 UTF-16 units. The pages must join back to the same
// text, and the list of transactions travels with the last one.
TEST_F(AppleTest, ReceiptsGoInPagesOf2000UnitsWithTheTransactionsOnTheLastOnly) {
  struct Case {
    std::string receipt;
    std::vector<size_t> units;
  };
  const std::string accented = "\xC3\xA9";  // one UTF-16 unit, two bytes
  // This gives 2001 units in 4002 bytes, so it must make two pages. Cutting by bytes would make
  // three.
  std::string wide;
  for (int i = 0; i < 2001; ++i) wide += accented;
  // The lengths sit on the page borders: 2000 fits one page, 2001 spills a single unit onto a
  // second, and 4000 fills two without an empty third.
  for (const Case& c : {Case{std::string(2000, 'r'), {2000}}, Case{std::string(2001, 'r'), {2000, 1}},
                        Case{std::string(4000, 'r'), {2000, 2000}}, Case{wide, {2000, 1}},
                        Case{std::string(4001, 'r'), {2000, 2000, 1}}}) {
    SCOPED_TRACE(c.units.size());
    // Messages of earlier cases stay in the held list, so the pages of this case are the ones
    // after the first `before` entries.
    const size_t before = HeldOf<c2l_ios_recharge>(LOGIC_MSG_C2L_IOS_RECHARGE).size();
    // Sending keeps the orders, so without the reset each case would still hold the orders of the
    // one before.
    apple->ResetData();
    Collect(2);
    apple->VoucherData = c.receipt;
    apple->VerifyVoucherData();
    auto pages = HeldOf<c2l_ios_recharge>(LOGIC_MSG_C2L_IOS_RECHARGE);
    pages.erase(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(pages.size(), c.units.size());
    std::string joined;
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].total_package(), static_cast<int>(c.units.size()));
      // Page numbers start at 1, so the last page has an index equal to the total.
      EXPECT_EQ(pages[i].package_index(), static_cast<int>(i + 1));
      EXPECT_EQ(engine::Utf16Length(pages[i].pay_token()), c.units[i]);
      EXPECT_EQ(pages[i].id_closed_size(), i + 1 == pages.size() ? 2 : 0);
      joined += pages[i].pay_token();
    }
    EXPECT_EQ(joined, c.receipt);
    // The second order came in as "ord1&3000000000". Just the part before '&' is sent as the order
    // index.
    EXPECT_EQ(pages.back().id_closed(1).order_index(), "ord1");
    EXPECT_EQ(apple->AppleOrders.size(), 2u) << "kept after sending";
  }
}

// A receipt of 4500 units makes three pages, and the 200 transactions make the last too large for
// one frame. The size must be known before the first page goes out, or the server would get part
// of a set.
TEST_F(AppleTest, APageThatWouldPassOneFrameStopsEveryPageAndKeepsTheState) {
  Collect(200);
  apple->VoucherData = std::string(4500, 'r');
  apple->VerifyVoucherData();
  EXPECT_TRUE(HeldOf<c2l_ios_recharge>(LOGIC_MSG_C2L_IOS_RECHARGE).empty()) << "not even the pages that fit";
  EXPECT_EQ(apple->AppleOrders.size(), 200u);
  EXPECT_FALSE(apple->VoucherData.empty());

  // With three transactions the last page fits. The same receipt is then sent in full, which shows
  // that the stopped attempt lost nothing.
  apple->AppleOrders.resize(3);
  apple->VerifyVoucherData();
  EXPECT_EQ(HeldOf<c2l_ios_recharge>(LOGIC_MSG_C2L_IOS_RECHARGE).size(), 3u);
}

TEST_F(AppleTest, TheVerdictFinishesAndClearsOnlyOnReceiveOrError) {
  // RECHARGE_SEND_GOODS leaves the collected orders in place, RECHARGE_RECEIVE empties them.
  for (auto verdict : {RECHARGE_SEND_GOODS, RECHARGE_RECEIVE}) {
    Collect(1);
    apple->VoucherData = "r";
    l2c_ios_recharge_rep push;
    push.set_recharge_result(verdict);
    Reply(LOGIC_MSG_L2C_IOS_RECHARGE_REP, push);
    EXPECT_EQ(apple->AppleOrders.empty(), verdict == RECHARGE_RECEIVE);
  }
  // A finish answer for an unknown transaction still closes it at the server; a failure names its order.
  apple->SDKPayCallBack({{"PayType", "2"}, {"PayState", "3"}, {"Order", "t9"}});
  auto closed = HeldOf<c2l_ios_recharge_closed>(LOGIC_MSG_C2L_IOS_RECHARGE_CLOSED);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].order_deleted(0), "t9");
  // Two failures are reported, the first with an order in Extra and the second without one. Just
  // the first can be told to the server, with the part before '&' as its order.
  apple->SDKPayCallBack({{"PayType", "1"}, {"PayState", "1"}, {"Extra", "ord5&3000000000"}});
  apple->SDKPayCallBack({{"PayType", "1"}, {"PayState", "2"}});
  auto failed = HeldOf<c2l_ios_recharge_fail>(LOGIC_MSG_C2L_IOS_RECHARGE_FAIL);
  ASSERT_EQ(failed.size(), 1u) << "nothing to name: nothing sent";
  EXPECT_EQ(failed[0].order_index(), "ord5");
}

// Sets up a fund of three tiers that need levels 1, 5 and 50. The join to the shop's red dot is
// replaced by a recorder.
class FundTest : public RechargeTest {
 protected:
  void SetUp() override {
    RechargeTest::SetUp();
    FoundationDB::Create();
    FoundationDB::gi()->Init(nlohmann::json{
        {"Foundation", {{{"Id", 1}, {"Level", 1}}, {{"Id", 2}, {"Level", 5}}, {{"Id", 3}, {"Level", 50}}}}});
    // Each value passed to the red dot is kept, so the length of `mallDots` also tells how often
    // the fund recounted.
    joins.Replace(RechargeJoins::Get().fundStoreRedDot, [this](bool on) { mallDots.push_back(on); });
    FundViewUI::Create();
    fund = FundViewUI::gi();
  }
  void TearDown() override { RechargeTest::TearDown(); }
  std::shared_ptr<FundViewUI> fund;
  std::vector<bool> mallDots;
};

// A reward is open when the level is reached and it has not been taken, and the paid one also
// needs the fund bought. Both open gives BOTH, one gives its own type, none gives kNothing.
TEST_F(FundTest, TheClaimSentFollowsTheTierState) {
  using R = c2l_foundation_reward;
  struct Case {
    bool bought, pay, free, reached;
    int sent;
  };
  // The columns are bought, paid taken, free taken and level reached. {false, false, true, true}
  // gives kNothing: the paid reward is untaken, but the fund was not bought.
  for (const Case& c : {Case{true, false, false, true, R::REWARD_TYPE_BOTH}, Case{true, false, true, true, R::REWARD_TYPE_PAY},
                        Case{true, true, false, true, R::REWARD_TYPE_FREE}, Case{true, true, true, true, FundViewUI::kNothing},
                        Case{false, true, false, true, R::REWARD_TYPE_FREE}, Case{false, false, true, true, FundViewUI::kNothing},
                        Case{true, false, false, false, FundViewUI::kNothing}})
    EXPECT_EQ(FundViewUI::ClaimTypeOf(c.bought, c.pay, c.free, c.reached), c.sent)
        << c.bought << c.pay << c.free << c.reached;
}

TEST_F(FundTest, ErrorsChangeNothingAndASingleClaimMarksItsTier) {
  CharacterService::Create();
  auto protagonist = std::make_shared<CharacterInfo>();
  // Level 6 reaches tiers 1 and 5 of the table and not 50, so one character gives both reached and
  // unreached tiers.
  protagonist->Level(6);
  CharacterService::gi()->characterDatas.Set(1, protagonist);
  fund->OnShow();
  l2c_foundation_init state;
  state.set_buy(true);
  auto* first = state.add_foundation_status();
  first->set_id(1);
  first->set_free(true);
  state.add_foundation_status()->set_id(9);  // outside the table: ignored
  Reply(LOGIC_MSG_L2C_FOUNDATION_INIT, state);
  // The reply names ids 1 and 9, yet there are three tiers: they come from the table, and the
  // reply only fills in their state.
  ASSERT_EQ(fund->tiers.size(), 3u);
  EXPECT_TRUE(fund->ShowsCollectAll());
  EXPECT_EQ(fund->scrollTarget, 0);
  EXPECT_EQ(mallDots, std::vector<bool>{true});
  const auto requests = [&] { return SentOf<c2l_foundation_init>(LOGIC_MSG_C2L_FOUNDATION_INIT).size(); };
  fund->OnShow();
  EXPECT_EQ(requests(), 1u) << "the level has not changed";

  const auto claims = [&] { return SentOf<c2l_foundation_reward>(LOGIC_MSG_C2L_FOUNDATION_REWARD); };
  QiafanService::Create();  // its awards' gate holds the fund's claims
  fund->ClaimTier(3);
  EXPECT_TRUE(claims().empty()) << "level 50 not reached";
  fund->ClaimTier(1);
  fund->ClaimTier(1);
  ASSERT_EQ(claims().size(), 1u) << "a double tap is one claim";
  // Comparing the raw bytes also fixes the field numbers and values on the wire, which the getters
  // would not show.
  EXPECT_EQ(claims()[0].SerializeAsString(), std::string("\x08\x01\x10\x01", 4));
  // The error's first field would read as `result` true: it must not.
  Error(LOGIC_MSG_C2L_FOUNDATION_REWARD);
  // After the error the tier is still unclaimed and no longer awaited, so the next tap sends a new
  // claim.
  EXPECT_FALSE(fund->tiers[0].pay);
  EXPECT_EQ(mallDots.size(), 1u) << "nothing recounted";
  fund->ClaimTier(1);
  l2c_foundation_reward granted;
  granted.set_result(true);
  Reply(LOGIC_MSG_L2C_FOUNDATION_REWARD, granted);
  // The tier is marked locally from the granted reply. The request count checked next stays at 1.
  EXPECT_TRUE(fund->tiers[0].pay);
  EXPECT_EQ(requests(), 1u) << "a single claim asks no state";

  // Collecting everything has the same guard as a single claim: the second call sends nothing
  // until the first is answered, and an error opens the way again.
  fund->ClaimAll();
  fund->ClaimAll();
  EXPECT_EQ(SentOf<c2l_foundation_all_reward>(LOGIC_MSG_C2L_FOUNDATION_ALL_REWARD).size(), 1u);
  Error(LOGIC_MSG_C2L_FOUNDATION_ALL_REWARD);
  EXPECT_EQ(requests(), 1u);
  fund->ClaimAll();
  EXPECT_EQ(SentOf<c2l_foundation_all_reward>(LOGIC_MSG_C2L_FOUNDATION_ALL_REWARD).size(), 2u) << "refused: again";
  l2c_foundation_all_reward all;
  all.set_result(true);
  Reply(LOGIC_MSG_L2C_FOUNDATION_ALL_REWARD, all);
  EXPECT_EQ(requests(), 2u) << "a claim of everything asks again";

  // The notice keeps `result` at its default false, so no new state is requested and the count
  // stays at 2.
  l2c_foundation_buy_result notice;
  Reply(LOGIC_MSG_L2C_FOUNDATION_BUY_RESULT, notice);
  EXPECT_FALSE(fund->ShowsCollectAll());
  EXPECT_EQ(requests(), 2u);

}

// The fund's state is a read: the page shown again at a new level, or a purchase's notice, while it is awaited
// sends nothing more, and the one answer fills the page; answered, the next read goes out.
TEST_F(FundTest, TheStateAwaitedIsAskedOnce) {
  CharacterService::Create();
  auto protagonist = std::make_shared<CharacterInfo>();
  protagonist->Level(6);
  CharacterService::gi()->characterDatas.Set(1, protagonist);
  const auto requests = [&] { return SentOf<c2l_foundation_init>(LOGIC_MSG_C2L_FOUNDATION_INIT).size(); };
  fund->OnShow();
  ASSERT_EQ(requests(), 1u);
  // At an unchanged level OnShow would not ask anyway. Raising it to 7 leaves the awaited request
  // as the one thing that can hold the second back.
  protagonist->Level(7);
  fund->OnShow();
  l2c_foundation_buy_result notice;
  notice.set_result(true);
  Reply(LOGIC_MSG_L2C_FOUNDATION_BUY_RESULT, notice);
  EXPECT_EQ(requests(), 1u) << "asked again while awaited";
  l2c_foundation_init state;
  state.set_buy(true);
  // Tier 1 is listed with neither reward taken, so there is something to collect once the answer
  // is in.
  state.add_foundation_status()->set_id(1);
  Reply(LOGIC_MSG_L2C_FOUNDATION_INIT, state);
  EXPECT_TRUE(fund->buy);
  ASSERT_EQ(fund->tiers.size(), 3u);
  EXPECT_TRUE(fund->ShowsCollectAll());
  // The same notice that sent nothing before now leads to a request, because no state is awaited
  // any more.
  Reply(LOGIC_MSG_L2C_FOUNDATION_BUY_RESULT, notice);
  EXPECT_EQ(requests(), 2u) << "answered: asked anew";
}

TEST_F(FundTest, ThePageListsTheLastRowFirstAndEachRowGlowsByItsState) {
  CharacterService::Create();
  auto protagonist = std::make_shared<CharacterInfo>();
  protagonist->Level(6);
  CharacterService::gi()->characterDatas.Set(1, protagonist);
  auto* panel = engine::GameObject::Create("FundPanel");
  // Creates a named object under `parent`. The page is built by hand because AttachPage is given
  // just the panel's transform and has to find its parts below it.
  auto child = [](engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  };
  auto* content = child(child(panel, "Middle"), "FundViewContent");
  auto* row = child(panel, "FundViewItem");
  // The template row carries the component and its two effect objects, so the rows made from it
  // have effects of their own to switch.
  auto* item = row->AddComponent<FundItem>();
  item->Effect_Right = child(row, "EffectRight");
  item->Effect_All = child(row, "EffectAll");
  auto* bottom = child(panel, "Bottom");
  auto* get = child(bottom, "Get_Btn");
  auto* pay = child(bottom, "Pay_Btn");
  fund->AttachPage(panel->transform());
  ASSERT_EQ(fund->CeilScripts.size(), 3u);
  EXPECT_FALSE(row->activeSelf()) << "the template stays hidden";
  EXPECT_EQ(content->transform()->GetChild(0)->gameObject()->name(), "Item_1");
  // The list runs against the table: index 0 holds id 3 and index 2 holds id 1. The checks below
  // pick rows by list index, so index 2 is the level 1 tier.
  EXPECT_EQ(fund->CeilScripts[0]->id, 3) << "the last table row first";
  EXPECT_EQ(fund->CeilScripts[2]->id, 1);
  EXPECT_EQ(fund->CeilScripts[2]->FoundationRewardType, -1) << "nothing before the state";

  fund->OnShow();
  // `buy` is not set and so reads as false, and rows 1 and 3 are not listed, which counts as
  // nothing taken.
  l2c_foundation_init state;
  auto* second = state.add_foundation_status();
  second->set_id(2);
  second->set_free(true);
  Reply(LOGIC_MSG_L2C_FOUNDATION_INIT, state);
  // Not bought: row 1 reached with its free reward open, row 2's taken, row 3 out of reach.
  EXPECT_EQ(fund->CeilScripts[2]->FoundationRewardType, c2l_foundation_reward::REWARD_TYPE_FREE);
  EXPECT_TRUE(fund->CeilScripts[2]->Effect_Right->activeSelf());
  EXPECT_EQ(fund->CeilScripts[1]->FoundationRewardType, -1);
  EXPECT_EQ(fund->CeilScripts[0]->FoundationRewardType, -1);
  // Until the fund is bought the bottom offers Pay_Btn, and Get_Btn stays hidden even though row 1
  // has a free reward open.
  EXPECT_TRUE(pay->activeSelf());
  EXPECT_FALSE(get->activeSelf());

  // Index 0 is the level 50 tier and the character is at level 6, so the click must end before
  // anything is sent.
  fund->CeilScripts[0]->OnClick();
  EXPECT_TRUE(SentOf<c2l_foundation_reward>(LOGIC_MSG_C2L_FOUNDATION_REWARD).empty()) << "out of reach";
  fund->CeilScripts[2]->OnClick();
  l2c_foundation_reward granted;
  granted.set_result(true);
  Reply(LOGIC_MSG_L2C_FOUNDATION_REWARD, granted);
  // The free reward was the one thing open on this row. With it taken and the fund not bought, the
  // row falls back to -1 and its glow goes out.
  EXPECT_EQ(fund->CeilScripts[2]->FoundationRewardType, -1) << "claimed here, without a new state request";
  EXPECT_FALSE(fund->CeilScripts[2]->Effect_Right->activeSelf());
}

}  // namespace
}  // namespace varel::game
