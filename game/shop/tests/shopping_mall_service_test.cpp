// The mall's store state by group, its pushes, purchases and bought refreshes.
#include "game/shop/shopping_mall_service.h"

#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/item_db.h"
#include "config/tables/recharge_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/platform/prefs.h"
#include "frame/frame_joins.h"
#include "frame/view/view.h"
#include "game/activities/public_opinion_manager.h"
#include "game/characters/character_service.h"
#include "game/gacha/gacha_service.h"
#include "game/minigames/jia_wawa_service.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/versions_control.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shop_joins.h"
#include "net/auth_processor.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds a goods row that by default sells 2 of item 5 for 30 diamonds. Keys in extra replace the
// defaults or are added, so a table entry below spells out just what differs. CostType 4 is paid
// in diamonds, 3 in gold and 1 in the item named by CostId.
json Goods(int id, int store, json extra = json::object()) {
  json row{{"Id", id}, {"StoreId", store}, {"GoodsType", 1}, {"GoodsId", 5}, {"GoodsNum", 2}, {"CostType", 4}, {"CostNum", 30}};
  row.update(extra);
  return row;
}

// Runs the real manager and service against small hand-written tables and a fake network. The
// balances are plain fields that the replaced joins read, server states are built with Store,
// AddGoods and AddBag, and answers go in through Reply.
class MallTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // Date texts are formatted in local time. Fixing the zone, with tzset making the C library
    // read it again, keeps the expected unlock date the same on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    // The popup queue is static and would otherwise carry popups of an earlier test into this
    // one's counts.
    PopupMessageManager::needShows.clear();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 135}, {"Text", "short"}}, {{"Id", 2521}, {"Text", "no refresh"}},
                              {{"Id", 2620}, {"Text", "closed"}}, {{"Id", 2251}, {"Text", "money failed"}},
                              {{"Id", 2250}, {"Text", "折"}}, {{"Id", 2523}, {"Text", "每日限购"}},
                              {{"Id", 2742}, {"Text", "解锁"}}, {{"Id", 2743}, {"Text", "可购"}},
                              {{"Id", 2748}, {"Text", "等级"}}, {{"Id", 2242}, {"Text", "年"}},
                              {{"Id", 2243}, {"Text", "月"}}, {{"Id", 2244}, {"Text", "日"}}}}});
    StoreGroupDB::Create();
    // "11|12" comes before store 1's row: store 1 is still a supply store.
    StoreGroupDB::gi()->Init(json{{"StoreGroup",
                                   {{{"Id", 5}, {"StoreId", "11|12;13|15"}}, {{"Id", 1}, {"StoreId", "1|10|"}},
                                    {{"Id", 3}, {"StoreId", "30|31"}}, {{"Id", 4}, {"StoreId", "40"}},
                                    {{"Id", 6}, {"StoreId", "60"}}, {{"Id", 7}, {"StoreId", "70"}},
                                    {{"Id", 8}, {"StoreId", "2"}}}}});
    StoreDB::Create();
    // Store 1 has a price for three refreshes and store 10 a second price that is no number.
    // Stores 11 and 12 share ActivityGroup 7 but end at different times, which the activity shop
    // list depends on.
    StoreDB::gi()->Init(json{{"Store",
                              {{{"Id", 1}, {"RefreshType", 1}, {"RefreshCost", "10|20|50"}, {"ManualRefresh", 1}},
                               {{"Id", 10}, {"RefreshCost", "10|x"}},
                               {{"Id", 30}},
                               {{"Id", 31}, {"RefreshType", 5}},
                               {{"Id", 11}, {"ActivityGroup", 7}, {"EndTime", 200}},
                               {{"Id", 12}, {"ActivityGroup", 7}, {"EndTime", 100}},
                               {{"Id", 13}},
                               {{"Id", 15}}}}});
    StoreGoodsDB::Create();
    // Grid differs from id order on purpose, so sorting shows. Three of 104 cost 6,000,000,000,
    // more than 32 bits hold.
    StoreGoodsDB::gi()->Init(json{
        {"StoreGoods",
         {Goods(101, 1, {{"Grid", 2}, {"UnlockCondition", "1_1001&23_2001&4_10"}}),
          Goods(102, 1, {{"Grid", 1}, {"CostType", 3}, {"CostNum", 40}}),
          Goods(103, 1, {{"Grid", 3}, {"CostType", 1}, {"CostId", 77}, {"CostNum", 2}}),
          Goods(104, 1, {{"Grid", 4}, {"CostType", 7}, {"CostNum", 2000000000}}),
          Goods(105, 10),  // listed by store 1 below, but its row names store 10
          Goods(111, 11, {{"CostType", 1}, {"CostId", 3}}), Goods(112, 11, {{"CostType", 1}, {"CostId", 1}}),
          Goods(113, 11, {{"CostType", 1}, {"CostId", 2}, {"UnlockCondition", "4_50"}}),
          Goods(114, 11, {{"CostType", 1}, {"CostId", 0}}), Goods(701, 70), Goods(401, 40, {{"CostId", 9}, {"CostNum", 3}})}}});
    StorePackageDB::Create();
    // Cost reads as kind, item id and amount: "4_0_60" is 60 diamonds, "3_0_500" is 500 gold and
    // "1_77_3" is 3 of item 77. PurchaseType 1 is paid with real money through RechargeId. The ids
    // 12 and 112 overlap as text, which exposes any matching by substring.
    StorePackageDB::gi()->Init(json{{"StorePackage",
                                     {{{"Id", 301}, {"StoreId", 30}, {"Grid", 3}, {"PurchaseType", 2}, {"Cost", "4_0_60"},
                                       {"Reward", 1}, {"LimitType", 2}, {"LimitTimes", 5}},
                                      {{"Id", 31}, {"StoreId", 30}, {"Grid", 2}, {"PurchaseType", 2}, {"Cost", "3_0_500"}},
                                      {{"Id", 12}, {"StoreId", 30}, {"Grid", 2}, {"PurchaseType", 1}, {"RechargeId", 90},
                                       {"DisplayPrice", 10}, {"DisplayPriceHKD", 12}},
                                      {{"Id", 112}, {"StoreId", 30}, {"Grid", 9}, {"PurchaseType", 2}, {"Cost", "4_0_0"},
                                       {"LimitType", 1}},
                                      {{"Id", 311}, {"StoreId", 31}, {"PurchaseType", 2}, {"Cost", "1_77_3"}}}}});
    RechargeDB::Create();
    RechargeDB::gi()->Init(json{{"Recharge", {{{"Id", 90}, {"Price", 6}, {"TWD", 30}, {"PriceHKD", 6.5}, {"PriceMOP", 7}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(json{{"Reward", {{{"Id", 1}, {"Type", 3}, {"ItemId", 0}, {"Num", 100}}}}});
    RewardGroupDB::Create();
    // The group names reward 9, which has no row, to check that such an entry is left out of a
    // bag's resources.
    RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 1}, {"RewardId", "1|9"}}}}});
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "StorePackageRedPointId"}, {"ValueStr", "112|301"}}}}});
    // The lambdas read the fixture's fields when they are called, so a test changes what the
    // player owns by plain assignment, even between two purchases.
    joins.Replace(FrameJoins::Get().diamond, [this] { return diamonds; });
    joins.Replace(FrameJoins::Get().gold, [this] { return gold; });
    joins.Replace(FrameJoins::Get().itemNum, [this](int id) -> int64_t { return id == 77 ? items : 0; });
    // The player id is part of the key under which tapped gift bags are kept. Stored prefs can
    // outlive a test, so that key is deleted both here and in TearDown.
    AuthProcessor::ID = 4242;
    engine::Prefs::DeleteKey("4242_LiBaoTip");
    ShoppingMallManager::Create(true);
    mall = ShoppingMallManager::gi();
    ShoppingMallService::Create();
    service = ShoppingMallService::gi();
    // The country code is static and one test switches it to another region, so it is set again
    // for each test.
    VersionsControl::countryCode = "CN";
  }
  void TearDown() override {
    engine::Prefs::DeleteKey("4242_LiBaoTip");
    PopupMessageManager::needShows.clear();
    // Listeners added by the tests capture locals by reference, and those locals are gone by now.
    // Dropping the listeners keeps a later event from calling into them.
    Messenger::Cleanup();
    NetTest::TearDown();
  }
  // Hands the serialised message to the fake network and runs one frame, so that its handler has
  // finished when this returns.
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
  // Collects the queued reward panels, the visible sign of a completed purchase. Like Infos, it
  // leaves the queue as it is.
  std::vector<PanelTipInfoPtr> Panels() const {
    std::vector<PanelTipInfoPtr> out;
    for (const auto& r : PopupMessageManager::needShows)
      if (r->type == PanelType::RewardPanel) out.push_back(r);
    return out;
  }
  template <class M>
  M Sent(size_t fromEnd = 0) const {
    M m;
    m.ParseFromString(net->sentPackets.at(net->sentPackets.size() - 1 - fromEnd).bytes);
    return m;
  }
  // remain is the store's countdown in seconds. Tests of an expiring store pass 60 and then let 61
  // seconds go by.
  static l2c_store_upd Store(int id, int remain = 100) {
    l2c_store_upd s;
    s.set_store_id(id);
    s.set_remaintimes(remain);
    return s;
  }
  static void AddGoods(l2c_store_upd& s, int id, int count) {
    auto* g = s.add_goods();
    g->set_good_id(id);
    g->set_count(count);
  }
  // The bag itself ends after 1000 seconds, well beyond the time the tests let pass, so what runs
  // out in them is the store's countdown. The returned pointer belongs to s and is valid only as
  // long as s is.
  static StorePackages* AddBag(l2c_store_upd& s, int id, int count = 1) {
    auto* p = s.add_packages();
    p->set_package_id(id);
    p->set_remain_cnts(count);
    p->set_remain_end_secs(1000);
    return p;
  }
  // Returns an index into counters, not a count. Each counter is allocated on its own, so the
  // address the listener holds stays valid while the vector grows.
  int Count(const std::string& event) {
    counters.emplace_back(std::make_unique<int>(0));
    int* n = counters.back().get();
    Messenger::AddEventListener(event, CallBack<>([n] { ++*n; }));
    return static_cast<int>(counters.size() - 1);
  }
  // Loads store 1 with 5 left of each goods. Tests address the held list by position, with 0 to 3
  // being goods 101 to 104. Goods 105 belong to another store and 999 to none, for the filtering
  // checks.
  void LoadSupply() {
    auto supply = Store(1);
    for (int id : {101, 102, 103, 104, 105}) AddGoods(supply, id, 5);
    AddGoods(supply, 999, 1);  // no goods row
    service->SetShopServerData(supply);
  }

  int diamonds = 100;
  int64_t gold = 0, items = 0;
  std::vector<std::unique_ptr<int>> counters;
  engine::Ref<ShoppingMallManager> mall;
  std::shared_ptr<ShoppingMallService> service;
};

TEST_F(MallTest, StoresAreFoundByWholeIdsOfTheirGroupRow) {
  struct Case {
    int store, group;
  };
  // Store 3 is the case for whole ids: the digit occurs in 13, 30 and 31, yet no row lists it, so
  // its group is 0, as it is for any id that is not listed.
  for (const Case& c : {Case{1, 1}, Case{11, 5}, Case{13, 5}, Case{15, 5}, Case{2, 8}, Case{0, 0}, Case{3, 0}, Case{103, 0}})
    EXPECT_EQ(ShoppingMallManager::GetShopGroup(c.store), c.group) << c.store;
  EXPECT_EQ(mall->ShopIDs(1), (std::vector<int>{1, 10})) << "the trailing \"|\" gives no entry";
  const auto& again = mall->ShopIDs(3);
  // ShopIDs returns a reference to one shared list that each call fills again. Asking for the
  // unknown group 9 therefore also empties the result held for group 3, and a caller that needs
  // two lists has to copy the first.
  EXPECT_EQ(&again, &mall->ShopIDs(9)) << "one list, reused";
  EXPECT_TRUE(again.empty());
  // The row "11|12;13|15" splits at "|" into the shop types 11, 12;13 and 15, and a type splits at
  // ";" into its stores. Store 13 is thus in the type at index 1, together with 12.
  EXPECT_EQ(mall->ShopIDsInOneBigShopType(13, 5), (std::vector<int>{12, 13}));
  EXPECT_EQ(mall->ShopIDsInOneBigShopTypeIndex(13, 5), 1);
  // Group 1 has two stores, at index 0 and 1, so index 2 gives -1. The reverse lookup on the next
  // line finds store 10 at index 1.
  EXPECT_EQ(mall->GetSupplyShopIDWithIndex(1, 2), -1);
  EXPECT_EQ(mall->GetSupplyIndexWithShopID(1, 10), 1);
}

TEST_F(MallTest, AStoreInitReplyRoutesEachStoreByGroupAndRunsTheCallbackLast) {
  std::vector<std::string> order;
  for (const char* e : {"SHOPPINGMALL_REQUESTSHOPPINGSUPPLYITEMS", "SHOPPINGMALL_GIFTBAG_INIT",
                        "SHOPPINGMALL_REQUESTSHOPPINGACTIVITYITEMS", "SHOPPINGMALL_GACHAUPDATE"})
    Messenger::AddEventListener(e, CallBack<>([&order, e] { order.push_back(e); }));
  using Towers = std::map<int, std::shared_ptr<l2c_store_upd>>;
  // The tower event passes the whole map of held tower stores as a pointer. Its size is checked
  // inside the listener, because the record has to be in place before the event goes out.
  Messenger::AddEventListener("SHOPPINGMALL_MULTITOWER_UPDATE", CallBack<Towers*>([&order](Towers* held) {
                                order.push_back("SHOPPINGMALL_MULTITOWER_UPDATE");
                                EXPECT_EQ(held->size(), 1u);
                              }));
  std::vector<int> reputation, gacha;
  varel::testing::JoinReplacements replaced;
  replaced.Replace(ShopJoins::Get().reputationStore, [&](const l2c_store_upd& m) { reputation.push_back(m.store_id()); });
  replaced.Replace(ShopJoins::Get().gachaStore, [&](const l2c_store_upd& m) { gacha.push_back(m.store_id()); });
  bool called = false;
  service->RequestStores({1, 30, 31}, CallBack<>([&] {
                           called = true;
                           order.push_back("callback");
                         }));
  auto asked = Sent<c2l_store_init>();
  EXPECT_EQ(std::vector<int>(asked.store_ids().begin(), asked.store_ids().end()), (std::vector<int>{1, 30, 31}));
  l2c_store_init init;
  *init.add_infos() = Store(1);
  auto bags = Store(30);
  AddBag(bags, 301);
  *init.add_infos() = bags;
  *init.add_infos() = Store(31);
  *init.add_infos() = Store(2);   // the doll store: its own request
  *init.add_infos() = Store(40);  // reputation
  *init.add_infos() = Store(11);
  *init.add_infos() = Store(60);
  *init.add_infos() = Store(70);
  *init.add_infos() = Store(88);  // no group
  Reply(LOGIC_MSG_L2C_STORE_INIT, init);
  // The events come in the order of the stores in the reply: 1 is supply, 30 and 31 are gift bags,
  // 11 is activity, 60 gacha and 70 tower. Stores 2, 40 and 88 add no event to this list. One more
  // gift bag event follows after the stores, and the callback ends it.
  EXPECT_EQ(order, (std::vector<std::string>{"SHOPPINGMALL_REQUESTSHOPPINGSUPPLYITEMS", "SHOPPINGMALL_GIFTBAG_INIT",
                                             "SHOPPINGMALL_GIFTBAG_INIT", "SHOPPINGMALL_REQUESTSHOPPINGACTIVITYITEMS",
                                             "SHOPPINGMALL_GACHAUPDATE", "SHOPPINGMALL_MULTITOWER_UPDATE",
                                             "SHOPPINGMALL_GIFTBAG_INIT", "callback"}));
  EXPECT_TRUE(called);
  EXPECT_EQ(reputation, std::vector<int>{40});
  EXPECT_EQ(gacha, std::vector<int>{60});
  EXPECT_TRUE(mall->HasServerRecord(1));
  EXPECT_TRUE(mall->HasServerRecord(11));
  EXPECT_TRUE(mall->HasServerRecord(70));
  EXPECT_FALSE(mall->HasServerRecord(2));
  EXPECT_EQ(service->MultiTowerStores.count(70), 1u);
  EXPECT_EQ(mall->giftBagDic.size(), 1u);

  // An error answer changes nothing and still runs the callback.
  called = false;
  service->RequestStores({1}, CallBack<>([&] { called = true; }));
  // An error is reported under the id of the request, not under that of the reply.
  net->ReceiveError(LOGIC_MSG_C2L_STORE_INIT);
  driver.Step();
  EXPECT_TRUE(called);
}

TEST_F(MallTest, GoodsPushesUpdateTheHeldEntryAndAlwaysEndInTheStoreGoodsEvent) {
  LoadSupply();
  auto tower = Store(70);
  AddGoods(tower, 701, 4);
  service->SetShopServerData(tower);
  const int supplyGoods = Count("SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS");
  int all = 0, towerGoods = 0;
  using Push = const l2c_store_goods_upd*;
  Messenger::AddEventListener("SHOPPINGMALL_STOREGOODS_UPDATE", CallBack<Push>([&](Push) { ++all; }));
  Messenger::AddEventListener("SHOPPINGMALL_MULTITOWER_GOODS_UPDATE", CallBack<Push>([&](Push) { ++towerGoods; }));
  int dolls = 0;
  varel::testing::ReplaceJoin dollsReplaced(ShopJoins::Get().dollGoods, [&](const l2c_store_goods_upd&) { ++dolls; });
  // This is the login step and has to come before the pushes. It drops the supply records, hence
  // the second load below, while the tower store is not loaded again and still takes its push.
  service->InitializeData();
  auto push = [&](int store, int goods, int count) {
    l2c_store_goods_upd g;
    g.set_store_id(store);
    g.mutable_goods()->set_good_id(goods);
    g.mutable_goods()->set_count(count);
    Reply(LOGIC_MSG_L2C_STORE_GOODS_UPD, g);
  };
  LoadSupply();  // the login cleared the records
  push(1, 101, 0);
  push(11, 555, 0);  // an activity entry not held
  push(40, 401, 1);  // reputation: the last event only
  push(2, 9, 1);
  push(70, 701, 1);
  // supplyGoods is the index that Count returned. Goods 101 and the activity goods 555 raise this
  // event; the reputation, doll and tower pushes do not.
  EXPECT_EQ(*counters[supplyGoods], 2) << "the held entry's and the missing one's";
  EXPECT_EQ(mall->SpplyServerItems(1)->goodslist.at(0)->restcount, 0);
  EXPECT_EQ(all, 5);
  EXPECT_EQ(towerGoods, 1);
  EXPECT_EQ(dolls, 1);
  EXPECT_EQ(service->MultiTowerStores.at(70)->goods(0).count(), 1);
}

TEST_F(MallTest, EachCostKindIsCheckedAgainstWhatThePlayerOwnsBeforeSending) {
  LoadSupply();
  // Looks an entry up by goods id and gives null when the store does not hold it; the cases below
  // use held goods only.
  auto entry = [&](int id) {
    for (auto& g : mall->SpplyServerItems(1)->goodslist)
      if (g->id == id) return g;
    return std::shared_ptr<SupplyItemInfo>();
  };
  struct Case {
    int goods, num;
    int diamonds;
    int64_t gold, items;
    bool sent;
  };
  // Each kind is tried one short of the price and then at the price: 3 x 30 is 90 diamonds, 3 x 40
  // is 120 gold and 2 x 2 is 4 items. Each goods id is sent only once here, since no reply arrives
  // and a second purchase would be held back as still awaited.
  for (const Case& c : {Case{101, 3, 89, 0, 0, false}, Case{101, 3, 90, 0, 0, true}, Case{102, 3, 0, 119, 0, false},
                        Case{102, 3, 0, 120, 0, true}, Case{103, 2, 0, 0, 3, false}, Case{103, 2, 0, 0, 4, true},
                        Case{104, 3, 0, 0, 0, true}}) {  // vitality: not checked here, and 3 × 2e9 does not wrap
    diamonds = c.diamonds;
    gold = c.gold;
    items = c.items;
    PopupMessageManager::needShows.clear();
    const size_t before = net->sentPackets.size();
    service->BuyOneSupplyItem(entry(c.goods), {}, c.num);
    EXPECT_EQ(net->sentPackets.size() > before, c.sent) << c.goods << " x" << c.num;
    EXPECT_EQ(Infos().empty(), c.sent) << c.goods;
    if (c.sent) {
      auto request = Sent<c2l_store_buy>();
      EXPECT_EQ(request.store_id(), 1);
      EXPECT_EQ(request.content_id(), c.goods);
      EXPECT_EQ(request.num(), c.num);
    }
  }
}

TEST_F(MallTest, EachPurchaseShowsItsOwnGoodsAfterASuccessfulReply) {
  LoadSupply();
  auto list = mall->SpplyServerItems(1)->goodslist;
  int done = 0;
  gold = 1000;
  service->BuyOneSupplyItem(list[0], CallBack<>([&] { ++done; }), 3);  // 101: 2 of item 5 each
  service->BuyOneSupplyItem(list[1], CallBack<>([&] { ++done; }), 1);  // other goods, meanwhile
  l2c_store_buy ok;
  ok.set_result(true);
  // The reply names no goods, so replies are matched to purchases in the order they were sent: the
  // first belongs to 101 and the second to 102.
  Reply(LOGIC_MSG_L2C_STORE_BUY, ok);
  Reply(LOGIC_MSG_L2C_STORE_BUY, ok);
  ASSERT_EQ(Panels().size(), 2u);
  auto amountOf = [](const auto& panel) {
    auto list = std::get<std::vector<std::shared_ptr<Resource>>>(panel->param.at(0));
    return list.at(0)->Amount;
  };
  // Goods 101 give 2 of item 5 per purchase, so 3 purchases show 6. Had the second request
  // overwritten the first one's goods, this panel would show the wrong amount.
  EXPECT_EQ(amountOf(Panels()[0]), 6);
  EXPECT_EQ(amountOf(Panels()[1]), list[1]->GetCurBuyGood(1)->Amount);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(service->buyResources.at(0)->Amount, list[1]->GetCurBuyGood(1)->Amount);

  service->BuyOneSupplyItem(list[0], CallBack<>([&] { ++done; }), 1);
  // A default reply has result false. Neither it nor the error below runs the callback or queues a
  // panel, and both leave the goods free to be bought again.
  Reply(LOGIC_MSG_L2C_STORE_BUY, l2c_store_buy());
  service->BuyOneSupplyItem(list[0], CallBack<>([&] { ++done; }), 1);
  net->ReceiveError(LOGIC_MSG_C2L_STORE_BUY);
  driver.Step();
  EXPECT_EQ(done, 2) << "result false and an error are no purchase";
  EXPECT_EQ(Panels().size(), 2u);
}

// A piece of clothing bought comes on its card only while the screen it was bought from is shown; answered once
// that screen was left, no card opens over wherever the player went: the piece is told by the reward tip.
TEST_F(MallTest, AClothingPieceBoughtIsToldByTheTipOnceItsScreenWasLeft) {
  // Only this test gives item 5 a row, and its Type 1 makes it the clothing piece; elsewhere the
  // same goods are told by the reward panel.
  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{{"Id", 5}, {"Type", 1}}}}});
  LoadSupply();
  gold = 1000;
  auto goods = mall->SpplyServerItems(1)->goodslist[0];  // 101: item 5
  auto* screen = engine::GameObject::Create("Mall", true)->AddComponent<View>();
  l2c_store_buy ok;
  ok.set_result(true);
  for (const bool left : {false, true}) {
    SCOPED_TRACE(left ? "left" : "shown");
    // The capture is made anew in each pass, so that a log line of one pass cannot satisfy the
    // check of the other.
    engine::LogCapture log;
    screen->gameObject()->SetActive(true);
    const size_t told = Panels().size();
    service->BuyOneSupplyItem(goods, {}, 1, screen);
    // The screen is hidden between the request and its reply, since what counts is whether it is
    // shown when the answer arrives.
    if (left) screen->gameObject()->SetActive(false);
    Reply(LOGIC_MSG_L2C_STORE_BUY, ok);
    EXPECT_EQ(Panels().size(), told + (left ? 1 : 0)) << "the card shows it, else the tip";
    EXPECT_EQ(log.Contains("SpecialItemPopUpView not opened"), left);
  }
}

TEST_F(MallTest, APurchaseIsAwaitedOnceAndNeverAsksForMoreThanAreLeft) {
  LoadSupply();
  // All balances are far above the prices, so a purchase that is not sent was stopped by the stock
  // or by the wait for a reply.
  diamonds = 1000;
  gold = 1000;
  items = 1000;
  auto last = mall->SpplyServerItems(1)->goodslist[1];
  last->restcount = 1;
  const size_t before = net->sentPackets.size();
  service->BuyOneSupplyItem(last, {}, 1);
  service->BuyOneSupplyItem(last, {}, 1);  // a double tap on the last one's confirm
  EXPECT_EQ(net->sentPackets.size(), before + 1) << "the second could only be refused";
  Reply(LOGIC_MSG_L2C_STORE_BUY, l2c_store_buy());
  service->BuyOneSupplyItem(last, {}, 1);
  EXPECT_EQ(net->sentPackets.size(), before + 2) << "a refusal leaves the goods to buy again";
  service->BuyOneSupplyItem(mall->SpplyServerItems(1)->goodslist[2], {}, 1);
  EXPECT_EQ(net->sentPackets.size(), before + 3) << "other goods are bought meanwhile";
  // 6 are asked for and 5 are left, so nothing is sent. Goods 104 are not left waiting by this,
  // and the next purchase of them goes out.
  service->BuyOneSupplyItem(mall->SpplyServerItems(1)->goodslist[3], {}, 6);
  EXPECT_EQ(net->sentPackets.size(), before + 3) << "more than are left";
  auto plenty = mall->SpplyServerItems(1)->goodslist[3];
  plenty->restcount = 5;
  service->BuyOneSupplyItem(plenty, {}, 1);
  service->BuyOneSupplyItem(plenty, {}, 1);
  EXPECT_EQ(net->sentPackets.size(), before + 4) << "a double tap is one purchase, however many are left";
}

TEST_F(MallTest, RefreshesCostTheEntryAtTheRefreshCountAndNoneLeftIsRefused) {
  struct Case {
    int store, cnts, fee;
  };
  // The refresh count is the index into "10|20|50": 0 costs 10, 1 costs 20 and 2 costs 50. A count
  // of 3 or -1, the entry "x", a store without prices and an unknown store all give -1, which
  // stands for no refresh.
  for (const Case& c : {Case{1, 0, 10}, Case{1, 1, 20}, Case{1, 2, 50}, Case{1, 3, -1}, Case{1, -1, -1}, Case{10, 1, -1},
                        Case{30, 0, -1}, Case{99, 0, -1}}) {
    auto s = Store(c.store);
    s.set_refresh_cnts(c.cnts);
    EXPECT_EQ(ShoppingSupplyItemServerDataList(s).GetRefreshNeedFee(c.store), c.fee) << c.store << " at " << c.cnts;
  }
  auto s = Store(1);
  s.set_refresh_cnts(3);
  service->SetShopServerData(s);
  const size_t sent = net->sentPackets.size();
  service->RequestRefreshShopping(1);
  EXPECT_EQ(Infos(), std::vector<std::string>{"no refresh"});
  s.set_refresh_cnts(2);
  service->SetShopServerData(s);
  // At count 2 the fee is 50, so 49 diamonds are refused with a tip and 50 are enough. Up to this
  // point nothing may have been sent.
  diamonds = 49;
  service->RequestRefreshShopping(1);
  EXPECT_EQ(Infos().back(), "short");
  EXPECT_EQ(net->sentPackets.size(), sent);
  diamonds = 50;
  int refreshed = 0;
  service->RequestRefreshShopping(1, CallBack<>([&] { ++refreshed; }));
  EXPECT_EQ(Sent<c2l_store_refresh>().store_id(), 1);
  // An error does not run the callback but ends the wait, so the second request can succeed and
  // the count ends at 1.
  net->ReceiveError(LOGIC_MSG_C2L_STORE_REFRESH);
  driver.Step();
  service->RequestRefreshShopping(1, CallBack<>([&] { ++refreshed; }));
  l2c_store_refresh done;
  done.set_result(true);
  Reply(LOGIC_MSG_L2C_STORE_REFRESH, done);
  EXPECT_EQ(refreshed, 1);
}

TEST_F(MallTest, GiftBagsCheckTheirOwnCurrencyAndMoneyBagsGoThroughTheHub) {
  auto bags = Store(30);
  for (int id : {301, 31, 12}) AddBag(bags, id);
  service->SetShopServerData(bags);
  auto timed = Store(31, 60);
  AddBag(timed, 311);
  service->SetShopServerData(timed);
  auto bag = [&](int id) { return mall->GetGiftBagInfo(id); };

  // Bag 301 costs 60 diamonds, so 59 is one short. The gold bag below is tried the same way, with
  // 499 and then 500.
  diamonds = 59;
  service->C2S_BuyOneGiftBag(bag(301));
  EXPECT_EQ(Infos(), std::vector<std::string>{"short"});
  PopupMessageManager::needShows.clear();
  gold = 499;
  diamonds = 1000;  // the gold bag is not paid in diamonds
  service->C2S_BuyOneGiftBag(bag(31));
  EXPECT_EQ(Infos(), std::vector<std::string>{"short"});
  const size_t sent = net->sentPackets.size();
  gold = 500;
  int bought = 0;
  service->C2S_BuyOneGiftBag(bag(31), CallBack<>([&] { ++bought; }));
  EXPECT_EQ(net->sentPackets.size(), sent + 1);
  EXPECT_EQ(Sent<c2l_store_buy>().content_id(), 31);
  l2c_store_buy ok;
  ok.set_result(true);
  Reply(LOGIC_MSG_L2C_STORE_BUY, ok);
  EXPECT_EQ(bought, 1);
  ASSERT_EQ(Panels().size(), 1u);

  // A timed store whose countdown ended refuses before the currency is looked at.
  items = 3;
  service->C2S_BuyOneGiftBag(bag(311));
  EXPECT_EQ(Sent<c2l_store_buy>().content_id(), 311);
  // 61 seconds take store 31 past its countdown of 60. The balance still covers the 3 items, so
  // the tip has to be the one for a closed store.
  Seconds(61);
  PopupMessageManager::needShows.clear();
  service->C2S_BuyOneGiftBag(bag(311));
  EXPECT_EQ(Infos(), std::vector<std::string>{"closed"});

  QiafanService::Create();
  QiafanService::gi()->Init(SDKType::None);
  service->C2S_BuyOneGiftBag(bag(12));
  // A real-money bag sends no store purchase but a recharge order, whose commodity is the bag's
  // RechargeId 90 and not its own id 12.
  EXPECT_EQ(Sent<c2l_generate_recharge_order>().commodity_id(), 90);
}

TEST_F(MallTest, GiftBagTabsOrderAndCountdownsFollowTheUnscaledClock) {
  auto bags = Store(30);
  for (int id : {301, 31, 12}) AddBag(bags, id);
  AddBag(bags, 999);  // no package row
  service->SetShopServerData(bags);
  auto timed = Store(31, 60);
  AddBag(timed, 311);
  service->SetShopServerData(timed);
  // One tab for each gift bag store with bags, here 30 and 31; the bag without a package row opens
  // none.
  ASSERT_EQ(mall->giftPackageModels().size(), 2u);
  std::vector<int> ids;
  for (const auto& b : mall->GetGiftBags(0)) ids.push_back(b->id);
  // Bags 12 and 31 share Grid 2 and are ordered by id, while 301 has Grid 3 and comes last
  // although the server listed it first.
  EXPECT_EQ(ids, (std::vector<int>{12, 31, 301})) << "Grid, then id";
  EXPECT_TRUE(mall->GetGiftBags(5).empty());

  // A repeated state takes only the start countdown of a held bag.
  auto again = Store(30);
  AddBag(again, 301, 0);
  service->SetShopServerData(again);
  // The repeated state says 0 left, yet the held bag keeps 1. The remaining count changes through
  // the package push further down, or through a fresh load after login.
  EXPECT_EQ(mall->GetGiftBagInfo(301)->serverData.curBuyNum, 1);
  l2c_store_package_upd push;
  push.mutable_package()->set_package_id(301);
  push.mutable_package()->set_remain_cnts(0);
  int pushed = 0;
  Messenger::AddEventListener("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", CallBack<int>([&](int id) { pushed = id; }));
  // Login clears the held bags, so both states are loaded again before the push, which needs a
  // held bag 301 to update.
  service->InitializeData();
  service->SetShopServerData(bags);
  service->SetShopServerData(timed);
  Reply(LOGIC_MSG_L2C_STORE_PACKAGE_UPD, push);
  EXPECT_EQ(pushed, 301);
  EXPECT_TRUE(mall->GetGiftBagInfo(301)->isBuyFinish());

  // With game time stopped, the store's countdown must still run, since the sale ends in real
  // time. The scale is global and is put back to 1 right after.
  engine::Time::timeScale(0);
  Seconds(61);
  engine::Time::timeScale(1);
  EXPECT_EQ(mall->giftPackageModels().size(), 1u) << "the timed store's tab is gone";
  EXPECT_LE(mall->GetGiftBagsRefreshTimeWithStoreID(31), 0);
}

TEST_F(MallTest, RedDotsMatchWholeIdsOfTheConstantThenOfTheTappedList) {
  auto bags = Store(30);
  for (int id : {301, 31, 12, 112}) AddBag(bags, id);
  service->SetShopServerData(bags);
  auto dots = [&] {
    std::vector<int> out;
    for (int id : {301, 31, 12, 112})
      if (mall->LiBaoNeedTip(*mall->GetGiftBagInfo(id))) out.push_back(id);
    return out;
  };
  // As long as nothing was tapped, the dots come from the constant "112|301". Bag 12 must not get
  // one for being part of the text 112.
  EXPECT_EQ(dots(), (std::vector<int>{301, 112})) << "the constant's list, 12 not taken for 112";
  ShoppingMallManager::SaveLocalLiBaoTip(112);
  ShoppingMallManager::SaveLocalLiBaoTip(112);
  EXPECT_EQ(ShoppingMallManager::GetLocalLiBaoTipCache(), "112|") << "an id appended once";
  // Once a tap is saved, the rule turns round: each bag that is not in the tapped list has a dot,
  // so 31 and 12 gain one and 112 loses its own.
  EXPECT_EQ(dots(), (std::vector<int>{301, 31, 12}));
  EXPECT_FALSE(ShoppingMallManager::GetLocalLiBaoTipIsShow(12));
  EXPECT_TRUE(mall->HaveLibaoNeedTip());

  // A windowed bag before its start has none.
  auto windowed = Store(30);
  auto* late = AddBag(windowed, 31);
  late->set_if_limited(true);
  late->set_remain_start_secs(10);
  // Clears the held bags first, because a bag that is still held would take only the start
  // countdown from a new state and not its time window.
  service->InitializeData();
  service->SetShopServerData(windowed);
  EXPECT_FALSE(mall->LiBaoNeedTip(*mall->GetGiftBagInfo(31)));
  // The start was 10 seconds away, so after 11 the window is open and the bag gets its dot, not
  // being in the tapped list.
  Seconds(11);
  EXPECT_TRUE(mall->LiBaoNeedTip(*mall->GetGiftBagInfo(31)));
}

TEST_F(MallTest, TheLoginFundRuleSetsTheFlagAndANewLoginClearsIt) {
  FoundationDB::Create();
  FoundationDB::gi()->Init(json{{"Foundation", {{{"Id", 1}, {"Level", 5}}, {{"Id", 2}, {"Level", 20}}}}});
  CharacterService::Create();
  l2c_foundation_init state;
  mall->ApplyFundState(state);
  EXPECT_FALSE(mall->haveFundRedDot) << "no tier reached yet";
  auto* s = state.add_foundation_status();
  s->set_id(2);
  mall->ApplyFundState(state);
  EXPECT_TRUE(mall->haveFundRedDot) << "tier 2's free reward unclaimed";

  service->InitializeData();
  EXPECT_FALSE(mall->haveFundRedDot);
  // The flag is set by hand after the login cleared it, so that an error handler which touched it
  // would be noticed.
  mall->haveFundRedDot = true;
  net->ReceiveError(LOGIC_MSG_C2L_FOUNDATION_INIT);
  driver.Step();
  EXPECT_TRUE(mall->haveFundRedDot) << "an error leaves it";
}

TEST_F(MallTest, EntriesGiveTheirGoodsPricesCaptionsAndLocks) {
  SupplyItemInfo gold3(102, 0);
  // One purchase gives GoodsNum 2, so 3 purchases give 6. The entry has none left and is still
  // shown.
  EXPECT_EQ(gold3.GetCurBuyGood(3)->Amount, 6);
  EXPECT_TRUE(gold3.isShow());
  SupplyItemInfo vitality(104, 0);
  EXPECT_EQ(vitality.discountPersent(), "");
  EXPECT_EQ(SupplyItemInfo(999, 1).GetCurBuyGood(1), nullptr);
  EXPECT_EQ(ShoppingMallManager::BuyLimitTypeDes(1), "每日限购");
  // A limit type without a caption of its own falls back to the plain word for a limited purchase.
  EXPECT_EQ(ShoppingMallManager::BuyLimitTypeDes(31), "限购");
  auto tip = BuyTipOf(gold3);
  EXPECT_EQ(tip->feeOneBuyRes, 40);

  // Level 10 and the server's stage lock: the stage condition counts as met until the server lists it.
  SupplyItemInfo locked(101, 1);
  ASSERT_EQ(locked.UnlockInfo().size(), 3u);
  // The map lists, by condition type, what the server still holds as unmet. Stage 1001 is listed
  // and gets -1. For type 23 it lists 9999 and not 2001, so that condition counts as met with 0.
  // The entry stays closed while one condition is unmet.
  locked.MarkServerLocks({{1, {1001}}, {23, {9999}}});
  EXPECT_EQ(locked.UnlockInfo()[0].serverPara1, -1);
  EXPECT_EQ(locked.UnlockInfo()[1].serverPara1, 0);
  EXPECT_FALSE(locked.IsOpen());
  EXPECT_EQ(ShopUnlockInfo(UnlockType::MainActorLevel, 10).UnlockTip(false, false),
            "<color=#c2d0ed>等级</color>10\r\n<color=#c2d0ed>可购</color>");
  EXPECT_EQ(ShopUnlockInfo(UnlockType::MainActorLevel, 0).UnlockTip(false, false), "");
  EXPECT_EQ(ShopUnlockInfo(UnlockType::ClothingStar, 3).UnlockTip(false, false), "");
  // "4_10" is kept, "4_20" repeats type 4, "x_1" has no numeric type and "7" has no parameter,
  // which leaves one condition.
  EXPECT_EQ(ShopUnlockInfo::Parse("4_10&4_20&x_1&7").size(), 1u) << "repeated and broken pairs skipped";
  // The value lies 50,400 seconds, or 14 hours, after midnight of that day. The hour is written on
  // a twelve-hour clock, so it reads 02.
  EXPECT_EQ(UnlockDateTip(1767276000, false), "2026年1月1日 02:00:00\r\n<color=#c2d0ed>解锁</color>") << "14:00 UTC";

  auto bags = Store(30);
  for (int id : {301, 12, 112}) AddBag(bags, id, 2);
  service->SetShopServerData(bags);
  auto money = mall->GetGiftBagInfo(12);
  // The country code selects the price columns: 6.5 from the recharge row and 12 from the package
  // row, instead of the default 6 and 10.
  VersionsControl::countryCode = "HKD";
  EXPECT_EQ(money->showPrice(), "<size=32>HK$</size> 6.5");
  EXPECT_EQ(money->discountPrice(), "12");
  EXPECT_TRUE(mall->GetGiftBagInfo(112)->IsFree());
  // Bag 112 has a LimitType but no LimitTimes, and counts as unlimited. Bag 301 has both, so its
  // text shows the 2 that are left of 5.
  EXPECT_FALSE(mall->GetGiftBagInfo(112)->isLimitBuy());
  EXPECT_EQ(mall->GetGiftBagInfo(301)->limitBuyCount(), "2/5");
  EXPECT_EQ(mall->GetGiftBagInfo(301)->resources().size(), 1u) << "reward 9 has no row";
}

TEST_F(MallTest, ActivityShopsListOnePerSetAndTheirGoodsInBlocks) {
  mall->InitLocalData();
  // Of stores 11 and 12, which share a set, one is listed: 12, whose EndTime is 100 against 200.
  // Stores 13 and 15 belong to no set and are both kept.
  EXPECT_EQ(mall->ShopIDsAtFirst({11, 12, 13, 15}), (std::vector<int>{12, 13, 15}));
  auto shop = Store(11);
  for (int id : {111, 112, 113, 114}) AddGoods(shop, id, id == 112 ? 0 : 1);
  service->SetShopServerData(shop);
  std::vector<int> ids;
  for (const auto& g : mall->GetActivityItems(11)) ids.push_back(g->id);
  // In stock come 114 with cost item 0 and 111 with cost item 3. Then follows 112, sold out, and
  // last 113, locked by its level condition, although both have a lower cost item than 111.
  EXPECT_EQ(ids, (std::vector<int>{114, 111, 112, 113})) << "in stock by cost item, sold out, locked";

  LoadSupply();
  ids.clear();
  for (const auto& g : mall->GetSupplyItems(1)) ids.push_back(g->id);
  EXPECT_EQ(ids, (std::vector<int>{102, 101, 103, 104})) << "by Grid, another store's goods and unknown ones out";
}

TEST_F(MallTest, EnteringTheMallFollowsTheStoresGroup) {
  int goodsOffered = 0;
  Messenger::AddEventListener("SHOPPINGMALL_BUYONEGOODS", CallBack<int>([&](int id) { goodsOffered = id; }));
  const size_t sent = net->sentPackets.size();
  // None of these is a supply store: they are gift bag, reputation, gacha and tower stores and one
  // without a group. Entering through them sends no request.
  for (int store : {30, 40, 60, 70, 99}) mall->EnterShopping(store, "MainView", 5);
  EXPECT_EQ(net->sentPackets.size(), sent);
  mall->EnterShopping(10, "ActivityMapView", 101);
  auto asked = Sent<c2l_store_init>();
  // Entering with store 10 asks for its whole group, stores 1 and 10. After the reply the pending
  // index is 1, the place of 10 in the group, and goods 101 are offered by event.
  EXPECT_EQ(asked.store_ids_size(), 2);
  l2c_store_init init;
  *init.add_infos() = Store(1);
  *init.add_infos() = Store(10);
  Reply(LOGIC_MSG_L2C_STORE_INIT, init);
  EXPECT_EQ(mall->advanceView, "ActivityMapView");
  EXPECT_EQ(mall->pendingSupplyIndex, 1);
  EXPECT_EQ(goodsOffered, 101);

  mall->EnterActivityShop(12, "FishingView");
  EXPECT_EQ(mall->advanceView, "FishingView");
  EXPECT_EQ(mall->pendingActivityStore, 0) << "the default page";
}

TEST_F(MallTest, TheStartUpHandsReputationGachaAndDollStoresToTheirOwners) {
  // The joins are not replaced here, so the stores go through the wiring made at start-up to the
  // real owners.
  PublicOpinionManager::Create(true);
  GachaService::Create();
  JiaWawaService::Create();
  auto doll = std::make_shared<StoreGoods>();
  doll->set_good_id(9);
  doll->set_count(3);
  // The service shares this object with the test, so the pushed count can be read from doll
  // directly.
  JiaWawaService::gi()->StoreItems = {doll};
  int dollsRefreshed = 0;
  Messenger::AddEventListener("DOLL_STORE_REFRESHED", CallBack<>([&] { ++dollsRefreshed; }));
  int reputationRefreshed = 0;
  Messenger::AddEventListener("PUBLICOPINION_REFRESH", CallBack<>([&] { ++reputationRefreshed; }));
  auto reputation = Store(40);
  AddGoods(reputation, 401, 2);
  service->SetShopServerData(reputation);
  auto exchange = Store(60);
  // An exchange store carries its goods in the gachas field of the message, not in goods.
  exchange.add_gachas()->set_good_id(601);
  service->SetShopServerData(exchange);
  l2c_store_goods_upd push;
  push.set_store_id(2);
  push.mutable_goods()->set_good_id(9);
  push.mutable_goods()->set_count(1);
  service->OnGoodsUpd(push);
  EXPECT_EQ(reputationRefreshed, 1) << "the reputation shop took store 40's state";
  EXPECT_NE(GachaService::gi()->FindExchangeStore(60), nullptr);
  EXPECT_EQ(doll->count(), 1);
  EXPECT_EQ(dollsRefreshed, 1);
}

TEST_F(MallTest, AReportedStageConditionReachesEveryHeldStoresGoods) {
  LoadSupply();
  auto supply = Store(1);
  auto* goods = supply.add_goods();
  goods->set_good_id(101);
  // The trigger is the server's way of saying that a condition is still unmet: type 1 with
  // parameter 1001, the first condition of goods 101.
  auto* trigger = goods->add_limit_triggers();
  trigger->set_trigger_type(1);
  trigger->add_trigger_param(1001);
  service->SetShopServerData(supply);
  auto entry = mall->SpplyServerItems(1)->goodslist.at(0);
  EXPECT_EQ(entry->UnlockInfo().at(0).serverPara1, -1) << "the server still lists the stage";
  Messenger::DispatchEvent("SHOPPINGMALL_UPDATEUNLOCKTIP", 1, std::vector<int>{0});
  EXPECT_EQ(entry->UnlockInfo().at(0).serverPara1, -1) << "a store without conditions of its own is skipped";
  // The table row is changed in place to give store 1 a condition of its own, without which the
  // event passes the store over. SetUp builds the table again for the next test.
  StoreDB::gi()->GetDataById(1)->UnlockCondition = "1_5";
  auto fresh = Store(1);
  *fresh.add_goods() = *goods;
  service->SetShopServerData(fresh);
  // The entry is fetched again because the new server state may have put another object in the
  // list. After the event its stage condition reads 0, which means met.
  entry = mall->SpplyServerItems(1)->goodslist.at(0);
  Messenger::DispatchEvent("SHOPPINGMALL_UPDATEUNLOCKTIP", 1, std::vector<int>{0});
  EXPECT_EQ(entry->UnlockInfo().at(0).serverPara1, 0);
}

TEST_F(MallTest, GoodsOfAStoreWithoutARecordAreNone) {
  EXPECT_FALSE(mall->HasServerRecord(999));
  // Asking for the goods of a store without a record has to give an empty list, so callers can
  // loop over it without checking for a record first.
  EXPECT_TRUE(mall->GetSupplyItems(999).empty());
  EXPECT_TRUE(mall->GetActivityItems(999).empty());
}

}  // namespace
}  // namespace varel::game
