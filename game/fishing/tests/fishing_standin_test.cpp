// Fishing against the stand-in logic server, on the screen: the login's state, a round from the map's
// fishing spot to its catch, the results and the way back to the map; a catch past a level's top shown at the
// next level; a random stage's lost round and the server's verdict; the activity entered and re-entered on a
// round push.
#include "account/account_data_service.h"
#include "core/messenger.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/fishing/fishing_manager.h"
#include "game/fishing/fishing_panels.h"
#include "game/fishing/fishing_view.h"
#include "game/fishing/tests/fishing_screen_support.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "net/net_joins.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"
#include "tools/standin/sample_tables.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {
namespace {

using namespace varel::testing;

class FishingStandInTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    joins.Replace(NetJoins::Get().startCharacters, [this](CallBack<>) { loggedIn = true; });
    AccountDataService::Create();
    AccountDataService::gi()->getAccountData().vitality = 100;
    maps = StageMapManager::Create(true);
    fishing = FishingManager::Create(true);
    ASSERT_TRUE(AddAccount("finn"));
    ASSERT_TRUE(LogIn("finn", [&] { return loggedIn; }));
    // The screens' templates and rows once logged in: the login reads its settings from the test's own place.
    FishingRows();
    FishingUi();
    fishing->InitializeData();
    ASSERT_TRUE(Pump([&] { return fishing->fishingLevel == 3 && fishing->fishRecords.size() == 1; }));
  }
  // The map's fishing spot opens the screen this way.
  FishingView* OpenSpot(int space) {
    FishingManager::ShowFishingSpace(space);
    auto* view = ViewMgr::GetView<FishingView>();
    EXPECT_NE(view, nullptr);
    return view;
  }
  static void Tap(FishingView* view, const char* path) {
    auto* button = parts::At<engine::Button>(view->transform(), path);
    ASSERT_NE(button, nullptr) << path;
    button->onClick.Invoke();
  }
  // Casts and waits for the bite.
  void CastUntilBite(FishingView* view) {
    Tap(view, "FishPreparePanel/StartBtn");
    auto round = view->fishingGameController;
    ASSERT_TRUE(Pump([&] { return round->WaitingForBite; })) << "the start is answered";
    for (int i = 0; i < 40 && round->fishStage != FishStage::SetHook; ++i) driver.StepDelta(0.1f);
    ASSERT_EQ(round->fishStage, FishStage::SetHook);
  }
  // Sets the hook on the bitten fish and waits for the reel-in.
  void HookUntilReelIn(FishingView* view) {
    auto round = view->fishingGameController;
    round->NormalSetHook();
    for (int i = 0; i < 20 && round->fishStage != FishStage::ReelIn; ++i) driver.StepDelta(0.1f);
    ASSERT_EQ(round->fishStage, FishStage::ReelIn);
  }
  // Reels the hooked fish in (10 a tap against a target of 30) and waits for the catch panel.
  void ReelInUntilCaught(FishingView* view) {
    for (int tap = 0; tap < 3; ++tap) {
      view->fishingGameController->ReelInKeyDown();
      view->fishingGameController->ReelInKeyUp();
    }
    ASSERT_TRUE(Pump([&] { return view->fishGotPanel->gameObject()->activeSelf(); })) << "58715 answered by 58716";
  }

  size_t Received(int id) const {
    size_t n = 0;
    for (const auto& frame : standIn->logic.Received()) n += !frame.heartbeat && frame.envelope.id == id;
    return n;
  }

  // The chapters whose records the stand-in was asked for, in order.
  std::vector<int> ChaptersAsked() const {
    std::vector<int> chapters;
    for (const auto& frame : standIn->logic.Received()) {
      if (frame.heartbeat || frame.envelope.id != LOGIC_MSG_C2L_STORY_INIT) continue;
      c2l_story_init request;
      if (request.ParseFromString(frame.envelope.msg)) chapters.push_back(request.chapter_id());
    }
    return chapters;
  }

  bool loggedIn = false;
  engine::Ref<StageMapManager> maps;
  engine::Ref<FishingManager> fishing;
};

TEST_F(FishingStandInTest, ARoundFromTheSpotToItsCatchTheResultsAndTheMap) {
  EXPECT_TRUE(log.Contains("钓鱼装备更新"));
  EXPECT_EQ(fishing->EquipingRod(), 220001);
  auto* view = OpenSpot(1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_fishingSpaceID, 1);
  ASSERT_NO_FATAL_FAILURE(CastUntilBite(view));
  auto round = view->fishingGameController;
  EXPECT_EQ(round->m_fish_id, 101001);
  EXPECT_TRUE(round->fupiaoInParticle->activeSelf()) << "the float's dive raised its particle";
  driver.StepDelta(0.1f, 4);
  EXPECT_TRUE(round->fupiaoMoveParticle->activeSelf()) << "the bitten float's move raised its particle";
  ASSERT_NO_FATAL_FAILURE(HookUntilReelIn(view));
  auto shown = [](const engine::Ref<PanelController>& panel) {
    return panel->gameObject()->GetComponent<engine::CanvasGroup>()->alpha() == 1.0f;
  };
  EXPECT_TRUE(shown(round->ReelInPanel));
  EXPECT_FALSE(shown(round->SetHookPanel));
  EXPECT_TRUE(round->ReelInBtn->activeSelf());
  ASSERT_NO_FATAL_FAILURE(ReelInUntilCaught(view));
  auto* panel = view->fishGotPanel.get();
  EXPECT_EQ(panel->ItemNameText->text(), "Silverfin");
  EXPECT_EQ(panel->FishLengthText->text(), "42<size=26>CM</size>");
  EXPECT_TRUE(panel->RefreshRecordFishTag->activeSelf()) << "42 beats the 35 of the record taken at the start";
  EXPECT_FALSE(panel->NewFishTag->activeSelf());
  ASSERT_TRUE(Pump([&] { return fishing->fishingExp == 360; })) << "the new experience follows";
  EXPECT_EQ((*fishing->fishRecords.Find(101001))->amount(), 3);
  ASSERT_EQ(view->FishList.size(), 1u);

  EXPECT_TRUE(shown(round->SetHookPanel)) << "the round is reset";
  EXPECT_EQ(view->FishingGamePanel->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.0f);
  panel->closeFishGotPanel();
  Tap(view, "FishPreparePanel/BackBtn");
  ASSERT_EQ(view->FishResultLoadTarget->childCount(), 1);
  auto* entry = view->FishResultLoadTarget->GetChild(0)->gameObject()->GetComponent<FishResultListObj>();
  EXPECT_EQ(entry->GoldText->text(), "+50");
  EXPECT_EQ(entry->SizeText->text(), "L");  // 42 cm
  ChapterService::Create();
  const size_t asked = ChaptersAsked().size();
  Tap(view, "FishResultPanel/ConfirmBtn");
  EXPECT_FALSE(view->gameObject()->activeSelf());
  ASSERT_TRUE(Pump([&] { return ChaptersAsked().size() > asked; })) << "the map's chapter is loaded";
  EXPECT_EQ(ChaptersAsked()[asked], 4) << "the space's chapter";
}

// Finn's fishing on file 5 short of level 3's top, with the server's levels on the client (3 holds 300 to 600, 4
// 600 to 1000): a catch's 10 raise the level, and the screen shows level 4, its bar counted from its bottom, the
// gain as caught, and the rise told once.
TEST_F(FishingStandInTest, ACatchPastALevelsTopIsShownAtTheNextLevel) {
  nlohmann::json levels = nlohmann::json::array();
  for (const nlohmann::json* row : standin::tables::Rows("FishingLevel")) levels.push_back(*row);
  FishingLevelDB::gi()->Reset();
  FishingLevelDB::Create();
  FishingLevelDB::gi()->Init(nlohmann::json{{"FishingLevel", levels}});
  const std::string kept = standIn->accounts.Find("finn")->player;
  nlohmann::json player = kept.empty() ? nlohmann::json::object() : nlohmann::json::parse(kept);
  player["fishing"]["info"] = {{"fishingLevel", 3},
                               {"fishingExp", 595},
                               {"fishingEquipments", {{"fishingRod", 220001}, {"bait", 230001}}}};
  ASSERT_TRUE(standIn->accounts.SetPlayer("finn", player.dump()));
  NetworkManager::gi()->SendPkt(LOGIC_MSG_C2L_FISH_INFO, c2l_fish_info());
  ASSERT_TRUE(Pump([&] { return fishing->fishingExp == 595; }));
  std::vector<std::pair<int, int>> rises;
  Messenger::AddEventListener("POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([&](PanelTipInfoPtr info) {
                                if (info->type == PanelType::FishingLevel)
                                  rises.emplace_back(std::get<int>(info->param[0]), std::get<int>(info->param[1]));
                              }));
  auto* view = OpenSpot(1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->FishLevelText->text(), "3");
  EXPECT_FLOAT_EQ(view->FishingLevelEXPBar->ExpPercentage, 295.0f / 300.0f);
  ASSERT_NO_FATAL_FAILURE(CastUntilBite(view));
  ASSERT_NO_FATAL_FAILURE(HookUntilReelIn(view));
  ASSERT_NO_FATAL_FAILURE(ReelInUntilCaught(view));
  ASSERT_TRUE(Pump([&] { return fishing->fishingLevel == 4; })) << "the rise pushed with the fishing state";
  EXPECT_EQ(fishing->fishingExp, 605);
  EXPECT_EQ(view->FishLevelText->text(), "4");
  EXPECT_FLOAT_EQ(view->FishingLevelEXPBar->ExpPercentage, 5.0f / 400.0f);
  EXPECT_EQ(view->FishEXPADDEDText->text(), "+10");
  EXPECT_EQ(rises, (std::vector<std::pair<int, int>>{{3, 4}}));
}

TEST_F(FishingStandInTest, ARandomStagesMissedHookIsReportedLostAndTheVerdictComesBack) {
  auto stage = std::make_shared<RandomStageInfo>();
  stage->set_id(70);
  stage->set_create_time(123);
  bool failed = false;
  Messenger::AddEventListener("FISHING_RANDOM_STAGE_GAME_FAIL", CallBack<>([&] { failed = true; }));
  fishing->LoadTargetFishingSpace(2, stage);
  auto* view = ViewMgr::GetView<FishingView>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(fishing->IsNormalMode());
  ASSERT_NO_FATAL_FAILURE(CastUntilBite(view));
  EXPECT_EQ(view->fishingGameController->m_fish_id, 101002);
  // No hook within the set-hook time: the fish is lost, the stage reported lost once.
  for (int i = 0; i < 40 && view->fishingGameController->fishStage == FishStage::SetHook; ++i) driver.StepDelta(0.1f);
  ASSERT_TRUE(Pump([&] { return failed; })) << "58719 answered by the push 58720";
  EXPECT_EQ(Received(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT), 1u);
  EXPECT_EQ(fishing->randomStartCount, 0);
}

TEST_F(FishingStandInTest, TheActivityOpensItsRoundsSpaceAndARoundPushEntersAgain) {
  FishingActivityDB::Create();
  FishingActivityDB::gi()->Init(nlohmann::json{
      {"FishingActivity", {{{"Id", 9001}, {"TotalRound", 3}, {"RoundLimitTime", "1_3_3600|2_1_3600|3_1_3600"}}}}});
  bool entered = false;
  fishing->EnterFishActivity(9001, CallBack<>([&] { entered = true; }));
  ASSERT_TRUE(Pump([&] { return entered; }));
  auto* view = ViewMgr::GetView<FishingView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_fishingSpaceID, 3);
  EXPECT_TRUE(view->isActFishingSpace);
  EXPECT_EQ(fishing->tasks.size(), 2u);

  l2c_fishing_activity_round_upd next;
  next.set_activity_id(9001);
  next.set_cur_round(2);
  ASSERT_TRUE(standIn->logic.Push(LOGIC_MSG_L2C_FISHING_ACTIVITY_ROUND_UPD, next.SerializeAsString()));
  ASSERT_TRUE(Pump([&] { return Received(LOGIC_MSG_C2L_FISHING_ACTIVITY_ENTER) == 2; }))
      << "a new round enters the activity again";
}

}  // namespace
}  // namespace varel::game
