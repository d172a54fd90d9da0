// The mall through the real login on the stand-in, on the sample store tables: the login asks the stores,
// the supply store is asked again on entry, two supply goods are bought and the pushed count follows, a
// bought refresh brings new goods, a diamond gift bag is bought, and a money bag is paid through the
// purchase hub. The stores the mall routes to their owners are served too: the gacha's exchange store and
// the claw machine's doll store.
#include <nlohmann/json.hpp>

#include "config/tables/gacha_tables.h"
#include "config/tables/recharge_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/store_tables.h"
#include "core/messenger.h"
#include "game/gacha/gacha_mall_info.h"
#include "game/gacha/gacha_service.h"
#include "game/gacha/gacha_view_model.h"
#include "game/minigames/jia_wawa_service.h"
#include "game/recharge/qiafan_service.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_mall_service.h"
#include "proto/logic.pb.h"
#include "tests/support/login_services_support.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

class MallStandInTest : public varel::testing::LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    standIn->SetDevelopment(true);  // the recharge's payment test mode
    PopupMessageManager::needShows.clear();
    StoreDB::Create();
    StoreDB::gi()->Init(varel::testing::SampleConfigTable("Store"));
    StoreGroupDB::Create();
    StoreGroupDB::gi()->Init(varel::testing::SampleConfigTable("StoreGroup"));
    StoreGoodsDB::Create();
    StoreGoodsDB::gi()->Init(varel::testing::SampleConfigTable("StoreGoods"));
    StorePackageDB::Create();
    StorePackageDB::gi()->Init(varel::testing::SampleConfigTable("StorePackage"));
    RewardDB::Create();
    RewardDB::gi()->Init(varel::testing::SampleConfigTable("Reward"));
    RewardGroupDB::Create();
    RewardGroupDB::gi()->Init(varel::testing::SampleConfigTable("RewardGroup"));
    RechargeDB::Create();
    RechargeDB::gi()->Init(varel::testing::SampleConfigTable("Recharge"));
    QiafanService::Create();
    ShoppingMallManager::Create(true);
    ShoppingMallService::Create();
    mall = ShoppingMallManager::gi();
    service = ShoppingMallService::gi();
    // The gacha exchange's price (two of 10002 a time) and the doll's (one 10003).
    ASSERT_TRUE(AddAccount("mia", R"({"initialize": {"name": "Mia", "money": "5000", "diamond": 500},
                                      "items": [{"id": 10002, "count": 4}, {"id": 10003, "count": 1}]})"));
    ASSERT_TRUE(LogIn("mia", [&] { return completed == 1 && mall->GetGiftBagInfo(101); }));
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    LoginServicesTest::TearDown();
  }
  size_t Rewards() const {
    size_t n = 0;
    for (const auto& r : PopupMessageManager::needShows) n += r->type == PanelType::RewardPanel;
    return n;
  }
  std::shared_ptr<SupplyItemInfo> Goods(int store, int id) const {
    auto list = mall->SpplyServerItems(store);
    if (!list) return nullptr;
    for (const auto& g : list->goodslist)
      if (g->id == id) return g;
    return nullptr;
  }
  engine::Ref<ShoppingMallManager> mall;
  std::shared_ptr<ShoppingMallService> service;
};

TEST_F(MallStandInTest, SupplyGoodsARefreshAndADiamondGiftBagAreBoughtAndThePushesFollow) {
  EXPECT_EQ(mall->GetGiftBagInfo(101)->serverData.curBuyNum, 3) << "the gift-bag stores came with the login";

  bool asked = false;
  service->RequestStores({1}, CallBack<>([&] { asked = true; }));
  ASSERT_TRUE(Pump([&] { return asked; }));
  ASSERT_TRUE(Goods(1, 101));
  EXPECT_EQ(Goods(1, 101)->restcount, 5);

  int bought = 0;
  service->BuyOneSupplyItem(Goods(1, 101), CallBack<>([&] { ++bought; }), 2);
  ASSERT_TRUE(Pump([&] { return bought == 1 && Goods(1, 101)->restcount == 3; }));
  ASSERT_EQ(Rewards(), 1u);
  EXPECT_EQ(service->buyResources.at(0)->Amount, 2) << "two of the goods' one piece";

  int refreshed = 0;
  service->RequestRefreshShopping(1, CallBack<>([&] { ++refreshed; }));
  ASSERT_TRUE(Pump([&] { return refreshed == 1 && !Goods(1, 101); }));
  EXPECT_EQ(mall->SpplyServerItems(1)->curRefreshIndex, 1);
  ASSERT_TRUE(Goods(1, 104));
  EXPECT_EQ(Goods(1, 104)->restcount, 1);

  int bagBought = 0;
  service->C2S_BuyOneGiftBag(mall->GetGiftBagInfo(101), CallBack<>([&] { ++bagBought; }));
  ASSERT_TRUE(Pump([&] { return bagBought == 1 && mall->GetGiftBagInfo(101)->serverData.curBuyNum == 2; }));
  EXPECT_EQ(Rewards(), 2u);
}

// A bag priced in money goes through the purchase hub (the logic server's payment test mode here): the
// order is paid and delivered, and the bag's success path runs; no store message is sent for it.
TEST_F(MallStandInTest, AMoneyGiftBagIsPaidThroughThePurchaseHub) {
  auto bag = mall->GetGiftBagInfo(102);
  ASSERT_TRUE(bag);
  ASSERT_TRUE(bag->isMoneyBuyType());
  standIn->logic.ClearReceived();
  int bought = 0;
  service->C2S_BuyOneGiftBag(bag, CallBack<>([&] { ++bought; }));
  ASSERT_TRUE(Pump([&] { return bought == 1; })) << "paid and delivered";
  bool storeBuy = false, order = false;
  for (const auto& frame : standIn->logic.Received()) {
    storeBuy = storeBuy || frame.envelope.id == LOGIC_MSG_C2L_STORE_BUY;
    order = order || frame.envelope.id == LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER;
  }
  EXPECT_TRUE(order);
  EXPECT_FALSE(storeBuy);
}

// The gacha asks its group's stores itself; an exchange answers with what it gives, and the goods push
// reaches the gacha's store record through the mall's routing. The doll store's push takes the same road.
TEST_F(MallStandInTest, TheGachaExchangeAndTheDollStoreTakeTheirPushesThroughTheRouting) {
  GachaStoreGoodsDB::Create();
  GachaStoreGoodsDB::gi()->Init(varel::testing::SampleConfigTable("GachaStoreGoods"));
  GachaService::Create();
  auto gacha = GachaService::gi();
  std::optional<bool> shopped;
  gacha->InitShop(CallBack<bool>([&](bool ok) { shopped = ok; }));
  ASSERT_TRUE(Pump([&] { return shopped.has_value(); }));
  ASSERT_TRUE(*shopped);
  ASSERT_EQ(gacha->viewModel->ActiveMalls.size(), 1u) << "group 6 is store 61 alone";
  auto goods = [&] {
    auto* store = gacha->FindExchangeStore(61);
    return store ? store->FindGoods(611) : nullptr;
  };
  ASSERT_TRUE(goods());
  EXPECT_EQ(goods()->buyCount, 5);
  EXPECT_EQ(goods()->state, GachaMallGoodsInfo::State::open);

  auto tip = std::make_shared<BuyTipInfo>();
  tip->buyNum = 2;
  gacha->UseGachaCoupon(61, 611, tip);
  ASSERT_TRUE(Pump([&] { return Rewards() == 1 && goods() && goods()->buyCount == 3; }));
  const auto* rewards = PopupMessageManager::needShows.back()->Get<std::vector<std::shared_ptr<Resource>>>(0);
  ASSERT_TRUE(rewards && rewards->size() == 1u);
  EXPECT_EQ(rewards->at(0)->Amount, 2);

  JiaWawaService::Create();
  auto dolls = JiaWawaService::gi();
  int refreshed = 0;
  Messenger::AddEventListener("DOLL_STORE_REFRESHED", this, CallBack<>([&] { ++refreshed; }));
  dolls->DollStoreInit();
  ASSERT_TRUE(Pump([&] { return refreshed == 1; }));
  ASSERT_EQ(dolls->StoreItems.size(), 4u);
  ASSERT_EQ(dolls->StoreItems[0]->good_id(), 21);
  dolls->DollStoreBuy(21, 1);
  ASSERT_TRUE(Pump([&] { return refreshed == 2; }));
  EXPECT_EQ(dolls->StoreItems[0]->count(), 2) << "the pushed count";
}

}  // namespace
}  // namespace varel::game
