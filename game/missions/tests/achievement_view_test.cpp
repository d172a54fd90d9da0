// The achievement screen from its shipped templates: the cell window built one per frame and shifted as the
// list scrolls, each tab's kept position, the level panel, and an entry's rate and claim marker.
#include "game/missions/achievement_view.h"

#include <nlohmann/json.hpp>

#include "config/tables/mission_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/missions/trophy_effect.h"
#include "game/notices/tests/screen_support.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

TEST(AchievementRateTest, TenthsOfAPercentRoundUpWithoutATrailingZero) {
  // The input counts hundredths of a percent: 1234 is 12.34% and rounds up to 12.4%, 9999 is
  // 99.99% and becomes 100%, while 10 is exactly 0.1% and stays there.
  const std::pair<float, const char*> cases[] = {{1234, "12.4%"}, {5000, "50%"}, {1, "0.1%"},
                                                 {0, "0%"},       {9999, "100%"}, {10, "0.1%"}};
  for (const auto& [rate, text] : cases) EXPECT_EQ(AchievementItemRender::RateText(rate), text) << rate;
}

class AchievementViewTest : public varel::testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 338}, {"Text", "MAX"}}, {{"Id", 259}, {"Text", "not yet"}},
                                      {{"Id", 257}, {"Text", "time"}}, {{"Id", 258}, {"Text", "rate"}}}}});
    json rows = json::array();
    // Type 0 gets twenty entries and type 1 only three, so the first tab overflows the window of
    // six cells and the second cannot fill it. The tests of scrolling and of hidden cells depend
    // on these two sizes.
    for (int id = 1; id <= 20; ++id) rows.push_back({{"Id", id}, {"Type", 0}, {"Reward", 100}, {"Exp", 5}});
    for (int id = 21; id <= 23; ++id) rows.push_back({{"Id", id}, {"Type", 1}, {"Reward", 100}});
    AchievementDB::Create();
    AchievementDB::gi()->Init(json{{"Achievement", rows}});
    AchievementLevelDB::Create();
    // Level 1 has a reward group and level 2, the last row, has none; the level panel test moves
    // from one to the other.
    AchievementLevelDB::gi()->Init(json{{"AchievementLevel",
                                         {{{"Id", 1}, {"Level", 1}, {"ExpReq", 100}, {"Reward", 100}, {"Icon", 3}},
                                          {{"Id", 2}, {"Level", 2}, {"ExpReq", 200}, {"Reward", 0}, {"Icon", 4}}}}});
    RewardGroupDB::Create();
    RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 100}, {"RewardId", "1"}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(json{{"Reward", {{{"Id", 1}, {"Type", 1}, {"Num", 1}}}}});
    AchievementService::Create();
    service = AchievementService::gi();
    service->Init();
    auto& model = *service->viewModel;
    // Entry 2 gets 3 where the others get 1, which makes it the only claimable one; it therefore
    // sorts ahead of entry 1. The 1234 is the rate the cells show as 12.4%.
    for (int id = 1; id <= 23; ++id) model.UpdateStatus(1, 0, 1234, id, id == 2 ? 3 : 1, 3);
    model.UpdateModel();
    model.SetLevel(1, 40);
    game::testing::MakeScreenRoot();
  }
  // Opens the screen and waits until its window is built. One cell comes per frame, so six cells
  // need six steps, and two more leave a margin. Returns null when the view can't be shown, which
  // callers assert on.
  AchievementView* Open() {
    auto* view = ViewMgr::ShowView<AchievementView>();
    if (!view) return nullptr;
    for (int i = 0; i < view->itemCount + 2; ++i) driver.Step();
    return view;
  }
  // Scrolls the list to `y` and lets the window follow, one row per frame.
  void ScrollTo(AchievementView& view, float y) {
    // Thirty frames cover the longest move made here, 14 rows at one row per frame. The position
    // is written before each step so the window follows a target that stays put.
    for (int i = 0; i < 30; ++i) {
      view.itemRenderRoot->anchoredPosition({0, y});
      driver.Step();
    }
  }
  // The entry ids of the visible cells, in the array's order. A hidden cell may have no model, so
  // the active check has to come before the id is read.
  std::vector<int> Shown(const AchievementView& view) const {
    std::vector<int> out;
    for (const auto& cell : view.itemrenderArray)
      if (cell->gameObject()->activeSelf()) out.push_back(cell->model->status->id);
    return out;
  }
  std::shared_ptr<AchievementService> service;
};

TEST_F(AchievementViewTest, TheWindowIsBuiltOnePerFrameAndShiftsOneRowPerFrameBothWays) {
  auto* view = ViewMgr::ShowView<AchievementView>();
  ASSERT_NE(view, nullptr);
  driver.Step();
  EXPECT_EQ(view->itemrenderArray.size(), 1u);
  for (int i = 0; i < 8; ++i) driver.Step();
  ASSERT_EQ(view->itemrenderArray.size(), 6u);
  // Once the last cell exists the index rests at -1 and no further cell is built.
  EXPECT_EQ(view->generateIndex, -1);
  ASSERT_EQ(Shown(*view).size(), 6u);
  EXPECT_EQ(Shown(*view).front(), 2);  // the claimable one sorts first
  ASSERT_NE(view->toTop, nullptr);
  EXPECT_FALSE(view->toTop->interactable()) << "at the top the way to the top does nothing";
  ScrollTo(*view, 20 * AchievementView::kRowHeight);
  // The scroll asks for row 20, but the window stops where its six cells still have entries: 20 -
  // 6 = 14.
  EXPECT_EQ(view->offset, 14);
  EXPECT_EQ(Shown(*view).size(), 6u);
  EXPECT_TRUE(view->toTop->interactable());
  ScrollTo(*view, 0);
  EXPECT_EQ(view->offset, 0);
  EXPECT_FALSE(view->toTop->interactable());
}

TEST_F(AchievementViewTest, EachTabComesBackWhereItWasLeftAndAClaimKeepsThePlace) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // Half a row extra shows that the offset counts whole rows passed: 5.5 rows give 5.
  ScrollTo(*view, 5.5f * AchievementView::kRowHeight);
  EXPECT_EQ(view->offset, 5);
  // The second tab has not been scrolled yet, so it opens at its own start and does not inherit
  // the first tab's 5.
  view->SetTapVisual(1);
  EXPECT_EQ(view->offset, 0);
  EXPECT_EQ(Shown(*view), (std::vector<int>{21, 22, 23}));
  view->SetTapVisual(0);
  EXPECT_EQ(view->offset, 5);
  view->itemrenderArray[0]->GetReward();
  // The event makes the screen refresh its list, and that refresh must not send the window back to
  // the top.
  Messenger::DispatchEvent("ACHIEVEMENT_UPDATE");
  driver.Step();
  EXPECT_EQ(view->offset, 5);
}

TEST_F(AchievementViewTest, AKeptOffsetPastAShorterListBindsNothingOutOfRange) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // Offset 2 in a list of three leaves only the last entry, 23, for the first cell; the other five
  // have nothing to bind and must be hidden instead of reading past the end.
  view->scrollRecord[1] = 2;
  view->SetTapVisual(1);
  EXPECT_EQ(Shown(*view), (std::vector<int>{23}));
  // The list is shorter than the window: it cannot stay scrolled and the window comes back to the top.
  for (int i = 0; i < 8; ++i) driver.Step();
  EXPECT_EQ(Shown(*view), (std::vector<int>{21, 22, 23}));
}

TEST_F(AchievementViewTest, CellsBuiltPastAShortListAreHidden) {
  auto* view = ViewMgr::ShowView<AchievementView>();
  ASSERT_NE(view, nullptr);
  // After a single frame one cell exists and five are still to come. The tab changes in between,
  // so the last three of the six are built for a list that has only three entries.
  driver.Step();
  view->SetTapVisual(1);
  for (int i = 0; i < view->itemCount + 2; ++i) driver.Step();
  ASSERT_EQ(view->itemrenderArray.size(), static_cast<size_t>(view->itemCount));
  for (const auto& cell : view->itemrenderArray)
    EXPECT_TRUE(!cell->gameObject()->activeSelf() || cell->model) << "a blank row is shown";
  EXPECT_EQ(Shown(*view), (std::vector<int>{21, 22, 23}));
}

TEST_F(AchievementViewTest, TheLevelPanelShowsItsRewardOrTheFullBar) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->rewardIcon->gameObject()->activeSelf());
  EXPECT_FALSE(view->rewardStatus->activeSelf());
  EXPECT_EQ(view->archiveLevel->text(), "1");
  // With no reward at this level the icon goes away, and the bar shows text 338 in place of an
  // experience count.
  service->viewModel->SetLevel(2, 0);
  Messenger::DispatchEvent("ACHIEVEMENT_UPDATE");
  driver.Step();
  EXPECT_FALSE(view->rewardIcon->gameObject()->activeSelf());
  EXPECT_FALSE(view->rewardStatus->activeSelf());
  EXPECT_EQ(view->trophyProgress->RelatedText->text(), "MAX");
  EXPECT_EQ(view->archiveLevel->text(), "2");
}

TEST_F(AchievementViewTest, AClaimableEntryBlinksTakesTapsAndSlidesItsMarkerInOnce) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // Cell 0 holds the claimable entry 2 and cell 1 the unfinished entry 1, because claimable
  // entries sort first.
  auto& cell = *view->itemrenderArray[0];
  EXPECT_TRUE(cell.blinkEF->activeSelf());
  EXPECT_TRUE(cell.RewardClicker->activeSelf());
  EXPECT_TRUE(cell.collectStatus->gameObject()->activeSelf());
  EXPECT_EQ(cell.finishRate->text(), "rate:12.4%");
  // The mark is kept on the entry's model and not on the cell, so it survives when scrolling binds
  // the entry to another cell.
  EXPECT_TRUE(cell.model->isShowed);
  auto& open = *view->itemrenderArray[1];
  EXPECT_FALSE(open.collectStatus->gameObject()->activeSelf());
  EXPECT_FALSE(open.RewardClicker->activeSelf());
  EXPECT_EQ(open.finishTime->text(), "time:not yet");
  // Counts the claims sent since the test began, so each expectation includes the earlier ones.
  auto sent = [&] {
    int n = 0;
    for (const auto& p : net->sentPackets) n += p.proto == LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD;
    return n;
  };
  cell.GetReward();
  // The second tap comes before any answer and must not send a second request.
  cell.GetReward();
  EXPECT_EQ(sent(), 1);
  // Refused, the entry takes a tap again; answered, it waits for the push that marks it claimed.
  net->ReceiveError(LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD);
  driver.Step();
  cell.GetReward();
  EXPECT_EQ(sent(), 2);
  net->Receive(LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD, "");
  driver.Step();
  // A successful answer does not unlock the entry, so the count stays at 2.
  cell.GetReward();
  EXPECT_EQ(sent(), 2);
}

}  // namespace
}  // namespace varel::game::ui
