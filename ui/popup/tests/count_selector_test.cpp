/*
 * Checks the panel that picks how many of an item to use. Show queues the request through
 * PopupMessageManager and steps the driver once; the tests then press the control's handlers or
 * move its slider. The picked and cancelled members record which callback ran, and with what
 * count.
 */
#include "config/item_db.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/slider.h"
#include "ui/popup/multi_items_select_control.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

using game::CallBack;

class CountSelectorTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    game::ItemDB::Create();
    // Item 5 is the ordinary case. Item 6 has a quality of 9, for which the panel has no frame.
    game::ItemDB::gi()->Init(nlohmann::json{{"Item", {{{"Id", 5}, {"Name", 7}, {"Quality", 3}, {"Icon", "5"}},
                                                       {{"Id", 6}, {"Quality", 9}, {"Icon", "6"}}}}});
    OpenView();
    control = view->m_multiItemsSelectControl.get();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use control
    // without testing it.
    ASSERT_NE(control, nullptr);
  }
  // The default type of 1 is accepted as an item; the refusal test passes 3 to get a request the
  // panel turns down.
  void Show(int item, int min, int max, int type = 1) {
    PopupMessageManager::ShowMultiItemsSelect("use", type, item, min, max, CallBack<int>([this](int n) { picked.push_back(n); }),
                                              CallBack<>([this] { ++cancelled; }));
    driver.Step();
  }
  std::string Label() const { return control->ItemSelectedNum->text(); }

  // Borrowed from the view and valid only as long as the view is.
  game::MultiItemsSelectControl* control = nullptr;
  std::vector<int> picked;
  int cancelled = 0;
};

TEST_F(CountSelectorTest, PlusAndMinusStayWithinOneAndTheMaximum) {
  // Minus and plus can be pressed only where they change the count.
  auto pressable = [this] { return std::pair{control->MinusBtn->IsInteractable(), control->PlusBtn->IsInteractable()}; };
  Show(5, 1, 5);
  ASSERT_TRUE(Active(control->gameObject()));
  EXPECT_EQ(Label(), "1");
  EXPECT_EQ(pressable(), std::pair(false, true)) << "at 1";
  EXPECT_EQ(control->ItemAmountText->text(), "5");
  EXPECT_EQ(control->ItemName->text(), "七");
  EXPECT_FLOAT_EQ(control->SelectedSlider->maxValue(), 5);
  // Three presses take the count from 1 to 4, still inside the range, so both buttons stay usable.
  for (int i = 0; i < 3; ++i) control->OnPlusBtnClicked();
  EXPECT_EQ(Label(), "4");
  EXPECT_EQ(pressable(), std::pair(true, true)) << "at 4";
  // Only the first of these five presses can count; the others must leave it at 5.
  for (int i = 0; i < 5; ++i) control->OnPlusBtnClicked();
  EXPECT_EQ(Label(), "5");
  EXPECT_EQ(pressable(), std::pair(true, false)) << "at the maximum";
  control->SelectedSlider->value(2);
  EXPECT_EQ(pressable(), std::pair(true, true)) << "the slider at 2";
  // Starts from the 2 set by the slider, so one press reaches 1 and the other eight must change
  // nothing.
  for (int i = 0; i < 9; ++i) control->OnMinusBtnClicked();
  // A confirm never hands 0 while one can be chosen, from the buttons or from the slider.
  EXPECT_EQ(Label(), "1");
  // Asks the slider for a value below the smallest count; currentNum has to stay at 1.
  control->SelectedSlider->value(0);
  EXPECT_EQ(control->currentNum, 1);
  EXPECT_EQ(pressable(), std::pair(false, true)) << "the slider at its lower end";
  control->OnConfirmBtnClicked();
  EXPECT_EQ(picked, std::vector<int>{1});
  EXPECT_FALSE(Active(control->gameObject()));
  // Confirming must also take the request out of the queue, not only hide the panel.
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

TEST_F(CountSelectorTest, RefusesWhatItCannotShowAndReplacesCallbacks) {
  // The two refused requests come first, while the panel has not been shown yet, so an inactive
  // panel proves the refusal.
  Show(5, 1, 3, 3);  // not an item
  EXPECT_FALSE(Active(control->gameObject()));
  Show(99, 1, 3);  // no Item row
  EXPECT_FALSE(Active(control->gameObject()));
  Show(6, 1, 3);  // quality outside the frame list: shown, frame left alone
  EXPECT_TRUE(Active(control->gameObject()));
  control->OnBlackBgClickHidePanel();
  EXPECT_EQ(cancelled, 1);
  // The minimum of 2 is also the starting count. This callback stores the negated count, so a pick
  // through it could not be mistaken for one through the earlier callback.
  PopupMessageManager::ShowMultiItemsSelect("use", 1, 5, 2, 4, CallBack<int>([this](int n) { picked.push_back(-n); }), {});
  driver.Step();
  EXPECT_EQ(Label(), "2");
  // The count stays at 1 only if the cancel action of the earlier request was dropped and not kept
  // for this one.
  control->OnBlackBgClickHidePanel();  // no cancel action given: nothing runs
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(picked.empty());
}

}  // namespace
}  // namespace varel::testing
