// The gift-bag cell on a built cell: the window of a limited-time bag, the red dot over the discount
// badge, the free marker and the restock countdown.
#include "game/shop/shopping_gift_bag_item.h"

#include <nlohmann/json.hpp>

#include "config/tables/store_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "engine/object/transform.h"
#include "engine/platform/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/recharge/versions_control.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/tests/shop_cell_support.h"
#include "net/auth_processor.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds a gift-bag cell by hand and checks what it shows as its bag, the clock, a tap or a
// Messenger event changes. SetUp loads two table rows, a free bag 1 and a bag 2 at 60, then makes
// the child paths before the item component. Each test fills a GiftBagInfo's serverData and passes
// it to the cell through data(). The static tables, the stored seen mark, the popup queue and the
// listeners are shared beyond one test, so SetUp and TearDown reset the mark and the queue.
class GiftBagItemTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    StorePackageDB::Create();
    StorePackageDB::gi()->Init(json{
        {"StorePackage",
         {{{"Id", 1}, {"StoreId", 30}, {"PurchaseType", 2}, {"Cost", "4_0_0"}, {"Discount", "8"}, {"LimitType", 1}},
          {{"Id", 2}, {"StoreId", 30}, {"PurchaseType", 2}, {"Cost", "4_0_60"}, {"Discount", "7"}, {"LimitType", 2},
           {"LimitTimes", 2}}}}});
    ConstantDB::Create();
    // Names bag 2 as the one that may carry the red dot, which is why the dot tests use bag 2.
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "StorePackageRedPointId"}, {"ValueStr", "2"}}}}});
    VersionsControl::countryCode = "CN";
    AuthProcessor::ID = 4242;
    // The key is the account id followed by _LiBaoTip, so it has to match the 4242 set just above.
    // Preferences can outlive a test, and a leftover mark would keep the dot from showing.
    engine::Prefs::DeleteKey("4242_LiBaoTip");
    ShoppingMallManager::Create(true);
    PopupMessageManager::needShows.clear();

    cell = Rect("Cell", canvas);
    group = cell->AddComponent<engine::CanvasGroup>();
    layout = cell->AddComponent<engine::LayoutElement>();
    cell->AddComponent<engine::Button>();
    // Path also makes the missing parents, so these leaves bring Discount, Item, Money and
    // LimitBuy into being as well. Those parents are the nodes the tests look at through Shown.
    for (const char* text : {"Name", "Discount/Text", "Item/Item/Price", "Item/Price", "Money/Money/Price", "Money/Price",
                             "LimitBuy/Num", "LimitBuy/Limit"})
      Path(text)->AddComponent<engine::Text>();
    for (const char* image : {"Mask/ItemIcon", "Item/Item/Image"}) Path(image)->AddComponent<engine::Image>();
    for (const char* grouped : {"Discount", "Sell"}) Path(grouped)->AddComponent<engine::CanvasGroup>();
    // Both Path calls give the same object: the first makes it, the second finds it, so the label
    // and its countdown sit together.
    for (const char* timer : {"Refresh/Time", "Image/Time"}) {
      auto* label = Path(timer)->AddComponent<engine::Text>();
      Path(timer)->AddComponent<ui::CountTimeUI>()->countTimeText = label;
    }
    for (const char* plain : {"CannotBuyMask", "New", "FreeCharge"}) Path(plain);
    // Added last, so every child and component is already in place for whatever the item looks up
    // on its cell.
    item = cell->AddComponent<ShoppingGiftBagItem>();
  }
  void TearDown() override {
    engine::Prefs::DeleteKey("4242_LiBaoTip");
    PopupMessageManager::needShows.clear();
    Messenger::Cleanup();
    UiScreen::TearDown();
  }
  // The cell's descendant at `path`, made with its parents when missing.
  engine::GameObject* Path(std::string_view path) { return varel::testing::CellPath(cell, path); }
  // A hidden parent, or a hidden cell, makes this false. So does a path that does not exist, so a
  // misspelt path would let an EXPECT_FALSE pass.
  bool Shown(std::string_view path) const {
    auto* t = cell->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }

  engine::GameObject* cell = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::LayoutElement* layout = nullptr;
  ShoppingGiftBagItem* item = nullptr;
};

TEST_F(GiftBagItemTest, LimitedBagTakesItsPlaceWhenItsWindowOpens) {
  auto bag = std::make_shared<GiftBagInfo>(2);
  bag->serverData.curBuyNum = 2;
  // The times are seconds from now: the window opens after 10 and closes after 100.
  bag->serverData.isNeedStartTime = true;
  bag->serverData.startTime(10);
  bag->serverData.endTime(100);
  item->data(bag);
  EXPECT_TRUE(cell->activeSelf());
  // While it waits, the cell remains active but is transparent, lets touches through and is left
  // out of the layout. Only after the window closes is it switched off.
  EXPECT_EQ(group->alpha(), 0.f);
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_TRUE(layout->ignoreLayout());
  EXPECT_FALSE(Shown("New")) << "no red dot before the window";

  // 11.5 seconds is past the opening at 10, and 100 - 11.5 leaves the 88.5 expected of the timer
  // below.
  driver.StepSeconds(11.5f);
  EXPECT_EQ(group->alpha(), 1.f);
  EXPECT_TRUE(group->blocksRaycasts());
  EXPECT_FALSE(layout->ignoreLayout());
  EXPECT_EQ(item->discountGroup->alpha(), 1.f);
  EXPECT_NEAR(item->limitedTime->countTime, 88.5f, 1.5f) << "the timer now counts to the end";

  // 11.5 + 90 = 101.5 seconds, just past the end at 100.
  driver.StepSeconds(90.f);
  EXPECT_FALSE(cell->activeSelf()) << "hidden once the window closes";
}

TEST_F(GiftBagItemTest, RedDotHidesTheDiscountUntilTapped) {
  auto bag = std::make_shared<GiftBagInfo>(2);
  bag->serverData.curBuyNum = 1;
  std::shared_ptr<GiftBagInfo> offered;
  Messenger::AddEventListener("SHOPPINGMALL_CLICKGIFTBAGITEM",
                              CallBack<std::shared_ptr<GiftBagInfo>>([&](std::shared_ptr<GiftBagInfo> b) { offered = b; }));
  item->data(bag);
  // The dot and the discount badge exclude each other: the unseen bag shows the dot, and the tap
  // swaps them.
  EXPECT_TRUE(Shown("New"));
  EXPECT_FALSE(Shown("Discount"));
  EXPECT_TRUE(Shown("LimitBuy"));
  // One purchase left, from curBuyNum, out of the row's LimitTimes of 2. The price is the last
  // part of the cost 4_0_60.
  EXPECT_EQ(item->limitNum->text(), "1/2");
  EXPECT_EQ(item->goodsPrice->text(), "60");

  cell->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(offered, bag);
  EXPECT_FALSE(Shown("New"));
  EXPECT_TRUE(Shown("Discount"));
  item->data(bag);  // seen for the account: the dot stays away
  EXPECT_FALSE(Shown("New"));
  EXPECT_TRUE(Shown("Discount"));
}

TEST_F(GiftBagItemTest, FreeBagShowsOnlyTheFreeMarker) {
  // Bag 1 costs 4_0_0 yet has a discount of 8 in its row, so this also shows that being free wins
  // over the discount.
  item->data(std::make_shared<GiftBagInfo>(1));
  EXPECT_TRUE(Shown("FreeCharge"));
  for (const char* hidden : {"Discount", "Item", "Money", "LimitBuy", "Sell"}) EXPECT_FALSE(Shown(hidden)) << hidden;
}

TEST_F(GiftBagItemTest, RestockCountdownOnlyWhenSoldOutAndRefreshedOnItsOwnUpdate) {
  auto bag = std::make_shared<GiftBagInfo>(2);
  bag->serverData.curBuyNum = 1;
  // A restock time alone is not enough: with one purchase left the countdown stays hidden.
  bag->serverData.remainFreshTime(60);
  item->data(bag);
  EXPECT_FALSE(Shown("Refresh"));
  EXPECT_FALSE(Shown("Sell"));

  // Changing the shared bag does not redraw the cell. It waits for an update event carrying its
  // own bag id, so the event for bag 1 must leave it as it was.
  bag->serverData.curBuyNum = 0;
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", 1);  // another bag
  EXPECT_FALSE(Shown("Sell"));
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", 2);
  EXPECT_TRUE(Shown("Refresh"));
  EXPECT_TRUE(Shown("Sell"));
  EXPECT_TRUE(Shown("CannotBuyMask"));
  EXPECT_FALSE(Shown("LimitBuy"));
  EXPECT_FALSE(Shown("Discount"));
  // The restock time was 60. The margin allows for time that passes before the check.
  EXPECT_GT(item->refreshTime->countTime, 50.f);

  // Sold out, the cell offers no purchase: a tap on its mask reaches the cell, which neither takes it nor opens
  // the buying tip the server would refuse.
  EXPECT_FALSE(item->gameObject()->GetComponent<engine::Button>()->interactable());
  int opened = 0;
  Messenger::AddEventListener("SHOPPINGMALL_CLICKGIFTBAGITEM",
                              CallBack<std::shared_ptr<GiftBagInfo>>([&](std::shared_ptr<GiftBagInfo>) { ++opened; }));
  // Calls the handler directly, past the disabled button, so the handler itself has to refuse a
  // sold-out bag.
  item->Click();
  EXPECT_EQ(opened, 0);
}

}  // namespace
}  // namespace varel::game
