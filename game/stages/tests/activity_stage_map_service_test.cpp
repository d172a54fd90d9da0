// The activity map's stage store: loading, pushes, highest chapters per activity run, entry and sweep tests.
#include <nlohmann/json.hpp>

#include "config/activity_summary_db.h"
#include "config/tables/activity_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "frame/local/native_data_manager.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Feeds the activity stage service with protobuf replies through the network manager and checks
// the records, highest chapters and entry rules it derives from them. Activity registers a run of
// an activity with the state service, Load requests its map and answers in the same call, and
// Receive delivers any other message and steps the driver so that its handlers run. SetUp fills
// the tables before creating the services that read them, and calls InitializeData before the
// first message. Tips collect in a static queue, which is emptied there so that tests can count
// them.
class ActivityStageMapServiceTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    ActivityStageDataDB::Create();
    // Chapter 1 has a stage on both difficulties, chapter 2 a normal one and chapter 3 a hard one.
    // That difference lets the two highest-chapter caps come out unequal. Stage 8201 carries a
    // DailyLimit for the sweep checks.
    ActivityStageDataDB::gi()->Init(json{{"ActivityStageData",
        {{{"Id", 8101}, {"ActivityId", 30}, {"Chapter", 1}, {"Diffculty", 1}},
         {{"Id", 8102}, {"ActivityId", 30}, {"Chapter", 1}, {"Diffculty", 2}},
         {{"Id", 8201}, {"ActivityId", 30}, {"Chapter", 2}, {"Diffculty", 1}, {"DailyLimit", 3}},
         {{"Id", 8301}, {"ActivityId", 30}, {"Chapter", 3}, {"Diffculty", 2}},
         {{"Id", 9101}, {"ActivityId", 31}, {"Chapter", 1}, {"Diffculty", 1}}}}});
    ActivityChapterInfoDB::Create();
    // Chapter 2's hard first stage is the text x, which is no stage id, and chapter 3 has no
    // normal first stage. The caps are therefore 2 for normal and 3 for hard.
    ActivityChapterInfoDB::gi()->Init(json{{"ActivityChapterInfo",
        {{{"Id", 1}, {"ActivityId", 30}, {"ChapterId", 1}, {"FirstStageId", "8101"}, {"LastStageId", "8101"},
          {"FirstStageIdHard", "8102"}, {"LastStageIdHard", "8102"}},
         {{"Id", 2}, {"ActivityId", 30}, {"ChapterId", 2}, {"FirstStageId", "8201"}, {"LastStageId", "8201"},
          {"FirstStageIdHard", "x"}},
         {{"Id", 3}, {"ActivityId", 30}, {"ChapterId", 3}, {"FirstStageIdHard", "8301"}},
         {{"Id", 4}, {"ActivityId", 31}, {"ChapterId", 1}, {"FirstStageId", "9101"}}}}});
    ActivitySummaryDB::Create();
    ActivitySummaryDB::gi()->Init(json{{"ActivitySummary", {{{"Id", 30}, {"ActivityType", 11}}, {{"Id", 31}, {"ActivityType", 11}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2620}, {"Text", "活动已结束"}}}}});
    ActivityStateService::Create();
    ActivityStageMapService::Create();
    service = ActivityStageMapService::gi();
    service->InitializeData();
    PopupMessageManager::needShows.clear();
  }
  void Receive(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Files the run under type 11, the type of both summary rows, where the service looks for it. A
  // remains of 0 gives a run that has already ended. Each call appends, so two runs of one
  // activity can stand side by side, told apart by their end times.
  std::shared_ptr<ActivityInfo> Activity(int id, int remains, bool open = true) {
    auto info = std::make_shared<ActivityInfo>();
    info->Id = id;
    info->EndTimeStamp = Utils::SecondsTimeStamp() + remains;
    info->HasMetConditions = open;
    ActivityStateService::gi()->ActivityStates[11].push_back(info);
    return info;
  }
  static ActivityStoryStage Stage(int id, StageState state) {
    ActivityStoryStage stage;
    stage.set_stage_id(id);
    stage.set_state(static_cast<::StageState>(state));
    return stage;
  }
  // The request goes first so that its callback is waiting when the reply comes. Each pair becomes
  // a chapter entry of its own, so two stages of chapter 1 arrive as two entries with the same
  // chapter id, and both must be kept.
  void Load(std::shared_ptr<ActivityInfo> info, int maxId, int maxHard, std::vector<std::pair<int, ActivityStoryStage>> stages) {
    int back = 0;
    service->RequestActivityMapData(info, CallBack<>([&] { ++back; }));
    l2c_activity_story_init reply;
    reply.set_cur_max_id(maxId);
    reply.set_cur_max_difficult_id(maxHard);
    for (auto& [chapter, stage] : stages) {
      auto* c = reply.add_chapter_info();
      c->set_chapter_id(chapter);
      *c->add_stage_info() = stage;
    }
    Receive(LOGIC_MSG_L2C_ACTIVITY_STORY_INIT, reply);
    // The callback must have run exactly once by the time the reply is handled.
    EXPECT_EQ(back, 1);
  }
  engine::Ref<NetworkManager> net;
  std::shared_ptr<ActivityStageMapService> service;
};

TEST_F(ActivityStageMapServiceTest, TheLoadReplacesEveryRecordIsAskedOnceAndAnErrorChangesNothing) {
  auto first = Activity(30, 1000);
  Load(first, 8101, 0, {{1, Stage(8101, StageState::Finish)}, {1, Stage(8102, StageState::Open)}});
  c2l_activity_story_init sent;
  sent.ParseFromString(net->sentPackets.back().bytes);
  EXPECT_EQ(sent.act_id(), 30);
  EXPECT_TRUE(service->GetActivityStageData(8101)->IsPassed());
  // Stage 8102, the hard stage of chapter 1, is open but not passed. That is enough for the hard
  // chapter to be open and too little for it to count as all passed.
  EXPECT_TRUE(service->IsHardChapterOpen(1));
  EXPECT_TRUE(service->ChapterAllPassed(1, false));
  EXPECT_FALSE(service->ChapterAllPassed(1, true));
  EXPECT_FALSE(service->ChapterAllPassed(2, false)) << "not loaded";

  Load(Activity(31, 1000), 9101, 0, {{1, Stage(9101, StageState::Open)}});
  EXPECT_FALSE(service->GetActivityStageData(8101)) << "the previous activity's stages are gone";
  // Capturing starts after the two good loads, so the message looked for below belongs to the
  // refused one.
  engine::LogCapture log;
  int back = 0;
  const size_t sentBefore = net->sentPackets.size();
  service->RequestActivityMapData(first, CallBack<>([&] { ++back; }));
  service->RequestActivityMapData(first, CallBack<>([&] { ++back; }));
  EXPECT_EQ(net->sentPackets.size(), sentBefore + 1) << "a second tap while the map loads asks nothing";
  // The error answers the one request that went out. Neither waiting callback runs, and the
  // records of activity 31 stay as they were.
  net->ReceiveError(LOGIC_MSG_C2L_ACTIVITY_STORY_INIT);
  driver.Step();
  EXPECT_EQ(back, 0);
  EXPECT_TRUE(service->GetActivityStageData(9101));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ActivityMapData 初始化失败"));
  // If the refusal left the service in its loading state, this request would be swallowed like the
  // second tap, and the player could not open the map again.
  service->RequestActivityMapData(first, CallBack<>([&] { ++back; }));
  EXPECT_EQ(net->sentPackets.size(), sentBefore + 2) << "the refusal ends the load";
  Messenger::DispatchEvent("LOG_OUT");
  EXPECT_TRUE(service->ChapterDataDict.empty());
}

TEST_F(ActivityStageMapServiceTest, PushesFileUnderTheRowsChapterAndAnnounceAFirstPassOnce) {
  // An empty load makes activity 30 current with no records, so the first push of 8201 is also its
  // first record.
  Load(Activity(30, 1000), 0, 0, {});
  std::vector<int> updated;
  std::vector<int> passed;
  Messenger::AddEventListener(Notif::UPDATE_STAGE_NODE, CallBack<std::shared_ptr<StageData>>([&](auto d) { updated.push_back(d->StageID); }));
  Messenger::AddEventListener(Notif::PASSED_STAGE_NODE,
                              CallBack<std::shared_ptr<StageData>, bool>([&](auto d, bool) { passed.push_back(d->StageID); }));
  l2c_activity_story_upd push;
  *push.mutable_stage_info() = Stage(8201, StageState::Finish);
  Receive(LOGIC_MSG_L2C_ACTIVITY_STORY_UPD, push);
  // The same push again is announced as an update but not as a pass, because the record was
  // already finished.
  Receive(LOGIC_MSG_L2C_ACTIVITY_STORY_UPD, push);
  *push.mutable_stage_info() = Stage(7777, StageState::Finish);  // no row: dropped
  Receive(LOGIC_MSG_L2C_ACTIVITY_STORY_UPD, push);
  EXPECT_EQ(updated, (std::vector<int>{8201, 8201}));
  EXPECT_EQ(passed, (std::vector<int>{8201}));
  // The push built here names no chapter; the 2 comes from the table row of 8201.
  EXPECT_TRUE(service->ChapterDataDict.at(2).contains(8201));
}

TEST_F(ActivityStageMapServiceTest, HighestChaptersAreKeptPerActivityRunAndCapped) {
  EXPECT_EQ(service->MaxNormalChapter(), 1) << "no current activity";
  EXPECT_EQ(service->MaxHardChapter(), 0);
  service->MaxNormalChapter(3);  // nothing to store it under
  auto run = Activity(30, 1000);
  Load(run, 0, 0, {});
  // The 3 set before the load was dropped. Had it been kept, the cap would give 2 here and not 1.
  EXPECT_EQ(service->MaxNormalChapter(), 1);
  EXPECT_EQ(service->MaxHardChapter(), 0);
  service->MaxHardChapter(9);
  EXPECT_EQ(service->MaxHardChapter(), 3) << "capped at the last chapter with a hard first stage";
  service->MaxNormalChapter(9);
  EXPECT_EQ(service->MaxNormalChapter(), 2);
  // The reply names hard stage 8102, which is in chapter 1, while the value stored for this run
  // reads as 3. The higher of the two wins.
  Load(run, 8201, 8102, {});
  EXPECT_EQ(service->MaxHardChapter(), 3) << "the stored value is above the reached one";
  // The id is 30 again but the end lies 1000 seconds later, and that is what marks it as another
  // run with no stored values.
  auto nextRun = Activity(30, 2000);
  Load(nextRun, 0, 0, {});
  EXPECT_EQ(service->MaxHardChapter(), 0) << "another run of the activity starts afresh";
}

TEST_F(ActivityStageMapServiceTest, EntryNeedsAnEnterableActivityAndSweepsTheStarsAndAttempts) {
  EXPECT_FALSE(service->ActivityCanEnter(30, true));
  EXPECT_TRUE(PopupMessageManager::needShows.empty()) << "no activity of the type: no tip";
  // Zero seconds remain, so the run is over although its conditions are met.
  auto ended = Activity(30, 0);
  Load(ended, 0, 0, {{1, Stage(8101, StageState::Open)}, {2, Stage(8201, StageState::Open)}});
  // The second argument decides whether a refusal shows a tip: false leaves the queue empty, true
  // adds one.
  EXPECT_FALSE(service->StageCanEnter(8101, false));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
  EXPECT_FALSE(service->StageCanEnter(8101, true));
  ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
  EXPECT_EQ(PopupMessageManager::needShows[0]->Text(), "活动已结束");
  // The test still shares the activity object with the service, so moving the end forward takes
  // effect at once: the end time is checked at each call and not remembered from the load.
  ended->EndTimeStamp = Utils::SecondsTimeStamp() + 100;
  EXPECT_TRUE(service->StageCanEnter(8101, true));
  EXPECT_FALSE(service->StageCanEnter(8999, true)) << "no record";

  auto stage = service->GetActivityStageData(8201);
  EXPECT_FALSE(service->StageCanSweep(8201, -1)) << "stars unlit";
  // This writes into the very record the service holds, so the next sweep check sees the lit stars
  // and the two attempts.
  stage->StarStates = {true, true, true};
  stage->HasFightResult = true;
  stage->FightResult.RemainingCount = 2;
  // A count of -1 leaves the decision to the record, which has 2 attempts left. The 0 below
  // overrides those 2 and refuses.
  EXPECT_TRUE(service->StageCanSweep(8201, -1));
  EXPECT_FALSE(service->StageCanSweep(8201, 0)) << "the given count holds over the record";
  PopupMessageManager::needShows.clear();
}

}  // namespace
}  // namespace varel::game
