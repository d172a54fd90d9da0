// The recharge hub, its proxies, packages and the fund against the network manager.
#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/tables/recharge_tables.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/recharge/apple_purchase_proxy.h"
#include "game/recharge/chapter_gift_bag_service.h"
#include "game/recharge/fund_view_ui.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/value_package_service.h"
#include "engine/base/text.h"
#include "engine/platform/host.h"
#include "net/auth_processor.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

class RechargeTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    PopupMessageManager::needShows.clear();
    QiafanService::Create();
    hub = QiafanService::gi();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    NetTest::TearDown();
  }
  void Reply(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  void Error(int proto) {
    net->ReceiveError(proto);
    driver.Step();
  }
  template <class M>
  std::vector<M> SentOf(int proto) const {
    std::vector<M> out;
    for (const auto& p : net->sentPackets)
      if (p.proto == proto) out.emplace_back().ParseFromString(p.bytes);
    return out;
  }
  // Key messages without a reply, held until the logic server is ready.
  template <class M>
  std::vector<M> HeldOf(int proto) const {
    std::vector<M> out;
    for (const auto& frame : client->WaitForSendSnapshot()) {
      Envelope envelope;
      if (frame->proto == proto && DecodeEnvelope(frame->Body(), envelope)) out.emplace_back().ParseFromString(envelope.msg);
    }
    return out;
  }
  size_t RewardPanels() const {
    size_t n = 0;
    for (const auto& r : PopupMessageManager::needShows) n += r->type == PanelType::RewardPanel;
    return n;
  }
  std::shared_ptr<QiafanService> hub;
};

TEST_F(RechargeTest, TheDeliveredOrderNumberReleasesItsProductOrEndsTheLock) {
  struct Case {
    std::string order;
    bool released45, lockOn;
  };
  for (const Case& c : {Case{"ABC|45", true, true}, Case{"ABC", false, false}, Case{"", false, false},
                        Case{"a|45|b", false, false}, Case{"ABC|x45", false, true}}) {
    SCOPED_TRACE(c.order);
    hub->lockOn = true;
    hub->lockList = {45, 46};
    hub->HandleLockList(c.order);
    EXPECT_EQ(hub->lockList.count(45) == 0, c.released45);
    EXPECT_EQ(hub->lockOn, c.lockOn);
    EXPECT_EQ(hub->IsLocked(46), c.lockOn);
  }
  hub->Init(SDKType::None);
  hub->lockOn = true;
  hub->Lock(7);
  l2c_recharge_order_upd push;
  push.set_app_order_no("N|7");
  Reply(LOGIC_MSG_L2C_RECHARGE_ORDER_UPD, push);
  EXPECT_FALSE(hub->IsLocked(7));
  EXPECT_EQ(RewardPanels(), 1u) << "even without goods";
}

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
    hub->lockList.clear();
    int success = 0, fail = 0;
    EXPECT_TRUE(hub->BuyWithMoney(30, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; })));
    EXPECT_TRUE(hub->IsLocked(30)) << "taken before sending";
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
    EXPECT_EQ(hub->IsLocked(30), c.locked);
  }
  const size_t sent = net->sentPackets.size();
  hub->Lock(30);
  hub->BuyWithMoney(30);
  EXPECT_EQ(net->sentPackets.size(), sent) << "a locked product is refused before sending";
}

TEST_F(RechargeTest, RechargeGoodsRebuildOnTheReplyAndMergeOnThePush) {
  hub->InitializeData();
  auto record = [](l2c_recharge_goods_upd& m, int id, int64_t points, std::vector<int> can, std::vector<int> own) {
    auto* s = m.add_sum_info();
    s->set_active_id(id);
    s->set_recharge_point(points);
    for (int c : can) s->add_can_award_id(c);
    for (int o : own) s->add_own_award_id(o);
  };
  Error(LOGIC_MSG_C2L_RECHARGE_GOODS_INIT);
  EXPECT_FALSE(hub->goodsStateKnown) << "an error is no state";
  hub->InitializeData();
  l2c_recharge_goods_init init;
  record(*init.mutable_goods(), 0, 600, {}, {});
  record(*init.mutable_goods(), 3, 10, {31}, {});
  record(*init.mutable_goods(), 5, 20, {51, 52}, {52});
  record(*init.mutable_goods(), 5, 25, {51}, {});  // a repeated id: the later entry holds
  init.mutable_goods()->add_double_goods(2);
  Reply(LOGIC_MSG_L2C_RECHARGE_GOODS_INIT, init);
  EXPECT_EQ(hub->curActivityId, 5) << "the last positive id runs";
  EXPECT_EQ(hub->sumRecords[5].rechargePoint, 25);
  EXPECT_EQ(hub->TierState(51), 1);
  EXPECT_EQ(hub->TierState(52), 0);
  EXPECT_TRUE(hub->IsFirstRechargeOpen);
  EXPECT_EQ(hub->PaidPoints(), 600);
  EXPECT_FALSE(hub->IsDoubled(2));
  EXPECT_TRUE(hub->IsDoubled(1));

  l2c_recharge_goods_upd push;
  record(push, 5, 30, {51}, {51});
  push.set_is_cost(true);
  Reply(LOGIC_MSG_L2C_RECHARGE_GOODS_UPD, push);
  EXPECT_EQ(hub->TierState(51), 2) << "claimed wins over claimable";
  EXPECT_TRUE(hub->sumRecords.count(3)) << "a record the push leaves out stays";
  EXPECT_FALSE(hub->IsFirstRechargeOpen);
  EXPECT_TRUE(hub->IsDoubled(2)) << "the double list is replaced";

  std::vector<bool> granted;
  hub->ClaimFirstRecharge(CallBack<bool>([&](bool g) { granted.push_back(g); }));
  auto claim = SentOf<c2l_recharge_get_sum_award>(LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD).back();
  EXPECT_EQ(claim.SerializeAsString(), std::string("\x08\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", 11));
  Error(LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD);
  EXPECT_EQ(granted, std::vector<bool>{false});
  EXPECT_EQ(RewardPanels(), 0u);
}

class GoogleTest : public RechargeTest {
 protected:
  void SetUp() override {
    RechargeTest::SetUp();
    host = engine::host::InstallTestHost();
    auto sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = SDKType::VarelOversea;
    sdk->Init();
    host->ClearCalls();
    RechargeDB::Create();
    RechargeDB::gi()->Init(nlohmann::json{{"Recharge", {{{"Id", 12}, {"PID", "com.pack12"}}}}});
    hub->Init(SDKType::VarelOversea);
  }
  std::vector<std::pair<std::string, std::string>> SdkCalls() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& c : host->CallsNamed("SdkCall")) out.emplace_back(c.args[0], c.args[1]);
    return out;
  }
  std::shared_ptr<engine::TestHost> host;
};

TEST_F(GoogleTest, APaidPurchaseIsReportedThenConsumedAndOnlyThenSucceeds) {
  int success = 0, fail = 0;
  hub->BuyWithMoney(12, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
  EXPECT_EQ(SentOf<c2l_google_purchase_create>(LOGIC_MSG_C2L_GOOGLE_PURCHASE_CREATE).back().commodity_id(), 12);
  l2c_google_purchase_create created;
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
  EXPECT_EQ(SdkCalls().size(), 3u) << "no consumption";

  // An order not created ends the purchase without a store request or a callback.
  created.set_result(false);
  hub->BuyWithMoney(12, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
  Reply(LOGIC_MSG_L2C_GOOGLE_PURCHASE_CREATE, created);
  EXPECT_EQ(SdkCalls().size(), 3u);
  EXPECT_EQ((std::pair{success, fail}), (std::pair{1, 1}));
}

TEST_F(GoogleTest, ThePublisherProxyLocksOnTheOrderAndAFailedPaymentReleasesIt) {
  hub->Init(SDKType::Native);
  int success = 0, fail = 0;
  hub->BuyWithMoney(12, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
  EXPECT_FALSE(hub->IsLocked(12)) << "taken when the order is open";
  l2c_generate_recharge_order order;
  order.set_app_order_no("AO-1");
  order.set_commodity_id(12);
  Reply(LOGIC_MSG_L2C_GENERATE_RECHARGE_ORDER, order);
  EXPECT_TRUE(hub->IsLocked(12));
  ASSERT_EQ(SdkCalls().size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(SdkCalls()[0].second).at("OrderID"), "AO-1");
  SDKManager::gi()->OnResult(R"({"msgID":"103","state":"2"})");
  EXPECT_EQ((std::pair{success, fail}), (std::pair{0, 1}));
  EXPECT_FALSE(hub->IsLocked(12));
}

class AppleTest : public RechargeTest {
 protected:
  void SetUp() override {
    RechargeTest::SetUp();
    ApplePurchaseProxy::Create();
    apple = ApplePurchaseProxy::gi();
    AuthProcessor::ID = 3000000000u;
  }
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

TEST_F(AppleTest, ReceiptsGoInPagesOf2000UnitsWithTheTransactionsOnTheLastOnly) {
  struct Case {
    std::string receipt;
    std::vector<size_t> units;
  };
  const std::string accented = "\xC3\xA9";  // one UTF-16 unit, two bytes
  std::string wide;
  for (int i = 0; i < 2001; ++i) wide += accented;
  for (const Case& c : {Case{std::string(2000, 'r'), {2000}}, Case{std::string(2001, 'r'), {2000, 1}},
                        Case{std::string(4000, 'r'), {2000, 2000}}, Case{wide, {2000, 1}},
                        Case{std::string(4001, 'r'), {2000, 2000, 1}}}) {
    SCOPED_TRACE(c.units.size());
    const size_t before = HeldOf<c2l_ios_recharge>(LOGIC_MSG_C2L_IOS_RECHARGE).size();
    apple->ClearCollected();
    Collect(2);
    apple->VoucherData = c.receipt;
    apple->SendReceipt();
    auto pages = HeldOf<c2l_ios_recharge>(LOGIC_MSG_C2L_IOS_RECHARGE);
    pages.erase(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(pages.size(), c.units.size());
    std::string joined;
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].total_package(), static_cast<int>(c.units.size()));
      EXPECT_EQ(pages[i].package_index(), static_cast<int>(i + 1));
      EXPECT_EQ(engine::Utf16Length(pages[i].pay_token()), c.units[i]);
      EXPECT_EQ(pages[i].id_closed_size(), i + 1 == pages.size() ? 2 : 0);
      joined += pages[i].pay_token();
    }
    EXPECT_EQ(joined, c.receipt);
    EXPECT_EQ(pages.back().id_closed(1).order_index(), "ord1");
    EXPECT_EQ(apple->AppleOrders.size(), 2u) << "kept after sending";
  }
}

TEST_F(AppleTest, APageThatWouldPassOneFrameStopsEveryPageAndKeepsTheState) {
  Collect(200);
  apple->VoucherData = std::string(4500, 'r');
  apple->SendReceipt();
  EXPECT_TRUE(HeldOf<c2l_ios_recharge>(LOGIC_MSG_C2L_IOS_RECHARGE).empty()) << "not even the pages that fit";
  EXPECT_EQ(apple->AppleOrders.size(), 200u);
  EXPECT_FALSE(apple->VoucherData.empty());

  apple->AppleOrders.resize(3);
  apple->SendReceipt();
  EXPECT_EQ(HeldOf<c2l_ios_recharge>(LOGIC_MSG_C2L_IOS_RECHARGE).size(), 3u);
}

TEST_F(AppleTest, TheVerdictFinishesAndClearsOnlyOnReceiveOrError) {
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
  apple->SDKPayCallBack({{"PayType", "1"}, {"PayState", "1"}, {"Extra", "ord5&3000000000"}});
  apple->SDKPayCallBack({{"PayType", "1"}, {"PayState", "2"}});
  auto failed = HeldOf<c2l_ios_recharge_fail>(LOGIC_MSG_C2L_IOS_RECHARGE_FAIL);
  ASSERT_EQ(failed.size(), 1u) << "nothing to name: nothing sent";
  EXPECT_EQ(failed[0].order_index(), "ord5");
}

class FundTest : public RechargeTest {
 protected:
  void SetUp() override {
    RechargeTest::SetUp();
    FoundationDB::Create();
    FoundationDB::gi()->Init(nlohmann::json{
        {"Foundation", {{{"Id", 1}, {"Level", 1}}, {{"Id", 2}, {"Level", 5}}, {{"Id", 3}, {"Level", 50}}}}});
    FundViewUI::storeRedDot = [this](bool on) { mallDots.push_back(on); };
    FundViewUI::Create();
    fund = FundViewUI::gi();
  }
  void TearDown() override {
    FundViewUI::storeRedDot = nullptr;
    RechargeTest::TearDown();
  }
  std::shared_ptr<FundViewUI> fund;
  std::vector<bool> mallDots;
};

TEST_F(FundTest, TheClaimSentFollowsTheTierState) {
  using R = c2l_foundation_reward;
  struct Case {
    bool bought, pay, free, reached;
    int sent;
  };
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
  ASSERT_EQ(fund->tiers.size(), 3u);
  EXPECT_TRUE(fund->ShowsCollectAll());
  EXPECT_EQ(fund->scrollTarget, 0);
  EXPECT_EQ(mallDots, std::vector<bool>{true});
  const auto requests = [&] { return SentOf<c2l_foundation_init>(LOGIC_MSG_C2L_FOUNDATION_INIT).size(); };
  fund->OnShow();
  EXPECT_EQ(requests(), 1u) << "the level has not changed";

  const auto claims = [&] { return SentOf<c2l_foundation_reward>(LOGIC_MSG_C2L_FOUNDATION_REWARD); };
  fund->ClaimTier(3);
  EXPECT_TRUE(claims().empty()) << "level 50 not reached";
  fund->ClaimTier(1);
  ASSERT_EQ(claims().size(), 1u);
  EXPECT_EQ(claims()[0].SerializeAsString(), std::string("\x08\x01\x10\x01", 4));
  // The error's first field would read as `result` true: it must not.
  Error(LOGIC_MSG_C2L_FOUNDATION_REWARD);
  EXPECT_FALSE(fund->tiers[0].pay);
  EXPECT_EQ(mallDots.size(), 1u) << "nothing recounted";
  fund->ClaimTier(1);
  l2c_foundation_reward granted;
  granted.set_result(true);
  Reply(LOGIC_MSG_L2C_FOUNDATION_REWARD, granted);
  EXPECT_TRUE(fund->tiers[0].pay);
  EXPECT_EQ(requests(), 1u) << "a single claim asks no state";

  fund->ClaimAll();
  Error(LOGIC_MSG_C2L_FOUNDATION_ALL_REWARD);
  EXPECT_EQ(requests(), 1u);
  fund->ClaimAll();
  l2c_foundation_all_reward all;
  all.set_result(true);
  Reply(LOGIC_MSG_L2C_FOUNDATION_ALL_REWARD, all);
  EXPECT_EQ(requests(), 2u) << "a claim of everything asks again";

  l2c_foundation_buy_result notice;
  Reply(LOGIC_MSG_L2C_FOUNDATION_BUY_RESULT, notice);
  EXPECT_FALSE(fund->ShowsCollectAll());
  EXPECT_EQ(requests(), 2u);
}

class PackageTest : public RechargeTest {
 protected:
  void SetUp() override {
    RechargeTest::SetUp();
    ValuePackageDB::Create();
    ValuePackageDB::gi()->Init(nlohmann::json{{"ValuePackage",
                                               {{{"Id", 1}, {"PackageType", 1}},
                                                {{"Id", 7}, {"PackageType", 2}, {"PurchaseType", 2}},
                                                {{"Id", 8}, {"PackageType", 2}, {"PurchaseType", 1}, {"RechargeId", 80}}}}});
    ValuePackageService::Create();
    ChapterGiftBagService::Create();
    packages = ValuePackageService::gi();
    chapters = ChapterGiftBagService::gi();
  }
  std::shared_ptr<ValuePackageService> packages;
  std::shared_ptr<ChapterGiftBagService> chapters;
};

TEST_F(PackageTest, PushesRouteByTheRowsPackageTypeAndUnknownIdsAreSkipped) {
  packages->InitializeData();
  l2c_time_limit_package_init none;
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_INIT, none);
  EXPECT_FALSE(packages->activeOn);
  EXPECT_TRUE(packages->giftBags.empty());

  l2c_time_limit_package_upd push;
  push.set_package_id(99);
  push.set_remain_time(50);
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, push);
  EXPECT_TRUE(packages->giftBags.empty()) << "no row: skipped, no default entry";

  push.set_package_id(7);  // OPEN is 0: absent on the wire
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, push);
  EXPECT_TRUE(chapters->Holds(7));
  EXPECT_EQ(chapters->SecondsLeft(7), 50);
  EXPECT_EQ(packages->nextTipPackage, 7);
  push.set_package_id(1);
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, push);
  EXPECT_TRUE(packages->activeOn);
  EXPECT_FALSE(chapters->Holds(1));
  push.set_type(TIME_LIMIT_UPD_OPTION_END);
  Reply(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, push);
  EXPECT_FALSE(packages->activeOn);
  EXPECT_EQ(packages->activeExpiry, 0);
  EXPECT_EQ(packages->SecondsLeft(*packages->FindGiftBag(1)), 0);
}

TEST_F(PackageTest, AChapterPackageBuysInCurrencyOrThroughTheHubAndFailsWithItsText) {
  hub->Init(SDKType::None);
  chapters->InitializeData();
  l2c_chapter_package_init init;
  for (int id : {7, 8, 0}) {
    auto* info = init.add_infos();
    info->set_package_id(id);
    info->set_remain_time(100);
  }
  Reply(LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT, init);
  EXPECT_EQ(chapters->chapterPackages.size(), 2u);
  EXPECT_EQ(packages->giftBags.size(), 2u);

  int ok = 0, failed = 0;
  auto buy = [&](int id) { chapters->Buy(id, CallBack<>([&] { ++ok; }), CallBack<>([&] { ++failed; })); };
  buy(7);
  EXPECT_EQ(SentOf<c2l_value_package_buy>(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY).back().SerializeAsString(),
            std::string("\x08\x07\x10\x02", 4));
  Error(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(RewardPanels(), 0u);
  buy(7);
  l2c_value_package_buy bought;
  bought.set_result(true);
  Reply(LOGIC_MSG_L2C_VALUE_PACKAGE_BUY, bought);
  EXPECT_EQ(ok, 1);
  buy(8);
  EXPECT_EQ(SentOf<c2l_generate_recharge_order>(LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER).back().commodity_id(), 80);
  chapters->Expire(7);
  const size_t sent = net->sentPackets.size();
  buy(7);
  EXPECT_EQ(failed, 2) << "run out";
  EXPECT_EQ(net->sentPackets.size(), sent);
}

}  // namespace
}  // namespace varel::game
