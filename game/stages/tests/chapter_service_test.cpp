// The chapter service over the network manager's receive path: the login set, the cache, pushes, chapter
// loading, queries and the three actions.
#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/function_open_db.h"
#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/text_db.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/platform/prefs.h"
#include "game/stages/chapter_service.h"
#include "game/stages/sweep_response.h"
#include "net/auth_processor.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Map = ChapterService::StageMap;

// Runs the chapter service over hand-written tables, with the network manager's sent and received
// packets in place of a server. Row builds a stage row, and its extra fields are merged over the
// basic three. A test calls the service, answers with Receive or Error, and reads the requests
// back with Sent and LastSent, while Cache files a record without a message or an announcement.
// The fixture's listeners note announced stage ids in updated and passed. Tests that depend on
// server pushes call InitializeData first.
json Row(int id, int chapter, int diff, json extra = json::object()) {
  json row = {{"Id", id}, {"Chapter", chapter}, {"Diffculty", diff}};
  row.update(extra);
  return row;
}

class ChapterServiceTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    StageDataDB::Create();
    // Normal chapter 1 ends with 103 and its hard side is the single stage 150. Rows 301 to 303
    // each vary a field that matters for sweeping. Ids 777 and 999 have no row on purpose; tests
    // use them as unknown stages.
    StageDataDB::gi()->Init(json{{"StageData",
                                  {Row(101, 1, 1, {{"StarCondition", "1|2|3"}}), Row(102, 1, 1), Row(103, 1, 1),
                                   Row(150, 1, 2), Row(201, 2, 1), Row(501, 5, 1), Row(601, 6, 1),
                                   Row(301, 1, 1, {{"StarCondition", "1|2|3"}, {"DailyLimit", 3}}),
                                   Row(302, 1, 1, {{"StarCondition", "1|2|3"}, {"StageSign", 1}}),
                                   Row(303, 1, 1, {{"StarCondition", "1|2"}}), Row(1201, 12, 1)}}});
    ChapterInfoDB::Create();
    ChapterInfoDB::gi()->Init(json{{"ChapterInfo",
                                    {{{"Id", 1}, {"FirstStageIdHard", "150"}, {"LastStageId", "103"},
                                      {"LastStageIdHard", "150"}}}}});
    StageRewardDB::Create();
    // The normal rewards of chapter 1 ask for 6, 12 and 18 stars and the hard one for 3. Claims
    // from the server name the row's Id, such as 11, and not its Num.
    StageRewardDB::gi()->Init(json{{"StageReward",
                                    {{{"Id", 11}, {"Chapter", 1}, {"Difficulty", 1}, {"Num", 1}, {"NeedStar", 6}},
                                     {{"Id", 12}, {"Chapter", 1}, {"Difficulty", 1}, {"Num", 2}, {"NeedStar", 12}},
                                     {{"Id", 13}, {"Chapter", 1}, {"Difficulty", 1}, {"Num", 3}, {"NeedStar", 18}},
                                     {{"Id", 21}, {"Chapter", 1}, {"Difficulty", 2}, {"Num", 1}, {"NeedStar", 3}}}}});
    ConstantDB::Create();
    // MaxChapterNum caps the highest chapter at 10, which the test of the highest chapters exceeds
    // with 12.
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "MaxChapterNum"}, {"Value", 10}},
                                              {{"Id", "QuestionnaireCondition"}, {"Value", 0}}}}});
    ChapterService::Create();
    service = ChapterService::gi();
    // Both lists keep order and repeats, so a stage announced twice shows up as two entries and a
    // silent load as none.
    Messenger::AddEventListener(Notif::UPDATE_STAGE_NODE,
                                CallBack<std::shared_ptr<StageData>>([this](std::shared_ptr<StageData> s) {
                                  updated.push_back(s->StageID);
                                }));
    Messenger::AddEventListener(Notif::PASSED_STAGE_NODE,
                                CallBack<std::shared_ptr<StageData>, bool>([this](std::shared_ptr<StageData> s, bool) {
                                  passed.push_back(s->StageID);
                                }));
  }

  void Receive(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Takes the id of the request being refused, not that of the reply it would have had.
  void Error(int request) {
    net->ReceiveError(request);
    driver.Step();
  }
  // Lists every request in sending order. Comparing the whole list also proves that nothing
  // further was asked.
  std::vector<int> Sent() const {
    std::vector<int> ids;
    for (const auto& p : net->sentPackets) ids.push_back(p.proto);
    return ids;
  }
  // The caller names the message type that fits the last packet. At least one packet must have
  // been sent, since back() on an empty list is undefined.
  template <class M>
  M LastSent() const {
    M msg;
    msg.ParseFromString(net->sentPackets.back().bytes);
    return msg;
  }
  // The fight result is always set, even with no stars and a limit of 0. The limit arrives in the
  // record as RemainingCount, so a limit of 3 reads back as 3 attempts.
  static l2c_story_upd Upd(int id, StageState state, std::vector<int> stars = {}, int limit = 0) {
    l2c_story_upd msg;
    msg.set_stage_id(id);
    msg.set_state(static_cast<::StageState>(state));
    for (int s : stars) msg.mutable_combate_result()->add_stars(s);
    msg.mutable_combate_result()->set_limit(limit);
    return msg;
  }
  void Cache(const l2c_story_upd& msg) { service->AddStageDataToDict(std::make_shared<StageData>(msg)); }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<ChapterService> service;
  std::vector<int> updated, passed;
};

TEST_F(ChapterServiceTest, CachedStagesAnswerAtOnceWithoutARequest) {
  Cache(Upd(101, StageState::Finish));
  engine::LogCapture capture;
  std::optional<Map> got;
  // The callback runs inside the call, with no step of the driver. Stage 999 has no row, so it is
  // logged and left out and does not turn into a request.
  service->RequestSpeStageData({101, 999}, CallBack<Map>([&](Map m) { got = m; }));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->size(), 1u);
  EXPECT_TRUE(got->count(101));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "RequestSpeStageData错误的关卡ID：999"));
  got.reset();
  // An empty list is answered at once too, with an empty map, so a caller waiting for the callback
  // is never left hanging.
  service->RequestSpeStageData({}, CallBack<Map>([&](Map m) { got = m; }));
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->empty());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ChapterServiceTest, MissingStagesAreAskedForAndUnreportedOnesBecomeClosedRecords) {
  Cache(Upd(101, StageState::Finish));
  std::optional<Map> got;
  // Stage 101 is cached, so the request names 102 and 103 alone, and the callback waits until the
  // reply has completed the set.
  service->RequestSpeStageData({101, 102, 103}, CallBack<Map>([&](Map m) { got = m; }));
  ASSERT_EQ(Sent(), (std::vector<int>{LOGIC_MSG_C2L_STORY_STAGE_INIT}));
  auto request = LastSent<c2l_story_stage_init>();
  EXPECT_EQ(std::vector<int>(request.stage_ids().begin(), request.stage_ids().end()), (std::vector<int>{102, 103}));
  EXPECT_FALSE(got);
  l2c_story_stage_init reply;
  *reply.add_stage_info() = Upd(102, StageState::Open);
  *reply.add_stage_info() = Upd(777, StageState::Open);  // no row: not kept
  engine::LogCapture capture;
  Receive(LOGIC_MSG_L2C_STORY_STAGE_INIT, reply);
  ASSERT_TRUE(got);
  // The three are 101 from the cache, 102 from the reply, and 103, which the reply left out and
  // which is filled in as closed without a fight result.
  EXPECT_EQ(got->size(), 3u);
  EXPECT_EQ(got->at(102)->State, StageState::Open);
  EXPECT_EQ(got->at(103)->State, StageState::Close);
  EXPECT_FALSE(got->at(103)->HasFightResult);
  // Comparing shared pointers compares addresses: the map handed to the callback and the cache
  // hold the same record, so a change through one shows in the other.
  EXPECT_EQ(service->GetMainStageData(103), got->at(103));
  EXPECT_FALSE(service->GetStageData(777));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "stage 777 has no stage row"));
  EXPECT_TRUE(updated.empty());  // loads announce nothing
}

TEST_F(ChapterServiceTest, AnErrorAnswerToTheStageLoadStillEndsWithTheCachedRecords) {
  Cache(Upd(101, StageState::Finish));
  std::optional<Map> got;
  service->RequestSpeStageData({101, 102}, CallBack<Map>([&](Map m) { got = m; }));
  engine::LogCapture capture;
  Error(LOGIC_MSG_C2L_STORY_STAGE_INIT);
  ASSERT_TRUE(got);
  // After an error the callback still runs, with what the cache has. Stage 102 gets no closed
  // record here, unlike a stage that a good reply leaves out, because nothing is known about it.
  EXPECT_EQ(got->size(), 1u);
  EXPECT_TRUE(got->count(101));
  EXPECT_FALSE(service->GetMainStageData(102));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "请求关卡节点数据错误"));
}

TEST_F(ChapterServiceTest, TheLoginSetIsOneRequestAndFinishesTheModule) {
  FunctionOpenDB::Create();
  FunctionOpenDB::gi()->Init(json{{"FunctionOpen", {{{"Id", 1}, {"StageId", 0}}, {{"Id", 2}, {"StageId", 201}},
                                                    {{"Id", 3}, {"StageId", 101}}}}});
  WeChatMessageDB::Create();
  WeChatMessageDB::gi()->Init(json{{"WeChatMessage", {{{"Id", 1}, {"AutoComplete", "1_103_x"}},
                                                      {{"Id", 2}, {"AutoComplete", "2_102"}},
                                                      {{"Id", 3}, {"AutoComplete", ""}}}}});
  // Stage 150 is the hard first stage of chapter 1, 201 comes from a function row and 103 from the
  // message row whose text starts with 1. Stage 0, the row starting with 2 and the empty text add
  // nothing. Stage 101 stands first and appears once, although its function row comes last.
  EXPECT_EQ(service->AllNeedIDs(), (std::vector<int>{101, 150, 201, 103}));
  std::vector<std::string> events;
  Messenger::AddEventListener(Notif::MODULE_INIT_FINISHED, CallBack<>([&] { events.push_back("finished"); }));
  Messenger::AddEventListener(Notif::INITIALIZED_STAGE_DATA, CallBack<>([&] { events.push_back("initialized"); }));
  service->InitializeData();
  // The whole set travels in a single request, so one reply is enough to finish the module.
  EXPECT_EQ(Sent(), (std::vector<int>{LOGIC_MSG_C2L_STORY_STAGE_INIT}));
  l2c_story_stage_init reply;
  for (int id : {101, 150, 201, 103}) *reply.add_stage_info() = Upd(id, StageState::Open);
  Receive(LOGIC_MSG_L2C_STORY_STAGE_INIT, reply);
  // The order matters to listeners: the module reports itself finished before the stage data is
  // announced.
  EXPECT_EQ(events, (std::vector<std::string>{"finished", "initialized"}));
  service->InitializeData();  // a second login: all cached, and no handler twice
  EXPECT_EQ(Sent().size(), 1u);
  // The second login repeats both events without a request, as every needed stage is cached: two
  // events twice make 4.
  EXPECT_EQ(events.size(), 4u);
  // A push handler registered twice would announce 102 twice here.
  Receive(LOGIC_MSG_L2C_STORY_UPD, Upd(102, StageState::Open));
  EXPECT_EQ(updated, (std::vector<int>{102}));
}

// Three pushes of 102 give three updates. The pass is announced at the change from open to
// finished, and the repeated finish is no such change.
TEST_F(ChapterServiceTest, AStoryUpdateAnnouncesThePassOnlyOnce) {
  service->InitializeData();
  Receive(LOGIC_MSG_L2C_STORY_UPD, Upd(102, StageState::Open));
  Receive(LOGIC_MSG_L2C_STORY_UPD, Upd(102, StageState::Finish));
  Receive(LOGIC_MSG_L2C_STORY_UPD, Upd(102, StageState::Finish));
  engine::LogCapture capture;
  Receive(LOGIC_MSG_L2C_STORY_UPD, Upd(777, StageState::Finish));  // no row: logged, not announced
  EXPECT_EQ(updated, (std::vector<int>{102, 102, 102}));
  EXPECT_EQ(passed, (std::vector<int>{102}));
  EXPECT_TRUE(service->GetMainStageData(102)->IsPassed());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "stage 777 has no stage row"));
}

TEST_F(ChapterServiceTest, ChapterUpdatesSetTheRedDotFromStarsAndClaims) {
  service->InitializeData();
  l2c_chapter_upd upd;
  upd.set_chapter(1);
  upd.set_diffcultly(1);
  upd.set_cur_stage_stars(9);
  Receive(LOGIC_MSG_L2C_CHAPTER_UPD, upd);
  // Nine stars reach the reward at 6 but not the one at 12, so one reward waits to be claimed. The
  // chapter is listed whichever difficulty is asked about, while the two flags swap places with
  // the difficulty.
  EXPECT_EQ(service->GetRedDot(1, 1), std::make_tuple(std::vector<int>{1}, false, true));
  EXPECT_EQ(service->GetRedDot(1, 2), std::make_tuple(std::vector<int>{1}, true, false));
  // Adding claim 11 to the same message settles the reward at 6. The next one needs 12 stars and
  // there are still 9, so the red dot goes out.
  upd.add_cur_stage_treasures(11);
  Receive(LOGIC_MSG_L2C_CHAPTER_UPD, upd);
  EXPECT_EQ(service->GetRedDot(1, 1), std::make_tuple(std::vector<int>{}, false, false));
  EXPECT_EQ(service->GetChapterData(1, 1)->currentStars, 9);

  // The out values start out wrong on purpose, true and -1, so that the checks fail if the call
  // leaves them unwritten.
  bool canCollect = true;
  ChapterService::StarInfo stars;
  int collected = -1;
  EXPECT_EQ(service->GetTreasureIndex(1, 1, canCollect, stars, collected), 1);
  EXPECT_FALSE(canCollect);
  EXPECT_EQ(collected, 1);
  EXPECT_EQ(stars.current, 9);
  // The number needed is the highest of the three thresholds, 18, and not the next one, 12.
  EXPECT_EQ(stars.needed, 18);
  EXPECT_EQ(service->GetTreasureIndex(1, 2, canCollect, stars, collected), 1);  // no record: an empty one
  EXPECT_EQ(stars.current, 0);
  EXPECT_EQ(stars.needed, 3);
  // Asking about a difficulty without a record files an empty one under it, so this query changes
  // the service's state.
  EXPECT_TRUE(service->chapterTreasureDic[1].count(2));
}

// The cached records differ in star conditions, lit stars and attempts, so that each refusal below
// has its own cause.
TEST_F(ChapterServiceTest, SweepingNeedsThreeStarsAndAttempts) {
  Cache(Upd(101, StageState::Finish, {1, 2, 3}));
  Cache(Upd(103, StageState::Finish, {1, 2, 3}));  // no star condition: three unlit
  Cache(Upd(301, StageState::Finish, {1, 2, 3}, 2));
  Cache(Upd(302, StageState::Finish, {1, 2, 3}));
  Cache(Upd(303, StageState::Finish, {1, 2}));
  Cache(Upd(102, StageState::Finish, {1, 2}));
  struct Case {
    int stage, rest;
    bool can;
    const char* what;
  };
  // A rest of -1 leaves the decision to the record, and any other count replaces it: 301 has 2
  // attempts on its record, yet a rest of 0 refuses. Stage 101 has no DailyLimit, so the 0
  // attempts on its record do not matter.
  for (const Case& c : {Case{101, -1, true, "three stars, no limit"}, Case{103, -1, false, "unlit stars"},
                        Case{301, -1, true, "limit: attempts left on the record"},
                        Case{301, 0, false, "limit: no sweeps left"}, Case{301, 4, true, "limit: sweeps left"},
                        Case{302, -1, false, "StageSign 1"}, Case{303, -1, false, "two stars only"},
                        Case{999, -1, false, "not cached"}}) {
    EXPECT_EQ(service->StageCanSweep(c.stage, c.rest), c.can) << c.what;
  }
  // This replaces the cached record of 301. With 0 attempts left and no count given, three stars
  // no longer suffice.
  Cache(Upd(301, StageState::Finish, {1, 2, 3}, 0));
  EXPECT_FALSE(service->StageCanSweep(301, -1));
}

TEST_F(ChapterServiceTest, HardChaptersAndPassedChaptersReadTheCache) {
  EXPECT_FALSE(service->IsHardChapterOpen(1));
  EXPECT_FALSE(service->ChapterAllPassed(1, false));
  Cache(Upd(101, StageState::Open));
  // A record alone does not open the hard chapter: while its first stage 150 is locked the answer
  // stays false, and it turns true once the stage is open.
  Cache(Upd(150, StageState::Lock));
  EXPECT_FALSE(service->IsHardChapterOpen(1));
  Cache(Upd(150, StageState::Open));
  EXPECT_TRUE(service->IsHardChapterOpen(1));
  EXPECT_FALSE(service->ChapterAllPassed(1, false));
  // The last stage of the chapter decides. 103 is finished, so the chapter counts as passed
  // although 101 is just open and 102 was never cached.
  Cache(Upd(103, StageState::Finish));
  EXPECT_TRUE(service->ChapterAllPassed(1, false));
  // The hard side ends with 150, which is open but not finished.
  EXPECT_FALSE(service->ChapterAllPassed(1, true));
}

TEST_F(ChapterServiceTest, TheHighestChaptersJoinTheAccountTheStoredValueAndTheCap) {
  // The account name is part of the key the highest chapter is stored under. It is a static, so
  // the test empties it at the end to keep it out of later tests.
  AuthProcessor::Account = "tester";
  EXPECT_EQ(service->MaxNormalChapter(), 1);
  EXPECT_EQ(service->MaxHardChapter(), 0);
  AccountDataService::Create();
  // The account holds stage ids, not chapters: 501 leads through its row to chapter 5, and 150 to
  // chapter 1.
  AccountDataService::gi()->getAccountData().maxNormal = 501;
  AccountDataService::gi()->getAccountData().maxDifficult = 150;
  EXPECT_EQ(service->MaxNormalChapter(), 5);
  EXPECT_EQ(service->MaxHardChapter(), 1);
  service->MaxNormalChapter(12);
  EXPECT_EQ(engine::Prefs::GetInt("tester_MaxNormalChapter"), 12);  // stored without the cap
  // The stored 12 beats the account's 5 and is then cut to the table's 10.
  EXPECT_EQ(service->MaxNormalChapter(), 10);
  // Chapter 11 lies above the highest chapter of 10 and so counts as a first visit, while 10
  // itself does not.
  EXPECT_TRUE(service->isFirstEnter(11));
  EXPECT_FALSE(service->isFirstEnter(10));
  ConstantDB::gi()->Reset();  // no cap in the table: none applied
  EXPECT_EQ(service->MaxNormalChapter(), 12);
  AuthProcessor::Account.clear();
}

TEST_F(ChapterServiceTest, AChapterLoadsWithTheNextOneAndTheChapterRecords) {
  int backs = 0;
  // One call sets off a chain in which each reply triggers the next request: chapter 5, then
  // chapter 6, then the chapter records. The callback runs after the last of them.
  service->InitChapterData(5, CallBack<>([&] { ++backs; }));
  EXPECT_EQ(LastSent<c2l_story_init>().chapter_id(), 5);
  l2c_story_init five;
  *five.add_stage_info() = Upd(501, StageState::Open);
  *five.add_stage_info() = Upd(101, StageState::Finish);  // filed under the chapter asked for
  Receive(LOGIC_MSG_L2C_STORY_INIT, five);
  EXPECT_EQ(LastSent<c2l_story_init>().chapter_id(), 6);
  Receive(LOGIC_MSG_L2C_STORY_INIT, l2c_story_init());  // c + 1 loaded whatever comes
  EXPECT_EQ(Sent().back(), LOGIC_MSG_C2L_CHAPTER_INIT);
  EXPECT_EQ(backs, 0);
  l2c_chapter_init records;
  auto* chapter = records.add_chapter_info();
  chapter->set_chapter(5);
  chapter->set_diffcultly(1);
  Receive(LOGIC_MSG_L2C_CHAPTER_INIT, records);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(service->initedChapterDict, (std::set<int>{5, 6}));
  EXPECT_TRUE(service->ChapterDataDict[5].count(101));
  // The empty reply still creates an entry for chapter 6, so a chapter without stages counts as
  // loaded and is not asked for again.
  EXPECT_TRUE(service->ChapterDataDict.count(6));
  const size_t sent = Sent().size();
  // Both chapters and the chapter records are held by now, so the callback runs within the call
  // and nothing is sent.
  service->InitChapterData(5, CallBack<>([&] { ++backs; }));
  EXPECT_EQ(backs, 2);
  EXPECT_EQ(Sent().size(), sent);

  // Only c loaded: c + 1, then the held chapter records answer at once.
  service->InitChapterData(4, CallBack<>([&] { ++backs; }));
  EXPECT_EQ(LastSent<c2l_story_init>().chapter_id(), 4);
  // This reply ends the chain. Chapter 5 is already loaded and the chapter records are held, so
  // the callback follows without another request.
  Receive(LOGIC_MSG_L2C_STORY_INIT, l2c_story_init());
  EXPECT_EQ(backs, 3);
}

TEST_F(ChapterServiceTest, AnErrorAnswerLeavesTheChapterUnloaded) {
  int backs = 0;
  engine::LogCapture capture;
  service->InitChapterData(1, CallBack<>([&] { ++backs; }));
  // The refusal stops the chain: no request for chapter 2 follows, the chapter is not marked as
  // loaded, and a later call can ask again.
  Error(LOGIC_MSG_C2L_STORY_INIT);
  EXPECT_TRUE(service->initedChapterDict.empty());
  EXPECT_EQ(Sent(), (std::vector<int>{LOGIC_MSG_C2L_STORY_INIT}));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "chapter 1 did not load"));
  service->RequestChapterData(CallBack<>([&] { ++backs; }));
  Error(LOGIC_MSG_C2L_CHAPTER_INIT);
  // Neither refused request calls back, so a caller must not count on the callback to learn of an
  // error.
  EXPECT_EQ(backs, 0);
}

TEST_F(ChapterServiceTest, BuyingAttemptsAppliesTheReplyThroughBothHandlers) {
  service->InitializeData();
  // Answers the request that InitializeData sent, so that the next story message belongs to the
  // purchase alone.
  Receive(LOGIC_MSG_L2C_STORY_STAGE_INIT, l2c_story_stage_init());
  Cache(Upd(102, StageState::Open));
  std::shared_ptr<StageData> back;
  service->RequestBuyStageFightCount(102, CallBack<std::shared_ptr<StageData>>([&](auto s) { back = s; }));
  EXPECT_EQ(LastSent<c2l_story_add_cnts>().story_id(), 102);
  // The reply to the purchase has the same message id as an ordinary push, so the standing push
  // handler and the purchase's own handler both take it.
  Receive(LOGIC_MSG_L2C_STORY_UPD, Upd(102, StageState::Finish, {}, 3));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->FightResult.RemainingCount, 3);
  EXPECT_NE(back, service->GetMainStageData(102));  // a further record of the same reply
  // Each of the two handlers announces the update. The pass comes once, because the second handler
  // finds the stage already finished.
  EXPECT_EQ(updated, (std::vector<int>{102, 102}));
  EXPECT_EQ(passed, (std::vector<int>{102}));

  back.reset();
  engine::LogCapture capture;
  service->RequestBuyStageFightCount(102, CallBack<std::shared_ptr<StageData>>([&](auto s) { back = s; }));
  Error(LOGIC_MSG_C2L_STORY_ADD_CNTS);
  // On an error the callback is not run at all, and the log names the stage.
  EXPECT_FALSE(back);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "购买挑战次数错误102"));
}

TEST_F(ChapterServiceTest, ASweepCallsBackWithOneResultPerSweep) {
  std::shared_ptr<SweepResponseData> got;
  service->SweepMainStage(101, 2, CallBack<std::shared_ptr<SweepResponseData>>([&](auto d) { got = d; }), false);
  auto request = LastSent<c2l_story_fast>();
  EXPECT_EQ(request.stage_id(), 101);
  EXPECT_EQ(request.times(), 2);
  l2c_story_fast reply;
  auto* e = reply.add_elements()->add_elements();
  e->set_etype(GAME_ELE_T_COIN);
  e->set_ncount(5);
  // The second sweep brought nothing, but its empty entry still counts as a result: two results,
  // with 5 gold in all from the first.
  reply.add_elements();
  Receive(LOGIC_MSG_L2C_STORY_FAST, reply);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->results.size(), 2u);
  EXPECT_EQ(got->GetAllGold(), 5);

  got.reset();
  service->SweepMainStage(101, 1, CallBack<std::shared_ptr<SweepResponseData>>([&](auto d) { got = d; }), false);
  Error(LOGIC_MSG_C2L_STORY_FAST);
  // A refused sweep does not call back, so got stays empty.
  EXPECT_FALSE(got);
}

TEST_F(ChapterServiceTest, LogOutEmptiesTheCachesAndTheRedDots) {
  service->InitializeData();
  Cache(Upd(101, StageState::Finish));
  // No chapter was loaded here, so the mark is set by hand to give the log-out something to clear.
  service->initedChapterDict.insert(1);
  l2c_chapter_upd upd;
  upd.set_chapter(1);
  upd.set_diffcultly(1);
  // Thirty stars pass all three normal thresholds and nothing is claimed, so chapter 1 has rewards
  // waiting when the log-out comes.
  upd.set_cur_stage_stars(30);
  Receive(LOGIC_MSG_L2C_CHAPTER_UPD, upd);
  // Every store has to go, or the next account to log in would see the stages and red dots of this
  // one.
  Messenger::DispatchEvent(Notif::LOG_OUT);
  EXPECT_TRUE(service->ChapterDataDict.empty());
  EXPECT_TRUE(service->initedChapterDict.empty());
  EXPECT_TRUE(service->chapterTreasureDic.empty());
  EXPECT_TRUE(std::get<0>(service->GetRedDot(1, 1)).empty());
}

}  // namespace
}  // namespace varel::game
