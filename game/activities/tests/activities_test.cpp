// The activity registry and the reputation feature over the network manager's receive path.
#include <nlohmann/json.hpp>

#include "config/activity_summary_db.h"
#include "config/tables/nation_tables.h"
#include "config/tables/stage_tables.h"
#include "core/tests/utils_support.h"
#include "frame/function/function_service.h"
#include "game/activities/nation_service.h"
#include "game/collection/encyclopedia_manager.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "game/activities/activity_state_service.h"
#include "game/activities/public_opinion_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Feeds the activity registry and the nation records with server messages in their wire form and
// checks what they hold and announce afterwards. The fixture creates the network manager and the
// dispatcher before the service and fills the summary table before a reply arrives, because a row
// there decides an activity's kind and whether its record is kept. Push receives a message and
// runs a step, so a test can check straight after it. The device clock is pinned, which makes end
// times exact numbers, and the finished event is counted. Tests that need other rows swap the
// table through Summary before they load.
class ActivitiesTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ActivitySummaryDB::Create();
    ActivitySummaryDB::gi()->Init(json{{"ActivitySummary",
                                        {{{"Id", 1}, {"ActivityType", 1}},
                                         {{"Id", 2}, {"ActivityType", 1}},
                                         {{"Id", 3}, {"ActivityType", 2}}}}});
    ActivityStateService::Create();
    service = ActivityStateService::gi();
    // The clock counts milliseconds while end stamps count seconds: it stands at second 1'000'000,
    // so an activity with 100 seconds left ends at 1'000'100.
    clock.emplace(1'000'000'000);
    // Counted instead of flagged, so that a doubled report would show as 2.
    Messenger::AddEventListener("MODULE_INIT_FINISHED", CallBack<>([this] { ++finished; }));
  }
  // Going through the serialized bytes makes the parsing part of the test. The step gives the
  // handlers their turn before the caller checks anything.
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Replaces the whole table, so the ids set up by the fixture have no row afterwards. It has to
  // run before the reply that names the new ids, since an id without a row is skipped.
  static void Summary(json rows) {
    ActivitySummaryDB::gi()->Reset();
    ActivitySummaryDB::Create();
    ActivitySummaryDB::gi()->Init(json{{"ActivitySummary", std::move(rows)}});
  }
  static l2c_activity_upd State(int id, bool open, int secs) {
    l2c_activity_upd upd;
    upd.set_id(id);
    upd.set_is_open(open);
    upd.set_remains_secs(secs);
    return upd;
  }
  // Gives the ids in the registry's own order, which several tests depend on. A kind without a
  // list and a kind with an empty one both read as an empty result.
  std::vector<int> Ids(int type) {
    std::vector<int> ids;
    if (auto* list = service->ActivityStates.Find(type))
      for (const auto& info : *list) ids.push_back(info->Id);
    return ids;
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<ActivityStateService> service;
  // Optional so that the clock can be pinned from SetUp, after the service exists. It ends with
  // the fixture.
  std::optional<varel::testing::ScopedDeviceClock> clock;
  int finished = 0;
};

// The reply's order is 2, 99, 3, 1. Ids 2 and 1 share kind 1 and keep their order of arrival, 3
// goes under kind 2, and 99 leaves only an error in the log.
TEST_F(ActivitiesTest, TheLoadFilesActivitiesByKindAndSkipsUnknownIds) {
  engine::LogCapture log;
  service->InitializeData();
  l2c_activity_init reply;
  *reply.add_infos() = State(2, true, 100);
  *reply.add_infos() = State(99, true, 100);  // no summary row
  *reply.add_infos() = State(3, false, 100);
  *reply.add_infos() = State(1, true, 0);  // ended already
  // Both triggers go on the first record, id 2. A trigger becomes one code, its type and
  // parameters joined by underscores: type 2 with 3 and 5 gives 2_3_5.
  auto* trigger = reply.mutable_infos(0)->add_front_triggers();
  trigger->set_trigger_type(1);
  trigger->add_trigger_param(1001);
  trigger = reply.mutable_infos(0)->add_limit_triggers();
  trigger->set_trigger_type(2);
  trigger->add_trigger_param(3);
  trigger->add_trigger_param(5);
  Push(LOGIC_MSG_L2C_ACTIVITY_INIT, reply);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Ids(1), (std::vector<int>{2, 1}));
  EXPECT_EQ(Ids(2), (std::vector<int>{3}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "缺少活动配置表：99"));
  EXPECT_TRUE(log.Contains("InitActivityState  {\"infos\":[{\"id\":2,")) << "the reply as JSON";
  auto two = service->GetActivity(2);
  EXPECT_EQ(two->FrontUnlockCondStrs, (std::vector<std::vector<std::string>>{{"1_1001"}}));
  EXPECT_EQ(two->LimitUnlockCondStrs, (std::vector<std::vector<std::string>>{{"2_3_5"}}));
  // Without triggers the outer list still holds one empty inner list. Code that walks the
  // conditions has to accept an empty group and can't take the outer size as the number of
  // conditions.
  EXPECT_EQ(service->GetActivity(3)->FrontUnlockCondStrs, (std::vector<std::vector<std::string>>{{}}));
  EXPECT_EQ(two->EndTimeStamp, 1'000'100);
  EXPECT_TRUE(two->CanEnter());
  EXPECT_FALSE(service->GetActivity(3)->CanEnter());  // conditions unmet
  EXPECT_FALSE(service->GetActivity(3)->IsAcess()) << "fishing waits for its function";
  // With 0 seconds left the end stamp equals the current second, and that already counts as ended.
  EXPECT_FALSE(service->GetActivity(1)->CanEnter());  // ended, whatever is_open says
  EXPECT_FALSE(service->GetActivity(1)->IsAcess());
  EXPECT_FALSE(service->GetActivity(99));
  Messenger::DispatchEvent("LOG_OUT");  // the registry lives until the log-out
  EXPECT_TRUE(service->ActivityStates.empty());
}

// A failed load still has to release whoever waits for the finished event, but it must not look
// like a success to the caller that passed a callback, nor cost the records already held.
TEST_F(ActivitiesTest, AnErrorAnswerIsLoggedKeepsTheRegistryAndStillReportsFinished) {
  // Put in by hand, so the registry holds something that a reset on error would lose.
  service->ActivityStates[1].push_back(std::make_shared<ActivityInfo>());
  engine::LogCapture log;
  int called = 0;
  service->InitActivityState(CallBack<>([&] { ++called; }));
  // The error is received under the request's id, not under the reply's.
  net->ReceiveError(LOGIC_MSG_C2L_ACTIVITY_INIT);
  driver.Step();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(service->ActivityStates.Find(1)->size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ActivityState 初始化失败"));
}

// An update doesn't edit the held record. The old one is taken out and a new one appended, so a
// pointer kept from before the push no longer shows the current state.
TEST_F(ActivitiesTest, APushReplacesItsRecordAtTheEndOfItsKindAndAnnouncesIt) {
  service->InitializeData();
  service->InitializeData();  // a second login keeps one push handler
  l2c_activity_init reply;
  *reply.add_infos() = State(1, true, 100);
  *reply.add_infos() = State(2, true, 100);
  Push(LOGIC_MSG_L2C_ACTIVITY_INIT, reply);
  std::vector<size_t> lists;
  std::vector<int> refreshed;
  Messenger::AddEventListener("ACTIVITY_INFOS_UPDATE", CallBack<std::vector<std::shared_ptr<ActivityInfo>>>(
                                                           [&](auto list) { lists.push_back(list.size()); }));
  Messenger::AddEventListener("ACTIVITY_INFO_REFRESH", CallBack<std::shared_ptr<ActivityInfo>>(
                                                           [&](auto info) { refreshed.push_back(info->Id); }));
  // The first push turns the order 1, 2 into 2, 1. The second replaces id 1 again at the end, so
  // the order stays and only the newest end time counts, 1'000'000 + 60.
  Push(LOGIC_MSG_L2C_ACTIVITY_UPD, State(1, false, 50));
  Push(LOGIC_MSG_L2C_ACTIVITY_UPD, State(1, true, 60));
  Push(LOGIC_MSG_L2C_ACTIVITY_UPD, State(42, true, 50));  // no row: skipped, nothing announced
  EXPECT_EQ(Ids(1), (std::vector<int>{2, 1}));
  EXPECT_EQ(service->GetActivity(1)->EndTimeStamp, 1'000'060);
  // Two pushes give two events, each with both records of the kind. A second handler left by the
  // repeated login would make four entries here.
  EXPECT_EQ(lists, (std::vector<size_t>{2, 2}));
  EXPECT_EQ(refreshed, (std::vector<int>{1, 1}));
}

// Three separate questions are kept apart: whether the entry is open and running, whether its
// function is unlocked, and whether the hub lists it.
TEST_F(ActivitiesTest, EntriesEndOnTheDeviceClockAndTheHubListsAccessibleOnesById) {
  FunctionService::Create();
  auto functions = FunctionService::gi();
  Summary({{{"Id", 7}, {"ActivityType", 11}},
           {{"Id", 5}, {"ActivityType", 2}},
           {{"Id", 6}, {"ActivityType", 11}},
           {{"Id", 8}, {"ActivityType", 4}}});
  service->InitializeData();
  l2c_activity_init reply;
  // Id 7 arrives before 6, so the sorted result further down can't come from the order of arrival.
  for (int id : {7, 5, 6, 8}) *reply.add_infos() = State(id, true, 100);
  Push(LOGIC_MSG_L2C_ACTIVITY_INIT, reply);
  // Held by reference on purpose. Each call refills the same list, so a caller that keeps the
  // reference sees its contents change with the next call and should copy what it wants to keep.
  auto& hub = service->GetAllActivityInfoList();
  EXPECT_TRUE(hub.empty()) << "fishing and maps wait for their functions";
  EXPECT_TRUE(service->GetActivity(5)->CanEnter()) << "the function gate is not the entry's";
  functions->ServerFunctionStatus[FunctionService::FunctionType::ActivityStageMap] = true;
  functions->ServerFunctionStatus[FunctionService::FunctionType::FishingMatch] = true;
  // With both functions on, 5, 6 and 7 appear. Id 8, of kind 4, is open and running as well but
  // isn't listed.
  std::vector<int> ids;
  for (const auto& info : service->GetAllActivityInfoList()) ids.push_back(info->Id);
  EXPECT_EQ(ids, (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(&service->GetAllActivityInfoList(), &hub) << "one list, refilled";

  // Null stands for a kind without any record, while a known kind with nothing accessible gives an
  // empty list, as after the end time below. Callers have to check for null first.
  EXPECT_FALSE(service->GetActivityInfoList(ActivityType::SpeechTour, false)) << "a type never seen: null";
  EXPECT_EQ(service->GetActivityInfoList(ActivityType::ActivityStageMap, true)->size(), 2u);
  // The pinned clock now reads second 1'000'100, exactly the end stamp. The filtered list empties
  // while the unfiltered one still holds both records, so ending removes nothing from the
  // registry.
  clock->Set(1'000'100'000);  // the end itself counts as ended
  EXPECT_FLOAT_EQ(service->GetActivity(7)->restTime(), 0.f);
  EXPECT_TRUE(service->GetActivityInfoList(ActivityType::ActivityStageMap, true)->empty());
  EXPECT_EQ(service->GetActivityInfoList(ActivityType::ActivityStageMap, false)->size(), 2u);
  EXPECT_TRUE(service->GetAllActivityInfoList().empty());
}

TEST_F(ActivitiesTest, TheTipListsFrontConditionsThenEachLimitListAfterAnd) {
  // The expected wording comes from the same lookup the tip uses, so this test pins only the order
  // and the separators.
  auto text = [](const std::string& code) { return EncyclopediaManager::GetLimitTips(code); };
  ActivityInfo info;
  EXPECT_EQ(info.Tip(), "");
  info.FrontUnlockCondStrs = {{"1_5", "2_7_30"}};
  // The second limit list is empty and must add neither text nor another joining word.
  info.LimitUnlockCondStrs = {{"3_2"}, {}};
  EXPECT_EQ(info.Tip(), text("1_5") + "、" + text("2_7_30") + "且\n" + text("3_2"));
  // An empty front group still leaves the joining word in front of the limit part. The same object
  // is asked again, so text kept from the call before would show here.
  info.FrontUnlockCondStrs = {{}};
  EXPECT_EQ(info.Tip(), "且\n" + text("3_2")) << "the builder starts afresh";
}

// The total is the sum over rows whose activity can be entered and whose stage type, bonus kind,
// chapter and daily kind match. Rows that can't be read are logged and left out, without spoiling
// the rest of the sum.
TEST_F(ActivitiesTest, StageDropBonusesAddUpOverOpenActivitiesAndMatchingRows) {
  EXPECT_EQ(service->GetStageBuffTotalValue(1, 4, 1, -1), 0) << "no stage-drop activity";
  Summary({{{"Id", 8}, {"ActivityType", 4}}, {{"Id", 9}, {"ActivityType", 4}}});
  StageDropActivityDB::Create();
  // Param holds the bonus kind and the amount; a third part is ignored, so 4_5_9 counts 5. An
  // empty Chapter means every chapter. Rows 3 and 4 have an unreadable Param and row 5 an
  // unreadable Chapter.
  StageDropActivityDB::gi()->Init(json{{"StageDropActivity",
      {{{"Id", 1}, {"ActivityId", 8}, {"StageType", 1}, {"Param", "4_10"}, {"Chapter", "1|2"}},
       {{"Id", 2}, {"ActivityId", 8}, {"StageType", 1}, {"Param", "4_5_9"}, {"Chapter", ""}},
       {{"Id", 3}, {"ActivityId", 8}, {"StageType", 1}, {"Param", "4"}, {"Chapter", ""}},
       {{"Id", 4}, {"ActivityId", 8}, {"StageType", 1}, {"Param", "4_x"}, {"Chapter", ""}},
       {{"Id", 5}, {"ActivityId", 8}, {"StageType", 1}, {"Param", "4_7"}, {"Chapter", "1|z"}},
       {{"Id", 6}, {"ActivityId", 8}, {"StageType", 3}, {"DungeonType", 2}, {"Param", "5_3"}, {"Chapter", ""}},
       {{"Id", 7}, {"ActivityId", 9}, {"StageType", 1}, {"Param", "4_100"}, {"Chapter", ""}},
       {{"Id", 8}, {"ActivityId", 8}, {"StageType", 2}, {"Param", "6_2147483647"}, {"Chapter", ""}},
       {{"Id", 9}, {"ActivityId", 8}, {"StageType", 2}, {"Param", "6_2147483647"}, {"Chapter", ""}}}}});
  service->InitializeData();
  l2c_activity_init reply;
  *reply.add_infos() = State(8, true, 100);
  *reply.add_infos() = State(9, false, 100);  // not enterable: adds nothing
  Push(LOGIC_MSG_L2C_ACTIVITY_INIT, reply);
  // Capturing starts after the tables and the reply are in, so the errors found below were logged
  // by the queries.
  engine::LogCapture log;
  struct Case { int stageType, addType, chapter, daily, total; };
  // For kind 4, chapter 1 takes rows 1 and 2, 10 + 5 = 15. Chapter 3 takes row 2 alone. Chapter 0
  // doesn't read the chapter cell, so row 5 joins in: 10 + 5 + 7 = 22. The last case adds the
  // largest int to itself and must stay there instead of overflowing.
  for (const auto& c : std::vector<Case>{{1, 4, 1, -1, 15},   // chapter listed, bad rows skipped
                                         {1, 4, 3, -1, 5},    // only the row for every chapter
                                         {1, 4, 0, -1, 22},   // chapter 0: no chapter filter, so not even a bad one
                                         {1, 5, 1, -1, 0},    // another bonus kind
                                         {3, 5, 0, 2, 3},     // the daily kind matches
                                         {3, 5, 0, 1, 0},     // another daily kind
                                         {2, 6, 1, -1, 2147483647}})  // saturated
    EXPECT_EQ(service->GetStageBuffTotalValue(c.stageType, c.addType, c.chapter, c.daily), c.total)
        << c.stageType << " " << c.addType << " " << c.chapter << " " << c.daily;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad Param"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad Chapter"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[{\"Id\":8,")) << "the activities asked, as JSON";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TotalValue:15 \nStageType:1 AddType:4 DailyType:-1 "));
}

// A nation is unlocked by having a record at all, whether it came with the login or with a later
// push.
TEST_F(ActivitiesTest, NationsUnlockByTheirRecordsAndOneHandlerServesEveryLogin) {
  NationService::Create();
  auto nations = NationService::gi();
  l2c_initialize login;
  auto* nation = login.add_nation_exp();
  nation->set_id(1);
  nation->set_exp(10);
  nation->set_level(2);
  nations->InitializeData(login);
  nations->InitializeData(login);  // a second login
  std::vector<int> pushed;
  Messenger::AddEventListener("PUBLICOPINION_UPDATECOUNTRYNATIVE",
                              CallBack<std::shared_ptr<l2c_upd_nation>>([&](auto msg) { pushed.push_back(msg->exp()); }));
  EXPECT_TRUE(nations->UnlockedCountry(1));
  EXPECT_FALSE(nations->UnlockedCountry(3));
  l2c_upd_nation upd;
  upd.set_id(3);
  upd.set_exp(40);
  upd.set_level(1);
  Push(LOGIC_MSG_L2C_UPD_NATION, upd);
  // The message is reused, so its level is still 1. Nation 1 therefore drops from level 2 to 1,
  // which shows that a push overwrites the level and doesn't keep the higher one.
  upd.set_id(1);
  upd.set_exp(70);
  Push(LOGIC_MSG_L2C_UPD_NATION, upd);
  // A handler added again by the second login would give 40, 40, 70, 70.
  EXPECT_EQ(pushed, (std::vector<int>{40, 70})) << "one store and event per push";
  EXPECT_TRUE(nations->UnlockedCountry(3));
  EXPECT_EQ(nations->Countrys.at(1).exp, 70);
  EXPECT_EQ(nations->Countrys.at(1).level, 1);
  // A login replaces the records and doesn't merge them: one without nations leaves none behind.
  nations->InitializeData(l2c_initialize());
  EXPECT_TRUE(nations->Countrys.empty());
}

}  // namespace
}  // namespace varel::game
