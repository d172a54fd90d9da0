// The gift-bag tip inside the popup's gift-bag panel, from the popup view's template: what the confirm
// button shows, the height by reward count, the restock countdown and the purchase order.
#include "game/shop/shopping_gift_bag_tip.h"

#include "config/tables/reward_tables.h"
#include "config/tables/store_tables.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/scroll_rect.h"
#include "frame/items/resource.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/versions_control.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/count_time_ui.h"

namespace varel::testing {
namespace {

using game::GiftBagCollectionInfo;
using game::GiftBagInfo;
using game::ShoppingGiftBagTip;
using nlohmann::json;

// Queues offers on the popup and inspects the gift-bag tip that the popup view fills for them. An
// offer travels from PopupMessageManager through the filler installed in PopupJoins to
// ShoppingGiftBagTip, and takes two driver steps to appear. The offer may be a store bag,
// GiftBagInfo, or a collection package, GiftBagCollectionInfo, and the buy action goes with it.
// The view keeps one tip and fills it again for each offer, so several tests show a second offer
// to catch state left by the first. Between offers they clear the queue and close the panel.
class GiftBagTipTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    game::StorePackageDB::Create();
    // Bag 2 leads to its reward by a chain: Reward 1 is the group's id, the group's RewardId is 1,
    // and that reward row is 100 of type 3. This is the single row the tests count for it.
    game::StorePackageDB::gi()->Init(json{
        {"StorePackage",
         {{{"Id", 1}, {"StoreId", 30}, {"PurchaseType", 2}, {"Cost", "4_0_0"}, {"Discount", "8"}, {"LimitType", 1}},
          {{"Id", 2}, {"StoreId", 30}, {"PurchaseType", 2}, {"Cost", "4_0_60"}, {"Reward", 1}, {"LimitType", 2},
           {"LimitTimes", 2}}}}});
    game::RewardDB::Create();
    game::RewardDB::gi()->Init(json{{"Reward", {{{"Id", 1}, {"Type", 3}, {"ItemId", 0}, {"Num", 100}}}}});
    game::RewardGroupDB::Create();
    game::RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 1}, {"RewardId", "1"}}}}});
    game::VersionsControl::countryCode = "CN";
    OpenView();
  }

  // Queues the offer on the popup and gives the tip that shows it.
  ShoppingGiftBagTip* Offer(std::any offer, game::CallBack<> buy = {}) {
    // The order matters: the offer is parameter 0 and the buy action parameter 1. The two steps
    // give the popup its turn to open the panel and fill the tip before it is read.
    PopupMessageManager::ShowInfo(PanelType::GiftBag, {std::move(offer), std::move(buy)});
    driver.Step(2);
    return view->giftBagTip ? view->giftBagTip->GetComponent<ShoppingGiftBagTip>() : nullptr;
  }
  // Reads the node's own flag and not its parents', so a node under a hidden parent can still
  // count as shown. A path that is missing gives false.
  static bool Shown(ShoppingGiftBagTip* tip, std::string_view path) {
    auto* t = tip->root->Find(path);
    return t && t->gameObject()->activeSelf();
  }
  static float Height(ShoppingGiftBagTip* tip) {
    return dynamic_cast<engine::RectTransform*>(tip->root.get())->sizeDelta().y;
  }
  // A package paid with money, so its price goes to FeeMoneyRoot and not FeeItemRoot. The gold
  // amounts run 10, 20, 30 and so on, one resource for each reward asked for.
  static GiftBagCollectionInfo Package(int rewards) {
    GiftBagCollectionInfo info;
    info.name = "Week pack";
    info.isMoneyBuyType = true;
    info.priceWhitoutFlag = "30";
    for (int i = 0; i < rewards; ++i) info.resList.push_back(std::make_shared<game::Resource>(game::ResourceType::GOLD, 10 * (i + 1), 0));
    return info;
  }
  // Counts active children, because rows left over from a longer offer stay under Content,
  // switched off.
  static int Rows(ShoppingGiftBagTip* tip) {
    int n = 0;
    auto* content = tip->root->Find("Scroll View/Viewport/Content");
    for (int i = 0; i < content->childCount(); ++i) n += content->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(GiftBagTipTest, FreeBagShowsOnlyTheFreeMarkerWhateverItsDiscount) {
  ASSERT_TRUE(game::PopupJoins::Get().fillGiftBag) << "the shop installs the panel's filler";
  auto bag = std::make_shared<GiftBagInfo>(1);
  // These two checks guard the setup: the bag has to be both free and discounted, or the hidden
  // discount below would prove nothing.
  ASSERT_TRUE(bag->IsFree());
  ASSERT_TRUE(bag->isDiscount());
  ShoppingGiftBagTip* tip = Offer(bag);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(Active(view->giftBagTrans.get()));
  EXPECT_EQ(tip->giftBagInfo, bag);
  EXPECT_TRUE(Shown(tip, "Confirm_YellowBtn/Free"));
  for (const char* hidden : {"Discount", "Confirm_YellowBtn/FeeItemRoot", "Confirm_YellowBtn/FeeMoneyRoot", "LimitBuy"})
    EXPECT_FALSE(Shown(tip, hidden)) << hidden;

  // The same tip then shows a priced bag: the marker goes, the goods price comes back.
  auto priced = std::make_shared<GiftBagInfo>(2);
  priced->serverData.curBuyNum = 1;
  // The queue is emptied and the panel closed first, so that the next offer gets its turn at once.
  PopupMessageManager::needShows.clear();
  view->ClickCloseGiftBag();
  EXPECT_EQ(Offer(priced), tip);
  EXPECT_FALSE(Shown(tip, "Confirm_YellowBtn/Free"));
  EXPECT_TRUE(Shown(tip, "Confirm_YellowBtn/FeeItemRoot"));
  EXPECT_TRUE(Shown(tip, "Confirm_YellowBtn/FeeItemRoot/FeeIcon"));
  EXPECT_EQ(tip->feeItemValue->text(), "60");
  EXPECT_TRUE(Shown(tip, "LimitBuy"));
  // One purchase left of LimitTimes 2.
  EXPECT_EQ(tip->limitNum->text(), "1/2");
  EXPECT_EQ(Rows(tip), 1);
}

TEST_F(GiftBagTipTest, HeightGrowsOnceForAThirdReward) {
  // The package is given by value here and by shared_ptr in the loop below; the tip takes both
  // forms.
  ShoppingGiftBagTip* tip = Offer(Package(2));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->giftBagInfo, nullptr);
  EXPECT_TRUE(Shown(tip, "Confirm_YellowBtn/FeeMoneyRoot"));
  EXPECT_FALSE(Shown(tip, "Confirm_YellowBtn/FeeItemRoot"));
  EXPECT_EQ(tip->feeMoneyValue->text(), "30");
  EXPECT_EQ(tip->nameText->text(), "Week pack");
  struct Case {
    int rewards;
    float height;
  };
  // The order tests reuse of the one tip. Going from 3 to 5 rewards must not add the extra 210
  // again, which would give 2100, and going from 5 to 1 must bring the height back to 1680.
  for (Case c : {Case{2, 1680}, Case{3, 1890}, Case{5, 1890}, Case{1, 1680}}) {
    PopupMessageManager::needShows.clear();
    view->ClickCloseGiftBag();
    ASSERT_EQ(Offer(std::make_shared<GiftBagCollectionInfo>(Package(c.rewards))), tip);
    EXPECT_EQ(Height(tip), c.height) << c.rewards << " rewards";
    EXPECT_EQ(Rows(tip), c.rewards) << "rows are reused and the surplus hidden";
  }
}

TEST_F(GiftBagTipTest, ConfirmBuysThenClosesThePanel) {
  bool openWhenBought = false;
  int bought = 0;
  ShoppingGiftBagTip* tip = Offer(Package(1), game::CallBack<>([&] {
                                    ++bought;
                                    // Records the panel's state at the moment of the purchase,
                                    // which could not be told afterwards.
                                    openWhenBought = Active(view->giftBagTrans.get());
                                  }));
  ASSERT_NE(tip, nullptr);
  // A second message waits behind the offer. After the confirm it must be the only one left, so
  // closing takes away the offer's own entry and nothing more.
  PopupMessageManager::ShowInfo("next");
  Click(tip->confirm.get());
  EXPECT_EQ(bought, 1);
  EXPECT_TRUE(openWhenBought) << "the buy action runs before the panel closes";
  EXPECT_FALSE(Active(view->giftBagTrans.get()));
  EXPECT_EQ(Queued(), std::vector<std::string>{"next"});
}

TEST_F(GiftBagTipTest, RestockCountdownOnlyForASoldOutBag) {
  auto bag = std::make_shared<GiftBagInfo>(2);
  bag->serverData.curBuyNum = 0;
  // The time is 90 and the check asks for more than 80, which leaves room for the steps Offer
  // takes.
  bag->serverData.remainFreshTime(90);
  ShoppingGiftBagTip* tip = Offer(bag);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(Shown(tip, "Refresh"));
  EXPECT_GT(tip->refreshTime->countTime, 80.f);
  EXPECT_FALSE(Shown(tip, "LimitBuy")) << "a sold-out bag shows no limit";

  // The restock time is still set on the same bag, so the countdown goes away because of the
  // purchase left, not for want of a time.
  bag->serverData.curBuyNum = 1;
  PopupMessageManager::needShows.clear();
  view->ClickCloseGiftBag();
  Offer(bag);
  EXPECT_FALSE(Shown(tip, "Refresh"));
  EXPECT_TRUE(Shown(tip, "LimitBuy"));
}

TEST_F(GiftBagTipTest, AnOfferOfAnotherKindEndsItsTurn) {
  // Calls the filler directly with the two offers it cannot show: a value of the wrong type and an
  // empty pointer of the right type. Both give null.
  EXPECT_EQ(ShoppingGiftBagTip::FillOffer(view->giftBagTip.get(), std::any(42), {}, {}), nullptr);
  EXPECT_EQ(ShoppingGiftBagTip::FillOffer(view->giftBagTip.get(), std::shared_ptr<GiftBagInfo>(), {}, {}), nullptr);
  // The same wrong offer, now through the popup. It must leave the queue and close the panel, or
  // it would hold up the messages behind it.
  PopupMessageManager::ShowInfo(PanelType::GiftBag, {std::any(42), game::CallBack<>()});
  driver.Step(2);
  EXPECT_FALSE(Active(view->giftBagTrans.get()));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

}  // namespace
}  // namespace varel::testing
