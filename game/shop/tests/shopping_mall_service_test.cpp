// The mall's store state by group, its pushes, purchases and bought refreshes.
#include "game/shop/shopping_mall_service.h"

#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "frame/items/owned_items.h"
#include "game/gacha/gacha_service.h"
#include "game/recharge/qiafan_service.h"
#include "game/shop/shopping_mall_manager.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class MallTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    PopupMessageManager::needShows.clear();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 135}, {"Text", "short"}}, {{"Id", 2521}, {"Text", "no refresh"}},
                                      {{"Id", 2620}, {"Text", "closed"}}}}});
    StoreGroupDB::Create();
    StoreGroupDB::gi()->Init(json{{"StoreGroup",
                                   {{{"Id", 1}, {"StoreId", "10|11"}}, {{"Id", 3}, {"StoreId", "30"}},
                                    {{"Id", 6}, {"StoreId", "60"}}, {{"Id", 7}, {"StoreId", "70"}}}}});
    StoreDB::Create();
    StoreDB::gi()->Init(json{{"Store", {{{"Id", 10}, {"RefreshCost", "10|20|50"}}, {{"Id", 30}, {"RefreshType", 5}}}}});
    StoreGoodsDB::Create();
    StoreGoodsDB::gi()->Init(json{{"StoreGoods",
                                   {{{"Id", 101}, {"StoreId", 10}, {"GoodsType", 1}, {"GoodsId", 5}, {"GoodsNum", 2},
                                     {"CostType", 4}, {"CostNum", 30}, {"UnlockCondition", "1_1001&23_2001&4_10"}},
                                    {{"Id", 701}, {"StoreId", 70}, {"UnlockCondition", "1_7"}}}}});
    StorePackageDB::Create();
    StorePackageDB::gi()->Init(json{{"StorePackage",
                                     {{{"Id", 301}, {"StoreId", 30}, {"PurchaseType", 2}},
                                      {{"Id", 302}, {"StoreId", 30}, {"PurchaseType", 1}, {"RechargeId", 90}}}}});
    OwnedItems::Get().diamond = [this] { return diamonds; };
    ShoppingMallManager::Create(true);
    mall = ShoppingMallManager::gi();
    ShoppingMallService::Create();
    service = ShoppingMallService::gi();
    GachaService::Create();
  }
  void TearDown() override {
    OwnedItems::Get().diamond = nullptr;
    PopupMessageManager::needShows.clear();
    NetTest::TearDown();
  }
  void Reply(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  std::vector<std::string> Infos() const {
    std::vector<std::string> out;
    for (const auto& r : PopupMessageManager::needShows)
      if (r->type == PanelType::INFO) out.push_back(r->Text(0));
    return out;
  }
  size_t Panels() const {
    size_t n = 0;
    for (const auto& r : PopupMessageManager::needShows) n += r->type == PanelType::RewardPanel;
    return n;
  }
  static void Trigger(google::protobuf::RepeatedPtrField<TriggerInfo>* list, int type, int param) {
    auto* t = list->Add();
    t->set_trigger_type(type);
    t->add_trigger_param(param);
  }
  static l2c_store_upd Store(int id) {
    l2c_store_upd s;
    s.set_store_id(id);
    s.set_remaintimes(100);
    return s;
  }
  void LoadStores() {
    service->InitializeData();
    l2c_store_init init;
    auto supply = Store(10);
    auto* goods = supply.add_goods();
    goods->set_good_id(101);
    goods->set_count(3);
    Trigger(goods->mutable_limit_triggers(), 1, 1001);
    Trigger(goods->mutable_limit_triggers(), 1, 1001);  // the same condition twice marks it once
    Trigger(goods->mutable_limit_triggers(), 23, 9999);  // names no condition
    Trigger(goods->mutable_limit_triggers(), 4, 10);     // a type the store does not match
    supply.add_goods()->set_good_id(999);                 // no goods row
    supply.set_refresh_cnts(0);
    *init.add_infos() = supply;
    auto bags = Store(30);
    auto* bag = bags.add_packages();
    bag->set_package_id(301);
    bag->set_remain_cnts(2);
    bag->set_remain_end_secs(40);
    bags.add_packages()->set_package_id(999);
    *init.add_infos() = bags;
    auto exchange = Store(60);
    exchange.add_gachas()->set_good_id(601);
    *init.add_infos() = exchange;
    auto tower = Store(70);
    tower.add_goods()->set_good_id(701);
    *init.add_infos() = tower;
    auto doll = Store(2);
    *init.add_infos() = doll;
    *init.add_infos() = Store(88);
    Reply(LOGIC_MSG_L2C_STORE_INIT, init);
  }

  int diamonds = 100;
  engine::Ref<ShoppingMallManager> mall;
  std::shared_ptr<ShoppingMallService> service;
};

TEST_F(MallTest, StoresGoToTheHolderOfTheirGroupAndUnknownIdsAreSkipped) {
  LoadStores();
  c2l_store_init asked;
  asked.ParseFromString(net->sentPackets.at(0).bytes);
  EXPECT_EQ(std::vector<int>(asked.store_ids().begin(), asked.store_ids().end()), std::vector<int>{30});
  EXPECT_EQ(net->sentPackets.at(1).proto, LOGIC_MSG_C2L_FOUNDATION_INIT);

  ASSERT_EQ(mall->storeRecords.size(), 1u);
  const auto& supply = mall->storeRecords.at(10);
  ASSERT_EQ(supply.goods.size(), 1u) << "goods without a row are skipped";
  EXPECT_EQ(supply.goods.Find(101)->serverLocked, (std::vector<std::pair<int, int>>{{1, 1001}}));
  EXPECT_EQ(mall->giftBags.size(), 1u);
  EXPECT_EQ(mall->towerStores.count(70), 1u);
  EXPECT_TRUE(mall->hasDollStore);
  ASSERT_NE(GachaService::gi()->FindExchangeStore(60), nullptr);
  EXPECT_EQ(mall->reputationStores.size(), 0u);

  // Pushes: a held entry changes, an unknown one and a gacha record outside the gacha group do not.
  l2c_store_goods_upd goods;
  goods.set_store_id(10);
  goods.mutable_goods()->set_good_id(101);
  goods.mutable_goods()->set_count(0);
  Reply(LOGIC_MSG_L2C_STORE_GOODS_UPD, goods);
  EXPECT_EQ(mall->storeRecords.at(10).goods.Find(101)->count, 0);
  goods.mutable_goods()->set_good_id(555);
  Reply(LOGIC_MSG_L2C_STORE_GOODS_UPD, goods);
  EXPECT_EQ(mall->storeRecords.at(10).goods.size(), 1u);
  l2c_store_goods_upd gachaOnly;
  gachaOnly.set_store_id(10);
  gachaOnly.mutable_gachas()->set_good_id(101);
  gachaOnly.mutable_gachas()->set_count(9);
  Reply(LOGIC_MSG_L2C_STORE_GOODS_UPD, gachaOnly);
  EXPECT_EQ(mall->storeRecords.at(10).goods.Find(101)->count, 0);

  // A gift bag: the package push takes its counts, a later store state only its opening countdown.
  l2c_store_package_upd bag;
  bag.mutable_package()->set_package_id(301);
  bag.mutable_package()->set_remain_cnts(0);
  Reply(LOGIC_MSG_L2C_STORE_PACKAGE_UPD, bag);
  EXPECT_EQ(mall->giftBags.at(301).remainCnts, 0);
  auto again = Store(30);
  auto* p = again.add_packages();
  p->set_package_id(301);
  p->set_remain_cnts(5);
  p->set_remain_start_secs(30);
  Reply(LOGIC_MSG_L2C_STORE_UPD, again);
  EXPECT_EQ(mall->giftBags.at(301).remainCnts, 0);
  EXPECT_GT(mall->giftBags.at(301).startEnd, mall->giftBags.at(301).refreshEnd);
}

TEST_F(MallTest, TheRefreshPriceIsTheCostAtTheRefreshCountWhenTheCountIsInRange) {
  LoadStores();
  struct Case {
    int cnts;
    std::optional<int> price;
  };
  for (const Case& c : {Case{0, 10}, Case{2, 50}, Case{3, std::nullopt}, Case{-1, std::nullopt}}) {
    mall->storeRecords.at(10).refreshCnts = c.cnts;
    EXPECT_EQ(service->RefreshPrice(10), c.price) << c.cnts;
  }
  const size_t sent = net->sentPackets.size();
  service->RefreshStore(10);
  EXPECT_EQ(Infos(), std::vector<std::string>{"no refresh"});
  EXPECT_EQ(net->sentPackets.size(), sent);
  mall->storeRecords.at(10).refreshCnts = 2;
  diamonds = 40;
  service->RefreshStore(10);
  EXPECT_EQ(Infos().back(), "short");
  EXPECT_EQ(net->sentPackets.size(), sent);
  diamonds = 50;
  int refreshed = 0;
  service->RefreshStore(10, CallBack<>([&] { ++refreshed; }));
  EXPECT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_STORE_REFRESH);
  net->ReceiveError(LOGIC_MSG_C2L_STORE_REFRESH);
  driver.Step();
  EXPECT_EQ(refreshed, 0) << "an error is no result";
  service->RefreshStore(10, CallBack<>([&] { ++refreshed; }));
  l2c_store_refresh done;
  done.set_result(true);
  Reply(LOGIC_MSG_L2C_STORE_REFRESH, done);
  EXPECT_EQ(refreshed, 1);
}

TEST_F(MallTest, APurchaseShowsWhatTheTableGivesOnlyAfterASuccessfulReply) {
  LoadStores();
  int bought = 0;
  auto buy = [&] { mall->BuyOneSupplyItem(101, 3, CallBack<>([&] { ++bought; })); };
  diamonds = 80;
  const size_t before = net->sentPackets.size();
  buy();
  EXPECT_EQ(Infos(), std::vector<std::string>{"short"}) << "3 x 30 diamonds asked";
  EXPECT_EQ(net->sentPackets.size(), before);
  diamonds = 100;
  buy();
  c2l_store_buy request;
  request.ParseFromString(net->sentPackets.back().bytes);
  EXPECT_EQ(request.store_id(), 10);
  EXPECT_EQ(request.num(), 3);
  net->ReceiveError(LOGIC_MSG_C2L_STORE_BUY);  // its id would read as `result` true
  driver.Step();
  buy();
  Reply(LOGIC_MSG_L2C_STORE_BUY, l2c_store_buy());
  EXPECT_EQ(bought, 0);
  EXPECT_EQ(Panels(), 0u);
  buy();
  l2c_store_buy ok;
  ok.set_result(true);
  Reply(LOGIC_MSG_L2C_STORE_BUY, ok);
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(Panels(), 1u) << "the table's goods, without rewards in the reply";
}

TEST_F(MallTest, GiftBagsPaidInMoneyGoThroughTheHubAndAClosedWindowStoreRefuses) {
  LoadStores();
  QiafanService::Create();
  QiafanService::gi()->Init(SDKType::None);
  service->C2S_BuyOneGiftBag(302);
  c2l_generate_recharge_order order;
  order.ParseFromString(net->sentPackets.back().bytes);
  EXPECT_EQ(order.commodity_id(), 90);
  service->C2S_BuyOneGiftBag(301);
  c2l_store_buy request;
  request.ParseFromString(net->sentPackets.back().bytes);
  EXPECT_EQ(request.SerializeAsString(), std::string("\x08\x1e\x10\xad\x02\x18\x01", 7));
  mall->giftBagStoreEnds[30] = 0;
  const size_t sent = net->sentPackets.size();
  service->C2S_BuyOneGiftBag(301);
  EXPECT_EQ(Infos(), std::vector<std::string>{"closed"});
  EXPECT_EQ(net->sentPackets.size(), sent);
}

TEST_F(MallTest, AFundStateErrorLeavesTheRedDot) {
  service->InitializeData();
  mall->haveFundRedDot = true;
  net->ReceiveError(LOGIC_MSG_C2L_FOUNDATION_INIT);  // its id would read as `buy` true
  driver.Step();
  EXPECT_TRUE(mall->haveFundRedDot);
}

}  // namespace
}  // namespace varel::game
