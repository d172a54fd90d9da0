// The claw machine game: the idle parade, the belt's timings and order, catches and the one report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "config/constant_db.h"
#include "core/main_thread_dispatcher.h"
#include "engine/base/random.h"
#include "engine/object/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/minigames/claw_move.h"
#include "game/minigames/jia_wawa_game_controller.h"
#include "game/minigames/jia_wawa_service.h"
#include "game/minigames/jia_wawa_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

// The item id follows from the doll id, 702 for doll 2, while the index is passed separately, so a
// test can tell the three numbers apart.
std::shared_ptr<Doll> ClawDoll(int dollId, int index) {
  auto doll = std::make_shared<Doll>();
  doll->set_type(GAME_ELE_T_ITEM);
  doll->set_id(700 + dollId);
  doll->set_count(1);
  doll->set_index(index);
  doll->set_doll_id(dollId);
  return doll;
}

TEST(ClawBelt, TheShuffleNeverAppendsSoTheFirstDollEntersLast) {
  // Twenty seeds with two to six dolls each, so the rule is shown to hold across shuffles and not
  // for one lucky draw.
  for (int seed = 1; seed <= 20; ++seed) {
    engine::SharedRandom().InitState(seed);
    for (int n = 2; n <= 6; ++n) {
      std::vector<DollBall> list(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) list[static_cast<size_t>(i)].doll_id = i;
      auto sorted = JiaWawaGameController::RandomSort(list);
      ASSERT_EQ(sorted.size(), static_cast<size_t>(n));
      // If each doll is inserted before one already in the list, nothing can get behind the first,
      // which therefore stays last.
      EXPECT_EQ(sorted.back().doll_id, 0) << "seed " << seed << ", " << n << " dolls";
      std::set<int> ids;
      for (const auto& ball : sorted) ids.insert(ball.doll_id);
      // As many distinct ids as dolls means that none was lost or doubled on the way.
      EXPECT_EQ(ids.size(), static_cast<size_t>(n));
    }
  }
}

// Builds a small machine by hand: a belt of six slots, a claw, a countdown text and the screen it
// reports to. The network side is played by StartReply, and time moves only through the driver.
class ClawGameTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    JiaWawaService::Create();
    ConstantDB::Create();
    // The constants must be in place before the machine is switched on at the end, because the
    // controller reads them when it is enabled.
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "ClawMachineGameTime"}, {"Value", 60}},
                                  {{"Id", "ClawMachineRewardDisplay"}, {"ValueStr", "1_7_1|1_8_2"}}}}});
    auto* canvas = engine::GameObject::Create("Canvas", true);
    canvas->AddComponent<engine::Canvas>();
    auto* machine = engine::GameObject::Create("Machine", true);
    machine->transform()->SetParent(canvas->transform(), false);
    // Kept inactive while the fields are wired, so that the controller's set-up finds the belt,
    // claw and screen already there.
    machine->SetActive(false);
    game = machine->AddComponent<JiaWawaGameController>();
    auto* belt = engine::GameObject::Create("Belt", true);
    belt->transform()->SetParent(machine->transform(), false);
    // The loops over slots in the tests below count on these six.
    for (int i = 0; i < 6; ++i) {
      auto* slot = engine::GameObject::Create("Slot" + std::to_string(i), true);
      slot->transform()->SetParent(belt->transform(), false);
      slot->AddComponent<engine::CanvasGroup>();
      slot->AddComponent<GameDollPrefab>();
    }
    game->DollPrefabList = belt->transform();
    auto* carriage = engine::GameObject::Create("OutClaw", true);
    carriage->transform()->SetParent(belt->transform()->parent(), false);
    game->m_clawMove = carriage->AddComponent<ClawMove>();
    game->m_clawMove->OutClaw = carriage->transform();
    auto* countdown = engine::GameObject::Create("CountDown", true);
    countdown->transform()->SetParent(machine->transform(), false);
    game->CountDownText = countdown->AddComponent<engine::Text>();
    // The screen the controller sits in, for its machine and store entrance (left inactive: no set-up).
    auto* screen = engine::GameObject::Create("JiaWawaView", true);
    screen->SetActive(false);
    game->m_JiaWawaView = screen->AddComponent<ui::JiaWawaView>();
    game->m_JiaWawaView->StoreEntranceButton = engine::GameObject::Create("StoreEntrance", true);
    game->m_JiaWawaView->StoreEntranceButton->SetActive(false);
    // The end report is expected to carry this machine id.
    game->m_JiaWawaView->SetMachineID(4);
    machine->SetActive(true);
  }
  GameDollPrefab* Slot(int slot) {
    return game->DollPrefabList->GetChild(slot)->gameObject()->GetComponent<GameDollPrefab>();
  }
  float Alpha(int slot) {
    return game->DollPrefabList->GetChild(slot)->gameObject()->GetComponent<engine::CanvasGroup>()->alpha();
  }
  // Stands in for the server's answer to a start request: the first list can be caught, the second
  // is just shown.
  void StartReply(std::vector<std::shared_ptr<Doll>> catchable, std::vector<std::shared_ptr<Doll>> shown) {
    l2c_grab_doll_start reply;
    reply.set_remain_time(60);
    for (auto& d : catchable) *reply.add_success_doll_id() = *d;
    for (auto& d : shown) *reply.add_show_doll_id() = *d;
    net->Receive(LOGIC_MSG_L2C_GRAB_DOLL_START, reply.SerializeAsString());
    // The received message is handled during this step, so the tests can look at the running game
    // right after the call.
    driver.Step();
  }
  engine::Ref<NetworkManager> net;
  engine::Ref<JiaWawaGameController> game;
};

TEST_F(ClawGameTest, DollTimesPairUpAroundTheirShareOfTheGame) {
  // Fixes the random draw, so the times compared below are the same on each run.
  engine::SharedRandom().InitState(5);
  // Five dolls share 60 s, 12 s each. Dolls are paired in list order, catchable ones first: 1 with
  // 2, 3 with 4, and 5 alone.
  game->randomADollList({ClawDoll(1, 0), ClawDoll(2, 1), ClawDoll(3, 2)}, {ClawDoll(4, 3), ClawDoll(5, 4)});
  std::map<int, float> times;
  for (const auto& ball : game->InGameDollList) times[ball.doll_id] = ball.timeToNext;
  // What one doll of a pair gains the other loses, so two shares of 12 always add up to 24 and the
  // total game time is kept.
  EXPECT_NEAR(times[1] + times[2], 24, 1e-4);
  EXPECT_NEAR(times[3] + times[4], 24, 1e-4);
  EXPECT_LE(std::fabs(times[1] - 12), 1.f);
  EXPECT_FLOAT_EQ(times[5], 12) << "an odd last doll takes its share";
  // Doll 1 went into the shuffle first and so comes out last.
  EXPECT_EQ(game->InGameDollList.back().doll_id, 1);
  EXPECT_EQ(game->canCatchID, (std::vector<int>{1, 2, 3}));
  // A second call replaces the earlier list instead of adding to it, and a single doll gets the
  // full 60 s.
  game->randomADollList({}, {ClawDoll(9, 0)});
  ASSERT_EQ(game->InGameDollList.size(), 1u);
  EXPECT_FLOAT_EQ(game->InGameDollList[0].timeToNext, 60);
}

TEST_F(ClawGameTest, AGameRunsItsTimeCatchesWhatIsUnderTheClawAndReportsOnce) {
  game->GameInit();
  driver.Step();
  EXPECT_FLOAT_EQ(Alpha(0), 1) << "the idle parade";
  game->GameStart();
  // Starting sends one request; the game itself does not begin before the reply.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_GRAB_DOLL_START), 1);
  StartReply({ClawDoll(1, 7), ClawDoll(2, 8)}, {});
  EXPECT_TRUE(game->inGame);
  // The text counts plain seconds behind "0:", so a full minute reads "0:60" and not "1:00".
  EXPECT_EQ(game->CountDownText->text(), "0:60") << "on the game's first frame";
  driver.Step();
  EXPECT_FLOAT_EQ(Alpha(0), 1) << "the first doll is on the belt";
  game->CanCatchDist = 100000;  // every slot carrying a doll is within reach
  game->OnCatchButtonClick();
  EXPECT_FALSE(game->CatchButtonLock) << "without timelines the claw comes straight back up";
  ASSERT_EQ(game->CatchedIDList.size(), 1u);
  const int first = game->CatchedIDList[0];
  // With two dolls the order is certain whatever the seed: doll 1 is last, which puts doll 2 on
  // the belt first.
  EXPECT_EQ(first, 2) << "the first catchable doll enters last";
  EXPECT_FLOAT_EQ(Alpha(0), 0) << "the doll left the belt";
  game->OnCatchButtonClick();  // the slot travels on, invisible: caught again, reported twice
  EXPECT_EQ(game->CatchedIDList, (std::vector<int>{first, first}));
  // 119 steps of 0.5 s make 59.5 s, just short of the 60 s game; the three steps after that bring
  // it to 61 s.
  driver.StepDelta(0.5f, 119);
  EXPECT_TRUE(game->inGame);
  driver.StepDelta(0.5f, 3);
  EXPECT_FALSE(game->InGame());
  game->GameEnd();  // a quit confirmed after time-up
  // The game reported when its time ran out, and the extra GameEnd must not add a second report.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 1);
  c2l_grab_doll_result sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_GRAB_DOLL_RESULT)));
  // Both catches of the same doll are in the report, as the list is sent without removing repeats.
  ASSERT_EQ(sent.grabbed_doll_id_size(), 2);
  EXPECT_EQ(sent.grabbed_doll_id(0).doll_id(), first);
  EXPECT_EQ(sent.machine_id(), 4) << "the screen's machine";
  EXPECT_TRUE(game->m_JiaWawaView->StoreEntranceButton->activeSelf()) << "the screen's store entrance is back";
  driver.Step();
  // After the report the belt shows its idle dolls again, so slot 0 is visible once more.
  EXPECT_FLOAT_EQ(Alpha(0), 1) << "back to the idle parade";
}

TEST_F(ClawGameTest, AnEmptyGameRunsItsFullTimeAndReportsNoDolls) {
  game->GameInit();
  game->GameStart();
  StartReply({}, {});
  // With every slot in reach, an empty catch list can come only from the slots holding no doll of
  // this game.
  game->CanCatchDist = 100000;
  game->OnCatchButtonClick();
  EXPECT_TRUE(game->CatchedIDList.empty()) << "idle slots carry nothing of this game";
  // 125 steps of 0.5 s are 62.5 s, enough to pass the 60 s even though no doll ever entered the
  // belt.
  driver.StepDelta(0.5f, 125);
  c2l_grab_doll_result sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_GRAB_DOLL_RESULT)));
  EXPECT_EQ(sent.grabbed_doll_id_size(), 0);
}

TEST_F(ClawGameTest, ABeltWithoutAFreeSlotWaitsWithoutLosingADoll) {
  // A trip along the belt now takes far longer than the 60 s game, so slot 0 stays busy with the
  // first doll.
  game->MoveTimeCost = 1000;  // no slot comes back by itself
  game->GameInit();
  game->GameStart();
  StartReply({ClawDoll(1, 0), ClawDoll(2, 1)}, {});
  ASSERT_EQ(game->InGameDollList.size(), 2u);
  EXPECT_EQ(Slot(0)->GetBallID(), game->InGameDollList[0].doll_id);
  game->WaitingDollChildIndex.clear();  // every other slot busy
  // Two dolls have about 30 s each, so these 35 s are past the first one's time and well before
  // the end of the game.
  driver.StepDelta(0.5f, 70);           // past the first doll's time
  EXPECT_TRUE(game->inGame);
  // The order counts from 0, so 1 is still the second doll: it was neither skipped nor counted as
  // shown.
  EXPECT_EQ(game->currentBallorder, 1) << "the second doll waits for a slot";
  for (int i = 1; i < 6; ++i) EXPECT_FLOAT_EQ(Alpha(i), 0) << i;
  // Freeing a single slot shows that the waiting doll takes that one at the next step and uses it
  // up.
  game->WaitingDollChildIndex.push_back(4);
  driver.Step();
  EXPECT_EQ(Slot(4)->GetBallID(), game->InGameDollList[1].doll_id);
  EXPECT_EQ(Slot(4)->getBallOrder(), 1);
  EXPECT_FLOAT_EQ(Alpha(4), 1);
  EXPECT_TRUE(game->WaitingDollChildIndex.empty());
}

TEST_F(ClawGameTest, TimelineStopsOutOfTurnDoNothing) {
  game->GameInit();
  driver.StepDelta(0.5f, 1);
  // Remembered so that a restart of the parade, which would put the slot back at its start, can be
  // told from doing nothing.
  const float paraded = Slot(0)->transform()->localPosition().x;
  ASSERT_GT(paraded, game->StartPoint.x) << "the idle parade moves on";
  game->AfterToubiTimeline();  // no coin went in
  game->AfterGameStartTimeline();
  game->AfterGameEndTimeline();  // no game ended: the parade is not restarted
  game->AfterClawDownTimeline();
  EXPECT_FALSE(game->InGame());
  // No step ran since the position was taken, so any difference would come from the calls above.
  EXPECT_FLOAT_EQ(Slot(0)->transform()->localPosition().x, paraded);

  game->GameStart();
  StartReply({ClawDoll(1, 0)}, {});
  ASSERT_TRUE(game->inGame);
  // Two seconds pass first; at a full countdown, a wrong reset to 60 would not show.
  driver.StepDelta(0.5f, 4);
  const float left = game->inGameCountDown;
  // Puts the doll within reach, so the empty list below proves that the call was ignored and not
  // that the claw missed.
  game->CanCatchDist = 100000;
  game->AfterToubiTimeline();  // a late coin stop: the game's time is not reset
  game->AfterGameStartTimeline();
  EXPECT_FLOAT_EQ(game->inGameCountDown, left);
  game->AfterClawDownTimeline();  // no claw went down: nothing caught
  EXPECT_TRUE(game->CatchedIDList.empty());
  game->AfterGameEndTimeline();  // the game goes on with its doll on the belt
  EXPECT_TRUE(game->inGame);
  EXPECT_FLOAT_EQ(Alpha(0), 1);
  // The late end stop must not send a result either, as the game is still running.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 0);
}

TEST_F(ClawGameTest, DestroyingTheScreenEndsTheBeltAndItsTweens) {
  game->GameInit();
  game->GameStart();
  StartReply({ClawDoll(1, 0), ClawDoll(2, 1)}, {});
  driver.Step();
  // Makes sure tweens are really running, or the zero at the end would prove nothing.
  ASSERT_GT(engine::Tweens::TotalPlaying(), 0);
  engine::Object::DestroyImmediate(game->gameObject());
  ASSERT_FALSE(game);
  // 65 s cover the whole game, including the time when the second doll was due.
  driver.StepDelta(0.5f, 130);  // the belt's next dolls and the tweens' ends would touch the dead slots
  EXPECT_EQ(engine::Tweens::TotalPlaying(), 0);
}

TEST_F(ClawGameTest, MissingConstantsKeepSixtySecondsAndAnEmptyBelt) {
  // Swaps the fixture's constants for a table with no rows.
  ConstantDB::gi()->Reset();
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant", json::array()}});
  // Switching off and on repeats the set-up, this time against the empty table.
  game->gameObject()->SetActive(false);
  // Set before the controller is enabled again, so the check below shows that a missing constant
  // leaves the value alone.
  game->TotalGameTime = 60;
  game->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(game->TotalGameTime, 60);
  game->GameInit();
  driver.StepDelta(0.5f, 10);
  // Without reward entries the idle parade has nothing to show, so the slots stay invisible
  // through 5 s of running.
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(Alpha(i), 0) << i;
}

}  // namespace
}  // namespace varel::game
