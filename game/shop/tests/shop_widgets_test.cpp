// The mall's widgets on built parts: the goods cell (captions, discount, sold-out state, price colour, what a
// tap offers, the lock mask), the single-purchase tip and the currency bar.
#include <nlohmann/json.hpp>

#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/store_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "engine/base/color.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_property.h"
#include "game/shop/shopping_common_tip.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/shop/shopping_supply_item.h"
#include "game/shop/tests/shop_cell_support.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds the mall's widgets from bare objects and checks what they show against small in-memory
// tables. Goods rows share one default, 2 of item 5 from store 1 for 30 of cost type 4 with five
// purchases, and `extra` replaces or adds keys. A test wraps a row in a shared entry, gives it to
// a widget, then changes the entry or the fixture's balances and raises the event that makes the
// widget read them again. Offers with a panel arrive in `shown`, while messages wait in the static
// `needShows` queue.
json Goods(int id, json extra = json::object()) {
  json row{{"Id", id},      {"StoreId", 1},  {"GoodsType", 1}, {"GoodsId", 5},
           {"GoodsNum", 2}, {"CostType", 4}, {"CostNum", 30},  {"PurchaseTimes", 5}};
  row.update(extra);
  return row;
}

class ShopWidgetsTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    TextDB::Create();
    // The three names have two, six and seven characters, to fall on both sides of the length at
    // which a cell shortens them.
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 2041}, {"Text", "万"}},
                              {{"Id", 2250}, {"Text", "折"}},
                              {{"Id", 2520}, {"Text", "已售罄"}},
                              {{"Id", 2523}, {"Text", "每日限购"}},
                              {{"Id", 50}, {"Text", "短名"}},
                              {{"Id", 51}, {"Text", "六个字的名字"}},
                              {{"Id", 52}, {"Text", "七个字的长名字"}}}}});
    ItemDB::Create();
    // Items 5 and 6 are common goods, while 7 and 8 are outfit pieces that lead to the clothing
    // tip. Quality picks the cell's frame: 1 gives N, 3 gives SR and 4 gives SSR.
    ItemDB::gi()->Init(json{{"Item",
                             {{{"Id", 5}, {"Name", 50}, {"Type", 3}, {"Quality", 3}},
                              {{"Id", 6}, {"Name", 51}, {"Type", 3}, {"Quality", 1}},
                              {{"Id", 7}, {"Name", 52}, {"Type", 1}, {"Quality", 4}},
                              {{"Id", 8}, {"Name", 52}, {"Type", 1}, {"Quality", 2}}}}});
    ItemEquipDB::Create();
    // Item 8 belongs to role 9 so that a test can ask for a head beyond the sprite list.
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 7}, {"RoleId", 1}}, {{"Id", 8}, {"RoleId", 9}}}}});
    StoreDB::Create();
    // Store 2's UnlockTime keeps it locked during the tests; store 1 has none and is open.
    StoreDB::gi()->Init(
        json{{"Store", {{{"Id", 1}, {"RefreshType", 1}}, {{"Id", 2}, {"UnlockTime", 2000000000}}}}});
    StoreGoodsDB::Create();
    // Rows 102 and 103 sit on either side of the count at which captions are shortened. 104 is a
    // discounted outfit piece sold singly, 105 costs gold, 106 lies in the locked store and 107
    // belongs to role 9.
    StoreGoodsDB::gi()->Init(json{
        {"StoreGoods",
         {Goods(101), Goods(102, {{"GoodsNum", 99999}, {"GoodsId", 6}}), Goods(103, {{"GoodsNum", 100000}}),
          Goods(104, {{"GoodsNum", 1}, {"GoodsId", 7}, {"Discount", 8}, {"OriginalCostNum", 50}}),
          Goods(105, {{"CostType", 3}, {"CostNum", 40}}), Goods(106, {{"StoreId", 2}}),
          Goods(107, {{"GoodsId", 8}})}}});
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant", json::array()}});
    // The joins read the fixture's fields at the time of the call, so a test changes a balance by
    // plain assignment. A widget shows the new value once an event makes it refresh.
    joins.Replace(FrameJoins::Get().diamond, [this] { return diamonds; });
    joins.Replace(FrameJoins::Get().gold, [this] { return gold; });
    // Item 5 alone is owned; other ids count as 0.
    joins.Replace(FrameJoins::Get().itemNum, [this](int id) -> int64_t { return id == 5 ? items : 0; });
    // Comes after the tables, since the manager reads them when made.
    ShoppingMallManager::Create(true);
    PopupMessageManager::needShows.clear();
    Messenger::AddEventListener(
        "POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([this](PanelTipInfoPtr info) { shown.push_back(info); }));
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    // The listeners capture this fixture or a test's locals, so they are removed before those go
    // away.
    Messenger::Cleanup();
    UiScreen::TearDown();
  }

  ShoppingSupplyItem* Cell() {
    engine::GameObject* cell = Rect("Cell", canvas);
    // The cell stays inactive until its parts and component are in place, so that activation meets
    // a complete tree.
    cell->SetActive(false);
    // CellPath also makes missing parents: "Fee/FeeNum" creates "Fee", which "Fee/FeeIcon" then
    // reuses.
    for (const char* text : {"Count", "Fee/FeeNum", "Name", "Discount/Text", "Price", "LimitBuy/Num",
                             "LimitBuy/Limit", "TipMask/Tip"})
      varel::testing::CellPath(cell, text)->AddComponent<engine::Text>();
    for (const char* image : {"Mask/ItemIcon", "Fee/FeeIcon", "manHead"})
      varel::testing::CellPath(cell, image)->AddComponent<engine::Image>();
    for (const char* plain : {"N", "R", "SR", "SSR", "Sell", "ClickMask"})
      varel::testing::CellPath(cell, plain);
    auto* timer = varel::testing::CellPath(cell, "TipCountTime");
    // The timer and the text it writes to sit on the same object.
    timer->AddComponent<ui::CountTimeUI>()->countTimeText = timer->AddComponent<engine::Text>();
    auto* item = cell->AddComponent<ShoppingSupplyItem>();
    cell->SetActive(true);
    return item;
  }
  // Looks at the whole chain of parents, so a part under a hidden parent is not shown. A missing
  // part also gives false, so a mistyped path would pass an EXPECT_FALSE.
  static bool Shown(engine::Component* owner, std::string_view path) {
    auto* t = owner->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }
  // Reads hidden parts as well. The path must exist and carry a Text, as neither is checked for
  // null.
  static std::string TextAt(engine::Component* owner, std::string_view path) {
    return owner->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
  }
  // Goods entries of store `store`, held by the mall as its server record says.
  std::shared_ptr<SupplyItemInfo> Entry(int id, int rest, int store = 1) {
    // The record and the returned pointer share one entry, so setting `restcount` on it later
    // changes what the mall and the cell see, just as a goods push would.
    auto record = std::make_shared<ShoppingSupplyItemServerDataList>();
    record->storeID = store;
    auto entry = std::make_shared<SupplyItemInfo>(id, rest);
    record->goodslist.push_back(entry);
    ShoppingMallManager::gi()->SetSpplyServerItems(record, store);
    return entry;
  }

  int32_t diamonds = 100;
  int64_t gold = 1000;
  int64_t items = 3;
  std::vector<PanelTipInfoPtr> shown;
};

TEST_F(ShopWidgetsTest, CellCaptionsFollowTheGoods) {
  struct Case {
    int goods;
    bool countShown;
    std::string count, name;
    const char* frame;
  };
  // 99999 is written in full, while 100000 becomes 10 followed by the unit text, 10万. A count of 1
  // is written but hidden. A name of six characters stays whole, and one of seven is cut to its
  // first five plus dots.
  const Case cases[] = {
      {101, true, "2", "短名", "SR"},
      {102, true, "99999", "六个字的名字", "N"},
      {103, true, "10万", "短名", "SR"},
      {104, false, "1", "七个字的长...", "SSR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goods);
    auto* cell = Cell();
    cell->Data(Entry(c.goods, 3));
    EXPECT_EQ(Shown(cell, "Count"), c.countShown);
    EXPECT_EQ(TextAt(cell, "Count"), c.count);
    EXPECT_EQ(TextAt(cell, "Name"), c.name);
    // Checks all four frames, so a frame left on beside the right one also fails.
    for (const char* frame : {"N", "R", "SR", "SSR"})
      EXPECT_EQ(Shown(cell, frame), std::string(frame) == c.frame) << frame;
    // Purchases left come from the entry (3), the limit from the row's PurchaseTimes (5).
    EXPECT_EQ(TextAt(cell, "LimitBuy/Num"), "3/5");
    EXPECT_EQ(TextAt(cell, "LimitBuy/Limit"), "每日限购");
    EXPECT_EQ(TextAt(cell, "Fee/FeeNum"), "30");
  }
}

TEST_F(ShopWidgetsTest, DiscountBadgeLeavesWithTheLastPurchaseButTheFullPriceStays) {
  auto* plain = Cell();
  plain->Data(Entry(101, 3));
  EXPECT_FALSE(Shown(plain, "Discount"));
  EXPECT_FALSE(Shown(plain, "Price"));
  EXPECT_FALSE(Shown(plain, "Sell"));

  auto* discounted = Cell();
  auto entry = Entry(104, 1);
  discounted->Data(entry);
  EXPECT_TRUE(Shown(discounted, "Discount"));
  // The badge joins the row's Discount, 8, with text 2250. The price below is OriginalCostNum, not
  // the 30 charged.
  EXPECT_EQ(TextAt(discounted, "Discount/Text"), "8折");
  EXPECT_EQ(TextAt(discounted, "Price"), "50");
  EXPECT_TRUE(Shown(discounted, "manHead"));

  entry->restcount = 0;  // the goods push updates the shared entry, then raises the event
  // The event carries no entry: the cell reads again the one it was given.
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS");
  EXPECT_FALSE(Shown(discounted, "Discount"));
  EXPECT_TRUE(Shown(discounted, "Price"));
  EXPECT_TRUE(Shown(discounted, "Sell"));
  EXPECT_TRUE(Shown(discounted, "ClickMask"));
  EXPECT_EQ(TextAt(discounted, "LimitBuy/Num"), "0/5");
}

TEST_F(ShopWidgetsTest, PriceColourFollowsDiamondsAndItemsButNotGold) {
  const engine::Color white = engine::Color::white();
  auto* diamondCell = Cell();
  diamondCell->Data(Entry(101, 3));
  auto* goldCell = Cell();
  goldCell->Data(Entry(105, 3));
  EXPECT_EQ(diamondCell->feeNum->color(), white);
  EXPECT_EQ(goldCell->feeNum->color(), white);

  gold = 10;
  // 10 gold no longer covers the 40 asked, but this event does not make the cell recolour.
  Messenger::DispatchEvent("GOLD_UPDATE");
  EXPECT_EQ(goldCell->feeNum->color(), white) << "gold alone recolours nothing";
  diamonds = 10;
  // 10 diamonds are short of the 30 asked. The redraw reaches the gold cell too, which now notices
  // the earlier drop in gold.
  Messenger::DispatchEvent("DIAMOND_UPDATE");
  engine::Color expensive;
  engine::ParseHtmlColor(ShoppingSupplyItem::kExpensiveColor, expensive);
  EXPECT_EQ(diamondCell->feeNum->color(), expensive);
  EXPECT_EQ(goldCell->feeNum->color(), expensive) << "any recolour reads the gold again";
}

TEST_F(ShopWidgetsTest, ATapOffersACountWhileTwoAreLeftElseTheSingleTip) {
  std::vector<std::pair<std::string, std::shared_ptr<SupplyItemInfo>>> tips;
  for (const char* name : {"SHOPPINGMALL_COMMONTIP", "SHOPPINGMALL_CLOTHINGTIP"})
    Messenger::AddEventListener(
        name, CallBack<std::shared_ptr<SupplyItemInfo>>(
                  [&tips, name](std::shared_ptr<SupplyItemInfo> e) { tips.emplace_back(name, e); }));
  auto* cell = Cell();
  auto two = Entry(101, 2);
  cell->Data(two);
  cell->Click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->type, PanelType::BuyTip);
  EXPECT_EQ(shown[0]->Int(1), 2) << "counts 1 to 2";
  // The cast needs exactly this shared pointer type; std::any_cast throws on another.
  auto offer = std::any_cast<std::shared_ptr<BuyTipInfo>>(std::get<std::any>(shown[0]->param[0]));
  EXPECT_EQ(offer->feeOneBuyRes, 30);
  // This limit is the table's PurchaseTimes, while the 2 above is what the entry has left.
  EXPECT_EQ(offer->maxBuyTimes, 5);
  EXPECT_TRUE(tips.empty());

  auto one = Entry(101, 1);
  cell->Data(one);
  // A jump is an event that reaches the cells with a goods id, and a cell reacts when the id is
  // its own.
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGOODS", 999);  // another entry's goods
  EXPECT_TRUE(tips.empty());
  Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGOODS", 101);
  ASSERT_EQ(tips.size(), 1u);
  // Comparing the pairs compares pointers, so the tip must receive the very entry the cell holds.
  EXPECT_EQ(tips[0], std::make_pair(std::string("SHOPPINGMALL_COMMONTIP"), one));

  auto outfit = Entry(104, 1);
  cell->Data(outfit);
  cell->Click();
  ASSERT_EQ(tips.size(), 2u);
  EXPECT_EQ(tips[1], std::make_pair(std::string("SHOPPINGMALL_CLOTHINGTIP"), outfit));
  // Neither single purchase opened a count panel: the one from the first tap is still alone.
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ShopWidgetsTest, ASoldOutCellOffersNoPurchaseButSaysItIsSoldOut) {
  int tips = 0;
  for (const char* name : {"SHOPPINGMALL_COMMONTIP", "SHOPPINGMALL_CLOTHINGTIP"})
    Messenger::AddEventListener(name, CallBack<std::shared_ptr<SupplyItemInfo>>(
                                          [&tips](std::shared_ptr<SupplyItemInfo>) { ++tips; }));
  auto* cell = Cell();
  // With one left these two would raise different tips, so both routes are tried once sold out.
  for (int goods : {101, 104}) {  // a common item and an outfit piece
    auto entry = Entry(goods, 1);
    cell->Data(entry);
    entry->restcount = 0;  // the goods push after the last purchase
    Messenger::DispatchEvent("SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS");
    EXPECT_TRUE(Shown(cell, "Sell"));
    EXPECT_TRUE(Shown(cell, "ClickMask"));
    for (bool jump : {false, true}) {  // a tap on the cell, and a jump to buy the goods
      // Cleared on each pass, so the one message found below belongs to this tap or jump.
      PopupMessageManager::needShows.clear();
      if (jump) Messenger::DispatchEvent("SHOPPINGMALL_BUYONEGOODS", goods);
      else cell->Click();
      ASSERT_EQ(PopupMessageManager::needShows.size(), 1u) << goods << jump;
      EXPECT_EQ(PopupMessageManager::needShows[0]->Text(0), "已售罄");
    }
  }
  EXPECT_EQ(tips, 0);
  EXPECT_TRUE(shown.empty()) << "no count to choose";
}

TEST_F(ShopWidgetsTest, CharacterHeadOutOfTheSpriteListKeepsItsSprite) {
  auto* cell = Cell();
  // Three empty head slots: role 9 has no place among them and must not be used as an index
  // unchecked.
  cell->belongTo.resize(3);
  cell->Data(Entry(107, 2));  // role 9, beyond the three heads
  EXPECT_TRUE(Shown(cell, "manHead"));
  EXPECT_EQ(cell->manHead->sprite(), nullptr);
}

TEST_F(ShopWidgetsTest, LockedStoreMasksTheCellAndTellsItsLockOnTap) {
  auto* cell = Cell();
  // The row and the record must both name store 2 for the lock to apply.
  cell->Data(Entry(106, 2, 2));
  EXPECT_TRUE(Shown(cell, "TipMask"));
  // While the countdown runs, the mask's own text stays hidden.
  EXPECT_FALSE(Shown(cell, "TipMask/Tip"));
  EXPECT_GT(cell->tipCountTime->countTime, 0.f) << "counts to the store's opening";
  cell->ClickMask();
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows[0]->type, PanelType::INFO);

  auto* open = Cell();
  open->Data(Entry(101, 2));
  EXPECT_FALSE(Shown(open, "TipMask"));
  open->ClickMask();
  // The size is still 1 from the locked cell's message, so this tap added none.
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u) << "an open store has no lock to tell";
}

TEST_F(ShopWidgetsTest, SingleTipShowsTheGoodsOrTheReputationLock) {
  engine::GameObject* root = Rect("Tip", canvas);
  // Inactive while it is built, as the cell is, so that the tip starts with its parts in place.
  root->SetActive(false);
  for (const char* text : {"Holder/bg/ItemName", "Holder/bg/Scroll View/Viewport/Content/ItemDescription",
                           "Holder/bg/Count", "Holder/bg/ItemTip", "Holder/bg/ConfirmBtn/Fee",
                           "Holder/bg/LimitBuy/Num", "Holder/bg/LimitBuy/Limit", "Holder/bg/publicUnlockTip"})
    varel::testing::CellPath(root, text)->AddComponent<engine::Text>();
  varel::testing::CellPath(root, "Holder/bg/ConfirmBtn/Icon")->AddComponent<engine::Image>();
  auto* tip = root->AddComponent<ShoppingCommonTip>();
  root->SetActive(true);
  auto* descriptionRect = tip->description->transform()->gameObject()->rectTransform();
  // CellPath makes parts of 100 by 100, so this size was set by the tip itself when it became
  // active.
  EXPECT_EQ(descriptionRect->sizeDelta(), engine::Vector2(597, 240));

  tip->Data(Entry(103, 1));
  EXPECT_EQ(TextAt(tip, "Holder/bg/Count"), "10万");
  EXPECT_EQ(TextAt(tip, "Holder/bg/ItemName"), "短名");
  EXPECT_EQ(TextAt(tip, "Holder/bg/ConfirmBtn/Fee"), "30");
  // One purchase left from the entry, out of the row's five.
  EXPECT_EQ(TextAt(tip, "Holder/bg/LimitBuy/Num"), "1/5");
  EXPECT_EQ(TextAt(tip, "Holder/bg/LimitBuy/Limit"), "每日限购");
  EXPECT_TRUE(Shown(tip, "Holder/bg/ConfirmBtn"));
  EXPECT_FALSE(Shown(tip, "Holder/bg/publicUnlockTip"));

  // A reputation shop hands over its own record of the goods and no entry of the mall. Its lock
  // text replaces the buy button and the purchase count.
  PublicOpinionShoppingInfo locked;
  locked.id = 101;
  locked.restcount = 4;
  locked.unLock = false;
  locked.unLockTip = "声望3级解锁";
  tip->PulblicShopData(locked);
  EXPECT_EQ(tip->restCount, 4);
  EXPECT_FALSE(Shown(tip, "Holder/bg/ConfirmBtn"));
  EXPECT_FALSE(Shown(tip, "Holder/bg/LimitBuy/Num"));
  EXPECT_TRUE(Shown(tip, "Holder/bg/publicUnlockTip"));
  EXPECT_EQ(TextAt(tip, "Holder/bg/publicUnlockTip"), "声望3级解锁");
  EXPECT_EQ(TextAt(tip, "Holder/bg/LimitBuy/Limit"), "") << "no mall entry, no mall caption";
}

// Adds a currency bar to the goods fixture, whose gold, diamond and item joins supply the values
// it shows.
class ShopPropertyTest : public ShopWidgetsTest {
 protected:
  // The template cell sits beside the row, hidden, and the bar's cells appear in the row. `base`
  // decides whether gold and diamonds are listed from the start.
  ShopProperty* Bar(bool base) {
    engine::GameObject* root = Rect("Bar", canvas);
    root->SetActive(false);
    engine::GameObject* row = Rect("Row", root);
    engine::GameObject* cell = Rect("Cell", root);
    for (const char* text : {"Value", "ItemType", "ItemID"})
      varel::testing::CellPath(cell, text)->AddComponent<engine::Text>();
    varel::testing::CellPath(cell, "Image")->AddComponent<engine::Image>();
    varel::testing::CellPath(cell, "Add");
    cell->SetActive(false);
    auto* bar = root->AddComponent<ShopProperty>();
    // The fields are set while the root is inactive, because the bar fills its list when it is
    // activated below.
    bar->layoutGroup = row->AddComponent<engine::HorizontalLayoutGroup>();
    bar->item = cell;
    bar->openBaseCurrency = base;
    root->SetActive(true);
    return bar;
  }
};

TEST_F(ShopPropertyTest, BaseCurrenciesFollowTheirEventsWhileShown) {
  auto* bar = Bar(true);
  // Gold comes first, as type 3, then diamonds.
  ASSERT_EQ(bar->list.size(), 2u);
  EXPECT_EQ(TextAt(bar->list[0].get(), "Value"), "1000");
  EXPECT_EQ(TextAt(bar->list[0].get(), "ItemType"), "3");
  EXPECT_EQ(TextAt(bar->list[1].get(), "Value"), "100");
  EXPECT_EQ(TextAt(bar->list[1].get(), "ItemID"), "0");
  // Exceeds 32 bits, so a narrowing anywhere on the way to the caption would show.
  gold = 5000000000;
  Messenger::DispatchEvent("GOLD_UPDATE");
  EXPECT_EQ(TextAt(bar->list[0].get(), "Value"), "5000000000");
  // Hiding the bar stops it following the events: diamonds drop to 7 but the caption keeps 100.
  bar->gameObject()->SetActive(false);
  diamonds = 7;
  Messenger::DispatchEvent("DIAMOND_UPDATE");
  EXPECT_EQ(TextAt(bar->list[1].get(), "Value"), "100") << "hidden bars stay as they were";
}

TEST_F(ShopPropertyTest, ItemsCountAndOtherKindsKeepTheirTextAndAction) {
  auto* bar = Bar(false);
  EXPECT_TRUE(bar->list.empty());
  bar->Refresh();  // nothing shown yet: nothing to do
  int tapped = 0;
  // Kind 1 shows how many of the given item are owned, here item 5.
  auto item = std::make_shared<ShopPropertyInfo>(1, 5);
  item->callBack = CallBack<>([&tapped] { ++tapped; });
  auto vitality = std::make_shared<ShopPropertyInfo>(7, 0);
  // Adding 10 rather than 1 tells the two actions apart: 11 means each ran once.
  vitality->callBack = CallBack<>([&tapped] { tapped += 10; });
  bar->SetProperty({item, vitality});
  ASSERT_EQ(bar->list.size(), 2u);
  EXPECT_EQ(TextAt(bar->list[0].get(), "Value"), "3");
  EXPECT_EQ(TextAt(bar->list[1].get(), "Value"), "") << "a kind without a rule keeps its text";

  items = 9;
  // Both payload pointers are null, so the 9 must come from the item count join and not from the
  // event.
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::shared_ptr<Materials>(), std::shared_ptr<Materials>());
  EXPECT_EQ(TextAt(bar->list[0].get(), "Value"), "9");
  bar->ClickAdd(bar->list[0].get());
  bar->ClickAdd(bar->list[1].get());
  EXPECT_EQ(tapped, 11) << "both keep the action they came with";

  bar->SetProperty({item});
  EXPECT_EQ(bar->list.size(), 1u);
  // Child 1 is still in the row: a shorter list hides the surplus cell instead of removing it.
  EXPECT_FALSE(bar->layoutGroup->transform()->GetChild(1)->gameObject()->activeSelf())
      << "the extra cell is hidden";
}

}  // namespace
}  // namespace varel::game
