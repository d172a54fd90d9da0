/*
 * Checks the purchase tip from its display to the confirm. Each case builds goods with Goods,
 * opens the tip through Show and then works the view's field, slider and buttons. The confirm
 * action given by Show records the chosen count in bought, so a case can tell how often a purchase
 * was asked for and for how many. Messenger events stand in for the shop's answer.
 */
#include "config/item_db.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "proto/logic.pb.h"
#include "ui/popup/buy_tip_info.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/ui_gray.h"

namespace varel::testing {
namespace {

using game::BuyTipInfo;
using game::Resource;
using game::ResourceType;

class BuyTipTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    game::TextDB::gi()->Reset();
    game::TextDB::Create();
    // Row 2041 holds the W that shortened amounts end with, and row 7 is the name of item 5.
    game::TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 2041}, {"Text", "W"}}, {{"Id", 7}, {"Text", "seven"}}}}});
    game::ItemDB::Create();
    // Item 5 is the plain case, with quality 3. Item 6 differs by its Type and Parm1, and the
    // first test expects the extra button for it.
    game::ItemDB::gi()->Init(nlohmann::json{
        {"Item", {{{"Id", 5}, {"Name", 7}, {"Quality", 3}, {"Icon", "5"}}, {{"Id", 6}, {"Type", 6}, {"Parm1", 77}}}}});
    OpenView();
  }
  // Fixed figures that the tests calculate with: a unit price of 30 and a limit of 5 purchases.
  // The limit is separate from the largest count, which Show passes on its own.
  std::shared_ptr<BuyTipInfo> Goods(int amount = 1, int item = 5) {
    auto info = std::make_shared<BuyTipInfo>();
    info->buyRes = Resource(ResourceType::TOOL, amount, item);
    info->costRes = Resource(ResourceType::Diamond, 0, 0);
    info->feeOneBuyRes = 30;
    info->maxBuyTimes = 5;
    info->maxBuyDes = "limit";
    return info;
  }
  void Show(std::shared_ptr<BuyTipInfo> info, int max = 5) {
    // Reads buyNum when the confirm runs, not when the tip opens, so the recorded value is the
    // count chosen by then.
    game::ui::PopupView::BuyTipAction confirm([this](std::shared_ptr<BuyTipInfo> i) { bought.push_back(i->buyNum); });
    PopupMessageManager::ShowInfoImmediately(PanelType::BuyTip, {std::any(info), max, std::any(confirm)});
    // One step has to run before the tip can be expected on screen.
    driver.Step();
    ASSERT_TRUE(Active(view->buyTip.get()));
  }
  std::string Field() const { return view->curNum->text(); }
  std::string Fee() const { return view->feeCount->text(); }

  // One entry for each confirm that got through, in order.
  std::vector<int> bought;
};

TEST_F(BuyTipTest, FillsTheGoodsAndShortensLargeAmounts) {
  // Amounts below 100000 are written out; from there on they are counted in ten-thousands with the
  // rest dropped, so 123456 becomes 12W. A single piece has its label filled but hidden.
  for (auto [amount, label, shown] : {std::tuple{1, "1", false}, {99999, "99999", true}, {100000, "10W", true},
                                      {123456, "12W", true}}) {
    Show(Goods(amount));
    EXPECT_EQ(view->itemCount->text(), label) << amount;
    EXPECT_EQ(Active(view->itemCount->gameObject()), shown) << amount;
  }
  EXPECT_EQ(view->itemName->text(), "seven");
  // Quality 3 lights the third icon, index 2, and no other.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Active(view->qualityIcons[i].get()), i == 2) << i;
  EXPECT_FALSE(Active(view->buyTipBtnClick->gameObject()));
  EXPECT_TRUE(Active(view->maxBuyTimesRoot.get()));
  EXPECT_EQ(view->maxBuyTimes->text(), "5/5");
  EXPECT_EQ(view->maxBuyDes->text(), "limit");
  EXPECT_EQ(Fee(), "30");

  auto pattern = Goods(1, 6);
  // With no purchase limit the row for it must disappear, where the earlier goods showed 5/5.
  pattern->maxBuyTimes = 0;
  Show(pattern);
  EXPECT_TRUE(Active(view->buyTipBtnClick->gameObject()));
  EXPECT_FALSE(Active(view->maxBuyTimesRoot.get()));
}

TEST_F(BuyTipTest, TypedCountsAreDigitsWithinOneAndTheMaximum) {
  Show(Goods(), 20);
  // The count taken and the text left in the field are listed apart, because they can differ: a
  // typed 0 counts as 1 while the field still reads 0.
  struct Case {
    const char* typed;
    int count;
    const char* field;
  };
  // The slider's own change event rewrites the field with the count it took.
  for (auto c : {Case{"0", 1, "0"}, Case{"007", 7, "7"}, Case{"12a", 1, "1"}, Case{"25", 20, "20"},
                 Case{"\xd9\xa3", 1, "1"}, Case{"99999999999999999999", 20, "20"}, Case{"-3", 1, "1"}}) {
    // The order of the cases matters. The field is rewritten only when the slider moves: 0 leaves
    // it at 1, so the text stays, whereas 12a comes after 7 and moves it back to 1. Text that is
    // not purely digits counts as 1, and a number too long for an int ends at the maximum of 20.
    view->curNum->text(c.typed);
    EXPECT_EQ(view->selectNum, c.count) << c.typed;
    EXPECT_EQ(Field(), c.field) << c.typed;
    EXPECT_FLOAT_EQ(view->numSlider->value(), static_cast<float>(c.count)) << c.typed;
    EXPECT_EQ(Fee(), std::to_string(30 * c.count)) << c.typed;
    EXPECT_EQ(view->buyInfo->buyNum, c.count) << c.typed;
  }
}

TEST_F(BuyTipTest, ButtonsAndSliderStayInRangeAndTheTotalFollows) {
  // Minus and plus can be pressed only where they change the count.
  auto pressable = [this] {
    return std::pair{view->buyMinusBtn->IsInteractable(), view->buyPlusBtn->IsInteractable()};
  };
  Show(Goods(), 3);
  EXPECT_EQ(pressable(), std::pair(false, true)) << "at 1";
  // A direct call gets past the disabled button, so this checks that the handler itself keeps the
  // lower bound.
  view->ClickBuyLeftBtn();
  EXPECT_EQ(view->selectNum, 1);
  view->ClickBuyRightBtn();
  EXPECT_EQ(pressable(), std::pair(true, true)) << "at 2";
  // Four presses from 2 would reach 6; the count has to stop at 3, for a total of 90.
  for (int i = 0; i < 4; ++i) view->ClickBuyRightBtn();
  EXPECT_EQ(view->selectNum, 3);
  EXPECT_EQ(pressable(), std::pair(true, false)) << "at the maximum";
  EXPECT_EQ(Field(), "3");
  EXPECT_EQ(Fee(), "90");
  // The slider has to update the same count, field and total as the buttons.
  view->numSlider->value(2);
  EXPECT_EQ(view->selectNum, 2);
  EXPECT_EQ(Field(), "2");
  EXPECT_EQ(Fee(), "60");
  view->curNum->text("1");
  EXPECT_EQ(pressable(), std::pair(false, true)) << "typed 1";
  // With a maximum of 1 the count is at both ends at once, so neither button can be pressed.
  Show(Goods(), 1);
  EXPECT_EQ(pressable(), std::pair(false, false)) << "a maximum of 1";
}

TEST_F(BuyTipTest, LockedReputationGoodsCannotBeBought) {
  auto goods = Goods();
  // The false marks the goods as locked; the text is what the tip shows in place of the confirm
  // button and the limit row.
  goods->publicShopInfo = game::PublicOpinionShoppingInfo{false, "locked yet"};
  Show(goods);
  EXPECT_TRUE(view->buyTipMiddle->isGray);
  EXPECT_FALSE(Active(view->confirmBtn->gameObject()));
  EXPECT_FALSE(Active(view->maxBuyTimesRoot.get()));
  ASSERT_TRUE(Active(view->publicUnlockTip->gameObject()));
  EXPECT_EQ(view->publicUnlockTip->text(), "locked yet");

  // Unlocks the same goods object in place, so the lock is all that differs between the two shows.
  goods->publicShopInfo->unLock = true;
  Show(goods);  // a new show resets the grey row and the button
  EXPECT_FALSE(view->buyTipMiddle->isGray);
  EXPECT_TRUE(Active(view->confirmBtn->gameObject()));
  EXPECT_TRUE(Active(view->maxBuyTimesRoot.get()));
  EXPECT_FALSE(Active(view->publicUnlockTip->gameObject()));
}

TEST_F(BuyTipTest, ConfirmBuysOnceUntilTheShopAnswers) {
  Show(Goods());
  view->ClickBuyRightBtn();
  Click(view->confirmBtn.get());
  // The second click comes before any answer from the shop and must not add an entry.
  Click(view->confirmBtn.get());
  EXPECT_EQ(bought, std::vector<int>{2});
  EXPECT_TRUE(Active(view->buyTip.get()));  // stays until the purchase succeeds
  game::Messenger::DispatchEvent("SHOPPINGMALL_BUYONESUPPLYITEM_SUCCESS");
  EXPECT_FALSE(Active(view->buyTip.get()));
  // A new show makes the confirm usable again, and the count starts over at 1.
  Show(Goods());
  Click(view->confirmBtn.get());
  EXPECT_EQ(bought, (std::vector<int>{2, 1}));
  // Turned down by the shop (too little held: nothing sent, the tip stays): another count can be bought.
  Show(Goods());
  view->ClickBuyRightBtn();
  view->ClickBuyRightBtn();
  Click(view->confirmBtn.get());
  // Changing the count from 3 to 2 frees the confirm again. The next click buys 2 and the one
  // after it is ignored, which adds 3 and 2 to the list.
  view->ClickBuyLeftBtn();
  Click(view->confirmBtn.get());
  Click(view->confirmBtn.get());
  EXPECT_EQ(bought, (std::vector<int>{2, 1, 3, 2}));
  // A tower store's success is its goods push: the tip does not stay with a spent confirm.
  l2c_store_goods_upd push;
  // The push carries no goods; its arrival alone has to close the tip.
  game::Messenger::DispatchEvent("SHOPPINGMALL_MULTITOWER_GOODS_UPDATE", static_cast<const l2c_store_goods_upd*>(&push));
  EXPECT_FALSE(Active(view->buyTip.get()));
}

}  // namespace
}  // namespace varel::testing
