/*
 * Puts the reward, unlock, gain, fishing-level and first-meeting tips on screen through
 * PopupMessageManager, steps the frame driver and reads the result from the view's widgets. The
 * fixture seeds the text and item tables, then opens the view the tests inspect. Tips sent with
 * ShowInfo take turns, so several tests queue a plain text tip behind the one under test: its
 * appearance proves that the turn ended, and its staying queued proves that an extra close ended
 * nothing. The queue and the isShowing flag are static members of the manager, so state left by
 * one tip affects the next within a test.
 */
#include "config/item_db.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "game/guide/player_guide_manager.h"
#include "frame/items/resource.h"
#include "game/items/tmp_static_data_save.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/popup/unlocking_tip.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::testing {
namespace {

using game::CallBack;
using game::Resource;
using game::ResourceType;
using Rewards = std::vector<std::shared_ptr<Resource>>;

class RewardTipsTest : public PopupTest {
 protected:
  // The base fixture is set up first, and the text table is then rebuilt with the strings the
  // assertions compare against. Both tables are filled before OpenView, so the view opens with its
  // data already there.
  void SetUp() override {
    PopupTest::SetUp();
    game::TextDB::gi()->Reset();
    game::TextDB::Create();
    game::TextDB::gi()->Init(nlohmann::json{{"Text",
                                             {{{"Id", 2040}, {"Text", "获得奖励"}},
                                              {{"Id", 2140}, {"Text", "恭喜获得"}},
                                              {{"Id", 2518}, {"Text", "新物品"}},
                                              {{"Id", 2701}, {"Text", "解锁需要消耗#是否解锁？"}},
                                              {{"Id", 11}, {"Text", "丝线"}}}}});
    nlohmann::json items = nlohmann::json::array();
    // Ids 1 to 30 cover the longest list built by Items, which is 20 entries. Every item is named
    // by text 11, so any item's name resolves to the same string.
    for (int id = 1; id <= 30; ++id) items.push_back({{"Id", id}, {"Name", 11}, {"Icon", "1"}, {"Type", 2}});
    game::ItemDB::Create();
    game::ItemDB::gi()->Init(nlohmann::json{{"Item", items}});
    OpenView();
  }

  // Builds n rewards with ids 1 to n. Because the ids differ, merging like entries leaves all n,
  // which lets a test treat n as the number of cells. The amount equals the id here; in general
  // the Resource constructor takes the amount before the id.
  static Rewards Items(int n) {
    Rewards out;
    for (int i = 1; i <= n; ++i) out.push_back(std::make_shared<Resource>(ResourceType::TOOL, i, i));
    return out;
  }
  // The holder's transform has to be a RectTransform, since the cast result is used directly.
  float HolderHeight() const {
    return dynamic_cast<engine::RectTransform*>(view->rewardPanelHolder.get())->sizeDelta().y;
  }
  // Collects the active cells in child order. Inactive children are skipped because a hidden cell
  // stays under the grid's content, so childCount alone would count cells the player can't see.
  std::vector<game::ui::UIGameItem*> ShownCells() const {
    std::vector<game::ui::UIGameItem*> out;
    engine::Transform* content = view->rewardGrid->transform();
    for (int i = 0; i < content->childCount(); ++i) {
      engine::GameObject* go = content->GetChild(i)->gameObject();
      if (go->activeSelf()) out.push_back(go->GetComponent<game::ui::UIGameItem>());
    }
    return out;
  }
};

TEST_F(RewardTipsTest, RewardListHeightGrowsByFullRowsOfFourUpToTwo) {
  struct Case {
    int entries;
    float height;
  };
  // The height is 1680 plus 180 for each full row of four beyond the first, up to two. With 7
  // entries, 7/4 gives one full row and no growth; 8 gives two rows and 1860; 11 still has two; 12
  // has three and reaches 2040, where 20 entries stay as well.
  for (const Case& c : std::vector<Case>{{1, 1680}, {7, 1680}, {8, 1860}, {11, 1860}, {12, 2040}, {20, 2040}}) {
    PopupMessageManager::ShowInfoImmediately(PanelType::RewardPanel, {Items(c.entries)});
    driver.Step();
    ASSERT_TRUE(Active(view->rewardPanelTrans.get())) << c.entries;
    EXPECT_FLOAT_EQ(HolderHeight(), c.height) << c.entries;
    EXPECT_EQ(ShownCells().size(), static_cast<size_t>(c.entries));
    // Closing here makes the next case open the panel anew instead of drawing over a list still on
    // screen.
    view->CloseRewardPanelTip();
  }
}

TEST_F(RewardTipsTest, RewardListMergesLikeEntriesHidesUnshowableOnesAndLeavesTheCallersList) {
  // Nine entries go in: two of id 5 with amounts 2 and 3, one None, and six with ids 10 to 15.
  // Merging the pair leaves eight, and hiding the None cell leaves seven visible.
  Rewards given = {std::make_shared<Resource>(ResourceType::TOOL, 2, 5), std::make_shared<Resource>(ResourceType::TOOL, 3, 5),
                   std::make_shared<Resource>(ResourceType::None, 1, 0)};
  for (int i = 0; i < 6; ++i) given.push_back(std::make_shared<Resource>(ResourceType::TOOL, 1, 10 + i));
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {given});
  driver.Step(2);
  ASSERT_TRUE(Active(view->rewardPanelTrans.get()));
  // 8 merged entries: one extra row, though the None entry's cell is hidden.
  EXPECT_FLOAT_EQ(HolderHeight(), 1860);
  auto cells = ShownCells();
  ASSERT_EQ(cells.size(), 7u);
  // The merged entry keeps the first position, and its amount is 2 + 3 = 5; that the id is also 5
  // is a coincidence of the data.
  EXPECT_EQ(cells[0]->ID(), 5);
  EXPECT_EQ(cells[0]->amount->text(), "5");
  // The entries are shared pointers, so adding up amounts in place would change the caller's
  // objects too. An amount still at 2 shows that the sum was made elsewhere.
  EXPECT_EQ(given[0]->Amount, 2);
  EXPECT_EQ(given.size(), 9u);
  // With no title parameter the panel uses text 2040. A default-constructed title selects text
  // 2140 instead, and a non-empty one is shown as given.
  EXPECT_EQ(view->rewardTitle->text(), "获得奖励");
  // Not scrollable until the pop-in is over.
  EXPECT_FALSE(view->rewardScrollRect->vertical);
  driver.Step(3);
  EXPECT_TRUE(view->rewardScrollRect->vertical);
  // No auto-hide: it stays until closed.
  driver.Step(40);
  EXPECT_TRUE(Active(view->rewardPanelTrans.get()));
  EXPECT_TRUE(PopupMessageManager::isShowing);
}

TEST_F(RewardTipsTest, RewardListTitleAndCloseActionRules) {
  int closed = 0;
  CallBack<> onClose([&] { ++closed; });
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Items(1), std::string(), onClose});
  driver.Step(2);
  EXPECT_EQ(view->rewardTitle->text(), "恭喜获得");
  // Queued while the reward list is still open, so that closing the list has a tip to hand the
  // turn to.
  PopupMessageManager::ShowInfo("next");
  // Goes through the button in the hierarchy, so its wiring to the close method is tested along
  // with the method itself.
  Click(view->rewardPanelTrans->Find("Image (3)")->gameObject()->GetComponent<engine::Button>());
  EXPECT_FALSE(Active(view->rewardPanelTrans.get()));
  EXPECT_EQ(closed, 1);
  view->CloseRewardPanelTip();  // a late second close runs nothing more
  EXPECT_EQ(closed, 1);
  driver.Step(2);
  EXPECT_TRUE(Active(view->infoPanel.get())) << "the next tip follows";

  // The "next" tip is still showing, and the reward list has to appear after one step without
  // waiting for it.
  PopupMessageManager::ShowInfoImmediately(PanelType::RewardPanel, {Items(1), std::string("我的标题")});
  driver.Step();
  EXPECT_EQ(view->rewardTitle->text(), "我的标题");
}

TEST_F(RewardTipsTest, EmptyRewardListShowsNothingYetRunsItsActionAndEndsItsTurn) {
  int closed = 0;
  // An empty list still takes a place in the queue. It has to run its close action and give up the
  // turn without any panel to close, or the tips behind it would wait forever.
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Rewards{}, std::string("t"), CallBack<>([&] { ++closed; })});
  PopupMessageManager::ShowInfo("after");
  driver.Step(2);
  EXPECT_FALSE(Active(view->rewardPanelTrans.get()));
  EXPECT_EQ(closed, 1);
  driver.Step(2);
  EXPECT_TRUE(Active(view->infoPanel.get()));
  EXPECT_EQ(view->infoText->text(), "after");
}

TEST_F(RewardTipsTest, EmptyRewardListLeavesAnotherListOnScreen) {
  PopupMessageManager::ShowInfoImmediately(PanelType::RewardPanel, {Items(2)});
  driver.Step();
  // The empty list must not close or hide the panel, which at this moment belongs to the two-item
  // list.
  PopupMessageManager::ShowInfoImmediately(PanelType::RewardPanel, {Rewards{}});
  driver.Step();
  EXPECT_TRUE(Active(view->rewardPanelTrans.get()));
}

TEST_F(RewardTipsTest, SingleRewardShowsThePlusAmountAndAnUntappableCellThenEnds) {
  // The arguments are type, id and amount, so the id comes before the amount, unlike in the
  // Resource constructor.
  PopupMessageManager::ShowSimpleRewardTip(static_cast<int>(ResourceType::GOLD), 0, 100);
  PopupMessageManager::ShowInfo("after");
  driver.Step(2);
  ASSERT_TRUE(Active(view->simpleRewardTrans.get()));
  EXPECT_EQ(view->simpleRewardValue->text(), "+100");
  game::ui::UIGameItem* cell = view->simpleRewardItem.get();
  EXPECT_EQ(cell->Type(), ResourceType::GOLD);
  // The amount is shown by the separate "+100" label, so the cell's own amount label stays hidden.
  EXPECT_FALSE(Active(cell->amount->gameObject()));
  EXPECT_FALSE(cell->canClick());
  // Its own position effect, then the fade: then the next tip.
  driver.StepSeconds(2.6f);
  driver.Step(2);
  EXPECT_TRUE(Active(view->infoPanel.get()));

  // A closed tip ends once; the close control of an ended tip reports nothing more.
  PopupMessageManager::needShows.clear();
  PopupMessageManager::isShowing = false;
  PopupMessageManager::ShowSimpleRewardTip(static_cast<int>(ResourceType::TOOL), 7, 3);
  PopupMessageManager::ShowInfo("one");
  PopupMessageManager::ShowInfo("two");
  driver.Step(2);
  EXPECT_EQ(cell->ID(), 7);
  view->ClickCloseSimpleRewardTip();
  view->ClickCloseSimpleRewardTip();
  // Read without a step after the two closes, so both texts must still be waiting in their
  // original order.
  EXPECT_EQ(Queued(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(RewardTipsTest, LockAndKeyRunInTurnAndEndTheTip) {
  PopupMessageManager::ShowInfo(PanelType::UnlockedInfo, {});
  PopupMessageManager::ShowInfo("after");
  driver.Step(2);
  ASSERT_TRUE(Active(view->unlockedTrans.get()));
  EXPECT_TRUE(PopupMessageManager::isShowing);
  driver.StepSeconds(1.5f);
  // One entry left means "after" has not been taken yet; the two steps below let it start.
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_TRUE(Active(view->unlockedTrans.get())) << "the root stays, its holder faded out";
  driver.Step(2);
  EXPECT_TRUE(Active(view->infoPanel.get()));
}

TEST_F(RewardTipsTest, ItemUnlockedShowsInTheCommonTipAndHidesByItself) {
  PopupMessageManager::ShowItemUnlock(3);
  driver.Step();
  ASSERT_TRUE(Active(view->commonTip.get()));
  EXPECT_EQ(view->tipOneName->text(), "新物品");
  // Item 3 has name id 11, so the description label shows text 11 while the heading comes from
  // text 2518.
  EXPECT_EQ(view->tipOnedes->text(), "丝线");
  driver.StepSeconds(3);
  EXPECT_FALSE(Active(view->commonTip.get()));
}

TEST_F(RewardTipsTest, UnlockConfirmationListsCostsAndRunsOneActionOnce) {
  // Replaces the icon lookup with one that yields no sprite, so the entries can be checked by
  // their text without any icon.
  const ReplaceJoin noIcons(game::PopupJoins::Get().unlockIconOf,
                            [](int, int) -> engine::Sprite* { return nullptr; });
  std::vector<PTGameElement> costs(3);
  for (int i = 0; i < 3; ++i) {
    costs[i].set_etype(GAME_ELE_T_ITEM);
    costs[i].set_nid(i + 1);
    costs[i].set_ncount(10 * (i + 1));
  }
  std::vector<std::string> ran;
  // The callbacks hold a reference to ran, so ran has to be declared before them and outlive the
  // tip. The label is captured as a pointer, which is fine for string literals.
  auto act = [&](const char* s) { return CallBack<>([&ran, s] { ran.push_back(s); }); };
  PopupMessageManager::ShowInfo(PanelType::UnLockingTip, {std::any(costs), act("confirm"), CallBack<>()});
  PopupMessageManager::ShowInfo("after");
  driver.Step(2);
  game::ui::UnLockingTip* tip = view->unLockingTip.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(Active(tip->gameObject()));
  // Text 2701 is split at its # sign: the part before it goes above the cost list and the part
  // after it below.
  EXPECT_EQ(tip->Up_Text->text(), "解锁需要消耗");
  EXPECT_EQ(tip->Down_Text->text(), "是否解锁？");
  std::vector<std::string> numbers;
  for (auto& entry : tip->objs) numbers.push_back(entry->transform()->Find("Number")->gameObject()->GetComponent<engine::Text>()->text());
  // Each entry but the last ends with a separator, so the three labels read as one list.
  EXPECT_EQ(numbers, (std::vector<std::string>{"x 10、", "x 20、", "x 30"}));
  // Confirm has to run its action, hide the tip and empty objs, so that the Cancel after it finds
  // a finished tip and adds nothing to ran.
  tip->Confirm();
  tip->Cancel();  // the empty cancel of a closed tip
  EXPECT_EQ(ran, std::vector<std::string>{"confirm"});
  EXPECT_FALSE(Active(tip->gameObject()));
  EXPECT_TRUE(tip->objs.empty());
  driver.Step(2);
  EXPECT_TRUE(Active(view->infoPanel.get()));
}

TEST_F(RewardTipsTest, GainTipsShowThePlusValueEndByTheirEffectsAndALateCloseEndsNothingElse) {
  // The second parameter is the gain shown after the plus sign. A whole number prints as "+15",
  // and the float 2.5 keeps its fraction.
  PopupMessageManager::ShowInfo(PanelType::LikingValue, {3, 15});
  PopupMessageManager::ShowInfo(PanelType::RoleAddEXP, {1, 2.5f});
  driver.Step(2);
  ASSERT_TRUE(Active(view->likingValueTrans.get()));
  EXPECT_EQ(view->likingValueText->text(), "+15");
  driver.StepSeconds(2.6f);
  driver.Step(2);
  ASSERT_TRUE(Active(view->roleAddExpTrans.get()));
  EXPECT_EQ(view->roleAddExpText->text(), "+2.5");
  // Queued while the experience tip holds the turn. The three closes below may end that one turn,
  // but neither the repeated close nor the one for the earlier tip may remove a waiting text.
  PopupMessageManager::ShowInfo("one");
  PopupMessageManager::ShowInfo("two");
  view->ClickCloseRoleAddExp();
  EXPECT_FALSE(Active(view->roleAddExpTrans.get()));
  view->ClickCloseRoleAddExp();
  view->ClickCloseLikingValue();  // its tip ended long ago
  EXPECT_EQ(Queued(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(RewardTipsTest, FishingLevelAndFirstMeetingHideByThemselves) {
  PopupMessageManager::ShowFishingLevel(3, 4);
  driver.Step();
  ASSERT_TRUE(Active(view->fishingLevelTrans.get()));
  EXPECT_EQ(view->fishingOldLevel->text(), "3");
  EXPECT_EQ(view->fishingNewLevel->text(), "4");
  driver.StepSeconds(3);
  EXPECT_FALSE(Active(view->fishingLevelTrans.get()));

  PopupMessageManager::ShowInfoImmediately(PanelType::FirstMeet, {5});
  driver.Step();
  ASSERT_TRUE(Active(view->firstMeetTrans.get()));
  EXPECT_EQ(view->firstMeetroleID, 5);
  // The button opens the character screen on that character, except during a tutorial.
  auto guide = game::PlayerGuideManager::Create(false);
  guide->inGuideProgressing = true;
  // Sets a known value that differs from role 5, so the check can tell a blocked click from one
  // that went through.
  game::TmpStaticDataSave::CharacterRoleID(0);
  view->ClickGotoRoleView();
  EXPECT_EQ(game::TmpStaticDataSave::CharacterRoleID(), 0);
  guide->inGuideProgressing = false;
  view->ClickGotoRoleView();
  EXPECT_EQ(game::TmpStaticDataSave::CharacterRoleID(), 5);
  // Using the button doesn't cancel the timed hide: the tip still has to disappear by itself.
  driver.StepSeconds(3);
  EXPECT_FALSE(Active(view->firstMeetTrans.get()));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

}  // namespace
}  // namespace varel::testing
