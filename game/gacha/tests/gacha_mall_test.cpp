// The gacha's exchange counter from its template: goods states on the real clock, goods order, the tab strip
// (scrolling, clamped selection after a refresh, a store not listed), captions and the currency bar.
#include "game/gacha/gacha_mall.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "config/tables/gacha_tables.h"
#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "game/gacha/gacha_mall_info.h"
#include "game/gacha/gacha_service.h"
#include "game/gacha/gacha_view_model.h"
#include "game/shop/shop_property.h"
#include "proto/logic.pb.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/outfits/clothing_tips_view.h"
#include "config/item_db.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds the server's message for one goods entry. The count is what can still be bought, unlock
// and end are remaining seconds, and a condition adds one trigger, which keeps the entry locked
// whatever the clock says.
StoreGacha Goods(int id, int count, int unlock = 0, int end = 0, bool condition = false) {
  StoreGacha goods;
  goods.set_good_id(id);
  goods.set_count(count);
  goods.set_remain_unlock(unlock);
  goods.set_remain_end(end);
  if (condition) {
    auto* trigger = goods.add_limit_triggers();
    trigger->set_trigger_type(4);
    trigger->add_trigger_param(10);
  }
  return goods;
}

// Sets up small tables and the gacha service, but opens no panel. A test fills the service's view
// model with Stores first and then calls Open, so that the counter finds its stores when it is
// enabled.
class GachaMallPanelTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    // The unlock caption shows a local time. With the zone fixed to UTC, 1700000000 reads 22:13 on
    // any machine.
    setenv("TZ", "UTC", 1);
    tzset();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    TextDB::Create();
    // The captions are put together from these rows: the month and day signs for the unlock time,
    // the weekly prefix, and a template whose <p1> and <p2> become the remaining and total
    // purchases.
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 2243}, {"Text", "月"}},
                              {{"Id", 2244}, {"Text", "日"}},
                              {{"Id", 2524}, {"Text", "每周"}},
                              {{"Id", 2738}, {"Text", "<p1> of <p2>"}},
                              {{"Id", 61}, {"Text", "One"}},
                              {{"Id", 62}, {"Text", "Two"}}}}});
    StoreDB::Create();
    json stores = json::array();
    for (int id = 61; id <= 64; ++id)
      stores.push_back({{"Id", id}, {"Name", id}, {"MoneyDisplay", id == 61 ? "1_900" : ""}});
    StoreDB::gi()->Init(json{{"Store", stores}});
    GachaStoreGoodsDB::Create();
    // Row 1 has neither an unlock nor an end time, row 2 has an unlock time, and row 3 ended long
    // ago. Rows 1 and 2 share a SortWeight, which leaves their order to the id.
    GachaStoreGoodsDB::gi()->Init(json{{"GachaStoreGoods",
                                        {{{"Id", 1},
                                          {"StoreId", 61},
                                          {"SortWeight", 5},
                                          {"GoodsType", 3},
                                          {"GoodsNum", 100},
                                          {"PurchaseTimes", 5},
                                          {"RefreshType", 2},
                                          {"CostType", 1},
                                          {"CostId", 900},
                                          {"CostNum", 2}},
                                         {{"Id", 2},
                                          {"StoreId", 61},
                                          {"SortWeight", 5},
                                          {"GoodsType", 3},
                                          {"PurchaseTimes", 3},
                                          {"CostType", 1},
                                          {"CostId", 900},
                                          {"CostNum", 2},
                                          {"UnlockTime", 1700000000}},
                                         {{"Id", 3},
                                          {"StoreId", 61},
                                          {"SortWeight", 1},
                                          {"GoodsType", 3},
                                          {"EndTime", 1},
                                          {"CostType", 9}}}}});
    // One of every item is owned, which is less than the 2 coupons that rows 1 and 2 cost.
    joins.Replace(FrameJoins::Get().itemNum, [](int) -> int64_t { return 1; });
    GachaService::Create();
    gacha = GachaService::gi();
  }
  // The popup queue and the message listeners are global. Some listeners here capture a test's
  // local vector by reference, so they must be gone before another test dispatches the same
  // message.
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    Messenger::Cleanup();
    UiScreen::TearDown();
  }
  // Replaces the service's stores with the given number, counted from id 61. Only store 61 has
  // goods and a remaining time; the others are there for their tabs. An open panel takes up the
  // change on the update message.
  void Stores(int count) {
    auto& malls = gacha->viewModel->ActiveMalls;
    malls.clear();
    for (int id = 61; id < 61 + count; ++id) {
      l2c_store_upd msg;
      msg.set_store_id(id);
      msg.set_remaintimes(id == 61 ? 7200 : -1);
      if (id == 61) {
        *msg.add_gachas() = Goods(1, 1);
        *msg.add_gachas() = Goods(2, 2, 0, 0, true);
        *msg.add_gachas() = Goods(3, 4, 0, 0);
      }
      malls.emplace_back(msg);
    }
  }
  void Open() {
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/Gacha/GachaMall");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
    copy->SetActive(true);
    mall = copy->GetComponent<GachaMall>();
    ASSERT_NE(mall, nullptr);
  }
  std::vector<std::string> Tabs() const {
    std::vector<std::string> out;
    // The tabs are the children at odd positions, hence the start at 1 and the step of 2. Inactive
    // ones are passed over, because a refresh to fewer stores can leave hidden tabs in the strip.
    for (int i = 1; i < mall->tabRoot->childCount(); i += 2)
      if (mall->tabRoot->GetChild(i)->gameObject()->activeSelf())
        out.push_back(mall->tabRoot->GetChild(i)->Find("Label")->GetComponent<engine::Text>()->text());
    return out;
  }
  std::vector<GachaGoodsItem*> Cells() const {
    std::vector<GachaGoodsItem*> out;
    engine::Transform* content = mall->goodsScroll->content();
    // Cells hidden for ended goods stay among the children, so only the active ones count as
    // shown.
    for (int i = 0; i < content->childCount(); ++i)
      if (content->GetChild(i)->gameObject()->activeSelf())
        out.push_back(content->GetChild(i)->GetComponent<GachaGoodsItem>());
    return out;
  }

  std::shared_ptr<GachaService> gacha;
  GachaMall* mall = nullptr;
};

TEST_F(GachaMallPanelTest, GoodsStatesFollowTheRealClock) {
  // Nothing left to buy outweighs the lock: the entry is sold out although its unlock is still an
  // hour away.
  GachaMallGoodsInfo soldOut(Goods(2, 0, 3600));
  EXPECT_EQ(soldOut.state, GachaMallGoodsInfo::State::soldout);
  GachaMallGoodsInfo opening(Goods(2, 2, 3600));
  GachaMallGoodsInfo conditioned(Goods(2, 2, 3600, 0, true));
  EXPECT_EQ(opening.state, GachaMallGoodsInfo::State::locked);
  EXPECT_EQ(GetLockTips(opening), "11月14日 22:13");
  // 37 steps of 100 seconds make 3700, just past the 3600 until the unlock. UpdateTime then opens
  // the plain entry, but not the one that has a condition.
  driver.StepDelta(100.f, 37);
  opening.UpdateTime();
  conditioned.UpdateTime();
  EXPECT_EQ(opening.state, GachaMallGoodsInfo::State::open);
  EXPECT_EQ(conditioned.state, GachaMallGoodsInfo::State::locked) << "conditions wait for the server";
  EXPECT_EQ(GachaMallGoodsInfo(Goods(1, 0)).state, GachaMallGoodsInfo::State::soldout)
      << "no end in the row: never ends";
  // Both entries here come with 0 seconds to the end. Row 3 has an EndTime, so 0 means ended,
  // whereas row 1 has none and is judged by its count.
  EXPECT_EQ(GachaMallGoodsInfo(Goods(3, 2)).state, GachaMallGoodsInfo::State::end);
}

// The server's seconds at the int's ends, counted down by the time since they came: held there, never wrapped
// onto the other sign (a row without an end stays open at the bottom, one with an end has ended).
TEST_F(GachaMallPanelTest, GoodsTimesAtTheIntsEndsCountDownHeld) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  GachaMallGoodsInfo endless(Goods(2, 2, 0, kMax));
  GachaMallGoodsInfo bottom(Goods(2, 2, 0, kMin));
  GachaMallGoodsInfo ending(Goods(3, 2, 0, kMin));
  GachaMallGoodsInfo locked(Goods(2, 2, kMax));
  GachaMallGoodsInfo opened(Goods(2, 2, kMin));
  // 300 seconds pass. A value that began at kMax is then 300 lower, within the margin of 400 used
  // below. One that began at kMin cannot go lower and has to stay there, as wrapping would make it
  // a huge positive time.
  driver.StepDelta(100.f, 3);
  for (auto* goods : {&endless, &bottom, &ending, &locked, &opened}) goods->UpdateTime();
  EXPECT_EQ(endless.state, GachaMallGoodsInfo::State::open);
  EXPECT_GT(endless.timeToEnd, kMax - 400);
  EXPECT_EQ(bottom.state, GachaMallGoodsInfo::State::open);
  EXPECT_EQ(bottom.timeToEnd, kMin);
  EXPECT_EQ(ending.state, GachaMallGoodsInfo::State::end);
  EXPECT_EQ(locked.state, GachaMallGoodsInfo::State::locked);
  EXPECT_GT(locked.timeToOpen, kMax - 400);
  EXPECT_EQ(opened.state, GachaMallGoodsInfo::State::open);
}

TEST_F(GachaMallPanelTest, GoodsSortByStateThenWeightThenId) {
  std::vector<GachaMallGoodsInfo> goods{GachaMallGoodsInfo(Goods(2, 2)), GachaMallGoodsInfo(Goods(1, 2)),
                                        GachaMallGoodsInfo(Goods(3, 2))};
  // The input order is 2, 1, 3, so a stable sort that compared nothing would fail. Entry 3 comes
  // first by its state despite its weight of 1; entries 1 and 2 are equal in state and weight, so
  // the lower id leads.
  std::stable_sort(goods.begin(), goods.end(), GachaGoodsBefore);
  EXPECT_EQ(goods[0].goodsId, 3) << "an ended entry sorts first";
  EXPECT_EQ(goods[1].goodsId, 1);
  EXPECT_EQ(goods[2].goodsId, 2);
}

TEST_F(GachaMallPanelTest, TabsScrollPastThreeAndKeepTheirSelectionInRange) {
  Stores(4);
  Open();
  EXPECT_EQ(Tabs().size(), 4u);
  auto* strip = mall->transform()->Find("Btm/Scroll View")->GetComponent<engine::ScrollRect>();
  EXPECT_TRUE(strip->horizontal);
  mall->SetTab_storeId(99);
  EXPECT_EQ(mall->currrentTab, 0) << "a store not listed selects the first tab";
  // Store 64 is the fourth from 61, so its tab has index 3.
  mall->SetTab_storeId(64);
  EXPECT_EQ(mall->currrentTab, 3);
  Stores(3);
  // Makes the open panel read the stores again. Index 3 no longer exists among three tabs, so the
  // selection drops to the last one, 2.
  Messenger::DispatchEvent("SHOPPINGMALL_GACHAUPDATE");
  EXPECT_EQ(mall->currrentTab, 2);
  EXPECT_EQ(Tabs().size(), 3u);
  EXPECT_FALSE(strip->horizontal);
  EXPECT_FALSE(mall->shopProperty->gameObject()->activeSelf()) << "no MoneyDisplay: no currency bar";
  // Child 1 is the first tab, that of store 61. It is the only store whose row has a MoneyDisplay,
  // "1_900", so the bar returns and shows coupon 900.
  mall->tabRoot->GetChild(1)->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(mall->currrentTab, 0);
  EXPECT_TRUE(mall->shopProperty->gameObject()->activeSelf());
  EXPECT_EQ(mall->couponItemIds, std::vector<int>{900});
}

TEST_F(GachaMallPanelTest, CellsShowTheirCaptionsAndOfferTheirCount) {
  Stores(1);
  Open();
  EXPECT_EQ(Tabs(), std::vector<std::string>{"One"});
  // The cells are read only after a frame has passed with the panel open.
  driver.Step();
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 2u) << "the ended entry hides its cell";
  // Row 1 has a RefreshType and gets the weekly prefix with 1 left of 5. Row 2 has none, so its 2
  // left of 3 go through the template text.
  EXPECT_EQ(cells[0]->limit->text(), "每周1/5");
  EXPECT_EQ(cells[1]->limit->text(), "2 of 3");
  // Entry 2 was sent with a condition, so its cell shows the lock and the mask even though its
  // unlock seconds are 0.
  EXPECT_TRUE(cells[1]->lockTip->gameObject()->activeSelf());
  EXPECT_TRUE(cells[1]->disableMask->activeSelf());
  EXPECT_FALSE(cells[0]->disableMask->activeSelf());
  EXPECT_EQ(cells[0]->cost->color(), engine::Color(engine::Color32(211, 114, 114)))
      << "1 of the 2 coupons owned";

  std::vector<PanelTipInfoPtr> shown;
  // Catches the popup's record as it is dispatched, so the offer can be checked without a popup on
  // screen.
  Messenger::AddEventListener(
      "POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([&](PanelTipInfoPtr info) { shown.push_back(info); }));
  cells[0]->BuyOnClick();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->type, PanelType::BuyTip);
  EXPECT_EQ(shown[0]->Int(1), 1);
}

TEST_F(GachaMallPanelTest, AnOutfitPieceIsBoughtOneAtATimeFromItsOwnTip) {
  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{{"Id", 500}, {"Type", 1}}, {{"Id", 900}}}}});
  // Row 1 is changed in place before Stores and Open run, so the goods built from it are already
  // the outfit piece, item 500, when the cell is clicked.
  auto row = GachaStoreGoodsDB::gi()->GetDataById(1);
  row->GoodsType = 1;
  row->GoodsId = 500;
  auto* mid = engine::GameObject::Create("Mid", true);
  mid->transform()->SetParent(canvas->transform(), false);
  // Buying an outfit piece opens the clothing tips through ViewMgr, which needs its root and
  // middle holder. The view is put there by hand, hidden and under its ViewMap name, so that the
  // click can find and show it.
  ViewMgr::uiRoot = canvas->transform();
  ViewMgr::vMidHolder = mid->transform();
  auto* tipsGo = engine::GameObject::Create(ViewMap::ClothingTipsView, true);
  tipsGo->SetActive(false);
  tipsGo->transform()->SetParent(mid->transform(), false);
  auto* content = engine::GameObject::Create("Content", true);
  content->transform()->SetParent(tipsGo->transform(), false);
  auto* confirmGo = engine::GameObject::Create("Confirm_YellowBtn", true);
  confirmGo->transform()->SetParent(content->transform(), false);
  // The button and its parents exist before the view component is added, so the view can find its
  // confirm button by name.
  auto* confirm = confirmGo->AddComponent<engine::Button>();
  auto* tips = tipsGo->AddComponent<ClothingTipsView>();
  Stores(1);
  Open();
  driver.Step();
  std::vector<PanelTipInfoPtr> shown;
  Messenger::AddEventListener(
      "POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([&](PanelTipInfoPtr info) { shown.push_back(info); }));
  Cells()[0]->BuyOnClick();
  EXPECT_TRUE(shown.empty()) << "no count chooser";
  ASSERT_TRUE(tipsGo->activeSelf());
  EXPECT_TRUE(tips->forGachaShop);
  // The tip takes the piece from the row's GoodsId and the fee from its cost columns: one of item
  // 500 for 2 of coupon 900.
  EXPECT_EQ(tips->resData.id, 500);
  EXPECT_EQ(tips->resData.Amount, 1);
  EXPECT_EQ(tips->gachaFee.id, 900);
  EXPECT_EQ(tips->gachaFeeNum, 2);
  EXPECT_TRUE(confirmGo->activeSelf());
  confirm->onClick.Invoke();
  EXPECT_FALSE(tipsGo->activeSelf());
  // These holders are static and would otherwise still point into this test's canvas once the
  // fixture has taken it down.
  ViewMgr::vMidHolder = nullptr;
  ViewMgr::uiRoot = nullptr;
}

}  // namespace
}  // namespace varel::game
