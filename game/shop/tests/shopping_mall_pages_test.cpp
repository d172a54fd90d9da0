// The mall's supply and gift-bag pages from the screen's template: sub-tabs per store, hidden sold-out goods,
// the paid refresh's price and its end, a supply push taking the screen to the supply page, the gift-bag red
// dots and the offer of a bag.
#include <nlohmann/json.hpp>

#include "config/constant_db.h"
#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "game/recharge/versions_control.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shopping_gift_bag_item.h"
#include "game/shop/shopping_mall.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_supply_item.h"
#include "game/shop/tests/mall_screen_support.h"
#include "game/stages/stage_map_manager.h"
#include "net/auth_processor.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/toggel_extend.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Drives the mall's supply and gift-bag pages through their tabs, Messenger events and direct
// calls on the view. Tables give the fixed side, such as prices, weights and limits, while
// StoreRecord and Bags give the server's side, such as what is left and how many refreshes were
// used. The big tabs choose the page, 1 for supply and 2 for gift bags, and the sub-tabs choose a
// store within it. Records set before Open are there when the screen first draws; a later change
// needs its event to be seen.
class MallPagesTest : public varel::testing::MallScreen {
 protected:
  void SetUp() override {
    MallScreen::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 2788}, {"Text", "Now"}},
                              {{"Id", 100}, {"Text", "Daily"}},
                              {{"Id", 101}, {"Text", "Weekly"}},
                              {{"Id", 300}, {"Text", "Bags"}},
                              {{"Id", 2521}, {"Text", "no refresh"}}, {{"Id", 235}, {"Text", "Welcome"}},
                              {{"Id", 2246}, {"Text", "sold out"}}}}});
    StoreGroupDB::Create();
    // Group 1 feeds the supply page with stores 1 and 10, and group 3 feeds the gift-bag page with
    // store 30. The sub-tabs take their names from these stores.
    StoreGroupDB::gi()->Init(
        json{{"StoreGroup", {{{"Id", 1}, {"StoreId", "1|10"}}, {{"Id", 3}, {"StoreId", "30"}}}}});
    StoreDB::Create();
    // RefreshCost lists a price for each refresh in turn: 10 for the first, 20 for the second, 50
    // for the third. Store 10 has neither goods nor a refresh.
    StoreDB::gi()->Init(json{{"Store",
                              {{{"Id", 1}, {"Name", 100}, {"ManualRefresh", 1}, {"RefreshCost", "10|20|50"}},
                               {{"Id", 10}, {"Name", 101}},
                               {{"Id", 30}, {"Name", 300}}}}});
    StoreGoodsDB::Create();
    // The weight equals the id, so the expected order is from high id to low. Goods 103 alone is
    // marked UnSupply, which hides it once none is left.
    json goods = json::array();
    for (int id : {101, 102, 103})
      goods.push_back({{"Id", id},
                       {"StoreId", 1},
                       {"GoodsType", 3},
                       {"GoodsNum", 10},
                       {"CostType", 4},
                       {"CostNum", 5},
                       {"PurchaseTimes", 2},
                       {"SortWeight", id},
                       {"UnSupply", id == 103 ? 1 : 0}});
    StoreGoodsDB::gi()->Init(json{{"StoreGoods", goods}});
    StorePackageDB::Create();
    StorePackageDB::gi()->Init(
        json{{"StorePackage",
              {{{"Id", 301}, {"StoreId", 30}, {"Grid", 1}, {"PurchaseType", 2}, {"Cost", "4_0_60"}},
               {{"Id", 302},
                {"StoreId", 30},
                {"Grid", 2},
                {"PurchaseType", 2},
                {"Cost", "4_0_80"},
                {"LimitType", 2},
                {"LimitTimes", 1}}}}});
    ConstantDB::Create();
    // Bag 301 is the one that can raise the red dots; 302 is not listed.
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "StorePackageRedPointId"}, {"ValueStr", "301"}}}}});
    VersionsControl::countryCode = "CN";
    // The mark of seen bags is stored in preferences, so it is removed both before and after each
    // test. One test writes it itself.
    engine::Prefs::DeleteKey("4242_LiBaoTip");
    MakeManagers();
  }
  void TearDown() override {
    engine::Prefs::DeleteKey("4242_LiBaoTip");
    MallScreen::TearDown();
  }
  // Plays the server's update for store 30, with one purchase left for each of the two bags.
  void Bags() {
    l2c_store_upd msg;
    msg.set_store_id(30);
    for (int id : {301, 302}) {
      auto* bag = msg.add_packages();
      bag->set_package_id(id);
      bag->set_remain_cnts(1);
    }
    mall->InitGiftBagDic(msg);
  }
  void Open() { OpenMall(); }
  // Goods ids of the supply cells shown.
  std::vector<int> Goods() const {
    // Keeps the grid's order and skips inactive cells, so the result checks both sorting and
    // hiding.
    std::vector<int> out;
    engine::Transform* grid = view->supply.content->transform();
    for (int i = 0; i < grid->childCount(); ++i) {
      auto* cell = grid->GetChild(i)->gameObject();
      if (cell->activeSelf()) out.push_back(cell->GetComponent<ShoppingSupplyItem>()->Data()->id);
    }
    return out;
  }
  // The sub-tab's own dot, by its position in the row. BigTabDot reads the dot on the gift-bag tab
  // above it; tapping an unseen bag has to clear both.
  bool SubTabDot(int i) const {
    return view->toggles[i]->transform()->Find("RedDot")->gameObject()->activeSelf();
  }
  bool BigTabDot() const {
    return view->togglesBig[2]->transform()->Find("RedDot")->gameObject()->activeSelf();
  }
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(MallPagesTest, SupplyPageShowsEachStoreAndItsRefreshPrices) {
  // Each pair is a goods id and the number left: 101 has 2, 102 has 1 and 103 has none. Store 10
  // gets a record without goods.
  StoreRecord(1, {{101, 2}, {102, 1}, {103, 0}});
  StoreRecord(10);
  Open();
  // Switching the toggle on is enough to change the page, so no tap is needed.
  view->togglesBig[1]->isOn(true);
  EXPECT_TRUE(On(view->supplyPage));
  EXPECT_EQ(SubTabs(), (std::vector<std::string>{"Daily", "Weekly"}));
  EXPECT_EQ(Goods(), (std::vector<int>{102, 101}))
      << "highest weight first; the used-up unsupplied entry hidden";
  EXPECT_TRUE(On(view->supply.refreshArea));
  EXPECT_TRUE(On(view->supply.refreshButton));
  EXPECT_EQ(view->supply.refreshFee->text(), "10");
  EXPECT_GT(view->supply.refreshTime->countTime, 3500.f);

  // The count of refreshes used picks the price from 10|20|50: after one it is 20, after two it is
  // 50. The new record shows once the supply event is sent.
  for (auto [refreshes, fee] : std::vector<std::pair<int, std::string>>{{1, "20"}, {2, "50"}}) {
    StoreRecord(1, {{101, 2}}, refreshes);
    Messenger::DispatchEvent("SHOPPINGMALL_REQUESTSHOPPINGSUPPLYITEMS");
    EXPECT_EQ(view->supply.refreshFee->text(), fee);
  }
  // Three refreshes use up all three prices, so there is no fourth price to offer and the button
  // gives way to the noRefresh notice.
  StoreRecord(1, {{101, 2}}, 3);
  Messenger::DispatchEvent("SHOPPINGMALL_REQUESTSHOPPINGSUPPLYITEMS");
  EXPECT_FALSE(On(view->supply.refreshButton));
  EXPECT_TRUE(On(view->supply.noRefresh));
  // Called directly, past the hidden button, the refresh still answers with the tip.
  view->RefreshShop();
  ASSERT_FALSE(PopupMessageManager::needShows.empty());
  EXPECT_EQ(PopupMessageManager::needShows.back()->Text(0), "no refresh");

  view->toggles[1]->isOn(true);
  EXPECT_EQ(view->shopTypeIndex, 1);
  EXPECT_TRUE(Goods().empty());
  EXPECT_FALSE(On(view->supply.refreshArea)) << "a store without goods offers no refresh";
}

TEST_F(MallPagesTest, AnEntryFromAnotherScreenReachesTheGoodsItAsksFor) {
  StoreRecord(1, {{101, 1}, {102, 2}});
  StoreRecord(10);
  Open();
  EXPECT_TRUE(On(view->recommendPage));
  // The argument is a sub-tab index, and 0 is store 1. The big tab has to follow as well, or it
  // would disagree with the page shown.
  ShoppingMallManager::ShowSupplyPage(0);
  EXPECT_TRUE(On(view->supplyPage));
  EXPECT_TRUE(view->togglesBig[1]->isOn());
  // The cell of goods 101 answers this event, so the supply page must be open with its cells
  // filled before it is sent.
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGOODS", 101);
  ASSERT_NE(view->tipGoods, nullptr) << "the cell of goods 101 offered it";
  EXPECT_EQ(view->tipGoods->id, 101);
  EXPECT_TRUE(On(view->commonTip));
}

TEST_F(MallPagesTest, TheNpcSpeaksNowAndThenOnTheSupplyPage) {
  StoreRecord(1, {{101, 2}});
  StoreRecord(10);
  Open();
  view->togglesBig[1]->isOn(true);
  engine::GameObject* tip = view->supply.npcTip.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(tip->activeSelf());
  EXPECT_EQ(tip->transform()->Find("Text")->GetComponent<engine::Text>()->text(), "Welcome");
  // The -1 means not seen yet. If the tip never appears, it stays below 10 and the first check
  // fails, while the limit of 25 seconds ends the loop.
  float firstShown = -1;
  for (float t = 0; t < 25 && firstShown < 0; t += 0.5f) {
    driver.StepSeconds(0.5f);
    // The half second is added because the step has already run: a tip found in the round with t =
    // 9.5 came by second 10.
    if (tip->activeSelf()) firstShown = t + 0.5f;
  }
  EXPECT_GE(firstShown, 10.f);
  EXPECT_LE(firstShown, 20.f);
  // The tip may have appeared up to half a second before it was noticed, so 3.5 more seconds
  // surely cover the three it lasts.
  driver.StepSeconds(3.5f);
  EXPECT_FALSE(tip->activeSelf()) << "three seconds of speech";
}

TEST_F(MallPagesTest, GiftBagRedDotsLastUntilTheUnseenBagIsTapped) {
  StoreRecord(1, {{101, 2}});
  StoreRecord(10);
  Bags();
  // Written before Open, so that the dots are worked out with bag 302 already marked. Each id in
  // the list ends with a bar.
  engine::Prefs::SetString("4242_LiBaoTip", "302|");  // seen before: only 301 is new
  Open();
  EXPECT_TRUE(BigTabDot());
  view->togglesBig[2]->isOn(true);
  EXPECT_TRUE(On(view->libaoPage));
  EXPECT_EQ(SubTabs(), (std::vector<std::string>{"Bags"}));
  EXPECT_TRUE(SubTabDot(0));
  engine::Transform* grid = view->libao.content->transform();
  // Grid decides the place: 301 has 1 and comes first, 302 has 2.
  ASSERT_EQ(grid->childCount(), 2);
  auto* unseen = grid->GetChild(0)->GetComponent<ShoppingGiftBagItem>();
  ASSERT_EQ(unseen->data()->id, 301);

  unseen->Click();
  EXPECT_FALSE(SubTabDot(0));
  EXPECT_FALSE(BigTabDot());
  ASSERT_FALSE(PopupMessageManager::needShows.empty());
  const auto& offer = PopupMessageManager::needShows.back();
  EXPECT_EQ(offer->type, PanelType::GiftBag);
  // The cast asks for exactly the shared_ptr type the offer was stored as; any other type would
  // throw.
  EXPECT_EQ(std::any_cast<std::shared_ptr<GiftBagInfo>>(std::get<std::any>(offer->param[0]))->id, 301);

  // A supply store's push while the gift bags are shown takes the screen to the supply page.
  Messenger::DispatchEvent("SHOPPINGMALL_REQUESTSHOPPINGSUPPLYITEMS");
  EXPECT_TRUE(On(view->supplyPage));
  EXPECT_FALSE(On(view->libaoPage));
  EXPECT_EQ(Goods(), (std::vector<int>{101}));
}

TEST_F(MallPagesTest, ARecommendedBagOpensItsStoreAndIsOffered) {
  Bags();
  Open();
  // Given just a bag id, the view has to find its store, 30, open that sub-tab and offer the bag.
  view->RefreshLiBaoWithPackageID(302);
  EXPECT_TRUE(On(view->libaoPage));
  EXPECT_TRUE(view->toggles[0]->isOn());
  ASSERT_FALSE(PopupMessageManager::needShows.empty());
  EXPECT_EQ(std::any_cast<std::shared_ptr<GiftBagInfo>>(
                std::get<std::any>(PopupMessageManager::needShows.back()->param[0]))
                ->id,
            302);
  // The buy action is taken out before the queue is cleared, since the entry holding it goes away
  // there.
  auto buy = PopupMessageManager::needShows.back()->Action(1);
  // The bag sells out while its offer is open. The action must look at the count again when it
  // runs, and answer with the sold-out tip.
  mall->GetGiftBagInfo(302)->serverData.curBuyNum = 0;
  PopupMessageManager::needShows.clear();
  buy();
  // The queue was empty just before the call, so this one entry comes from the action itself.
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows[0]->Text(0), "sold out");
}

}  // namespace
}  // namespace varel::game
