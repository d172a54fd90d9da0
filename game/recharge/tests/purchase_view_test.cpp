// The top-up view from its own template: cells from the top-up rows, double marks that follow the goods
// state, the confirmation popup and the purchase it starts.
#include "game/recharge/purchase_view.h"

#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/tables/recharge_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/tests/cover_support.h"
#include "game/recharge/versions_control.h"
#include "proto/logic.pb.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

// Opens the top-up view over a table of four rows, three of them products. The test reads the
// cells by path and starts purchases by cell index, while the goods state lives in the hub.
class PurchaseViewTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text",
                                {{{"Id", 2511}, {"Text", "bonus"}},
                                 {{"Id", 2512}, {"Text", "double"}},
                                 {{"Id", 2513}, {"Text", "you get"}},
                                 {{"Id", 2514}, {"Text", "<p1> and <p2> more"}},
                                 {{"Id", 234}, {"Text", "closed"}}}}});
    g::RechargeDB::Create();
    // Row 1001 has RechargeType 2 and stands between the products, so cell indexes and row
    // positions differ: cells 0, 1 and 2 show the rows 1, 2 and 6.
    g::RechargeDB::gi()->Init(json{{"Recharge",
                                    {{{"Id", 1}, {"RechargeType", 0}, {"Diamond", 60}, {"ExtraDiamond", 0}, {"Price", 6.5}, {"PriceHKD", 8}},
                                     {{"Id", 1001}, {"Diamond", 300}, {"RechargeType", 2}},
                                     {{"Id", 2}, {"RechargeType", 0}, {"Diamond", 300}, {"ExtraDiamond", 30}, {"PriceHKD", 38}},
                                     {{"Id", 6}, {"RechargeType", 0}, {"Diamond", 6480}, {"ExtraDiamond", -1}, {"PriceHKD", 818}}}}});
    g::VersionsControl::countryCode = "HK";
    g::FunctionService::Create();
    g::QiafanService::Create();
    hub = g::QiafanService::gi();
    // doubleGoods lists the goods whose double is gone: the mark shows on the ids that are not in
    // it, here 1 and 6.
    hub->doubleGoods = {2};
    OpenView();
  }
  void TearDown() override {
    // The country is a static and would carry over into other tests.
    g::VersionsControl::countryCode.clear();
    PopupTest::TearDown();
  }
  // The driver steps once after the view is shown, so checks run against a view that has had a
  // frame.
  g::PurchaseView* Open() {
    auto* shown = g::ViewMgr::ShowView<g::PurchaseView>();
    driver.Step();
    return shown;
  }
  std::string TextAt(engine::Transform* root, const std::string& path) {
    auto* t = root->Find(path);
    auto* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return label ? label->text() : "<none>";
  }
  // Reads the object's own switch; a hidden parent does not make it false.
  bool ActiveAt(engine::Transform* root, const std::string& path) {
    auto* t = root->Find(path);
    return t && t->gameObject()->activeSelf();
  }
  std::shared_ptr<g::QiafanService> hub;
};

TEST_F(PurchaseViewTest, CellsShowPricesBonusesAndTheDoubleMarkAndFollowTheGoodsState) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->content);
  struct Cell {
    bool isDouble;
    std::string price, exDiamond, total;
    bool bonus;
    float topY;
  };
  // Cells are compared by index, so the order counts. An ASSERT in here leaves only the lambda,
  // and the test goes on after it.
  auto check = [&](const std::vector<Cell>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      SCOPED_TRACE(i);
      engine::Transform* cell = view->content->GetChild(static_cast<int>(i));
      EXPECT_EQ(ActiveAt(cell, "double"), cells[i].isDouble);
      EXPECT_EQ(TextAt(cell, "price"), cells[i].price);
      EXPECT_EQ(TextAt(cell, "extra/exDiamond"), cells[i].exDiamond);
      // The label's text is set although the label itself stays hidden.
      EXPECT_EQ(TextAt(cell, "extra/text"), cells[i].isDouble ? "double" : "bonus");
      EXPECT_FALSE(ActiveAt(cell, "extra/text"));
      EXPECT_EQ(TextAt(cell, "top/diamond"), cells[i].total);
      EXPECT_EQ(ActiveAt(cell, "extra"), cells[i].bonus);
      EXPECT_EQ(ActiveAt(cell, "extraBg"), cells[i].bonus);
      auto* top = dynamic_cast<engine::RectTransform*>(cell->Find("top"));
      ASSERT_NE(top, nullptr);
      EXPECT_FLOAT_EQ(top->anchoredPosition().y, cells[i].topY);
    }
  };
  // Only the RechargeType 0 rows, in table order.
  check({{true, "HK$8", "60+60", "120", true, -80}, {false, "HK$38", "300+30", "330", true, -80},
         {true, "HK$818", "6480+6480", "12960", true, -80}});

  // With the doubles gone, row 1 with bonus 0 shows "60" and keeps its bonus part. Row 6 with
  // bonus -1 shows no bonus part, counts 6480 in total, and its top part sits at -105 instead of
  // -80.
  hub->doubleGoods = {1, 2, 6};
  // The event alone must refill the open cells; the view is not shown again.
  g::Messenger::DispatchEvent(g::Notif::PURCHASE_UPDATE);
  check({{false, "HK$8", "60", "60", true, -80}, {false, "HK$38", "300+30", "330", true, -80},
         {false, "HK$818", "6480+-1", "6480", false, -105}});
  // The cells past the products keep the template's texts.
  EXPECT_EQ(TextAt(view->content->GetChild(3), "price"), "");

  // TryBuy takes a cell index: 2 is row 6. It only opens the question.
  view->TryBuy(2);
  EXPECT_TRUE(view->popup->activeSelf());
  EXPECT_EQ(TextAt(view->popup->transform(), "Text"), "6480 and 0 more") << "a negative bonus counts 0";
  EXPECT_EQ(TextAt(view->popup->transform(), "top/diamond"), "+6480");
  EXPECT_EQ(TextAt(view->popup->transform(), "top/Text"), "you get");
  view->OnPopupClick(false);
  EXPECT_FALSE(view->popup->activeSelf());

  // Notes the ids and calls neither callback, so a purchase stays open and no reward or failure
  // handling runs.
  struct Recording : g::PurchaseProxy {
    std::vector<int> paid;
    void Pay(int id, g::CallBack<>, g::CallBack<>) override { paid.push_back(id); }
  };
  auto proxy = std::make_shared<Recording>();
  hub->purchaseModule = proxy;
  view->TryBuy(3);
  EXPECT_FALSE(view->popup->activeSelf()) << "a cell past the products buys nothing";
  // Cell 1 is row 2, so the id paid is 2. The payment starts with the yes, not with TryBuy.
  view->TryBuy(1);
  view->OnPopupClick(true);
  EXPECT_EQ(proxy->paid, std::vector<int>{2}) << "the shown row is bought, once";
  EXPECT_FALSE(view->popup->activeSelf());
}

TEST_F(PurchaseViewTest, ALockedFunctionClosesTheViewAndLeavesNoListener) {
  g::FunctionService::gi()->ServerFunctionStatus[800] = false;
  Open();
  // Either no view or an inactive one will do, as a closed view may still be found by name.
  auto* shown = g::ViewMgr::GetShownView("PurchaseView");
  EXPECT_FALSE(shown && shown->activeInHierarchy());
  // A listener left behind would be called on a closed view at the next goods update.
  EXPECT_FALSE(g::Messenger::HasEvent(g::Notif::PURCHASE_UPDATE));
}

TEST_F(PurchaseViewTest, TheViewCoversTheScreenItOpensOverAndItsConfirmationCoversTheCells) {
  MakeTouchable(root);
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  driver.StepSeconds(0.5f);  // the panel grown whole
  engine::GameObject* screen = view->gameObject();
  EXPECT_EQ(Uncovered({screen}), std::vector<std::string>{}) << "the screens beneath take no touch";
  EXPECT_TRUE(Reached(view->panel->Find("close")));
  EXPECT_TRUE(Reached(view->content->GetChild(0)));

  // From here the popup is the one allowed to take touches, so the cell that was reachable above
  // must now be covered.
  view->TryBuy(0);
  EXPECT_EQ(Uncovered({view->popup.get()}), std::vector<std::string>{}) << "the question is answered first";
  EXPECT_FALSE(Reached(view->content->GetChild(0))) << "a cell tapped again would change nothing";
  EXPECT_TRUE(Reached(view->popup->transform()->Find("yes")));
  EXPECT_TRUE(Reached(view->popup->transform()->Find("Cancel")));
}

}  // namespace
}  // namespace varel::testing
