// The workshop screen from its template: the hand-over it opens on, the panel rule for a picked outfit, the
// function gates of the tabs, the tab looks, the icon and buttons an outfit's rows decide, the help glow,
// the gold refresh and the two ways out.
#include "game/wardrobe/upgrade_view.h"

#include "game/wardrobe/star_rewards.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/function_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "core/messenger.h"
#include "engine/anim/timeline.h"
#include "engine/ui/canvas.h"
#include "frame/frame_joins.h"
#include "frame/function/function_service.h"
#include "frame/items/equip_item.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/items/tmp_static_data_save.h"
#include "game/workshop/upgrade_bottom_btn_highlight.h"
#include "game/workshop/workshop_panels.h"
#include "net/net_joins.h"
#include "resources/resources_joins.h"
#include "tools/replace_join.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Each outfit stands for one combination: kHair has a CGId, kSuit has none, and kBroach has none
// and sits at position 4.
constexpr int kHair = 301, kBroach = 304, kSuit = 303;

// Shows the workshop from its template and works mostly on the controller that the view adopts.
// Much of what the screen reads on opening lies in static hand-over values, so these are reset on
// both sides of a test and set before Open where a test needs them.
class UpgradeViewTest : public varel::testing::PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    OpenView();
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    FunctionService::Create();
    FunctionOpenDB::Create();
    // An empty table means that no function is gated, so every tab is open until a test calls
    // Lock.
    FunctionOpenDB::gi()->Init(json{{"FunctionOpen", json::array()}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", kHair}, {"RoleId", 2}, {"Position", 1}, {"CGId", "7"}},
                                   {{"Id", kSuit}, {"RoleId", 3}, {"Position", 3}, {"CGId", ""}},
                                   {{"Id", kBroach}, {"RoleId", 2}, {"Position", 4}, {"CGId", ""}}}}});
    EquipExtraAttributeDB::Create();
    json stars = json::array();
    for (int id : {kHair, kSuit, kBroach})
      for (int star = 0; star <= 5; ++star) stars.push_back({{"Id", id * 100 + star}, {"MaxLevel", 10 * (star + 1)}});
    EquipExtraAttributeDB::gi()->Init(json{{"EquipExtraAttribute", stars}});
    // Zero and null here amount to opening from the hall, with no character filter and no outfit
    // handed over.
    TmpStaticDataSave::FromClothingToUpgrade(0);
    TmpStaticDataSave::TargetEquipItem(nullptr);
    TmpStaticDataSave::FromIndividualTower(0);
    TmpStaticDataSave::FromDailyQuest(0);
    TmpStaticDataSave::FromPreBattleToClothChange(0);
    TmpStaticDataSave::isBattleClothingView = false;
  }
  void TearDown() override {
    TmpStaticDataSave::FromClothingToUpgrade(0);
    TmpStaticDataSave::TargetEquipItem(nullptr);
    TmpStaticDataSave::isBattleClothingView = false;
    Messenger::ClearListener(this);
    PopupTest::TearDown();
  }

  // A listed function asks for level 50, which the test's player lacks, and an unlisted one is
  // open. Each call replaces the whole table, so locks do not add up and an empty list opens
  // everything.
  static void Lock(std::vector<int> functions) {
    json rows = json::array();
    for (int id : functions) rows.push_back({{"Id", id}, {"Level", 50}, {"StageId", 0}});
    FunctionOpenDB::gi()->Reset();
    FunctionOpenDB::Create();
    FunctionOpenDB::gi()->Init(json{{"FunctionOpen", rows}});
  }
  // The controller is read from its singleton after the view has had a frame. On failure the log
  // goes into the test output and null is returned, so callers assert before using either pointer.
  UpgradeView* Open() {
    upgrade = ViewMgr::ShowView<UpgradeView>();
    driver.Step();
    if (!upgrade)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    controller = UpgradeController::gi().get();
    return upgrade;
  }
  // A panel counts as shown when it takes input, whatever its alpha, so the answer is right
  // without waiting for a fade.
  static bool Shown(const engine::Ref<engine::CanvasGroup>& panel) { return panel && panel->blocksRaycasts(); }
  // Which panel shows: 0 level-up, 1 star-up, 2 skill, -1 none; only one may.
  int ShownPanel() const {
    int shown = -1, count = 0;
    const engine::Ref<engine::CanvasGroup>* panels[] = {&controller->UpgradePanel, &controller->StarUpPanel,
                                                         &controller->SkillUpPanel};
    for (int k = 0; k < 3; ++k)
      if (Shown(*panels[k])) shown = k, ++count;
    // Two panels taking input at once is reported here, so every test that asks for the shown
    // panel also checks that they exclude each other.
    EXPECT_LE(count, 1);
    return shown;
  }
  // The order is level-up, star-up, skill, the same as ShownPanel's numbers, which lets a case use
  // its panel number as an index into this list.
  std::vector<bool> Tabs() const {
    return {upgrade->SwitchToUpgradeBtn->highlighted, upgrade->SwitchToStarBtn->highlighted,
            upgrade->SwitchToSkillLevelUpBtn->highlighted};
  }
  static std::shared_ptr<EquipItem> Piece(int id, int level, int star) {
    return std::make_shared<EquipItem>(id, level, star, 1, 0, 1);
  }

  UpgradeView* upgrade = nullptr;
  UpgradeController* controller = nullptr;
  int tips = 0;
  // Tips can go out by text or by id through two separate joins. Both feed one counter, so a test
  // need not know which path a message took.
  varel::testing::ReplaceJoin<decltype(NetJoins::showTip)> tipByText{NetJoins::Get().showTip,
                                                                     [this](const std::string&) { ++tips; }};
  varel::testing::ReplaceJoin<decltype(ResourcesJoins::tip)> tipById{ResourcesJoins::Get().tip,
                                                                    [this](int) { ++tips; }};
};

TEST_F(UpgradeViewTest, OpeningFromTheHallShowsAllCharactersNoOutfitAndTheLevelUpPanel) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller, upgrade->upgradeController.get()) << "the template's controller is adopted";
  EXPECT_EQ(controller->SelectedRoleID, 0);
  EXPECT_EQ(controller->m_equipItem, nullptr);
  EXPECT_EQ(ShownPanel(), 0);
  EXPECT_EQ(Tabs(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(controller->ShowUpgradeTimeline->state(), engine::TimelineState::Playing);
  // With no outfit there is no picture to load and nothing to compare or reward, so the path is
  // empty and both buttons are hidden.
  EXPECT_TRUE(controller->lastEquipCenterImagePath.empty());
  EXPECT_FALSE(controller->WatchRewardBtn->activeSelf());
  EXPECT_FALSE(controller->BeforeAfterBtn->activeSelf());
}

TEST_F(UpgradeViewTest, OpeningFromTheWardrobeFiltersByItsCharacterAndLoadsItsOutfit) {
  auto hair = Piece(kHair, 3, 0);
  // The hand-over has to be in place before Open, since the screen takes its filter and outfit
  // from it while opening.
  TmpStaticDataSave::FromClothingToUpgrade(2);
  TmpStaticDataSave::TargetEquipItem(hair);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(controller->SelectedRoleID, 2);
  EXPECT_EQ(controller->m_equipItem, hair);
  // All five controls must hold the very same piece, not an equal one, so that a change to its
  // level or star is seen by each of them.
  for (auto* shown : {&controller->itemStatsControl->_equipItem, &controller->starItemStatsControl->_equipItem,
                      &controller->starUpMaterialControl->_equipItem, &controller->skillLevelUpStatsControl->m_equipItem,
                      &controller->skillLevelUpMaterialControl->_equipItem})
    EXPECT_EQ(*shown, hair);
  // The controller keeps this window under a more general type, so the cast is needed to reach its
  // model, and it also proves which class the template holds.
  auto* rewards = dynamic_cast<UpgradeStarJibanReward*>(controller->upgradeStarJibanReward.get());
  ASSERT_NE(rewards, nullptr);
  ASSERT_NE(rewards->m_model, nullptr);
  EXPECT_EQ(rewards->m_model->Id, kHair);
  EXPECT_NE(controller->upgradeEXPItemControl->MyUpgradeMaterials, nullptr) << "the item counters were reset";
  EXPECT_EQ(TmpStaticDataSave::FromClothingToUpgrade(), 2) << "the hand-over is not cleared";
}

TEST_F(UpgradeViewTest, ThePanelRuleForAPickedOutfit) {
  struct Case {
    const char* what;
    int level, star;
    std::vector<int> locked;
    int panel;
  };
  // The cap comes from the outfit's star row. Level 10 at star 0 meets the cap of 10 and leads to
  // star-up; level 20 at star 1 meets 20 but function 302 is locked; level 60 at star 5 meets 60
  // with no star left to gain.
  const Case cases[] = {
      {"below the cap", 5, 0, {}, 0},
      {"at the cap", 10, 0, {}, 1},
      {"at the cap, star-up locked: stays", 20, 1, {302}, 0},
      {"five stars at the cap", 60, 5, {}, 0},
  };
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lock(c.locked);
    // Clearing the outfit brings back the level-up panel, so each case starts from the same place
    // and a leftover star-up panel cannot pass for a result.
    controller->InitUpgradeItemStats(nullptr);
    ASSERT_EQ(ShownPanel(), 0);
    controller->InitUpgradeItemStats(Piece(kBroach, c.level, c.star));
    EXPECT_EQ(ShownPanel(), c.panel);
    std::vector<bool> tabs(3, false);
    tabs[c.panel] = true;
    EXPECT_EQ(Tabs(), tabs);
  }
  Lock({});
  controller->ShowSkillLevelUpPanel();
  // No time is stepped, so the alpha is set by hand to put the skill panel in its fully shown
  // state. The piece is at its cap, which would otherwise switch to star-up.
  controller->SkillUpPanel->alpha(1);
  controller->InitUpgradeItemStats(Piece(kBroach, 10, 0));
  EXPECT_EQ(ShownPanel(), 2) << "a player on the skill panel stays there";
}

TEST_F(UpgradeViewTest, ALockedTabLeavesPanelsAndTabsAndClearingStillPlaysTheLevelUpOpening) {
  ASSERT_NE(Open(), nullptr);
  // Function 306 gates the skill tab. The refused switch must leave the panel and the highlights
  // as they were and give one tip.
  Lock({306});
  controller->ShowSkillLevelUpPanel();
  EXPECT_EQ(ShownPanel(), 0);
  EXPECT_EQ(Tabs(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(tips, 1) << "the locked message";

  // Function 305 gates the level-up tab. The highlights are emptied and the timeline stopped
  // first, so that anything the clearing does can be seen: the tab stays dark, but the opening
  // still plays.
  Lock({305});
  upgrade->HighlightTheSwitchBtn(UpgradeView::Empty);
  controller->ShowUpgradeTimeline->Stop();
  controller->InitUpgradeItemStats(nullptr);
  EXPECT_EQ(Tabs(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(controller->ShowUpgradeTimeline->state(), engine::TimelineState::Playing);
  upgrade->HighlightTheSwitchBtn(7);
  EXPECT_EQ(Tabs(), (std::vector<bool>{false, false, false})) << "an unknown panel changes nothing";
}

TEST_F(UpgradeViewTest, TheOutfitsRowsDecideTheButtonsAndAMissingStarRowShowsTheLevelUpPanel) {
  ASSERT_NE(Open(), nullptr);
  struct Case {
    int id;
    bool beforeAfter, reward;
  };
  // The before and after button goes by position, where kBroach's 4 has none, and the reward
  // button by whether the row has a CGId, which just kHair does.
  for (const Case& c : {Case{kHair, true, true}, Case{kSuit, true, false}, Case{kBroach, false, false}}) {
    controller->InitUpgradeItemStats(Piece(c.id, 1, 0));
    EXPECT_EQ(controller->BeforeAfterBtn->activeSelf(), c.beforeAfter) << c.id;
    EXPECT_EQ(controller->WatchRewardBtn->activeSelf(), c.reward) << c.id;
  }
  // Moves to the star-up panel first, so the fallback for outfit 999, which has no rows at all, is
  // a visible change and not the state it was already in.
  controller->InitUpgradeItemStats(Piece(kSuit, 10, 0));
  ASSERT_EQ(ShownPanel(), 1);
  controller->InitUpgradeItemStats(Piece(999, 1, 0));
  EXPECT_FALSE(controller->BeforeAfterBtn->activeSelf());
  EXPECT_FALSE(controller->WatchRewardBtn->activeSelf());
  EXPECT_EQ(ShownPanel(), 0) << "no star row: the level-up panel";
}

TEST_F(UpgradeViewTest, GoldRefreshesTheStarUpPanelWithTheSameOutfit) {
  ASSERT_NE(Open(), nullptr);
  auto suit = Piece(kSuit, 10, 0);
  controller->InitUpgradeItemStats(suit);
  // The outfit is taken out of both star-up controls while the controller keeps it, so finding it
  // there again proves that the event handed it over.
  controller->starItemStatsControl->_equipItem = nullptr;
  controller->starUpMaterialControl->_equipItem = nullptr;
  Messenger::DispatchEvent("GOLD_UPDATE");
  EXPECT_EQ(controller->starItemStatsControl->_equipItem, suit);
  EXPECT_EQ(controller->starUpMaterialControl->_equipItem, suit);
}

TEST_F(UpgradeViewTest, TheHelpGlowShowsUntilTheHelpIsOpenedOnce) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(upgrade->BtnTipsGlow->activeSelf());
  upgrade->ShowUpgradeTipsView();
  EXPECT_FALSE(upgrade->BtnTipsGlow->activeSelf());
  // The screen is closed and shown again to check that the seen help is remembered beyond one
  // opening.
  ViewMgr::CloseView("UpgradeView");
  driver.Step();
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(upgrade->BtnTipsGlow->activeSelf());
}

// Two or three flags together count the same as none, and the player goes back to the hall. This
// guards against a plain test for any flag being set.
TEST_F(UpgradeViewTest, BackLeadsToTheWardrobeOnlyWithExactlyOneFlag) {
  struct Case {
    int tower, daily, prebattle;
    bool wardrobe;
  };
  for (const Case& c : {Case{0, 0, 0, false}, Case{1, 0, 0, true}, Case{0, 1, 0, true}, Case{0, 0, 1, true},
                        Case{1, 1, 0, false}, Case{1, 1, 1, false}}) {
    SCOPED_TRACE(::testing::Message() << c.tower << c.daily << c.prebattle);
    ASSERT_NE(Open(), nullptr);
    // The flags are static, so all three are written in every case; otherwise one from the case
    // before would change the count.
    TmpStaticDataSave::FromIndividualTower(c.tower);
    TmpStaticDataSave::FromDailyQuest(c.daily);
    TmpStaticDataSave::FromPreBattleToClothChange(c.prebattle);
    // Both values start opposite to what the way to the wardrobe sets, so the craft flag going to
    // 0 and the battle view going true show which exit was taken.
    TmpStaticDataSave::ClothCraftFlag(1);
    TmpStaticDataSave::isBattleClothingView = false;
    upgrade->BackToMainView();
    driver.Step();
    EXPECT_FALSE(upgrade->gameObject()->activeInHierarchy());
    EXPECT_EQ(TmpStaticDataSave::isBattleClothingView, c.wardrobe);
    EXPECT_EQ(TmpStaticDataSave::ClothCraftFlag(), c.wardrobe ? 0 : 1);
  }
}

TEST_F(UpgradeViewTest, BackToTheWardrobeNamesTheFilterElseTheOutfitsCharacterElseOne) {
  ASSERT_NE(Open(), nullptr);
  struct Case {
    int filter;
    std::shared_ptr<EquipItem> outfit;
    int role;
  };
  // The filter wins over the outfit: filter 3 gives 3 although kHair belongs to character 2. With
  // filter 0 the outfit's character is used, and with neither it falls back to 1.
  for (const Case& c : {Case{3, Piece(kHair, 1, 0), 3}, Case{0, Piece(kHair, 1, 0), 2}, Case{0, nullptr, 1}}) {
    // Going back leaves the screen, so each case opens it again before writing its filter and
    // outfit into the controller.
    ASSERT_NE(Open(), nullptr);
    controller->SelectedRoleID = c.filter;
    controller->m_equipItem = c.outfit;
    upgrade->BackToClothingView();
    EXPECT_EQ(TmpStaticDataSave::ClothingChangeRoleID(), c.role);
    EXPECT_TRUE(TmpStaticDataSave::isBattleClothingView);
    driver.Step();
  }
}

TEST_F(UpgradeViewTest, TheStarRewardsWindowPopsUpAndHides) {
  ASSERT_NE(Open(), nullptr);
  upgrade->OnShowRewardContentBtnClick();
  auto* panel = upgrade->UpgradeStarJibanPanel->gameObject();
  EXPECT_TRUE(panel->activeSelf());
  // The window starts at scale 0 and grows, so the panel is active before there is anything to
  // see. Hiding has no such delay and is checked without a step.
  EXPECT_FLOAT_EQ(upgrade->UpgradeStarJibanWindow->localScale().x, 0);
  driver.StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(upgrade->UpgradeStarJibanWindow->localScale().x, 1);
  upgrade->hideRewardContent();
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(UpgradeViewTest, TheFadeSwitchBringsTheOtherPanelIn) {
  ASSERT_NE(Open(), nullptr);
  // The switch runs in two halves of about a second: the level-up panel fades out and stops taking
  // input, then the star-up panel fades in. The two steps of 1.1 seconds each land just past the
  // end of a half.
  controller->ShowStarUpPanel2();
  driver.StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(controller->UpgradePanel->alpha(), 0);
  EXPECT_FALSE(controller->UpgradePanel->blocksRaycasts());
  driver.StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(controller->StarUpPanel->alpha(), 1);
  EXPECT_TRUE(controller->StarUpPanel->blocksRaycasts());
  controller->ShowUpgradePanel2();
  controller->ShowStarUpPanel2();  // completes the running fade at once, then fades back
  // Long enough for both halves of the last fade. The end state must be the star-up panel alone,
  // with nothing left over from the fade that was cut short.
  driver.StepSeconds(2.5f);
  EXPECT_TRUE(controller->StarUpPanel->blocksRaycasts());
  EXPECT_FALSE(controller->UpgradePanel->blocksRaycasts());
}

}  // namespace
}  // namespace varel::game
