// Fishing over the network manager's receive path: the login's state, a game's start and end, random
// fishing stages and the fishing activity.
#include <limits>

#include <nlohmann/json.hpp>

#include "config/tables/daily_stage_tables.h"
#include "config/tables/fishing_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "game/fishing/fishing_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Plays the server for FishingManager: a test calls the manager, reads the frames it would have
// sent, and pushes serialized replies back through NetworkManager. The manager's fields are read
// and written directly, so a test can start in the middle of a stage or an activity. The tables
// hold just enough rows to tell the cases apart, and the expected values below are derived from
// them. Checks on a reply belong after a driver step, which Push includes.
class FishingTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    FishingSpaceDB::Create();
    // Space 1 is the ordinary one. Space 2, with type 1, is the random stage's space, where
    // IsNormalMode turns false.
    FishingSpaceDB::gi()->Init(json{{"FishingSpace", {{{"Id", 1}, {"Type", 0}}, {{"Id", 2}, {"Type", 1}}}}});
    RandomStageDataDB::Create();
    // The two stages differ only in the first number of StageParm: losing stage 70 (0) is reported
    // to the server, losing stage 71 (1), the timed kind, is not.
    RandomStageDataDB::gi()->Init(json{{"RandomStageData", {{{"Id", 70}, {"StageParm", "0|5"}}, {{"Id", 71}, {"StageParm", "1|5"}}}}});
    FishingActivityDB::Create();
    // Entries are round_space, so round 1 is played in space 1 and round 3 in space 2. Round 2 has
    // no entry on purpose, although it lies within TotalRound.
    FishingActivityDB::gi()->Init(json{{"FishingActivity", {{{"Id", 5}, {"TotalRound", 3}, {"RoundLimitTime", "1_1|3_2"}}}}});
    FishingActivityTaskDB::Create();
    // Task 1 is timed, its pushed value being seconds left; task 2 is a count, kept as it comes.
    FishingActivityTaskDB::gi()->Init(json{{"FishingActivityTask", {{{"Id", 1}, {"TaskType", 1}}, {{"Id", 2}, {"TaskType", 2}}}}});
    fishing = FishingManager::Create(true);
  }
  // Hands the message over as bytes, as the wire would, then runs one frame so that the handlers
  // are done before the caller checks anything.
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  template <class M>
  M LastSent(int id) {
    // A message without required fields also parses from an empty body, so the count is checked as
    // well; otherwise a frame that was not sent could pass for one with default values. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    M msg;
    EXPECT_TRUE(msg.ParseFromString(varel::testing::LastHeld(id)));
    EXPECT_GT(SentCount(id), 0) << id;
    return msg;
  }
  // The count runs over the whole test, so a check that nothing more was sent compares it with an
  // earlier count.
  int SentCount(int id) const { return varel::testing::HeldCount(id); }
  // Puts the stage straight into the manager without a server push. The create time is an
  // arbitrary mark that the start request must carry back.
  void InRandomStage(int stageId) {
    fishing->randomStage = std::make_shared<RandomStageInfo>();
    fishing->randomStage->set_id(stageId);
    fishing->randomStage->set_create_time(123);
  }

  engine::Ref<NetworkManager> net;
  engine::Ref<FishingManager> fishing;
};

TEST_F(FishingTest, TheLoginAsksOnceAndThePushesFillLevelToolsAndRecords) {
  // Were this 4 to survive InitializeData, the first push of level 5 would look like a gain and
  // add the pair {4, 5} to the panels.
  fishing->fishingLevel = 4;  // a former login's
  fishing->InitializeData();
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_FISH_INFO), 1);
  std::vector<std::pair<int, int>> panels;
  Messenger::AddEventListener("POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([&](PanelTipInfoPtr info) {
                                // The type is tested before the parameters are read: other tips
                                // may come through the same event, and std::get throws when a
                                // parameter holds another type.
                                if (info->type == PanelType::FishingLevel)
                                  panels.emplace_back(std::get<int>(info->param[0]), std::get<int>(info->param[1]));
                              }));
  std::vector<int> rods;
  int levelEvents = 0;
  Messenger::AddEventListener("FISHING_ROD_UPDATED", CallBack<int>([&](int id) { rods.push_back(id); }));
  Messenger::AddEventListener("FISHING_LEVEL_UPDATED", CallBack<>([&] { ++levelEvents; }));
  l2c_fish_info info;
  info.mutable_fishing_equipments()->set_fishing_rod(11);
  for (int level : {5, 6, 6}) {
    info.set_fishing_level(level);
    Push(LOGIC_MSG_L2C_FISH_INFO, info);
  }
  // The first state after login opens no panel; a repeated level raises its event again, without a panel.
  EXPECT_EQ(panels, (std::vector<std::pair<int, int>>{{5, 6}}));
  EXPECT_EQ(levelEvents, 3);
  // The same rod travels in all three pushes, but its event is raised only when it changes, from
  // none to 11.
  EXPECT_EQ(rods, (std::vector<int>{11}));

  l2c_fish_record page;
  page.set_page_num(9);  // not read
  auto* record = page.add_records();
  record->set_fish_id(1);
  record->set_amount(1);
  page.add_records()->set_fish_id(2);
  Push(LOGIC_MSG_L2C_FISH_RECORD, page);
  page.mutable_records(0)->set_amount(5);
  Push(LOGIC_MSG_L2C_FISH_RECORD, page);  // the same again: the later record wins
  // Capturing starts here so that the error found below can only come from the empty update.
  engine::LogCapture log;
  Push(LOGIC_MSG_L2C_FISH_RECORD_UPD, l2c_fish_record_upd());  // no record: skipped
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "without its record"));
  EXPECT_EQ(fishing->fishRecords.Keys(), (std::vector<int>{1, 2}));
  // A resent record replaces the stored one: 5, not the sum 1 + 5. The keys above show that it
  // adds no second entry either.
  EXPECT_EQ((*fishing->fishRecords.Find(1))->amount(), 5);
}

// Two locks hold a start back: the guard, which ReopenStartGuard opens, and the cast still waiting
// for its answer. Both must be clear before StartFishing returns true again.
TEST_F(FishingTest, StartsGoOutOnceASecondAndRandomStagesCountTheirStarts) {
  fishing->InitializeData();
  InRandomStage(70);
  std::vector<std::pair<int, int>> starts;
  auto onStart = CallBack<int, int>([&](int fish, int secs) { starts.emplace_back(fish, secs); });
  EXPECT_TRUE(fishing->StartFishing(2, onStart));
  EXPECT_FALSE(fishing->StartFishing(2, onStart));  // the guard is closed
  fishing->ReopenStartGuard();
  EXPECT_FALSE(fishing->StartFishing(2, onStart)) << "however late, a cast waits for its answer";
  auto first = LastSent<c2l_start_fishing>(LOGIC_MSG_C2L_START_FISHING);
  // Only the stage's first start carries the init flag; after the further starts in the loop below
  // it is false.
  EXPECT_TRUE(first.is_random_init());
  EXPECT_EQ(first.random_info().stage_id(), 70);
  EXPECT_EQ(first.random_info().create_time(), 123);

  struct Case {
    // The wire carries 64 bits while the callback takes an int, so the seconds have to be
    // narrowed.
    int64_t remain;
    int shown;
  };
  const Case cases[] = {
      {30, 30},
      {int64_t{1} << 40, std::numeric_limits<int32_t>::max()},  // saturates, never wraps
      {-(int64_t{1} << 40), std::numeric_limits<int32_t>::min()},
  };
  // Each pass answers the cast left open by the one before and opens the next, so one cast is
  // still waiting when the loop ends.
  for (const auto& c : cases) {
    l2c_start_fishing reply;
    reply.set_result(true);
    reply.set_fish_id(8);
    reply.set_remain_secs(c.remain);
    Push(LOGIC_MSG_L2C_START_FISHING, reply);
    // Calling back() on an empty vector is undefined, so the test stops here if no start was
    // delivered.
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.back().second, c.shown) << c.remain;
    fishing->ReopenStartGuard();
    EXPECT_TRUE(fishing->StartFishing(2, onStart));
  }
  EXPECT_FALSE(LastSent<c2l_start_fishing>(LOGIC_MSG_C2L_START_FISHING).is_random_init());
  // Answers the cast the loop left open, with result unset and therefore false.
  l2c_start_fishing last;
  last.set_fish_id(8);
  Push(LOGIC_MSG_L2C_START_FISHING, last);

  // A lost fish carries the stage; the stage's loss, reported once by the screen, resets the count, except
  // for the timed kind, which sends nothing.
  fishing->CatchSuccess(2, 0);
  EXPECT_TRUE(LastSent<c2l_fishing_success>(LOGIC_MSG_C2L_FISHING_SUCCESS).has_random_info());
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT), 0);
  // CatchSuccess alone did not report the stage's loss; this call does, and it resets the count
  // without waiting for a reply.
  fishing->RandomStageFishingResult(false);
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT), 1);
  EXPECT_EQ(fishing->randomStartCount, 0);
  InRandomStage(71);
  fishing->RandomStageFishingResult(false);
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_RANDOM_FISHING_RESULT), 1);

  // An ordinary space carries only the space.
  EXPECT_TRUE(fishing->StartFishing(1, onStart));
  // The two bytes are the protobuf tag of field 1 as a varint and the value 1. Comparing the whole
  // body shows that no stage field was written; the explicit length keeps the comparison exact.
  EXPECT_EQ(varel::testing::LastHeld(LOGIC_MSG_C2L_START_FISHING), std::string("\x08\x01", 2));
}

// An error arrives under the request's C2L id, whereas a proper reply has its own L2C id. Neither
// callback may run on it, or a refused request would show a fish.
TEST_F(FishingTest, AnErrorBodyIsNeverReadAsAStartOrACatch) {
  fishing->InitializeData();
  int starts = 0, catches = 0;
  fishing->StartFishing(1, CallBack<int, int>([&](int, int) { ++starts; }));
  net->ReceiveError(LOGIC_MSG_C2L_START_FISHING);
  driver.Step();
  fishing->CatchSuccess(1, 2, CallBack<SingleFishingResult>([&](SingleFishingResult) { ++catches; }));
  net->ReceiveError(LOGIC_MSG_C2L_FISHING_SUCCESS);
  driver.Step();
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(catches, 0);

  // Stands in for a start that was answered with fish 8. The catch then names fish 9: the mismatch
  // is logged, but the server's fish is the one handed to the callback.
  fishing->startFishId = 8;
  SingleFishingResult caught;
  fishing->CatchSuccess(1, 1, CallBack<SingleFishingResult>([&](SingleFishingResult got) { caught = got; }));
  l2c_fishing_success reply;
  reply.set_fish_id(9);
  reply.set_fish_size(40);
  auto* reward = reply.add_rewards();
  reward->set_etype(GAME_ELE_T_ITEM);
  reward->set_nid(9);
  reward->set_ncount(1);
  engine::LogCapture log;
  Push(LOGIC_MSG_L2C_FISHING_SUCCESS, reply);
  EXPECT_EQ(caught.FishID, 9);
  EXPECT_EQ(caught.FishSize, 40);
  ASSERT_EQ(caught.FishingRewards.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the start promised 8"));
}

TEST_F(FishingTest, ARandomStagesSpaceFishesWithoutTheCompanion) {
  fishing->accessoryId = 30;
  // No space (0) and a space without a row (99) count as normal. In space 2 the accessory reads as
  // 0 while accessoryId keeps its 30.
  for (auto [space, normal] : {std::pair{0, true}, {1, true}, {2, false}, {99, true}}) {
    fishing->fishingSpaceID = space;
    EXPECT_EQ(fishing->IsNormalMode(), normal) << "space " << space;
    EXPECT_EQ(fishing->EquipingAccessory(), normal ? 30 : 0) << "space " << space;
  }
  // A tool change asks with the others as they count; the local tools wait for the server's answer.
  fishing->baitId = 4;
  fishing->fishingSpaceID = 2;
  fishing->setRod(12);
  auto sent = LastSent<c2l_upd_fishing_equipments>(LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS).fishing_equipments();
  // The new rod goes out with the current bait 4, and with character 0 because the companion does
  // not count in space 2.
  EXPECT_EQ(std::tuple(sent.fishing_rod(), sent.bait(), sent.character_id()), std::tuple(12, 4, 0));
  EXPECT_EQ(fishing->EquipingRod(), 0);
  fishing->ResetRandomStage();
  fishing->setAccessory(31);
  sent = LastSent<c2l_upd_fishing_equipments>(LOGIC_MSG_C2L_UPD_FISHING_EQUIPMENTS).fishing_equipments();
  // The rod is 0 because the request for 12 was never answered, so the local rod did not change.
  EXPECT_EQ(std::tuple(sent.fishing_rod(), sent.bait(), sent.character_id()), std::tuple(0, 4, 31));
}

TEST_F(FishingTest, ARefusedCatchSendsNothingMoreAndHandsTheScreenBack) {
  fishing->InitializeData();
  int catches = 0, refused = 0;
  fishing->CatchSuccess(1, 1, CallBack<SingleFishingResult>([&](SingleFishingResult) { ++catches; }),
                        CallBack<>([&] { ++refused; }));
  // Taken before the error arrives, so that a resend in answer to the refusal would show.
  const int sent = SentCount(LOGIC_MSG_C2L_FISHING_SUCCESS);
  net->ReceiveError(LOGIC_MSG_C2L_FISHING_SUCCESS);
  driver.Step();
  EXPECT_EQ(std::pair(catches, refused), std::pair(0, 1));
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_FISHING_SUCCESS), sent);
  // A lost fish is never answered back, whatever comes.
  fishing->CatchSuccess(1, 0, CallBack<SingleFishingResult>([&](SingleFishingResult) { ++catches; }),
                        CallBack<>([&] { ++refused; }));
  // Result 0 marks the lost fish. Both callbacks were passed along, yet the totals below stay at
  // the (0, 1) of the refused catch.
  EXPECT_EQ(LastSent<c2l_fishing_success>(LOGIC_MSG_C2L_FISHING_SUCCESS).result(), 0);
  Push(LOGIC_MSG_L2C_FISHING_SUCCESS, l2c_fishing_success());
  EXPECT_EQ(std::pair(catches, refused), std::pair(0, 1));
}

TEST_F(FishingTest, ARandomStageResultResetsTheStageAndAnnouncesIt) {
  fishing->InitializeData();
  // Both counters start above zero so that the zeros checked later prove a reset.
  fishing->randomStartCount = 3;
  fishing->randomProcess = 2;
  std::vector<std::string> events;
  // The name is captured by value because the loop variable is gone when the events arrive; the
  // literals it points to live on.
  for (const char* name : {"FISHING_RANDOM_STAGE_GAME_SUCCESS", "FISHING_RANDOM_STAGE_GAME_FAIL"})
    Messenger::AddEventListener(name, CallBack<>([&events, name] { events.push_back(name); }));
  l2c_random_fishing_result result;
  result.set_result(true);
  result.add_rewards()->set_nid(4);
  Push(LOGIC_MSG_L2C_RANDOM_FISHING_RESULT, result);
  EXPECT_EQ(fishing->randomStartCount, 0);
  EXPECT_EQ(fishing->randomProcess, 0);
  EXPECT_EQ(fishing->randomRewards.size(), 1u);
  // A default message has result false and no rewards: it announces the loss, and its empty list
  // replaces the earlier reward instead of adding to it.
  Push(LOGIC_MSG_L2C_RANDOM_FISHING_RESULT, l2c_random_fishing_result());
  EXPECT_TRUE(fishing->randomRewards.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"FISHING_RANDOM_STAGE_GAME_SUCCESS", "FISHING_RANDOM_STAGE_GAME_FAIL"}));
}

TEST_F(FishingTest, TheActivityEntryPlaysOnlyARoundOfTheActivity) {
  // An error or a refusal calls neither callback. An accepted entry calls fail unless its round
  // lies within 1 to 3 and has a space; handlers tells whether a task push is heard afterwards.
  struct Case {
    const char* name;
    bool error, result;
    int round;
    int success, fail;
    bool handlers;
  };
  // In this order: the push handlers, once registered, stay.
  const Case cases[] = {
      {"error", true, false, 1, 0, 0, false},
      {"refused", false, false, 1, 0, 0, false},
      {"round 0", false, true, 0, 0, 1, true},
      {"beyond the last round", false, true, 4, 0, 1, true},
      {"a round without its space", false, true, 2, 0, 1, true},
      {"playable", false, true, 3, 1, 0, true},
  };
  std::vector<int> tasks;
  Messenger::AddEventListener("FISHING_ACTIVITY_TASK_UPD",
                              CallBack<int, int64_t>([&](int id, int64_t) { tasks.push_back(id); }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tasks.clear();
    int success = 0, fail = 0;
    fishing->EnterFishActivity(5, CallBack<>([&] { ++success; }), CallBack<>([&] { ++fail; }));
    // The id is set when the entry is asked for, before any answer, so it holds in the error case
    // too.
    EXPECT_EQ(fishing->curActivityId, 5);
    if (c.error) {
      // The error is this request's answer. Every pass needs one, since an entry sends nothing
      // while an earlier one is still out.
      net->ReceiveError(LOGIC_MSG_C2L_FISHING_ACTIVITY_ENTER);
      driver.Step();
    } else {
      l2c_fishing_activity_enter reply;
      reply.set_result(c.result);
      reply.set_cur_round(c.round);
      auto* task = reply.add_tasks();
      task->set_task_id(2);
      task->set_value(7);
      Push(LOGIC_MSG_L2C_FISHING_ACTIVITY_ENTER, reply);
    }
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(fail, c.fail);
    l2c_fishing_activity_task_upd upd;
    upd.set_task_id(1);
    upd.set_value(0);
    Push(LOGIC_MSG_L2C_FISHING_ACTIVITY_TASK_UPD, upd);
    EXPECT_EQ(!tasks.empty(), c.handlers);
  }
  EXPECT_EQ(*fishing->tasks.Find(2), 7);  // a count: stored as it is
}

TEST_F(FishingTest, ATimedTasksSecondsLeftBecomeAnEndOnTheDeviceClock) {
  fishing->EnterFishActivity(5, {});  // task 1 is a timed one
  l2c_fishing_activity_enter reply;
  reply.set_result(true);
  reply.set_cur_round(1);
  reply.set_round_secs(60);
  auto* task = reply.add_tasks();
  task->set_task_id(1);
  task->set_value(300);
  // The clock may tick while the reply is handled, so the end is bracketed: with 1000 before and
  // 1001 after, 1300 and 1301 are both right.
  const int64_t before = Utils::SecondsTimeStamp();
  Push(LOGIC_MSG_L2C_FISHING_ACTIVITY_ENTER, reply);
  const int64_t after = Utils::SecondsTimeStamp();
  const int64_t stored = *fishing->tasks.Find(1);
  EXPECT_GE(stored, before + 300);
  EXPECT_LE(stored, after + 300);
  // The round's 60 seconds become an end time in the same way as the task's 300.
  EXPECT_GE(fishing->roundEndTime, before + 60);
  EXPECT_LE(fishing->roundEndTime, after + 60);
}

}  // namespace
}  // namespace varel::game
