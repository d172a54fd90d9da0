// The fishing screen from its template: loading a space, the level bar, the tools and the bait rules, the
// cast's checks, the ways out, the catch panel, the manual, and the activity and rare-fish panels.
#include <chrono>
#include <limits>

#include <nlohmann/json.hpp>

#include "config/tables/fishing_tables.h"
#include "engine/base/log.h"

#include "account/account_data_service.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "game/characters/character_service.h"
#include "game/fishing/fish_manual.h"
#include "game/fishing/fishing_manager.h"
#include "game/fishing/fishing_panels.h"
#include "game/fishing/fishing_tips_view.h"
#include "game/fishing/fishing_view.h"
#include "game/fishing/tests/fishing_screen_support.h"
#include "game/items/inventory_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "tools/waits.h"
#include "ui/widgets/panel_controller.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

// Opens the fishing screen through ViewMgr, calls its handlers as taps would, and reads back
// texts, active flags, panel alphas and the requests held for the server. The screen draws on
// FishingManager, the inventory and the config tables, so most tests set those first and open a
// space afterwards. Tool changes make a round trip: a choice only sends a request, and the slot
// changes once the service does. Several tests open the screen more than once and rely on the same
// view being kept.
class FishingViewTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g::NetworkManager::Create(true);
    FishingRows();
    // The inventory is static and outlives a test, so items left by an earlier one would otherwise
    // appear in the tool lists.
    g::InventoryService::MaterialInventory = {};
    g::CharacterService::Create();
    g::AccountDataService::Create();
    fishing = g::FishingManager::Create(true);
    fishing->rodId = 220001;
    fishing->baitId = 230001;
    // With the level needs of 100, 200 and 400, experience 350 lies 50 into level 3; the bar
    // values expected below start from this.
    fishing->fishingLevel = 3;
    fishing->fishingExp = 350;
    FishingUi();
  }
  // Shows the screen, loads the space and runs a frame. It may return null, since ASSERT cannot be
  // used in a function with a result, so callers assert on the pointer themselves.
  g::FishingView* Open(int space) {
    auto* view = g::ViewMgr::ShowView<g::FishingView>();
    EXPECT_NE(view, nullptr);
    if (!view) return nullptr;
    view->LoadTargetFishingSpace(space);
    driver.Step();
    return view;
  }
  // Collects the first text of each waiting INFO popup. The list is static, and a test that cares
  // about one step clears it right before that step.
  static std::vector<std::string> Tips() {
    std::vector<std::string> out;
    for (const auto& r : g::PopupMessageManager::needShows)
      if (r->type == g::PanelType::INFO) out.push_back(r->Text(0));
    return out;
  }
  // The parse result is not looked at, and an empty body leaves every field 0. A test that expects
  // a 0 therefore counts the requests first.
  static c2l_upd_fishing_equipments LastToolRequest() {
    c2l_upd_fishing_equipments msg;
    msg.ParseFromString(LastHeld(LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS));
    return msg;
  }
  // Looks at the object's own flag only, so it can be true under a hidden parent; a null object
  // counts as off.
  static bool On(engine::GameObject* go) { return go && go->activeSelf(); }
  // Panels are shown and hidden by alpha, so the active flag would not tell. A missing panel or
  // group gives -1, which matches neither the 0 nor the 1 the tests expect.
  static float Alpha(const engine::Ref<g::PanelController>& panel) {
    auto* group = panel ? panel->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
    return group ? group->alpha() : -1;
  }

  engine::Ref<g::FishingManager> fishing;
};

TEST_F(FishingViewTest, ASpaceShowsItsNamesCostWaterAndTheLevelWithinItsLevel) {
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->FishingSpaceNameCHNText->text(), "Creek");
  EXPECT_EQ(view->FishingSpaceNameENGText->text(), "CREEK");
  EXPECT_EQ(view->FatigueCostText->text(), "5");  // the unlimited bait costs the space's vitality
  EXPECT_EQ(view->BaitCountText->text(), "∞");
  const engine::Vector3 water = view->bowenObj->localPosition();
  EXPECT_FLOAT_EQ(water.x, 12.5f);
  EXPECT_FLOAT_EQ(water.y, -40.0f);
  EXPECT_FLOAT_EQ(water.z, 0.0f);
  EXPECT_EQ(view->FishLevelText->text(), "3");
  EXPECT_FLOAT_EQ(view->FishingLevelEXPBar->ExpPercentage, 0.125f);  // 350 - 100 - 200 of 400
  EXPECT_EQ(view->SpaceFishList, (std::vector<int>{101001, 101002}));
  EXPECT_EQ(Alpha(view->FishingPreparePanel), 1.0f);
  EXPECT_EQ(Alpha(view->FishingGamePanel), 0.0f);

  // An unknown space keeps what the screen showed.
  view->LoadTargetFishingSpace(77);
  // The id follows the request even though it has no row, while the model and the texts stay with
  // space 1. Code that uses both must not assume they agree.
  EXPECT_EQ(view->m_fishingSpaceID, 77);
  EXPECT_EQ(view->fishingSpaceModel->Id, 1);
  EXPECT_EQ(view->FishingSpaceNameCHNText->text(), "Creek");
}

TEST_F(FishingViewTest, TheGainLabelShowsOnlyAfterTheFirstRefreshAndNoNeedFillsTheBar) {
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  // The first refresh has no earlier experience to compare with, so there is no gain to show.
  EXPECT_EQ(view->FishEXPADDEDGroup->alpha(), 0.0f);
  // 380 - 350 gives the +30 on the label.
  fishing->SetFishingExp(380);
  EXPECT_EQ(view->FishEXPADDEDText->text(), "+30");
  // The label fades in over time, so frames are run before its alpha is read.
  driver.StepDelta(0.5f, 2);
  EXPECT_GT(view->FishEXPADDEDGroup->alpha(), 0.9f);
  // A level above the table is its top: 380 - 100 - 200 of 400.
  fishing->fishingLevel = 9;
  view->RefreshFishingEXP();
  EXPECT_FLOAT_EQ(view->FishingLevelEXPBar->ExpPercentage, 0.2f);
}

// The level and experience come from the server: any level costs one pass over the level table (a level
// past its top is the top, one below the first the first), and no sum wraps.
TEST_F(FishingViewTest, AServersLevelIsHeldToTheLevelTable) {
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int level, exp;
    // Doubles keep the expected values from wrapping: INT_MIN - 300 does not fit an int. The bar's
    // share is not clamped either: level INT_MIN counts as level 1, where nothing is subtracted
    // and 350 of 100 gives 3.5.
    double inLevel, need;
  } cases[] = {{kMax, 350, 50, 400},         {kMin, 350, 350, 100},  {-1, 50, 50, 100},
               {0, 50, 50, 100},             {3, 350, 50, 400},      {4, 350, 50, 400},
               {kMax, kMax, kMax - 300.0, 400}, {kMax, kMin, kMin - 300.0, 400}, {2, kMin, kMin - 100.0, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.exp));
    engine::LogCapture log;
    fishing->fishingLevel = c.level;
    fishing->fishingExp = c.exp;
    // A loop that walked from INT_MAX down to the table's top level would overrun this time limit,
    // while a pass over the table takes next to none.
    const auto started = std::chrono::steady_clock::now();
    view->RefreshFishingEXP();
    EXPECT_LT(std::chrono::steady_clock::now() - started, varel::testing::kMustCome)
        << "a pass for each level";
    EXPECT_FLOAT_EQ(view->FishingLevelEXPBar->ExpPercentage, static_cast<float>(c.inLevel / c.need));
    // Holding a level to the table is ordinary handling and logs no error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  }
  // A top level that needs nothing shows a full bar.
  g::FishingLevelDB::gi()->Reset();
  g::FishingLevelDB::Create();
  // One level with a need of 0 would make the share a division by zero.
  g::FishingLevelDB::gi()->Init(json{{"FishingLevel", json::array({{{"Id", 1}, {"Level", 1}, {"FishExp", 0}}})}});
  fishing->fishingLevel = kMax;
  view->RefreshFishingEXP();
  // The experience is still INT_MIN from the last case, so the full bar can only come from the
  // need of 0.
  EXPECT_FLOAT_EQ(view->FishingLevelEXPBar->ExpPercentage, 1.0f);
}

TEST_F(FishingViewTest, BaitsSortCountedFirstAndTheReplacementIsTheBestUnlimitedOne) {
  g::InventoryService::MaterialInventory.Set(230001, 1);
  g::InventoryService::MaterialInventory.Set(230002, 4);
  g::InventoryService::MaterialInventory.Set(230003, 1);
  g::InventoryService::MaterialInventory.Set(220001, 1);
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->RodList, std::vector<int>{220001});
  // 230002 is the counted bait and leads; the unlimited 230001 and 230003 follow.
  EXPECT_EQ(view->BaitList, (std::vector<int>{230002, 230001, 230003}));
  EXPECT_EQ(view->AccessoryList, std::vector<int>{0});  // no character at the closest relation
  struct Case {
    std::vector<int> candidates;
    int chosen;
  } cases[] = {{{230003, 230001}, 230001}, {{230002}, 0}, {{}, 0}, {{230002, 230003}, 230003}};
  // Counted baits are passed over, so {230002} alone gives 0, as does an empty list. The order of
  // the candidates does not matter: 230001 wins although 230003 comes first.
  for (const auto& c : cases) EXPECT_EQ(g::FishingView::ReplacementBait(c.candidates), c.chosen);

  // The counted bait equipped shows its count and costs nothing; using it up asks for the best unlimited.
  fishing->SetEquipingBait(230002);
  EXPECT_EQ(view->BaitCountText->text(), "4");
  EXPECT_EQ(view->FatigueCostText->text(), "0");
  // The event carries the item before and after the change. The inventory set above is left at 4,
  // so the 0 on the label follows the event.
  g::Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::make_shared<g::Materials>(230002, 1),
                              std::make_shared<g::Materials>(230002, 0));
  EXPECT_EQ(view->BaitCountText->text(), "0");
  // Of the two unlimited baits owned, 230001 is the better one, as in the cases above.
  EXPECT_EQ(LastToolRequest().fishing_equipments().bait(), 230001);
  EXPECT_EQ(view->CurrentSelectBait, 230002) << "the slot waits for the service";
}

TEST_F(FishingViewTest, AnActivitySpaceListsOnlyItsBaitsAndReplacesAForbiddenOne) {
  g::InventoryService::MaterialInventory.Set(230002, 2);
  g::InventoryService::MaterialInventory.Set(230003, 1);
  // This bait is owned and unlimited but not allowed in space 3, so loading the space has to
  // replace it. The one allowed bait, 230002, is counted and cannot be the replacement.
  fishing->baitId = 230003;
  auto* view = Open(3);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->BaitList, std::vector<int>{230002});
  // No allowed unlimited bait is owned: bait 0 is asked for.
  ASSERT_EQ(HeldCount(LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS), 1);
  EXPECT_EQ(LastToolRequest().fishing_equipments().bait(), 0);
}

TEST_F(FishingViewTest, TheToolPageSendsTheChoiceAndTheSlotFollowsTheService) {
  g::InventoryService::MaterialInventory.Set(220001, 1);
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  view->OnSelectAccessoryClick();
  EXPECT_TRUE(On(view->ToolSelectPage.get()));
  // The count is asserted first because the next line reads child 0.
  ASSERT_EQ(view->ToolSelectPageLoadTarget->childCount(), 1);
  // The only entry is accessory 0, fishing without a companion, which has its own image.
  auto* alone = view->ToolSelectPageLoadTarget->GetChild(0)->gameObject()->GetComponent<g::FishingToolBtn>();
  EXPECT_EQ(alone->ToolDescText->text(), "Alone");
  EXPECT_TRUE(On(alone->NomanImage.get()));

  view->OnSelectRodBtnClick();
  // Both kinds of tool share one page, so a count of 1 also shows that the accessory entry was
  // removed before the rod was listed.
  ASSERT_EQ(view->ToolSelectPageLoadTarget->childCount(), 1);
  auto* rod = view->ToolSelectPageLoadTarget->GetChild(0)->gameObject()->GetComponent<g::FishingToolBtn>();
  EXPECT_TRUE(On(rod->SelectedOutline.get()));
  rod->OnClickThisBtn();  // the rod already equipped is still asked for
  // Choosing closes the page at once, without waiting for the server's answer.
  EXPECT_FALSE(On(view->ToolSelectPage.get()));
  EXPECT_EQ(LastToolRequest().fishing_equipments().fishing_rod(), 220001);
}

// With no bait owned the bait page lists nothing: a tap on the blocker beside it puts it away, tools unchanged.
TEST_F(FishingViewTest, ATapOnTheBlockerBesideTheToolPageClosesItAndChangesNoTool) {
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  // Taken after the screen has opened, because loading a space may itself send a tool request.
  const int requests = HeldCount(LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS);
  view->OnSelectBaitClick();
  ASSERT_TRUE(On(view->ToolSelectPage.get()));
  EXPECT_EQ(view->ToolSelectPageLoadTarget->childCount(), 0);
  auto* block = view->ToolSelectBlock->GetComponent<engine::Button>();
  ASSERT_NE(block, nullptr) << "the blocker takes a tap";
  // Invoked through the button instead of the view's method, so the test also covers the wiring
  // between the two.
  block->onClick.Invoke();
  EXPECT_FALSE(On(view->ToolSelectPage.get()));
  EXPECT_FALSE(On(view->ToolSelectBlock.get()));
  EXPECT_FALSE(On(view->BaitSelectBtnHighlight.get()));
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS), requests);
}

TEST_F(FishingViewTest, ACastNeedsVitalityOnlyWithAnUnlimitedBait) {
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  // The unlimited bait costs the space's 5 vitality and the account has none, so the cast ends in
  // a tip and no frame is sent.
  view->OnStartFishGameClick();
  EXPECT_EQ(Tips(), std::vector<std::string>{"No vitality"});
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_START_FISHING), 0);
  // The counted bait costs no vitality, so the same tap now sends the start.
  fishing->baitId = 230002;
  view->OnStartFishGameClick();
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_START_FISHING), 1);
}

TEST_F(FishingViewTest, LeavingGoesStraightToTheMapOrThroughTheResultsOrAsksOnAnUnreachedRound) {
  // Leaving goes to the stage map, so the map and the chapter service must exist before the quit
  // button is used.
  g::StageMapManager::Create(true);
  g::ChapterService::Create();
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  g::Fish fish;
  fish.id = 101001;
  fish.size = g::Fish::FishSize::M;
  g::SingleFishingResult caught;
  caught.FishID = 101001;
  caught.FishingRewards = {{0, GAME_ELE_T_COIN, 50}};
  // One catch is enough to change the way out: quitting then shows the results first, and the map
  // follows on confirmation.
  view->SingleFishGameEnd({fish, caught});
  view->OnQuitFishViewBtnClick();
  EXPECT_EQ(Alpha(view->FishingResultPanel), 1.0f);
  ASSERT_EQ(view->FishResultLoadTarget->childCount(), 1);
  auto* entry = view->FishResultLoadTarget->GetChild(0)->gameObject()->GetComponent<g::FishResultListObj>();
  EXPECT_EQ(entry->GoldText->text(), "+50");
  EXPECT_EQ(entry->SizeText->text(), "M");
  // Coins are written to the gold text and make no item entry.
  EXPECT_EQ(entry->ItemLoadTarget->childCount(), 0);
  view->OnResultPanelComfirmBtnClick();
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_EQ(g::ChapterLoads(g::NetworkManager::gi()->sentPackets), std::vector<int>{4})
      << "back to the space's chapter, its records asked for first";

  // The same screen now shows the activity's space. Quitting has to ask before it shows the
  // results, although there is a catch to list.
  view = Open(3);
  ASSERT_NE(view, nullptr);
  view->SingleFishGameEnd({fish, caught});
  g::PopupMessageManager::needShows.clear();
  view->OnQuitFishViewBtnClick();
  EXPECT_EQ(Alpha(view->FishingResultPanel), 0.0f) << "the round's goal is not reached: asked first";
}

// The screen left on the first trip is kept, hidden: the map's way to the second trip in the same scene shows
// that screen again on the new space, ready to cast, and makes no second one.
TEST_F(FishingViewTest, ASecondTripInOneSceneShowsTheKeptScreenAgain) {
  g::StageMapManager::Create(true);
  g::ChapterService::Create();
  g::FishingManager::ShowFishingSpace(1);
  auto* view = g::ViewMgr::GetView<g::FishingView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->gameObject()->activeInHierarchy());
  view->OnQuitFishViewBtnClick();  // nothing caught: straight back to the map
  // A hidden screen still exists, so the check is on its state in the hierarchy and GetView must
  // go on returning it.
  ASSERT_FALSE(view->gameObject()->activeInHierarchy());
  ASSERT_EQ(g::ViewMgr::GetView<g::FishingView>(), view) << "kept for the next trip";

  g::FishingManager::ShowFishingSpace(3);
  driver.Step();
  EXPECT_EQ(g::ViewMgr::GetView<g::FishingView>(), view);
  EXPECT_TRUE(view->gameObject()->activeInHierarchy());
  EXPECT_EQ(view->m_fishingSpaceID, 3);
  EXPECT_EQ(Alpha(view->FishingPreparePanel), 1.0f);
  // GetView hands back a single view even if a second copy existed, so the holder's children are
  // counted by name.
  int screens = 0;
  for (engine::Transform* child : g::ViewMgr::vMidHolder->children()) screens += child->gameObject()->name() == "FishingView";
  EXPECT_EQ(screens, 1) << "no second fishing screen";
}

TEST_F(FishingViewTest, TheCatchPanelListsRewardsBesideExperienceAndPlaysTheTagSoundLater) {
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  auto* panel = view->fishGotPanel.get();
  ASSERT_NE(panel, nullptr);
  g::SingleFishingResult caught;
  caught.FishID = 101001;
  // Both kinds of experience are left out of the drop list, which is why the panel shows no entry
  // at first.
  caught.FishingRewards = {{0, GAME_ELE_T_FISHING_EXP, 10}, {0, GAME_ELE_T_PROTAGONIST_EXP, 5}};
  panel->LoadFish(101001, "M", false, true, false, 30, caught);
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_EQ(panel->FishDropContent->childCount(), 0);
  EXPECT_EQ(panel->ItemNameText->text(), "Silverfin");
  EXPECT_EQ(panel->FishSizeText->text(), "Size：M");
  EXPECT_EQ(panel->FishLengthText->text(), "30<size=26>CM</size>");
  EXPECT_TRUE(On(panel->NewFishTag.get()));
  EXPECT_FALSE(On(panel->MaxSizeTag.get()));
  caught.FishingRewards.push_back({230002, GAME_ELE_T_ITEM, 2});
  // The first flag lights the largest-size tag and the second the new-fish tag.
  panel->LoadFish(101001, "L", true, false, false, 50, caught);
  // There are three rewards now, but only the item makes an entry.
  EXPECT_EQ(panel->FishDropContent->childCount(), 1);
  EXPECT_TRUE(On(panel->MaxSizeTag.get()));
  // A fish without an item row shows only its rewards.
  panel->LoadFish(555, "S", false, false, false, 1, caught);
  // Without an item row the name is not rewritten, so the last fish's name is still there.
  EXPECT_EQ(panel->ItemNameText->text(), "Silverfin");
  panel->closeFishGotPanel();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(FishingViewTest, TheManualOpensOnEveryFishAndGreysWhatWasNeverCaught) {
  auto record = std::make_shared<FishRecordData>();
  record->set_fish_id(101002);
  // A record with amount 0 is not the same as no record: this fish is drawn at full alpha, the one
  // without a record at half.
  record->set_amount(0);
  fishing->fishRecords.Set(101002, record);
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  view->OnManualBtnClick();
  // The all-fish tag, then the shown spaces (99999 is not).
  ASSERT_EQ(view->FisingSpaceTagBtnLoadTarget->childCount(), 4);
  auto* all = view->FisingSpaceTagBtnLoadTarget->GetChild(0)->gameObject()->GetComponent<g::FishingSpaceTagBtn>();
  EXPECT_EQ(all->BtnName->text(), "All");
  EXPECT_TRUE(On(all->Highlight->gameObject()));
  auto* grid = view->_fishManualSpawnFishBtn->transform();
  ASSERT_EQ(grid->childCount(), 2);
  auto fade = [&](int i) {
    return grid->GetChild(i)->gameObject()->GetComponent<engine::CanvasGroup>()->alpha();
  };
  EXPECT_EQ(fade(0), 0.5f) << "no record";
  EXPECT_EQ(fade(1), 1.0f) << "a record of none caught";
  EXPECT_EQ(view->HistoryGotNumText->text(), "0");
  EXPECT_EQ(view->MaxLengthText->text(), "-");

  // The manager shares this record object, so changing it here changes what ShowFishInfo reads; no
  // second Set is needed.
  record->set_amount(3);
  record->set_max_size(52);
  record->set_min_size(100);
  view->ShowFishInfo(101002);
  EXPECT_EQ(view->HistoryGotNumText->text(), "3");
  EXPECT_EQ(view->MaxSizeText->text(), "0") << "52 lies in no band of this fish";
  EXPECT_TRUE(On(view->Crown->gameObject()));
  // Entries are id_weight, separated by bars. The empty one, 7 without a weight, id 0 and the
  // non-numeric x are dropped, while the repeated 101001 stays, in its place.
  EXPECT_EQ(g::FishManualSpawnFishBtn::ParseFishList("101001_50|101002_30||7|0_4|x_1|101001_2"),
            (std::vector<int>{101001, 101002, 101001}));
}

TEST_F(FishingViewTest, TheActivityBlockShowsTheRoundsTasksAndFollowsRoundPushes) {
  g::FishingActivityDB::Create();
  // RoundLimitTime reads round_space_seconds here: round 2 is played in space 3 and lasts 7200
  // seconds. RoundText pairs a round with a text id.
  g::FishingActivityDB::gi()->Init(json{{"FishingActivity",
                                         {{{"Id", 9}, {"TotalRound", 3}, {"RoundLimitTime", "1_3_3600|2_3_7200|3_3_60"},
                                           {"RoundText", "1_11|2_12|3_11"}}}}});
  g::FishingActivityTaskDB::Create();
  g::FishingActivityTaskDB::gi()->Init(json{{"FishingActivityTask",
                                             {{{"Id", 1}, {"TaskType", 3}, {"Target", "1_20"}},
                                              {{"Id", 2}, {"TaskType", 6}, {"Target", "500"}},
                                              {{"Id", 3}, {"TaskType", 2}}}}});
  g::ActivitySummaryDB::Create();
  g::ActivitySummaryDB::gi()->Init(json{{"ActivitySummary", {{{"Id", 9}, {"ActivityBeginDate", 1000}, {"Param3", "0"}}}}});
  fishing->curActivityId = 9;
  fishing->curRound = 2;
  // Round 1 is won, round 2 is running with its goal not reached, and round 3 has no result at
  // all. These give the three states checked on the panel.
  fishing->roundResults.Set(1, true);
  fishing->roundResults.Set(2, false);
  fishing->tasks.Set(1, 7);
  fishing->tasks.Set(2, 120);
  fishing->tasks.Set(3, 1);
  auto* view = Open(3);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(On(view->FishActivityInfoRoot.get()));
  // The title comes from the current round's entry in RoundText, 2_12, not from the space's name.
  EXPECT_EQ(view->FishActivityInfoTitleText->text(), "CREEK");
  EXPECT_EQ(view->FishActivityInfoCanvaGroup->alpha(), 1.0f);
  std::vector<std::string> values;
  engine::Transform* tasks = view->FishActivityInfoLayoutGroup->transform();
  for (int i = 0; i < tasks->childCount(); ++i) {
    engine::Transform* entry = tasks->GetChild(i);
    // Inactive children of the layout are not part of what the player sees and are skipped.
    if (!entry->gameObject()->activeSelf()) continue;
    auto* value = entry->Find("Value");
    // A task whose value text is hidden is noted as "-"; task 3, which has no target, is that
    // case.
    values.push_back(value->gameObject()->activeSelf() ? value->gameObject()->GetComponent<engine::Text>()->text() : "-");
  }
  // The target is the number after the underscore where there is one: 1_20 gives 20, while 500 is
  // read whole.
  EXPECT_EQ(values, (std::vector<std::string>{"(7/20)", "(120/500)", "-"}));

  view->ShowFishActivityPanel();
  auto* panel = view->m_fishActivityPanel.get();
  // A round starts after all earlier rounds: 1000 + 3600 + 7200 = 11800. Its own 60 seconds do not
  // count.
  EXPECT_EQ(panel->RoundStartTimeStamp[3], 1000 + 3600 + 7200);
  using S = g::FishActRoundItem::FishRoundState;
  EXPECT_EQ(panel->RoundFinishDic[1], S::Reached);
  EXPECT_EQ(panel->RoundFinishDic[2], S::Acting);
  EXPECT_EQ(panel->RoundFinishDic[3], S::Future);

  g::PopupMessageManager::needShows.clear();
  // The same round on both sides is no change, so nothing is announced. Going from 2 to 3 below
  // gives the tip and asks for the activity's state again.
  view->roundudp(2, 2);
  EXPECT_TRUE(Tips().empty());
  view->roundudp(2, 3);
  EXPECT_EQ(Tips(), std::vector<std::string>{"Next round"});
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_FISHING_ACTIVITY_ENTER), 1);
  // The goal reached: dimmed, marked.
  fishing->roundResults.Set(2, true);
  // A task push redraws the block, and that is when the round's new result is picked up.
  view->taskUpd(1, 8);
  EXPECT_EQ(view->FishActivityInfoCanvaGroup->alpha(), 0.4f);
  EXPECT_TRUE(On(view->FishActivityReachedImage.get()));
}

// The activity's entry opens its round's screen only while the screen that asked is shown: the home screen's
// banner or another screen, and the fishing screen itself when a round push or the activity's end enters
// again. Asked from a screen left before the answer (closed, or closed and shown again), it opens nothing and
// calls back nothing; the round's state is kept all the same.
TEST_F(FishingViewTest, TheActivityEntryOpensItsScreenOnlyWhileItsAskerIsShown) {
  // The fixture does not create the dispatcher, so a test that feeds a reply through the network
  // manager does it itself.
  g::MainThreadDispatcher::Create(true);
  g::FishingActivityDB::Create();
  // Round 1 is played in space 3 and round 2 in space 1.
  g::FishingActivityDB::gi()->Init(json{{"FishingActivity", {{{"Id", 9}, {"TotalRound", 2}, {"RoundLimitTime", "1_3|2_1"}}}}});
  auto* other = engine::GameObject::Create("Asker");
  other->AddComponent<engine::Canvas>();
  other->SetActive(true);
  // One way to be the asker: make shows it and returns the component passed to the entry, close
  // and show act as the player leaving it and coming back.
  struct Asker {
    const char* what;
    std::function<engine::Component*()> make;
    std::function<void()> close, show;
  };
  const Asker askers[] = {
      {"another screen", [&] { return other->GetComponent<engine::Canvas>(); }, [&] { other->SetActive(false); },
       [&] { other->SetActive(true); }},
      {"the fishing screen", [this] { return Open(1); }, [] { g::ViewMgr::CloseView<g::FishingView>(); },
       [] { g::ViewMgr::ShowView<g::FishingView>(); }},
  };
  // The third fate matters most: when the answer comes the asker is active again, so a look at its
  // active flag alone would wrongly open the screen.
  enum class Fate { Stays, Closed, ClosedAndShownAgain };
  for (const Asker& asker : askers)
    for (Fate fate : {Fate::Stays, Fate::Closed, Fate::ClosedAndShownAgain}) {
      SCOPED_TRACE(std::string(asker.what) + ", fate " + std::to_string(static_cast<int>(fate)));
      engine::Component* from = asker.make();
      ASSERT_NE(from, nullptr);
      // When the asker is another screen, no fishing screen may be left open, or the check for one
      // opened by the answer would prove nothing.
      if (from->GetComponent<g::FishingView>() == nullptr) g::ViewMgr::CloseView<g::FishingView>();
      int entered = 0;
      // Cleared on each pass, so the 1 checked later must come from this pass's reply.
      fishing->curRound = 0;
      fishing->EnterFishActivity(9, g::CallBack<>([&] { ++entered; }), {}, from);
      if (fate != Fate::Stays) asker.close();
      if (fate == Fate::ClosedAndShownAgain) asker.show();
      // Capturing starts after the asker was closed, so the message is known to be logged when the
      // answer arrives.
      engine::LogCapture log;
      l2c_fishing_activity_enter reply;
      reply.set_result(true);
      reply.set_cur_round(1);
      g::NetworkManager::gi()->Receive(LOGIC_MSG_L2C_FISHING_ACTIVITY_ENTER, reply.SerializeAsString());
      driver.Step();
      EXPECT_EQ(fishing->curRound, 1) << "the round's state is kept";
      auto* screen = g::ViewMgr::GetView<g::FishingView>();
      // In this one case a fishing screen is active although the entry opened nothing: the player
      // brought it back.
      const bool shownAgain = fate == Fate::ClosedAndShownAgain && std::string(asker.what) == "the fishing screen";
      if (fate == Fate::Stays) {
        EXPECT_EQ(entered, 1);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->isActiveAndEnabled());
        EXPECT_FALSE(log.Contains("not opened: the screen that asked for it was left"));
      } else {
        EXPECT_EQ(entered, 0);
        EXPECT_EQ(screen && screen->isActiveAndEnabled(), shownAgain) << "no fishing screen over wherever the player went";
        EXPECT_TRUE(log.Contains("not opened: the screen that asked for it was left"));
      }
      // An opening that was given up must also be finished, or it would linger into later ones.
      EXPECT_FALSE(g::ViewMgr::OpeningUnderWay());
      g::ViewMgr::CloseView<g::FishingView>();
      other->SetActive(true);
    }
}

// The activity's state is asked once while it is out: a second entry (another asker, or the same tapped again)
// sends nothing, and the one answer opens the screen for the askers still shown only.
TEST_F(FishingViewTest, TheActivityEntryIsAskedOnceWhileItsStateIsOut) {
  g::MainThreadDispatcher::Create(true);
  g::FishingActivityDB::Create();
  g::FishingActivityDB::gi()->Init(json{{"FishingActivity", {{{"Id", 9}, {"TotalRound", 2}, {"RoundLimitTime", "1_3|2_1"}}}}});
  auto* left = engine::GameObject::Create("LeftAsker");
  auto* stays = engine::GameObject::Create("Asker");
  int enteredLeft = 0, enteredStays = 0;
  fishing->EnterFishActivity(9, g::CallBack<>([&] { ++enteredLeft; }), {}, left->AddComponent<engine::Canvas>());
  fishing->EnterFishActivity(9, g::CallBack<>([&] { ++enteredStays; }), {}, stays->AddComponent<engine::Canvas>());
  // The same asker enters twice. Both callbacks are kept and run on the one answer, hence the 2
  // below.
  fishing->EnterFishActivity(9, g::CallBack<>([&] { ++enteredStays; }), {}, stays->GetComponent<engine::Canvas>());
  // The first asker leaves after asking. Its callback is dropped, but the answer still serves the
  // other one.
  left->SetActive(false);
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_FISHING_ACTIVITY_ENTER), 1);
  l2c_fishing_activity_enter reply;
  reply.set_result(true);
  reply.set_cur_round(1);
  g::NetworkManager::gi()->Receive(LOGIC_MSG_L2C_FISHING_ACTIVITY_ENTER, reply.SerializeAsString());
  driver.Step();
  EXPECT_EQ(fishing->curRound, 1);
  EXPECT_EQ(enteredLeft, 0) << "its opening had ended";
  EXPECT_EQ(enteredStays, 2);
  auto* screen = g::ViewMgr::GetView<g::FishingView>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isActiveAndEnabled());
  EXPECT_EQ(screen->m_fishingSpaceID, 3) << "round 1's space";
  // Once the answer is in, nothing is out any more, so this entry sends a second request.
  fishing->EnterFishActivity(9, {}, {}, stays->GetComponent<engine::Canvas>());
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_FISHING_ACTIVITY_ENTER), 2) << "answered: the next entry asks";
  g::ViewMgr::CloseView<g::FishingView>();
  engine::Object::DestroyImmediate(left);
  engine::Object::DestroyImmediate(stays);
}

// A space entered once its background is checked opens the fishing screen only while the screen that asked is
// still shown when the check is over: closed meanwhile, or closed and shown again, it opens nothing.
TEST_F(FishingViewTest, ASpaceEnteredAfterItsCheckOpensOnlyWhileItsAskerIsShown) {
  g::ResourceDownloaderManager::Create(true)->Init();
  // The header is static, so the old value is kept and put back at the end. Only EXPECT is used in
  // between, because a failing ASSERT would return before that and leave the test's path to later
  // tests.
  const std::string persistent = std::exchange(g::ResourceManager::PERSISTENT_HEADER, DataPath() + "/");
  g::ResourceManager::gi()->localResLoadedInfo = std::make_shared<g::ResList>();
  auto* asker = engine::GameObject::Create("Asker");
  auto* from = asker->AddComponent<engine::Canvas>();
  enum class Fate { Stays, Closed, ClosedAndShownAgain };
  for (Fate fate : {Fate::Stays, Fate::Closed, Fate::ClosedAndShownAgain}) {
    SCOPED_TRACE(static_cast<int>(fate));
    asker->SetActive(true);
    engine::LogCapture log;
    // The opening waits for the background check, and the asker's fate is played out before any
    // frame runs, so it is settled by the time the check ends.
    fishing->EnterFishingView(1, from);
    if (fate != Fate::Stays) asker->SetActive(false);
    if (fate == Fate::ClosedAndShownAgain) asker->SetActive(true);
    for (int i = 0; i < 5; ++i) driver.Step();  // the check runs on the downloader's frames
    auto* screen = g::ViewMgr::GetView<g::FishingView>();
    const bool opens = fate == Fate::Stays;
    EXPECT_EQ(screen && screen->isActiveAndEnabled(), opens);
    if (opens && screen) EXPECT_EQ(screen->m_fishingSpaceID, 1);
    // The refusal is logged exactly when the screen stays closed.
    EXPECT_EQ(log.Contains("FishingView not opened: the screen that asked for it was left"), !opens);
    EXPECT_EQ(asker->activeSelf(), fate != Fate::Closed) << "the asker as the player left it";
    g::ViewMgr::CloseView<g::FishingView>();
  }
  engine::Object::DestroyImmediate(asker);
  g::ResourceManager::PERSISTENT_HEADER = persistent;
}

TEST_F(FishingViewTest, TheObservationCountdownNamesItsLargestUnit) {
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  auto* panel = view->_fishGuancePanel.get();
  ASSERT_NE(panel, nullptr);
  // The unit texts are set by hand so that the results do not depend on the text table.
  panel->DAY = "d";
  panel->HOUR = "h";
  panel->MIUNITE = "m";
  panel->SEC = "s";
  panel->remainString = " left";
  struct Case {
    int64_t remaining;
    const char* text;
  } cases[] = {{90061, "1d left"}, {86400, "24h left"}, {3601, "1h left"}, {61, "1m left"}, {59, "59s left"}, {0, ""}};
  // Only the largest unit is named and the rest is cut off: 90061 is one day, one hour, one minute
  // and one second, shown as 1d. Exactly 86400 is still 24h, as a day is named only above that. At
  // 0 the text is empty.
  for (const auto& c : cases) EXPECT_EQ(panel->RemainText(c.remaining), c.text) << c.remaining;
}


TEST_F(FishingViewTest, HelpOpensItsPagesOnceAndTheGlowStaysOffAfterwards) {
  g::NativeDataManager::Create();
  // The glow depends on a flag kept with the account's local data, so that data must be loaded
  // before the screen opens.
  g::NativeDataManager::gi()->InitializeData();
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(On(view->BtnTipsGlow.get()));
  view->ShowFishingTipsView();
  EXPECT_NE(g::ViewMgr::GetView<g::FishingTipsView>(), nullptr);
  EXPECT_FALSE(On(view->BtnTipsGlow.get()));
  // Hiding and showing the object runs its enable step again, where the glow would come back if
  // the flag had not been stored.
  view->gameObject()->SetActive(false);
  view->gameObject()->SetActive(true);
  EXPECT_FALSE(On(view->BtnTipsGlow.get())) << "the account's flag is kept";
}

TEST_F(FishingViewTest, TheSwimPassRestartsWithEachSpaceAndASpaceWithoutFishHasNone) {
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  // A reference of its own keeps the first pass at hand after the view has replaced it, so that
  // its end can be checked.
  auto first = view->tweener;
  ASSERT_NE(first, nullptr);
  view->LoadTargetFishingSpace(1);
  EXPECT_NE(view->tweener, first) << "a new pass, the last one killed";
  EXPECT_FALSE(first->IsActive());
  // Changes the row in the table itself. An empty weight list means no fish, so the next load has
  // nothing to swim and must clear the tween instead of keeping the killed one.
  g::FishingSpaceDB::gi()->GetDataById(1)->FishWeight = "";
  view->LoadTargetFishingSpace(1);
  EXPECT_EQ(view->tweener, nullptr);
  EXPECT_TRUE(view->SpaceFishList.empty());
}

TEST_F(FishingViewTest, ARefusedCatchGoesBackToThePreparationAndReportsNothingMore) {
  auto stage = std::make_shared<RandomStageInfo>();
  stage->set_id(70);
  fishing->randomStage = stage;
  fishing->fishingSpaceID = 2;
  auto* view = Open(2);
  ASSERT_NE(view, nullptr);
  auto round = view->fishingGameController;
  ASSERT_TRUE(round);
  // Shown by hand so that the alpha of 0 below is a real change back to the preparation.
  view->FishingGamePanel->ShowPanel();
  round->StartFishing(555);  // no row: no round, the quit reported, the screen handed back
  EXPECT_EQ(Alpha(view->FishingGamePanel), 0.0f);
  EXPECT_EQ(Alpha(view->FishingPreparePanel), 1.0f);
  // The quit is reported as a catch result once, but it is not the stage's loss, so no stage
  // result is sent for it.
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_FISHING_SUCCESS), 1);
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT), 0);
  // A fish that got away is the stage's loss.
  view->SingleGameFail();
  EXPECT_EQ(HeldCount(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT), 1);
}


TEST_F(FishingViewTest, UnreadableActivityCellsShowNothingRatherThanThrow) {
  g::FishingActivityDB::Create();
  // Each cell has its own flaw: a duration that is no number, round 1 named twice in the texts,
  // and a store id that is a word.
  g::FishingActivityDB::gi()->Init(json{{"FishingActivity",
                                         {{{"Id", 9}, {"TotalRound", 2}, {"RoundLimitTime", "1_3_x"}, {"RoundText", "1_11|1_12"}}}}});
  g::ActivitySummaryDB::Create();
  g::ActivitySummaryDB::gi()->Init(json{{"ActivitySummary", {{{"Id", 9}, {"ActivityBeginDate", 50}, {"Param3", "shop"}}}}});
  fishing->curActivityId = 9;
  fishing->curRound = 1;
  auto* view = Open(3);
  ASSERT_NE(view, nullptr);
  // The repeated round makes the text cell unreadable as a whole, so even round 1 has no title.
  EXPECT_EQ(view->FishActivityInfoTitleText->text(), "");
  engine::Transform* store = view->FishActivityInfoRoot->transform()->Find("Bg/Button/StoreBtn");
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->gameObject()->activeSelf());
  view->goToStore();  // a store id that does not read opens nothing
  EXPECT_TRUE(log.Contains("store id does not read"));
  view->ShowFishActivityPanel();
  auto* panel = view->m_fishActivityPanel.get();
  // The panel makes one entry per round of TotalRound, even though the cell of limits has none for
  // round 2.
  EXPECT_EQ(panel->RoundContent->childCount(), 2);
  // Round 1's duration counts as 0, so round 2 starts at the activity's own beginning, 50.
  EXPECT_EQ(panel->RoundStartTimeStamp[2], 50) << "no duration read: 0";
}


TEST_F(FishingViewTest, AResultEntryShowsItemRewardsSmallAndTheLastCoinReward) {
  auto* view = Open(1);
  ASSERT_NE(view, nullptr);
  engine::GameObject* copy = engine::Instantiate(view->FishResultListObjPrefab.get(), view->FishResultLoadTarget.get());
  // The copy is activated by hand, as Instantiate keeps the prefab's active state.
  copy->SetActive(true);
  auto* entry = copy->GetComponent<g::FishResultListObj>();
  g::Fish fish;
  fish.id = 101001;
  // The rewards go to different places: the item becomes an entry, the coins go to the gold text,
  // and the experience is not shown.
  entry->Init(fish, {{230002, GAME_ELE_T_ITEM, 3}, {0, GAME_ELE_T_COIN, 20}, {0, GAME_ELE_T_COIN, 70},
                     {0, GAME_ELE_T_FISHING_EXP, 9}});
  // A second coin reward overwrites the first: +70, not the sum of 90.
  EXPECT_EQ(entry->GoldText->text(), "+70");
  EXPECT_EQ(entry->SizeText->text(), "0");
  ASSERT_EQ(entry->ItemLoadTarget->childCount(), 1);
  EXPECT_FLOAT_EQ(entry->ItemLoadTarget->GetChild(0)->localScale().x, 0.55f);
  // An entry can be filled again: Init removes the earlier item and sets the gold text back
  // instead of adding to what is there.
  entry->Init(fish, {});
  EXPECT_EQ(entry->GoldText->text(), "+0");
  EXPECT_EQ(entry->ItemLoadTarget->childCount(), 0);
}

}  // namespace
}  // namespace varel::testing
