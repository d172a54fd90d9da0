// The mall's activity area from the screen's template: home or shop page by the number of running
// activities, one home cell per activity group, the shop's own currency bar, the dots and arrows, and
// leaving back to the activity stage map.
#include <nlohmann/json.hpp>

#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "game/shop/resource_purchase_service.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_property.h"
#include "game/shop/shopping_mall.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/tests/mall_screen_support.h"
#include "game/stages/stage_map_manager.h"
#include "net/auth_processor.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Opens the mall from its template and follows the activity area from entry to home page, shop
// page and exit. SetUp loads four stores, three sharing activity group 7 and one alone, and
// replaces the frame's currency readers with fixed amounts. A test first calls Running to give
// stores a record, then Open, then ClickEnterActivity, which picks home or shop. Store ids pass
// between pages as the text of a cell's StoreID node. HomeCells and Bar turn the visible result
// into strings to compare.
class MallActivityTest : public varel::testing::MallScreen {
 protected:
  void SetUp() override {
    MallScreen::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(
        json{{"Text",
              {{{"Id", 511}, {"Text", "A"}}, {{"Id", 512}, {"Text", "B"}}, {{"Id", 513}, {"Text", "C"}}}}});
    StoreGroupDB::Create();
    StoreGroupDB::gi()->Init(json{{"StoreGroup", {{{"Id", 5}, {"StoreId", "11|12|13|20"}}}}});
    StoreDB::Create();
    // Group 7 ends first in store 12; store 20 stands alone.
    StoreDB::gi()->Init(json{
        {"Store",
         {{{"Id", 11}, {"Name", 511}, {"ActivityGroup", 7}, {"EndTime", 200}, {"MoneyDisplay", "3_0|1_77"}},
          {{"Id", 12}, {"Name", 512}, {"ActivityGroup", 7}, {"EndTime", 100}},
          {{"Id", 13}, {"Name", 513}, {"ActivityGroup", 7}, {"EndTime", 300}},
          {{"Id", 20}, {"Name", 511}, {"ActivityPic", "Atlas/none.png"}}}}});
    // Fixed amounts make the bar's texts predictable. An item id other than 77 counts as 0, so the
    // 6 proves that the right id was asked for.
    joins.Replace(FrameJoins::Get().gold, [] { return int64_t{1500}; });
    joins.Replace(FrameJoins::Get().diamond, [] { return 40; });
    joins.Replace(FrameJoins::Get().itemNum, [](int id) -> int64_t { return id == 77 ? 6 : 0; });
    // The managers are made once the tables are filled, and mall has to exist before its activity
    // groups can be built.
    MakeManagers();
    mall->InitActivityGroupShop();
  }
  void Running(std::initializer_list<int> stores) {
    for (int id : stores) StoreRecord(id);
  }
  void Open() { OpenMall(); }
  // Gives the store id each active home cell stands for, in grid order. Inactive children are
  // skipped.
  std::vector<std::string> HomeCells() const {
    std::vector<std::string> out;
    engine::Transform* grid = view->activityArea.homeContent->transform();
    for (int i = 0; i < grid->childCount(); ++i)
      if (grid->GetChild(i)->gameObject()->activeSelf())
        out.push_back(grid->GetChild(i)->Find("StoreID")->GetComponent<engine::Text>()->text());
    return out;
  }
  // Joins each cell's type and amount, so gold at 1500 reads 3_1500. The list's order is kept, so
  // a wrong order fails too.
  std::vector<std::string> Bar() const {
    std::vector<std::string> out;
    for (auto& cell : view->activityArea.property->list)
      out.push_back(cell->Find("ItemType")->GetComponent<engine::Text>()->text() + "_" +
                    cell->Find("Value")->GetComponent<engine::Text>()->text());
    return out;
  }
  // Asks for the whole hierarchy, so a part on a hidden page counts as off. An empty reference
  // does as well.
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
};

TEST_F(MallActivityTest, TwoActivitiesOpenTheHomeWithOneCellPerGroup) {
  // Four stores make two cells: 11, 12 and 13 fall together under group 7, and 20 has no group.
  Running({11, 12, 13, 20});
  Open();
  view->ClickEnterActivity();
  EXPECT_TRUE(On(view->activityArea.home));
  EXPECT_FALSE(On(view->activityArea.shopping));
  EXPECT_EQ(HomeCells(), (std::vector<std::string>{"12", "20"}))
      << "the group's first-ending store stands for it";
  EXPECT_EQ(Bar(), (std::vector<std::string>{"3_1500", "4_40"}));

  // Hands over the first cell's StoreID node, as a tap on that cell would. Its text is 12, which
  // opens the whole of group 7.
  view->EnterActivityShopping(view->activityArea.homeContent->transform()->GetChild(0)->Find("StoreID"));
  EXPECT_TRUE(On(view->activityArea.shopping));
  // The stores run by end time: 12 at 100, 11 at 200, 13 at 300. Each has its own page, hence
  // maxPage 3.
  EXPECT_EQ(view->curStoreIDs, (std::vector<int>{12, 11, 13}));
  EXPECT_EQ(view->maxPage, 3);
  EXPECT_FALSE(On(view->activityArea.left)) << "the first page has nothing to its left";
  EXPECT_TRUE(On(view->activityArea.right));
  // The dots run backwards: with three pages, page p lights child 2 - p. Page 0 lights child 2,
  // and page 1, chosen below, lights child 1.
  engine::Transform* dots = view->activityArea.dotContent->transform();
  EXPECT_TRUE(dots->GetChild(2)->Find("Light")->gameObject()->activeSelf())
      << "the first page's dot is the last child";
  EXPECT_FALSE(dots->GetChild(0)->Find("Light")->gameObject()->activeSelf());
  EXPECT_EQ(Bar(), (std::vector<std::string>{"3_1500", "4_40"})) << "no MoneyDisplay: gold and diamonds";

  // The argument is a page index in text form, not a store id: index 1 of 12, 11, 13 is store 11.
  view->RefreshActivityShoppingContainTitle("1");
  EXPECT_EQ(Bar(), (std::vector<std::string>{"3_1500", "1_6"})) << "store 11's own currencies, in its order";
  EXPECT_TRUE(dots->GetChild(1)->Find("Light")->gameObject()->activeSelf());
  EXPECT_TRUE(On(view->activityArea.left));
}

TEST_F(MallActivityTest, OneActivityOpensItsShopAndLeavesToTheStageMapItCameFrom) {
  Running({20});
  Open();
  view->ClickEnterActivity();
  EXPECT_FALSE(On(view->activityArea.home));
  EXPECT_TRUE(On(view->activityArea.shopping));
  EXPECT_EQ(view->curStoreIDs, (std::vector<int>{20}));
  EXPECT_FALSE(On(view->activityArea.mask)) << "an open store shows no lock";

  // Names the screen to go back to, which the exit below reads from the manager.
  mall->advanceView = "ActivityMapView";
  // Leaving may destroy the screen, so it is watched through a Ref that can be tested afterwards.
  // The raw view pointer could not be.
  engine::Ref<ShoppingMall> screen(view);
  view->ExitActivityShopping();
  driver.Step();
  EXPECT_TRUE(!screen || !screen->gameObject()->activeSelf()) << "the screen is left";
}

TEST_F(MallActivityTest, ActivityDataWhileTheAreaIsShownOffersTheWayBack) {
  Running({20});
  Open();
  view->ClickEnterActivity();
  // Clears what opening the area may have queued, so that the count below comes from the two
  // events alone.
  PopupMessageManager::needShows.clear();
  Messenger::DispatchEvent("SHOPPINGMALL_REQUESTSHOPPINGACTIVITYITEMS");
  Messenger::DispatchEvent("SHOPPINGMALL_REQUESTSHOPPINGACTIVITYITEMS");
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u) << "one such tip waits at a time";
  EXPECT_EQ(PopupMessageManager::needShows[0]->type, PanelType::SmallTip);
  // Parameter 3 of the tip holds its action. Running it stands for the player's tap and leads to
  // the recommend page.
  PopupMessageManager::needShows[0]->Action(3)();
  EXPECT_TRUE(On(view->recommendPage));
}

TEST_F(MallActivityTest, ACurrencyCellTappedBuysMoreOfItAndAnItemCellTakesNoTap) {
  // The packets sent are kept in sentPackets, where the test reads the request back.
  auto net = NetworkManager::Create(true);
  ResourcePurchaseService::Create();
  Running({11, 12, 13, 20});
  Open();
  view->ClickEnterActivity();
  view->EnterActivityShopping(view->activityArea.homeContent->transform()->GetChild(0)->Find("StoreID"));
  view->RefreshActivityShoppingContainTitle("1");
  ASSERT_EQ(Bar(), (std::vector<std::string>{"3_1500", "1_6"}));
  // The cells were just rebuilt, and a tap needs them laid out. Forcing the update settles their
  // places without waiting for a frame.
  engine::Canvas::ForceUpdateCanvases();
  input.Tap(view->activityArea.property->list[0]->gameObject());
  ASSERT_EQ(net->sentPackets.size(), 1u) << "the gold cell asks the gold's price";
  c2l_resource_purchase_init asked;
  asked.ParseFromString(net->sentPackets[0].bytes);
  EXPECT_EQ(net->sentPackets[0].proto, LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT);
  EXPECT_EQ(asked.type_id(), ShopProperty::kGold);
  // Cell 1 is the 1_6 entry, item 77. It still has a Button, which is switched off, so the check
  // is on interactable and not on a missing component.
  auto* itemCell = view->activityArea.property->list[1]->GetComponent<engine::Button>();
  ASSERT_NE(itemCell, nullptr);
  EXPECT_FALSE(itemCell->interactable()) << "an item has nothing to buy from the bar";
}

}  // namespace
}  // namespace varel::game
