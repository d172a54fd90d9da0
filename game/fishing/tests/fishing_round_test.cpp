// Rounds played frame by frame: bite, hook windows, the reel-in's arithmetic, whirlpools in a rampage, and
// the outcome reported through the fishing service.
#include <nlohmann/json.hpp>

#include "config/tables/fishing_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/anim/timeline.h"
#include "engine/object/transform.h"
#include "game/fishing/fishing_game_controller.h"
#include "game/fishing/fishing_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

constexpr float kDt = 0.25f;  // exact in binary, so the edges below are exact

class FishingRoundTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "CriticalReelInMultiplier"}, {"ValueFloat", 2.0}}}}});
    FishingRodDB::Create();
    FishingRodDB::gi()->Init(json{{"FishingRod", {{{"Id", 1}, {"NormalReelInIncreaseRate", 10}, {"ControlForce", 1},
                                                   {"RodToughness", 1}}}}});
    fishing = FishingManager::Create(true);
    fishing->rodId = 1;
    round = FishingGameController::Create(true);
    round->setFishSpace(7);
    Messenger::AddEventListener("FISHING_SINGLE_GAME_FAIL", CallBack<>([this] { ++fails; }));
    Messenger::AddEventListener("FISHING_SINGLE_GAME_SUCCESS",
                                CallBack<FishViewSingleResult>([this](FishViewSingleResult got) { caught = got; }));
  }
  // One fish, its columns overridden by `cells`.
  void Fish(json cells = json::object()) {
    json row = {{"Id", 5}, {"Size", "1_0_50|2_51_99"}, {"FishBiteHookTime", "1|1"}, {"TotalSetHookTime", 3},
                {"FishEndurance", 100}, {"EscapeStartTime", 100}, {"NormalEscapeIncreaseRate", 1},
                {"FishRampageMAX", 1000}, {"FishRampageDuration", 2}, {"FishTiredDuration", 2},
                {"SingleRoundLength", 20}, {"RampageReelInIncreaseMultiplier", 1}};
    row.update(cells);
    if (FishDB::gi()) FishDB::gi()->Reset();
    FishDB::Create();
    FishDB::gi()->Init(json{{"Fish", {row}}});
  }
  void Steps(int n) { driver.StepDelta(kDt, n); }
  // Starts a round and hooks it at the first frame of the set-hook stage.
  void HookedRound(bool critical) {
    round->StartFishing(5);
    ASSERT_TRUE(driver.StepUntil([&] { return round->fishStage == FishStage::SetHook; }, 100));
    Steps(1);
    if (critical) round->CriticalSetHook();
    else round->NormalSetHook();
    ASSERT_TRUE(driver.StepUntil([&] { return round->fishStage == FishStage::ReelIn; }, 100));
  }
  int Reports() const { return varel::testing::HeldCount(LOGIC_MSG_C2L_FISHING_SUCCESS); }
  c2l_fishing_success LastReport() const {
    c2l_fishing_success msg;
    msg.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_FISHING_SUCCESS));
    return msg;
  }

  engine::Ref<NetworkManager> net;
  engine::Ref<FishingManager> fishing;
  engine::Ref<FishingGameController> round;
  int fails = 0;
  FishViewSingleResult caught;
};

TEST_F(FishingRoundTest, TheBiteComesOnlyOnceTheDrawnWaitHasPassed) {
  struct Case {
    const char* range;
    float earliest, latest;
  };
  const Case cases[] = {
      {"2|4", 2, 4},
      {"3|1", 3, 3},  // reversed: its lower bound
      {"2.5", 2.5, 2.5},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    Fish({{"FishBiteHookTime", c.range}});
    round->StartFishing(5);
    float waited = 0;
    while (round->fishStage != FishStage::SetHook && waited < 10) {
      waited = round->BiteHookTimer;
      Steps(1);
    }
    EXPECT_GE(waited, c.earliest);
    EXPECT_LE(waited, c.latest);
  }
}

TEST_F(FishingRoundTest, TheCriticalButtonShowsInsideItsWidenedWindowAndAMissIsReported) {
  Fish({{"CriticalDuration", "1.5_0.5"}, {"FishBiteHookTime", "0|0"}});
  round->CritialSetHookIncrease = 0.25f;
  round->StartFishing(5);
  std::vector<std::pair<float, bool>> seen;
  for (int i = 0; i < 20; ++i) {
    Steps(1);
    if (round->fishStage != FishStage::SetHook) break;
    seen.emplace_back(round->SetHookStageTimer - kDt, round->inCritical);
  }
  ASSERT_FALSE(seen.empty());
  for (auto [time, critical] : seen) EXPECT_EQ(critical, time >= 1.5f && time <= 2.25f) << time;
  // Reaching the set-hook time exactly is a miss: reported lost, the screen told.
  EXPECT_EQ(round->fishStage, FishStage::idle);
  EXPECT_EQ(LastReport().result(), 0);
  EXPECT_EQ(fails, 1);
}

TEST_F(FishingRoundTest, ACriticalHookMultipliesEveryTapAndDividesTheTarget) {
  struct Case {
    float constant;
    bool critical;
    float tap, target;
  };
  const Case cases[] = {
      {2, true, 20, 50},
      {2, false, 10, 100},
      {0, true, 10, 100},   // no multiplier of 0 or less
      {-3, true, 10, 100},
  };
  Fish();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.constant);
    ConstantDB::gi()->Reset();
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "CriticalReelInMultiplier"}, {"ValueFloat", c.constant}}}}});
    if (c.critical) Fish({{"CriticalDuration", "0_3"}});
    else Fish();
    HookedRound(c.critical);
    EXPECT_EQ(round->Target(), c.target);
    round->ReelInKeyDown();
    round->ReelInKeyUp();
    EXPECT_EQ(round->ReelInValue, c.tap);
    round->QuitFishing();
  }
}

TEST_F(FishingRoundTest, HeldReelRepeatsEveryHalfSecondAndTheCatchIsReportedWithItsHook) {
  Fish();
  fishing->fishRecords.Set(5, std::make_shared<FishRecordData>());
  (*fishing->fishRecords.Find(5))->set_fish_id(5);
  (*fishing->fishRecords.Find(5))->set_amount(2);
  (*fishing->fishRecords.Find(5))->set_max_size(60);
  HookedRound(false);
  round->ReelInKeyDown();  // 10
  Steps(8);                // two seconds held: repeats at 0.5, 1.0, 1.5 (then the timer reaches 2.0)
  EXPECT_EQ(round->ReelInValue, 40);
  for (int i = 0; i < 6; ++i) round->ReelInKeyDown();
  Steps(1);  // the catch value reaches the target: equal is a catch
  const int before = Reports();
  Steps(1);  // the report leaves 0.1 s later
  ASSERT_EQ(Reports(), before + 1);
  EXPECT_EQ(LastReport().result(), 1);
  EXPECT_EQ(LastReport().fishing_space(), 7);

  // The record push arriving before the catch reply must not hide the new record.
  l2c_fish_record_upd upd;
  upd.mutable_records()->set_fish_id(5);
  upd.mutable_records()->set_max_size(70);
  upd.mutable_records()->set_amount(3);
  fishing->InitializeData();
  net->Receive(LOGIC_MSG_L2C_FISH_RECORD_UPD, upd.SerializeAsString());
  l2c_fishing_success reply;
  reply.set_fish_id(5);
  reply.set_fish_size(70);
  net->Receive(LOGIC_MSG_L2C_FISHING_SUCCESS, reply.SerializeAsString());
  Steps(1);
  EXPECT_EQ(caught.fish.id, 5);
  EXPECT_EQ(caught.fish.length, 70);
  EXPECT_EQ(caught.fish.size, Fish::FishSize::M);
  EXPECT_FALSE(caught.fish.newFish);
  EXPECT_TRUE(caught.fish.newRecord);
}

// A catch answered after the round's screen was left shows no catch panel on it, and what the catch brought is
// still told, as a reward tip.
TEST_F(FishingRoundTest, ACatchAnsweredAfterTheScreenWasLeftIsStillTold) {
  Fish();
  HookedRound(false);
  for (int i = 0; i < 10; ++i) round->ReelInKeyDown();
  Steps(2);
  ASSERT_EQ(LastReport().result(), 1);
  PopupMessageManager::needShows.clear();
  round->gameObject()->SetActive(false);
  l2c_fishing_success reply;
  reply.set_fish_id(5);
  reply.set_fish_size(30);
  auto* reward = reply.add_rewards();
  reward->set_etype(GAME_ELE_T_ITEM);
  reward->set_nid(102001);
  reward->set_ncount(2);
  net->Receive(LOGIC_MSG_L2C_FISHING_SUCCESS, reply.SerializeAsString());
  driver.Step();
  EXPECT_EQ(caught.fish.id, 0) << "no catch on the screen left";
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows[0]->type, PanelType::RewardPanel);
  PopupMessageManager::needShows.clear();
}

TEST_F(FishingRoundTest, ARefusedCatchSendsTheScreenBackWithoutAnotherReport) {
  Fish();
  HookedRound(false);
  for (int i = 0; i < 10; ++i) round->ReelInKeyDown();
  Steps(2);
  const int reports = Reports();
  net->ReceiveError(LOGIC_MSG_C2L_FISHING_SUCCESS);
  Steps(1);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(Reports(), reports);
  EXPECT_EQ(caught.fish.id, 0);
}

TEST_F(FishingRoundTest, WithoutTapsTheFishEscapesOnceTheEscapeStarts) {
  Fish({{"EscapeStartTime", 1}});
  HookedRound(false);
  Steps(4);
  EXPECT_EQ(round->fishStage, FishStage::ReelIn);  // escape 0 against catch 0: not yet lost
  Steps(2);
  EXPECT_EQ(round->fishStage, FishStage::idle);
  EXPECT_EQ(LastReport().result(), 0);
  EXPECT_EQ(fails, 1);
}

TEST_F(FishingRoundTest, AWhirlpoolEndsARampageAndStopsTheReelInClock) {
  Fish({{"EscapeStartTime", 0}, {"NormalEscapeIncreaseRate", 0}, {"FishRampageIncreaseRate", 4},
        {"FishRampageMAX", 1}, {"FishRampageDuration", 10}, {"Mechanisms", "1_1|1.5_2|-1_1"}});
  HookedRound(false);
  round->ReelInKeyDown();  // keeps the catch value above the escape value
  round->ReelInKeyUp();
  Steps(2);
  EXPECT_EQ(round->fishState, FishState::Rampage);
  EXPECT_GT(round->FishRampageValue, 0);
  Steps(3);  // the whirlpool at 1 s
  EXPECT_EQ(round->fishState, FishState::Tired);
  EXPECT_EQ(round->FishRampageValue, 0);
  const float clock = round->ReelInStageTimer;
  Steps(4);
  EXPECT_EQ(round->ReelInStageTimer, clock);  // tired: the clock stands still
  Steps(4);  // two seconds tired
  EXPECT_EQ(round->fishState, FishState::Normal);
  Steps(3);
  EXPECT_TRUE(round->MechanismDic.empty());  // the type-2 mechanism acted as nothing; the negative one never existed
}

TEST_F(FishingRoundTest, AFishOrRodWithoutItsRowPlaysNoRound) {
  Fish();
  for (auto [fish, rod] : {std::pair{9, 1}, {5, 9}}) {
    fishing->rodId = rod;
    const int before = fails;
    round->StartFishing(fish);
    EXPECT_FALSE(round->WaitingForBite);
    EXPECT_EQ(LastReport().result(), 0);
    EXPECT_EQ(fails, before + 1);
  }
}

// The template's track timeline laps at the fish's own pace: its 20 authored seconds in `SingleRoundLength`,
// one of its 16 marks lit at a time, started again when it ends and held while the fish is tired.
TEST_F(FishingRoundTest, TheTrackLapsInTheFishsRoundLengthAndHoldsWhileTired) {
  Fish({{"SingleRoundLength", 10}, {"Mechanisms", "12_1"}, {"FishTiredDuration", 1}});
  // A controller whose panel holds the track from the start, as the template's does.
  engine::Object::DestroyImmediate(round->gameObject());
  auto* panel = engine::GameObject::Create("FishGamePanel");
  panel->SetActive(false);
  auto* track = engine::GameObject::Create("Track");
  track->transform()->SetParent(panel->transform());
  std::vector<engine::GameObject*> marks;
  for (int i = 1; i <= 16; ++i) {
    marks.push_back(engine::GameObject::Create("Point" + std::to_string(i)));
    marks.back()->transform()->SetParent(track->transform());
    marks.back()->SetActive(false);
  }
  auto* player = track->AddComponent<engine::TimelinePlayer>();
  player->playOnAwake(false);
  player->asset(engine::TimelineAsset::Load(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Timeline/FishingTrack.timeline"));
  round = FishingGameController::Create(panel->AddComponent<FishingGameController>());
  round->setFishSpace(7);
  panel->SetActive(true);
  HookedRound(false);
  EXPECT_EQ(player->state(), engine::TimelineState::Playing);
  EXPECT_DOUBLE_EQ(player->speed(), 2);
  auto lit = [&] {
    std::vector<int> on;
    for (int i = 0; i < 16; ++i)
      if (marks[i]->activeSelf()) on.push_back(i + 1);
    return on;
  };
  Steps(5);
  EXPECT_NEAR(player->time(), 2 * round->ReelInStageTimer, 2 * kDt);
  EXPECT_EQ(lit(), std::vector<int>{static_cast<int>(player->time() / 1.25) + 1});
  Steps(40);  // past the first lap: the track went round again
  EXPECT_EQ(player->state(), engine::TimelineState::Playing);
  EXPECT_LT(player->time(), 2.0 * 6 * kDt);
  EXPECT_EQ(lit().size(), 1u);
  ASSERT_TRUE(driver.StepUntil([&] { return round->fishState == FishState::Tired; }, 100)) << "the whirlpool at 12 s";
  EXPECT_EQ(player->state(), engine::TimelineState::Paused);
  const double held = player->time();
  Steps(2);
  EXPECT_DOUBLE_EQ(player->time(), held);
  ASSERT_TRUE(driver.StepUntil([&] { return round->fishState == FishState::Normal; }, 100));
  Steps(1);
  EXPECT_EQ(player->state(), engine::TimelineState::Playing);
  EXPECT_GT(player->time(), held);
  round->QuitFishing();
}

}  // namespace
}  // namespace varel::game
