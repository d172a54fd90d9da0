// What the battle and the pre-battle screen use of the daily, activity and map services before those
// features are built: the daily result report, the sweeps and the way back to the last map.
#include <functional>
#include <nlohmann/json.hpp>

#include "config/tables/chapter_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "frame/frame_joins.h"
#include "game/characters/character_info.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_part_unlock_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/sweep_response.h"
#include "game/stages/tests/stage_test_support.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tests/support/sent_frames.h"
#include "tests/support/view_holders.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Exercises the daily, activity, chapter and chapter-part services against a NetworkManager that
// records what is sent. A test calls a service, reads the request back from net->sentPackets, then
// plays the server with Receive for an answer or Error for a refusal; both step the driver before
// the checks look at callbacks. DailyRuleTest builds on this fixture: it swaps the stage table for
// a chain of three, loads their states and reads the rule's outcome as a short string. The
// services are singletons created per test, so a test that needs a further one creates it before
// its first call.
class StageServicesTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    DailyStageDB::Create();
    // A braced list of string-keyed pairs becomes a JSON object and the list around it an array,
    // so this is a table of one row. Another row needs its own pair of braces beside it.
    DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 201}, {"Type", 2}}}}});
    DailyMissionService::Create();
    ActivityStageMapService::Create();
  }
  void Receive(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    // The checks come right after this call, so the frame that carries the message to its handler
    // has to run here.
    driver.Step();
  }
  // Takes the id of the request that is refused, not the id of its reply.
  void Error(int request) {
    net->ReceiveError(request);
    driver.Step();
  }
  template <class M>
  M LastSent() const {
    M msg;
    // Reads the newest packet whatever its type, so M must match the last request sent, and at
    // least one packet must have gone out: back() on an empty list is undefined.
    msg.ParseFromString(net->sentPackets.back().bytes);
    return msg;
  }
  engine::Ref<NetworkManager> net;
};

TEST_F(StageServicesTest, TheDailyResultIsSentAndAnErrorAnswerArrivesAsAnErrorMark) {
  // Keeps the shared pointers past the callback, so the replies can be checked at the end and the
  // order of the two answers is seen.
  std::vector<std::pair<bool, std::shared_ptr<const l2c_daily_result>>> got;
  DailyMissionService::ResultCallback record([&](bool error, std::shared_ptr<const l2c_daily_result> r) {
    got.emplace_back(error, r);
  });
  DailyMissionService::gi()->GetMissionResult(201, {1, 3}, {50, 51}, {1, 0, 2}, record);
  auto sent = LastSent<c2l_daily_result>();
  EXPECT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_DAILY_RESULT);
  EXPECT_EQ(sent.daily_id(), 201);
  EXPECT_EQ(sent.type(), 0) << "left to the server";
  EXPECT_EQ(std::vector<int>(sent.stars().begin(), sent.stars().end()), (std::vector<int>{1, 3}));
  EXPECT_EQ(std::vector<int>(sent.killnpcid().begin(), sent.killnpcid().end()), (std::vector<int>{50, 51}));
  EXPECT_EQ(std::vector<int>(sent.phalanx().begin(), sent.phalanx().end()), (std::vector<int>{1, 0, 2}));
  l2c_daily_result reply;
  // One entry gives the reply something to recognise it by when it comes back through the
  // callback.
  reply.add_character_level()->set_id(1);
  Receive(LOGIC_MSG_L2C_DAILY_RESULT, reply);
  // The first request has been answered by now, so this one goes out and can be refused.
  DailyMissionService::gi()->GetMissionResult(201, {}, {}, {}, record);
  Error(LOGIC_MSG_C2L_DAILY_RESULT);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].first);
  ASSERT_TRUE(got[0].second);
  EXPECT_EQ(got[0].second->character_level_size(), 1);
  EXPECT_TRUE(got[1].first);
  // With the error mark set there is no reply object, so a callback has to look at the mark before
  // the pointer.
  EXPECT_FALSE(got[1].second);
}

TEST_F(StageServicesTest, DailyAndActivitySweepsCallBackOnlyOnAGoodReply) {
  int daily = 0;
  DailyMissionService::gi()->SweepDailyMission(201, 2, CallBack<>([&] { ++daily; }));
  auto request = LastSent<c2l_daily_fast>();
  EXPECT_EQ(request.daily_id(), 201);
  EXPECT_EQ(request.times(), 2);
  // A reply without any elements still counts as a good one and runs the callback.
  Receive(LOGIC_MSG_L2C_DAILY_FAST, l2c_daily_fast());
  DailyMissionService::gi()->SweepDailyMission(201, 1, CallBack<>([&] { ++daily; }));
  Error(LOGIC_MSG_C2L_DAILY_FAST);
  // The answered sweep counted one; the refused one added nothing.
  EXPECT_EQ(daily, 1);

  std::vector<std::shared_ptr<SweepResponseData>> swept;
  CallBack<std::shared_ptr<SweepResponseData>> keep([&](auto d) { swept.push_back(d); });
  ActivityStageMapService::gi()->SweepStage(8001, 2, keep, false);
  EXPECT_EQ(LastSent<c2l_activity_story_fast>().stage_id(), 8001);
  l2c_activity_story_fast reply;
  // Two reward entries with nothing in them: results are counted by entry, so this still makes
  // two.
  reply.add_reward();
  reply.add_reward();
  Receive(LOGIC_MSG_L2C_ACTIVITY_STORY_FAST, reply);
  ActivityStageMapService::gi()->SweepStage(8001, 1, keep, false);
  Error(LOGIC_MSG_C2L_ACTIVITY_STORY_FAST);
  // Still one after the second sweep, since a refusal hands over no data at all, not even an empty
  // object.
  ASSERT_EQ(swept.size(), 1u);
  EXPECT_EQ(swept[0]->results.size(), 2u);
}

// A start, a sweep (a multi-sweep then a single one 40 ms later is one request) or an attempt purchase is
// sent once until its answer; the answer or a refusal lets the next one through.
TEST_F(StageServicesTest, EachStageRequestIsAwaitedOnceAndItsAnswerOrRefusalLetsTheNextGo) {
  // The main sweep and the attempt purchase below go through this service, which the fixture does
  // not create.
  ChapterService::Create();
  const CallBack<std::shared_ptr<SweepResponseData>> swept([](auto) {});
  struct Case {
    const char* what;
    int request, reply;
    std::function<void(int)> send;  // with the sweep count or 1
  };
  // The requests that take no count ignore the argument of send. The purchase is answered by the
  // general stage update, so its reply id does not resemble its request id.
  const Case cases[] = {
      {"daily start", LOGIC_MSG_C2L_DAILY_START, LOGIC_MSG_L2C_DAILY_START,
       [](int) { DailyMissionService::gi()->StartMission(201, CallBack<>([] {})); }},
      {"daily sweep", LOGIC_MSG_C2L_DAILY_FAST, LOGIC_MSG_L2C_DAILY_FAST,
       [](int n) { DailyMissionService::gi()->SweepDailyMission(201, n, CallBack<>([] {})); }},
      {"activity sweep", LOGIC_MSG_C2L_ACTIVITY_STORY_FAST, LOGIC_MSG_L2C_ACTIVITY_STORY_FAST,
       [&](int n) { ActivityStageMapService::gi()->SweepStage(8001, n, swept, false); }},
      {"main sweep", LOGIC_MSG_C2L_STORY_FAST, LOGIC_MSG_L2C_STORY_FAST,
       [&](int n) { ChapterService::gi()->SweepMainStage(1, n, swept, false); }},
      {"attempt purchase", LOGIC_MSG_C2L_STORY_ADD_CNTS, LOGIC_MSG_L2C_STORY_UPD,
       [](int) {
         ChapterService::gi()->RequestBuyStageFightCount(1,
                                                         CallBack<std::shared_ptr<StageData>>([](auto) {}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before the first send, so the checks below are relative: with a start of 0 the count
    // goes 1 after two taps, 2 after the refusal and 3 after the answer.
    const int before = varel::testing::HeldCount(c.request);
    // Different counts, 5 and then 1, show that the second sweep is held back although it is not
    // the same request.
    c.send(5);
    c.send(1);
    EXPECT_EQ(varel::testing::HeldCount(c.request), before + 1) << "the second tap";
    Error(c.request);
    c.send(1);
    EXPECT_EQ(varel::testing::HeldCount(c.request), before + 2) << "after a refusal";
    net->Receive(c.reply, "");
    driver.Step();
    c.send(1);
    EXPECT_EQ(varel::testing::HeldCount(c.request), before + 3) << "after the answer";
    // Ends the third request too, so a case leaves nothing awaited behind it.
    Error(c.request);
  }
}

TEST_F(StageServicesTest, WaysBackKeepWhatTheyWereAskedFor) {
  DailyMissionManager::Create(true);
  int back = 0;
  // Asked before any kind is held, so the callback has to wait for the load while the wanted kind
  // 2 is remembered.
  DailyMissionManager::gi()->BackToMainDaily(2, CallBack<>([&] { ++back; }));
  EXPECT_EQ(back, 0) << "after the kinds are loaded";
  l2c_daily_stage_init kinds;
  // The kind in the reply must be the one asked for above.
  kinds.add_daily_stage_info()->set_type(2);
  Receive(LOGIC_MSG_L2C_DAILY_STAGE_INIT, kinds);
  EXPECT_EQ(back, 1);
  EXPECT_EQ(DailyMissionManager::gi()->CurType, 2);
  // Kind 0 matches nothing loaded: the callback stays unrun and the current kind stays at 2.
  DailyMissionManager::gi()->ShowDailyMissionView(0, CallBack<>([&] { ++back; }));
  EXPECT_EQ(back, 1) << "function 700 names no kind";
  EXPECT_EQ(DailyMissionManager::gi()->CurType, 2);

  // The last map: a character's branch of a hard chapter whose records are in opens at once.
  UseGameResources();
  varel::testing::MakeViewHolders();
  ChapterInfoDB::Create();
  ChapterInfoDB::gi()->Init(json{{"ChapterInfo", {{{"Id", 3}, {"BelongTo", 1}, {"MapType", 1}}}}});
  ChapterService::Create();
  // Marks the records of both chapters as held by hand, so the map can open below without a server
  // answer being played.
  ChapterService::gi()->initedChapterDict = {3, 4};
  StageMapManager::Create(true);
  auto maps = StageMapManager::gi();
  // Chapter 3, hard, character 7: the same three values are expected back from the model of the
  // opened screen.
  maps->SetCurData(StageMapType::Main, 3, true, 7);
  maps->EnterLastStageMap(true);
  auto shown = ShownMap("StageRoleMapView");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->ChapterIndex, 3);
  EXPECT_TRUE(shown->IsHard);
  EXPECT_EQ(shown->RoleId, 7);
  // Chapter 4 is marked as held but has no ChapterInfo row, so the highest hard chapter is 3.
  EXPECT_EQ(ChapterService::gi()->MaxHardChapter(), 3);
}

// A chain 101 -> 102 -> 103 (levels 10, 20, 30) of the gold kind.
class DailyRuleTest : public StageServicesTest {
 protected:
  void SetUp() override {
    // Must run first, as it creates the table and the services that the lines below replace or
    // fill.
    StageServicesTest::SetUp();
    // Drops the base fixture's table with stage 201, so the chain is the whole table.
    DailyStageDB::gi()->Reset();
    DailyStageDB::Create();
    DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 101}, {"Type", 1}, {"LevelLimit", 10}},
                                                  {{"Id", 102}, {"Type", 1}, {"LevelLimit", 20}, {"FrontId", "101"}},
                                                  {{"Id", 103}, {"Type", 1}, {"LevelLimit", 30}, {"FrontId", "102"}}}}});
    // Answers yes for every character, so a character update always counts as a level change and
    // the test decides the level through `level` alone.
    joins.Replace(FrameJoins::Get().isPlayerLevelChange, [](const CharacterInfo&) { return true; });
    // Runs once the chain and the join are in place.
    DailyMissionService::gi()->InitializeData();
  }
  void TearDown() override { StageServicesTest::TearDown(); }
  // Asks for the data and answers with kind 1 only. A stage given with stars is sent as passed
  // (state 1), one without as state 0; a pass without stars needs Passed instead.
  void Load(std::vector<std::pair<int, std::vector<int>>> stages, int remain = 3) {
    bool loaded = false;
    DailyMissionService::gi()->RequestDailyMissionData(CallBack<>([&] { loaded = true; }));
    l2c_daily_stage_init reply;
    auto* info = reply.add_daily_stage_info();
    info->set_type(1);
    info->set_remainchallengecount(remain);
    for (auto& [id, stars] : stages) {
      auto* stage = info->add_stagelist();
      stage->set_id(id);
      stage->set_state(stars.empty() ? 0 : 1);
      for (int s : stars) stage->add_starnum(s);
    }
    Receive(LOGIC_MSG_L2C_DAILY_STAGE_INIT, reply);
    // A fatal assertion leaves only this helper; the calling test would carry on after the
    // failure.
    ASSERT_TRUE(loaded);
  }
  // Each stage's state and final mark: "N" new, "P" passed, "-" closed; "*" the final one.
  std::string States() const {
    std::string out;
    // at() throws when kind 1 is not held, so Load has to come first.
    for (const auto& r : DailyMissionService::gi()->DailyMissionDataDict.at(1).MissionResults) {
      out += r.State == DailyMissionState::New ? "N" : r.State == DailyMissionState::Passed ? "P" : "-";
      if (r.IsFinal) out += "*";
    }
    return out;
  }
  // Sends state 1 whatever the stars, so an empty list means a stage passed with no star earned.
  void Passed(int id, std::vector<int> stars) {
    l2c_daily_upd upd;
    upd.set_type(1);
    upd.set_daily_id(id);
    upd.set_state(1);
    for (int s : stars) upd.add_stars(s);
    Receive(LOGIC_MSG_L2C_DAILY_UPD, upd);
  }
  // Enough for stage 102, which needs 20, but not for 103, which needs 30.
  int level = 25;
  // Reads the member on every call, so a test can raise the level halfway. It is declared after
  // `level`, which therefore exists before the lambda can be called.
  varel::testing::ReplaceJoin<decltype(FrameJoins::characterLevel)> levels{
      FrameJoins::Get().characterLevel, [this](int) -> std::optional<int> { return level; }};
};

TEST_F(DailyRuleTest, StagesOpenInTurnByStarsAndLevelAndTheFinalMarkMoves) {
  Load({{101, {}}, {102, {}}, {103, {}}});
  // Stage 101 has no stage before it and 25 covers its level 10, so it opens; 102 and 103 wait for
  // the stage before them.
  EXPECT_EQ(States(), "N*--");
  Passed(101, {});
  EXPECT_EQ(States(), "P*--") << "passed without stars opens nothing";
  Passed(101, {1});
  // The star on 101 opens 102, whose level 20 is within 25, and the final mark moves from 101 to
  // 102.
  EXPECT_EQ(States(), "PN*-") << "one final mark only";
  Passed(102, {1, 2});
  // The stars of 102 satisfy the chain, yet 25 is below 30, so the mark stays on 102.
  EXPECT_EQ(States(), "PP*-") << "103 needs level 30";
  // Changing the number does nothing by itself: the states are worked out again when an update
  // with a character arrives.
  level = 30;
  Messenger::DispatchEvent(Notif::CHARACTERINFO_UPDATED, std::shared_ptr<CharacterInfo>());
  EXPECT_EQ(States(), "PP*-") << "no character, no change";
  Messenger::DispatchEvent(Notif::CHARACTERINFO_UPDATED, std::make_shared<CharacterInfo>());
  EXPECT_EQ(States(), "PPN*");
  // An update for an id outside the loaded list is dropped without adding an entry.
  Passed(999, {1});
  EXPECT_EQ(States(), "PPN*") << "a stage the kind lacks";
}

TEST_F(DailyRuleTest, AttemptsPushesAnnounceAndAKindNotHeldReadsNothing) {
  // Loads kind 1 with the default of 3 attempts left, which the push below lowers to 1.
  Load({{101, {}}});
  std::vector<std::pair<int, int>> announced;
  Messenger::AddEventListener(Notif::DAILY_STAGE_REMAIN_COUN_UPD,
                              CallBack<int, int>([&](int type, int n) { announced.emplace_back(type, n); }));
  l2c_daily_cnts_upd cnts;
  cnts.set_type(1);
  cnts.set_ncombatlimit(1);
  Receive(LOGIC_MSG_L2C_DAILY_CNTS_UPD, cnts);
  // The same push for kind 3, which was not loaded: it must neither announce nor create an entry.
  cnts.set_type(3);
  Receive(LOGIC_MSG_L2C_DAILY_CNTS_UPD, cnts);
  EXPECT_EQ(announced, (std::vector<std::pair<int, int>>{{1, 1}}));
  auto service = DailyMissionService::gi();
  EXPECT_EQ(service->GetRemainNum(1), 1);
  // A kind that is not held reads as 0 attempts, the same value as a kind that has used them up.
  EXPECT_EQ(service->GetRemainNum(3), 0);
  EXPECT_EQ(service->DailyMissionDataDict.count(3), 0u) << "reading never inserts";

  const size_t sent = net->sentPackets.size();
  bool again = false;
  service->RequestDailyMissionData(CallBack<>([&] { again = true; }));
  // Held data is answered inside the call, with no frame stepped.
  EXPECT_TRUE(again);
  EXPECT_EQ(net->sentPackets.size(), sent) << "held: no second load";
  // Logging out clears the held kinds, so the next player does not see them.
  Messenger::DispatchEvent(Notif::LOG_OUT);
  EXPECT_TRUE(service->DailyMissionDataDict.empty());
}

TEST_F(DailyRuleTest, AStartGoesOnOnlyWhenTheServerLetsIt) {
  int started = 0;
  auto service = DailyMissionService::gi();
  service->StartMission(101, CallBack<>([&] { ++started; }));
  EXPECT_EQ(LastSent<c2l_daily_start>().daily_id(), 101);
  // Left without a result, this is an answer that says no, as opposed to the error answer played
  // further down.
  l2c_daily_start refused;
  Receive(LOGIC_MSG_L2C_DAILY_START, refused);
  service->StartMission(101, CallBack<>([&] { ++started; }));
  Error(LOGIC_MSG_C2L_DAILY_START);
  // Neither way of refusing runs the callback, though both let the next start go out.
  EXPECT_EQ(started, 0);
  service->StartMission(101, CallBack<>([&] { ++started; }));
  l2c_daily_start ok;
  ok.set_result(true);
  Receive(LOGIC_MSG_L2C_DAILY_START, ok);
  EXPECT_EQ(started, 1);
}

TEST_F(StageServicesTest, ChapterPartsAreEmptyUntilRowsAreStored) {
  ChapterPartUnlockDB::Create();
  // Row 2 mixes a number with a letter on purpose; both rows are for chapter 3 and activity 0.
  ChapterPartUnlockDB::gi()->Init(json{{"ChapterPartUnlock", {{{"Id", 1}, {"ActivityId", 0}, {"Chapter", 3}, {"PartId", "2|5"}},
                                                              {{"Id", 2}, {"ActivityId", 0}, {"Chapter", 3}, {"PartId", "7|x"}}}}});
  ChapterPartUnlockService::Create();
  auto parts = ChapterPartUnlockService::gi();
  parts->InitializeData();
  // Having rows in the table unlocks nothing; parts appear once a row's id is added.
  EXPECT_TRUE(parts->GetChapterUnlockedPartIds(3, 0).empty());
  // Has to exist before the calls whose messages it is to catch.
  engine::LogCapture log;
  parts->AddToInfoListDict(1);
  parts->AddToInfoListDict(2);
  // No row has id 9, so this logs an error and stores nothing.
  parts->AddToInfoListDict(9);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ID9为不存在的百科数据"));
  // Row 1 gives 2 and 5. Row 2 is dropped whole: its readable 7 is not kept either.
  EXPECT_EQ(parts->GetChapterUnlockedPartIds(3, 0), (std::vector<int>{2, 5})) << "a bad PartId skips its row";
  EXPECT_TRUE(parts->IsUnlocked(3, 5, 0));
  EXPECT_FALSE(parts->IsUnlocked(3, 4, 0));
  // Parts are kept by activity as well as by chapter, so activity 7 sees none of those stored
  // under 0.
  EXPECT_TRUE(parts->GetChapterUnlockedPartIds(3, 7).empty());
  parts->AddToInfoListDict(1);
  // Adding the same row again appends its parts rather than merging them, so a caller must not
  // take the list for a set.
  EXPECT_EQ(parts->GetChapterUnlockedPartIds(3, 0), (std::vector<int>{2, 5, 2, 5}));
  int back = 0;
  parts->InitPartData(CallBack<>([&] { ++back; }));
  // The callback does not run within the call.
  EXPECT_EQ(back, 0);
  parts->ResetData();
  EXPECT_TRUE(parts->ChapterPartDict.empty());
}

}  // namespace
}  // namespace varel::game
