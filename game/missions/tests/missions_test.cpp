// Achievements and tasks against the network manager: paged loads, pushes, claims and joined claims.
#include <array>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "config/tables/mission_tables.h"
#include "config/tables/reward_tables.h"
#include "engine/loop/time.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_service.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "game/activities/activity_state_service.h"
#include "config/activity_summary_db.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// Gives both test groups of this file their ways to feed in messages. Deliver hands a frame with
// an op id straight to the handlers, as the answer to a certain request; Reply goes through the
// network manager without an op id and then runs a frame.
class MissionsTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    NetTest::TearDown();
  }
  // A frame as the receive path hands it over, under an op id.
  void Deliver(int id, const google::protobuf::Message& msg, const std::string& opId) {
    // The op id is what ties a frame to the request that asked for it; an empty one marks a push.
    // The handlers run at once, so the result can be checked without stepping a frame.
    TcpClientEventArgs args(Envelope{id, opId, 0, msg.SerializeAsString()});
    for (auto& handler : client->HandlersOf(id))
      if (handler) handler(args);
  }
  // The frame is stepped here because a received message may be handled only then; a check made
  // after Reply sees its full effect.
  void Reply(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Searches from the newest packet back, so after a repeated fetch it gives the id of the latest
  // one. When nothing was sent the failure is recorded but the test runs on with an empty id, and
  // later checks may fail as a result.
  std::string LastOpId(int proto) {
    for (auto it = net->sentPackets.rbegin(); it != net->sentPackets.rend(); ++it)
      if (it->proto == proto) return it->guid;
    ADD_FAILURE() << "nothing sent under " << proto;
    return {};
  }
  // The reward panels queued, each as its number of rewards.
  std::vector<size_t> Panels() const {
    // A panel without a reward list counts as 0 instead of being passed over, so the number of
    // panels stays right. Other kinds of popup are left out.
    std::vector<size_t> out;
    for (const auto& r : PopupMessageManager::needShows)
      if (r->type == PanelType::RewardPanel) {
        const auto* list = r->Get<std::vector<std::shared_ptr<Resource>>>(0);
        out.push_back(list ? list->size() : 0);
      }
    return out;
  }
  // The amounts are not checked anywhere in these tests. They merely tell the elements apart,
  // while Panels counts how many there are.
  static PTGameElement Gold(int n) {
    PTGameElement e;
    e.set_etype(GAME_ELE_T_COIN);
    e.set_nid(0);
    e.set_ncount(n);
    return e;
  }
  static l2c_achievement_upd Level(int level, int exp) {
    l2c_achievement_upd m;
    m.set_now_level(level);
    m.set_exp(exp);
    return m;
  }
};

// Rows: a chain 1 -> 2 -> 3 of type 0, a mission-screen achievement 10 (type 3), 20 without a list (type 5),
// 21 with an empty reward group; 30 has no row at all.
class AchievementsTest : public MissionsTest {
 protected:
  using Status = ui::AchievementStatus;
  void SetUp() override {
    MissionsTest::SetUp();
    // The last argument is the id of the achievement that has to be claimed first, with 0 for
    // none.
    auto row = [](int id, int type, int reward, int prepose) {
      return nlohmann::json{{"Id", id}, {"Type", type}, {"Reward", reward}, {"Prepose", prepose}};
    };
    AchievementDB::Create();
    AchievementDB::gi()->Init(nlohmann::json{
        {"Achievement",
         {row(1, 0, 100, 0), row(2, 0, 100, 1), row(3, 0, 100, 2), row(10, 3, 101, 0), row(20, 5, 100, 0),
          row(21, 1, 102, 0), row(4, 0, 101, 0)}}});
    AchievementLevelDB::Create();
    // A level's need is counted from the end of the level before it. Level 2 begins at 100 points
    // and needs 200 more, so a total of 250 stands at 150 inside it. Level 1 has no reward group.
    AchievementLevelDB::gi()->Init(nlohmann::json{
        {"AchievementLevel",
         {{{"Id", 1}, {"Level", 1}, {"ExpReq", 100}, {"Reward", 0}},
          {{"Id", 2}, {"Level", 2}, {"ExpReq", 200}, {"Reward", 101}}}}});
    RewardGroupDB::Create();
    // The order inside group 101 matters: reward 3 is its first, 4 its last that is not gold, and
    // 1 is the gold that is counted apart. Group 102 lists no reward.
    RewardGroupDB::gi()->Init(nlohmann::json{
        {"RewardGroup", {{{"Id", 100}, {"RewardId", "1|2"}}, {{"Id", 101}, {"RewardId", "3|4|1"}},
                         {{"Id", 102}, {"RewardId", ""}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(nlohmann::json{
        {"Reward", {{{"Id", 1}, {"Type", 3}, {"Num", 50}}, {{"Id", 2}, {"Type", 11}, {"Num", 7}},
                    {{"Id", 3}, {"Type", 1}, {"Num", 1}}, {{"Id", 4}, {"Type", 2}, {"Num", 2}}}}});
    AchievementService::Create();
    service = AchievementService::gi();
    service->Init();
  }
  // The server's status alone does not say whether a reward can be claimed: with status 1 the
  // progress decides, so 2 of 2 is claimable and 0 of 2 is in progress. Status 2 is claimed.
  static void AddStage(l2c_achievement_stage_init& page, int id, int status, int count, int target) {
    auto* s = page.add_stage();
    s->set_stage_id(id);
    s->set_status(static_cast<AchievementStatus>(status));
    s->set_complete_count(count);
    s->set_progress_target(target);
  }
  // Answers a fetch with one page of (id, server status, count, target) and the level record.
  void Fetch(const std::vector<std::array<int, 4>>& stages, int level = 1, int exp = 0) {
    // The request has to go out first, since the answer is matched by its op id. A fetch is
    // complete once its pages and the level record have come under that id, so leaving out either
    // one would keep the lists empty.
    service->InitializeData();
    const std::string op = LastOpId(LOGIC_MSG_C2L_ACHIEVEMENT_INIT);
    l2c_achievement_stage_init page;
    page.set_total_page(1);
    for (const auto& s : stages) AddStage(page, s[0], s[1], s[2], s[3]);
    Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, page, op);
    Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, Level(level, exp), op);
  }
  // Comes without an op id, so the service takes it as a change to one record and not as part of a
  // fetch.
  void Push(int id, int status, int count, int target) {
    l2c_achievement_stage_upd m;
    m.set_stage_id(id);
    m.set_status(static_cast<AchievementStatus>(status));
    m.set_complete_count(count);
    m.set_progress_target(target);
    Reply(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_UPD, m);
  }
  // A list as (id, client state) pairs in its order.
  std::vector<std::pair<int, int>> List(int tap) const {
    // The states here are the client's own, worked out from status, progress and prerequisite, and
    // they can differ from the server status given to Fetch or Push.
    std::vector<std::pair<int, int>> out;
    for (const auto& e : service->viewModel->achievementItemModelList[tap]) out.emplace_back(e->status->id, e->status->status);
    return out;
  }
  std::shared_ptr<AchievementService> service;
};

TEST_F(AchievementsTest, PagesAndLevelCompleteInAnyOrderAndAPushIsNoPage) {
  service->InitializeData();
  const std::string op = LastOpId(LOGIC_MSG_C2L_ACHIEVEMENT_INIT);
  l2c_achievement_stage_init second, first;
  // Pages are numbered from 0. This one is the second of two; the other leaves its number at the
  // default of 0 and is delivered after it, so the fetch cannot rely on the order of arrival.
  second.set_page_num(1);
  second.set_total_page(2);
  AddStage(second, 4, 1, 0, 2);
  first.set_total_page(2);
  AddStage(first, 1, 1, 2, 2);
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, second, op);
  // A level push overtaking the answer is neither its page nor a failure.
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, Level(9, 900), "");
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, first, op);
  EXPECT_TRUE(List(0).empty()) << "the level part is still missing";
  // This is the last missing part, and with it the lists are filled in one go. The level becomes
  // 2, so the pushed level 9 from before does not win over the answer.
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, Level(2, 250), op);
  EXPECT_EQ(service->currentLevel, 2);
  EXPECT_EQ(List(0), (std::vector<std::pair<int, int>>{{1, Status::kClaimable}, {4, Status::kInProgress}}));
  EXPECT_TRUE(service->achievesHasReward);
  EXPECT_TRUE(service->GetRedDot());

  // From then on both ids are pushes.
  Reply(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, Level(2, 320));
  EXPECT_EQ(service->viewModel->trophyExp, 320);
}

TEST_F(AchievementsTest, AFollowUpShowsOnlyOnceItsPrerequisiteIsClaimed) {
  // All three come with status 1, and achievement 3 even has its full progress of 5 out of 5.
  // Still only the first is listed, because 2 waits for 1 to be claimed and 3 waits for 2.
  Fetch({{1, 1, 2, 2}, {2, 1, 0, 1}, {3, 1, 5, 5}});
  EXPECT_EQ(List(0), (std::vector<std::pair<int, int>>{{1, Status::kClaimable}}));
  // The server's own state of a locked follow-up does not list it.
  Push(2, 1, 1, 1);
  EXPECT_EQ(service->viewModel->statusList.Find(2)->get()->status, Status::kLocked);
  EXPECT_EQ(List(0).size(), 1u);
  // Claiming 1 unlocks 2, which shows as claimable at once because its earlier push had already
  // brought it to 1 of 1. Achievement 3 stays locked, as 2 is claimable but not yet claimed.
  Push(1, 2, 2, 2);
  EXPECT_EQ(List(0), (std::vector<std::pair<int, int>>{{2, Status::kClaimable}, {1, Status::kClaimed}}))
      << "the follow-up by its own progress, the claimed one last";
  EXPECT_EQ(service->viewModel->statusList.Find(3)->get()->status, Status::kLocked) << "two steps down stays hidden";
}

TEST_F(AchievementsTest, MissionScreenAchievementsDriveTheirOwnDotAndLeaveAtTheNextRebuild) {
  // Achievement 10 is of the mission screen's type and 4 of an ordinary one, both at 0 of 3. That
  // way neither dot is lit at the start, and the pushes that follow can move only the mission
  // screen's.
  Fetch({{10, 1, 0, 3}, {4, 1, 0, 3}});
  EXPECT_FALSE(service->stageHasReward);
  Push(10, 1, 3, 3);
  EXPECT_TRUE(service->stageHasReward);
  EXPECT_FALSE(service->GetRedDot());
  Push(10, 2, 3, 3);
  EXPECT_EQ(List(3), (std::vector<std::pair<int, int>>{{10, Status::kClaimed}})) << "stays until the rebuild";
  EXPECT_FALSE(service->stageHasReward);
  // The claimed entry is dropped by the rebuild and not by the push, so a list on show does not
  // lose a row in the middle of a claim.
  service->viewModel->UpdateModel();
  EXPECT_TRUE(List(3).empty());

  // Entry 4 binds the group's last reward of another type and asks for the detail; gold is counted.
  const auto& entry = *service->viewModel->achievementItemModelList[0].front();
  // Group 101 is read in the order 3, 4, 1: the reward shown ends up as 4, and the two rewards
  // that are not gold are what calls for the detail view. Reward 1 adds its 50 to the gold count.
  EXPECT_EQ(entry.reward->Id, 4);
  EXPECT_TRUE(entry.isNeedRewardDetail);
  EXPECT_EQ(entry.reward_Gold, 50);
}

TEST_F(AchievementsTest, AnInProgressPushNeitherSortsNorMovesADot) {
  Fetch({{4, 1, 0, 3}});
  Fetch({{1, 1, 2, 2}});  // a refetch keeps nothing of the first answer
  EXPECT_FALSE(service->viewModel->statusList.Contains(4));
  Push(4, 1, 1, 3);  // new and in progress: appended after the claimable entry, order left alone
  // Cleared by hand to reveal a recount: achievement 1 is still claimable, so a push that worked
  // the dot out again would set it back to true. The push to 2 of 3 leaves it alone, and the one
  // to 3 of 3 does not.
  service->achievesHasReward = false;
  Push(4, 1, 2, 3);
  EXPECT_EQ(List(0), (std::vector<std::pair<int, int>>{{1, Status::kClaimable}, {4, Status::kInProgress}}));
  EXPECT_FALSE(service->achievesHasReward);
  Push(4, 1, 3, 3);
  EXPECT_EQ(List(0), (std::vector<std::pair<int, int>>{{1, Status::kClaimable}, {4, Status::kClaimable}}));
  EXPECT_TRUE(service->achievesHasReward);
}

TEST_F(AchievementsTest, RecordsWithoutARowOrAListOrARewardAreLeftOut) {
  // Each record has full progress, so if one of the first three got through it would show up as
  // claimable and light the dot. Achievement 1 is already claimed and is the only id that may
  // appear.
  Fetch({{20, 1, 1, 1}, {21, 1, 1, 1}, {30, 1, 1, 1}, {1, 2, 1, 1}});
  for (int tap = 0; tap < 4; ++tap)
    for (const auto& [id, state] : List(tap)) EXPECT_EQ(id, 1) << "list " << tap;
  EXPECT_FALSE(service->achievesHasReward);
  // Looking up the unknown id 30 during the fetch must leave the table as it was, otherwise the
  // second lookup would find a row.
  EXPECT_FALSE(AchievementDB::gi()->GetDataById(30)) << "a lookup does not add a row";
  // The record came without a completion time, so the field stays at its default value instead of
  // turning into a date made from 0.
  EXPECT_EQ(service->viewModel->statusList.Find(1)->get()->finishedTime, DateTime{})
      << "claimed without a completion time";
}

TEST_F(AchievementsTest, AFailedRefetchShowsTheRecordsKept) {
  Fetch({{1, 1, 2, 2}});
  // Asking again empties the visible lists straight away but keeps the records behind them. The
  // refusal then rebuilds the lists from those records, so the player is not left with an empty
  // screen.
  service->InitializeData();
  EXPECT_TRUE(List(0).empty());
  net->ReceiveError(LOGIC_MSG_C2L_ACHIEVEMENT_INIT);
  driver.Step();
  EXPECT_EQ(List(0), (std::vector<std::pair<int, int>>{{1, Status::kClaimable}}));
}

TEST_F(AchievementsTest, PointsInsideTheLevelAreCappedAtItsNeed) {
  struct Case {
    int level, exp, remaining;
    bool claimable;
  };
  // Points from a server at the int's ends neither wrap nor go below nothing.
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Traced for level 2, which starts at 100 and needs 200: 250 gives 150; 320 gives 220, capped to
  // 200 and claimable; 50 would give -50 and reads as 0. Level 7 has no row and gives 0, never
  // claimable. The smallest int would wrap if the 100 were simply taken off it.
  for (const Case& c : {Case{2, 250, 150, false}, Case{2, 320, 200, true}, Case{1, 100, 100, true}, Case{7, 500, 0, false},
                        Case{2, kMin, 0, false}, Case{2, 50, 0, false}, Case{2, kMax, 200, true}, Case{1, kMin, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.exp));
    service->viewModel->SetLevel(c.level, c.exp);
    EXPECT_EQ(service->viewModel->remainingExp, c.remaining);
    EXPECT_EQ(service->viewModel->CanCollectReward(), c.claimable);
    EXPECT_EQ(service->levelHasReward, c.claimable);
  }
  // Level 2 is set before level 1 on purpose: level 1 has no reward, so the one bound for level 2
  // has to be cleared and not carried over.
  service->viewModel->SetLevel(2, 0);
  ASSERT_TRUE(service->viewModel->currentReward);
  EXPECT_EQ(service->viewModel->currentReward->Id, 3) << "the first reward of the level's group";
  service->viewModel->SetLevel(1, 0);
  EXPECT_FALSE(service->viewModel->currentReward);
}

// A completion time far outside the calendar reads as its nearer end instead of overflowing the conversion.
TEST_F(AchievementsTest, ACompletionTimeOutsideTheCalendarReadsAsItsEnd) {
  Fetch({{1, 1, 2, 2}});
  // The two limits in seconds are the last second of the year 9999 and the first of the year 1.
  // The middle case shows that the cap holds for any time that far out, not just for the type's
  // own maximum.
  const struct {
    int64_t time;
    double readAs;
  } cases[] = {{std::numeric_limits<int64_t>::max(), 253402300799.0},
               {int64_t{1} << 62, 253402300799.0},
               {std::numeric_limits<int64_t>::min(), -62135596800.0}};
  for (const auto& c : cases) {
    l2c_achievement_stage_upd m;
    m.set_stage_id(1);
    m.set_status(static_cast<AchievementStatus>(Status::kClaimed));
    m.set_complete_count(2);
    m.set_progress_target(2);
    m.set_complete_time(c.time);
    // Each case updates the same record, so a time kept from the case before would show as a wrong
    // end in the next one; the last case moves from the upper end to the lower.
    Reply(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_UPD, m);
    EXPECT_EQ(service->viewModel->statusList.Find(1)->get()->finishedTime, Utils::ConvertIntDateTime(c.readAs))
        << c.time;
  }
}

// The fetch is a read: asked again while it is out (the login's, then home's timer), nothing more is sent and
// the one answer fills the lists.
TEST_F(AchievementsTest, AFetchAskedAgainWhileItIsOutSendsNothingAndItsAnswerFillsTheLists) {
  auto sent = [&] {
    int n = 0;
    for (const auto& p : net->sentPackets) n += p.proto == LOGIC_MSG_C2L_ACHIEVEMENT_INIT;
    return n;
  };
  service->InitializeData();
  const std::string op = LastOpId(LOGIC_MSG_C2L_ACHIEVEMENT_INIT);
  // Asked again before any answer. The op id taken earlier stays the valid one, and the single
  // answer under it has to fill the lists.
  service->InitializeData();
  EXPECT_EQ(sent(), 1);
  l2c_achievement_stage_init page;
  page.set_total_page(1);
  AddStage(page, 1, 1, 2, 2);
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, page, op);
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, Level(2, 250), op);
  EXPECT_EQ(List(0), (std::vector<std::pair<int, int>>{{1, Status::kClaimable}}));
  service->InitializeData();
  EXPECT_EQ(sent(), 2) << "once answered, asked anew";
}

TEST_F(AchievementsTest, TheTimerRefetchesOnlyPastTheRefreshPeriod) {
  const double now = engine::Time::unscaledTime();
  // The period is 1800 seconds and has to be exceeded: exactly 1800 sends nothing, 1800.5 does. No
  // frame is stepped in between, so the time read at the top stays the current one and can be
  // compared exactly afterwards.
  service->timeSaver = now - 1800.0;
  service->CheckRefreshTimer();
  EXPECT_EQ(service->fetchRequests, 0);
  service->timeSaver = now - 1800.5;
  service->CheckRefreshTimer();
  EXPECT_EQ(service->fetchRequests, 1);
  EXPECT_EQ(service->timeSaver, now);
}

// A claim, a claim-all (the missions screen's main-stage page has no mask of its own) and the level-up are
// each sent once until their answer; a refusal or an answer lets the next tap through.
TEST_F(AchievementsTest, EachClaimIsSentOnceUntilItsAnswerOrRefusal) {
  // Each case pairs a request with the reply that releases it, and the tap that sends it, so the
  // same check covers the three claims that guard themselves separately.
  struct Case {
    const char* what;
    int request, reply;
    std::function<void()> tap;
  };
  const Case cases[] = {
      {"one achievement", LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD, LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD,
       [this] { service->GetRewardById(4); }},
      {"all of a type", LOGIC_MSG_C2L_ACHIEVEMENT_GET_ALL_REWARD, LOGIC_MSG_L2C_ACHIEVEMENT_GET_ALL_REWARD,
       [this] { service->GetRewardByType(AchievementService::kMissionAchievementType); }},
      {"the level-up", LOGIC_MSG_C2L_ACHIEVEMENT_LEVEL_UP, LOGIC_MSG_L2C_ACHIEVEMENT_LEVEL_UP,
       [this] { service->HandleLevelUp(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    varel::testing::ExpectOneRequestUntilAnswered(*net, [this] { driver.Step(); }, c.request, c.reply, c.tap);
  }
  int refused = 0;
  // The callback given with a single claim runs on a refusal too, here even for id 5, which has no
  // row in the table. A screen can use that to free its button.
  service->GetRewardById(5, CallBack<>([&] { ++refused; }));
  net->ReceiveError(LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD);
  driver.Step();
  EXPECT_EQ(refused, 1) << "the asker hears of the refusal";
}

TEST_F(AchievementsTest, ClaimRepliesShowRewardsAndErrorsShowNothing) {
  service->GetRewardById(4);
  // Two elements in one answer make one panel holding both, not two panels one after the other.
  l2c_achievement_get_reward reply;
  *reply.add_rewards() = Gold(5);
  *reply.add_rewards() = Gold(6);
  Reply(LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD, reply);
  EXPECT_EQ(Panels(), std::vector<size_t>{2}) << "one panel of both rewards";

  service->GetRewardByType(3);
  // The request is parsed back from the bytes that were sent, which proves that the type reached
  // the message and not just the call.
  c2l_achievement_get_all_reward sent;
  sent.ParseFromString(net->sentPackets.back().bytes);
  EXPECT_EQ(sent.type(), 3);
  net->ReceiveError(LOGIC_MSG_C2L_ACHIEVEMENT_GET_ALL_REWARD);
  driver.Step();
  // Still the one panel from the first claim: the refusal of the claim-all has added none.
  EXPECT_EQ(Panels().size(), 1u);

  int done = 0;
  // Unlike the callback of a single claim, this one runs on success only, so the refusal leaves
  // the counter at 0.
  service->HandleLevelUp(CallBack<>([&] { ++done; }));
  net->ReceiveError(LOGIC_MSG_C2L_ACHIEVEMENT_LEVEL_UP);
  driver.Step();
  EXPECT_EQ(done, 0);
  // 320 points at level 1 are more than its need of 100. After the level-up the same total counts
  // from 100, leaving 220, which is capped at level 2's need of 200.
  service->viewModel->SetLevel(1, 320);
  l2c_achievement_level_up up;
  up.set_new_level(2);
  service->HandleLevelUp(CallBack<>([&] { ++done; }));
  Reply(LOGIC_MSG_L2C_ACHIEVEMENT_LEVEL_UP, up);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(service->currentLevel, 2);
  EXPECT_EQ(service->viewModel->remainingExp, 200) << "the same points read at the new level";
}

// Daily quests 1 (daily) and 2 (weekly), activity task 40 of activity 7; boxes at 30 and 60 of the daily
// activeness, one box of activity 7.
class TasksTest : public MissionsTest {
 protected:
  void SetUp() override {
    MissionsTest::SetUp();
    DailyQuestDB::Create();
    DailyQuestDB::gi()->Init(nlohmann::json{
        {"DailyQuest",
         {{{"Id", 1}, {"Type", 1}, {"Reward", 100}, {"ActiveValue", 10}},
          {{"Id", 2}, {"Type", 2}, {"Reward", 101}},
          {{"Id", 3}, {"Type", 1}, {"Reward", 102}},
          {{"Id", 4}, {"Type", 1}, {"Reward", 103}}}}});
    TaskClassActivityDB::Create();
    // The two tasks differ in sort, refresh type and reward group. Task 41 comes first by its sort
    // of 1, and the refresh type decides whether the activeness points of the row are shown at
    // all.
    TaskClassActivityDB::gi()->Init(nlohmann::json{
        {"TaskClassActivity",
         {{{"Id", 40}, {"ActivityId", 7}, {"Sort", 3}, {"RefreshType", 2}, {"ActiveValue", 5}, {"Reward", 103}},
          {{"Id", 41}, {"ActivityId", 7}, {"Sort", 1}, {"RefreshType", 1}, {"ActiveValue", 5}, {"Reward", 101}}}}});
    DailyActiveValueRewardDB::Create();
    // Activity 7 has a box at 10 and activity 8 has none, which lets a test tell activeness with
    // something to open from activeness without.
    DailyActiveValueRewardDB::gi()->Init(nlohmann::json{
        {"DailyActiveValueReward",
         {{{"Id", 1}, {"Type", 1}, {"ActiveValue", 30}},
          {{"Id", 2}, {"Type", 1}, {"ActiveValue", 60}},
          {{"Id", 3}, {"Type", 2}, {"ActiveId", 7}, {"ActiveValue", 10}}}}});
    RewardGroupDB::Create();
    RewardGroupDB::gi()->Init(nlohmann::json{
        {"RewardGroup",
         {{{"Id", 100}, {"RewardId", "1|3|2"}}, {{"Id", 101}, {"RewardId", "3|4"}}, {{"Id", 102}, {"RewardId", "1"}},
          {{"Id", 103}, {"RewardId", "3"}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(nlohmann::json{
        {"Reward", {{{"Id", 1}, {"Type", 3}, {"Num", 50}}, {{"Id", 2}, {"Type", 11}, {"Num", 7}},
                    {{"Id", 3}, {"Type", 1}, {"Num", 1}}, {{"Id", 4}, {"Type", 2}, {"Num", 2}}}}});
    MissionService::Create();
    service = MissionService::gi();
    service->Init();
    // Added after Init, so the counter covers only what a test sets off itself. redDot keeps the
    // value sent last, not whether a dot was ever lit.
    Messenger::AddEventListener("MISSION_UPDATE", CallBack<>([this] { ++updates; }));
    Messenger::AddEventListener("MISSION_RED_DOT", CallBack<bool>([this](bool on) { redDot = on; }));
  }
  static l2c_daily_task_upd Task(int id, int status, int remain = 0) {
    l2c_daily_task_upd t;
    t.set_task_id(id);
    t.set_status(static_cast<DailyTaskStatus>(status));
    t.set_remain_time(remain);
    return t;
  }
  // Builds one page of a load. The index counts from 0, the tasks are all open but unfinished, and
  // the claimed list holds ids of boxes, not their values.
  static l2c_daily_task_init Page(int index, int total, std::vector<int> tasks, int active, std::vector<int> claimed) {
    l2c_daily_task_init p;
    p.set_page_num(index);
    p.set_total_page(total);
    for (int id : tasks) *p.add_task() = Task(id, TASK_STATUS_OPEN);
    p.set_active_num(active);
    for (int c : claimed) p.add_active_value_reward(c);
    return p;
  }
  static std::vector<int> Ids(const std::vector<std::shared_ptr<ui::MissionItemRendererModel>>& list) {
    std::vector<int> out;
    for (const auto& e : list) out.push_back(e->Id);
    return out;
  }
  std::shared_ptr<MissionService> service;
  int updates = 0;
  bool redDot = false;
};

TEST_F(TasksTest, ADailyLoadCompletesWithItsLastPageAndFailsWholeOnARepeatedOne) {
  service->InitData();
  // The pages come in the order 2, 0, 1, and nothing may show after two of them. The claimed boxes
  // are joined over all pages, while the activeness is a single value that each page overwrites,
  // so page 1, handled last, leaves 40.
  Reply(LOGIC_MSG_L2C_DAILY_TASK_INIT, Page(2, 3, {2}, 20, {1}));
  Reply(LOGIC_MSG_L2C_DAILY_TASK_INIT, Page(0, 3, {1}, 30, {2}));
  EXPECT_TRUE(service->GetModel().statusList.empty());
  Reply(LOGIC_MSG_L2C_DAILY_TASK_INIT, Page(1, 3, {3}, 40, {}));
  auto& model = service->GetModel();
  EXPECT_EQ(model.statusList.size(), 3u);
  EXPECT_EQ(model.activeValueDic[0], 40) << "the last page processed";
  EXPECT_EQ(model.collectedActiveRewards[0], (std::vector<int>{1, 2}));
  EXPECT_EQ(updates, 1);

  // Starting the service again empties the model, so the check below that the list is still empty
  // says something about the failed load.
  service->Init();
  updates = 0;
  service->InitData();
  Reply(LOGIC_MSG_L2C_DAILY_TASK_INIT, Page(1, 3, {1}, 20, {}));
  // Page 1 comes twice. Three frames then arrive for a load of three pages, yet only two different
  // pages are among them; counting frames alone would take the load as complete.
  Reply(LOGIC_MSG_L2C_DAILY_TASK_INIT, Page(1, 3, {2}, 20, {}));
  Reply(LOGIC_MSG_L2C_DAILY_TASK_INIT, Page(2, 3, {3}, 20, {}));
  EXPECT_TRUE(service->GetModel().statusList.empty());
  EXPECT_EQ(updates, 0);
}

TEST_F(TasksTest, RedDotsFollowClaimableTasksAndOpenBoxes) {
  service->InitData();
  auto& model = service->GetModel();
  // Quest 2 is of type 2, so its claimable state lights the weekly dot and not the daily one, and
  // the event carries the sum of them all.
  Reply(LOGIC_MSG_L2C_DAILY_TASK_UPD, Task(2, TASK_STATUS_UNAWARD));
  EXPECT_TRUE(service->weekRedDot);
  EXPECT_FALSE(service->dayRedDot);
  EXPECT_TRUE(redDot);
  Reply(LOGIC_MSG_L2C_DAILY_TASK_UPD, Task(2, TASK_STATUS_END));
  EXPECT_FALSE(redDot);

  l2c_daily_task_upd_active_value active;
  // With 60 points both daily boxes are reached. Box 1 is claimed, so box 2 alone keeps the dot
  // lit, and the dot goes out once that is claimed as well.
  active.set_today_active_num(60);
  active.add_active_value_reward(1);
  Reply(LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE, active);
  EXPECT_TRUE(service->dayRedDot) << "the 60 box is open";
  // The message is used again and now names both boxes. Adding it to the list from before would
  // give 1, 1, 2, which the check on the collected boxes rules out.
  active.add_active_value_reward(2);
  Reply(LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE, active);
  EXPECT_FALSE(service->dayRedDot);
  EXPECT_EQ(model.collectedActiveRewards[0], (std::vector<int>{1, 2})) << "replaced, not extended";

  // An activity's activeness without box rows opens nothing; its own box does.
  EXPECT_FALSE(model.hasActiveCollect(8));
  model.activeValueDic[8] = 100;
  EXPECT_FALSE(model.hasActiveCollect(8));
  model.activeValueDic[7] = 10;
  EXPECT_TRUE(model.hasActiveCollect(7));

  AchievementService::Create();
  // Set by hand, with no achievement behind it, to show that the combined dot takes this flag on
  // its own. The box of activity 7 is open at this point but lights nothing, because the activity
  // is not among those that can be entered.
  AchievementService::gi()->stageHasReward = true;
  service->CheckRedDot();
  EXPECT_FALSE(service->dayRedDot || service->weekRedDot || service->activityRedDot);
  EXPECT_TRUE(redDot) << "a mission-screen achievement counts";
}

TEST_F(TasksTest, AnEndedActivityQuestLosesItsActivenessNotItsTasks) {
  ActivityStateService::Create();
  auto summary = std::make_shared<ActivitySummaryModel>();
  summary->ActivityType = static_cast<int>(ActivityType::ActivityQuest);
  auto info = std::make_shared<ActivityInfo>();
  info->Id = 7;
  // The activity has to be known as open, with its conditions met, before its activeness may
  // count. The 10 points set below are exactly the value of its box.
  info->Model = summary;
  info->EndTimeStamp = Utils::SecondsTimeStamp() + 3600;
  info->HasMetConditions = true;
  ActivityStateService::gi()->ActivityStates.Set(summary->ActivityType, {info});
  service->InitData();
  auto& model = service->GetModel();
  model.activeValueDic[7] = 10;
  service->CheckRedDot();
  EXPECT_TRUE(service->activityRedDot) << "an enterable activity's open box";

  l2c_task_activity_upd_progress push;
  push.mutable_progress_info()->set_task_id(40);
  push.mutable_progress_info()->set_status(TASK_ACTIVITY_STATUS_UNAWARD);
  Reply(LOGIC_MSG_L2C_TASK_ACTIVITY_UPD_PROGRESS, push);
  // The same shared object sits in the service's list, so clearing the flag ends the activity
  // there as well. The event is what makes the mission service look at it again.
  info->HasMetConditions = false;
  Messenger::DispatchEvent("ACTIVITY_INFOS_UPDATE", std::vector<std::shared_ptr<ActivityInfo>>{info});
  // Both the activeness and the claimed boxes of the activity are erased, so an open box no longer
  // counts. The pushed task 40 is kept, and its unclaimed reward holds the dot on.
  EXPECT_FALSE(model.activeValueDic.count(7));
  EXPECT_FALSE(model.collectedActiveRewards.count(7));
  EXPECT_TRUE(service->activityRedDot) << "its claimable task still counts";
}

TEST_F(TasksTest, CountDownsRunOnWholeUnscaledSeconds) {
  service->PREFIX = "P";
  service->DAY = "d";
  struct Case {
    int seconds;
    const char* text;
  };
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds, written without leading zeros. A full day
  // still reads as 24 hours; from one second more the text switches to whole days, rounded down,
  // so 172799 is 1 day.
  for (const Case& c : {Case{1, "P:0:0:1"}, Case{3725, "P:1:2:5"}, Case{86400, "P:24:0:0"}, Case{86401, "P1d"},
                        Case{172799, "P1d"}})
    EXPECT_EQ(service->TimeToString(c.seconds), c.text) << c.seconds;
  // Stores the moment the remaining time for id 5 was received. The text is worked out from that
  // moment: 10 seconds left on receipt, less the 4 stepped below, give 6.
  service->UpdateTimeRecord(5);
  EXPECT_EQ(service->GetTimeStringByID(5, 10), "P:0:0:10");
  engine::Time::timeScale(0);  // a paused game does not stop the count-down
  driver.StepDelta(4.0f);
  EXPECT_EQ(service->GetTimeStringByID(5, 10), "P:0:0:6");
  // The time scale is static, so it is set back before anything else runs with a stopped clock.
  // The 4 seconds that have passed leave nothing of a rest of 4, which reads as dashes and not as
  // 0:0:0.
  engine::Time::timeScale(1);
  EXPECT_EQ(service->GetTimeStringByID(5, 4), "P---");
  EXPECT_EQ(service->GetTimeStringByID(6, 100), "P---") << "no receipt time";
}

TEST_F(TasksTest, ListsTakeListedRecordsInStatusThenSortOrder) {
  auto& model = service->GetModel();
  auto put = [&](int id, int status) { model.UpdateStatus(Task(id, status)); };
  // The records go in neither by id nor by status, so the order checked below can only come from
  // the sorting: claimable first, then open, then claimed.
  put(1, TASK_STATUS_END);
  put(3, TASK_STATUS_OPEN);
  put(4, TASK_STATUS_UNAWARD);
  put(2, TASK_STATUS_LOCK);
  TaskActivityProgressInfo activity;
  activity.set_task_id(40);
  activity.set_status(TASK_ACTIVITY_STATUS_OPEN);
  model.UpdateStatus(activity);
  activity.set_task_id(41);
  // Both activity tasks are open, so their status ties and the sort column decides, putting 41
  // with its 1 before 40 with its 3.
  model.UpdateStatus(activity);
  model.UpdateModel();
  EXPECT_EQ(Ids(model.modelList_1), (std::vector<int>{4, 3, 1}));
  EXPECT_TRUE(model.modelList_2.empty()) << "a locked record is not listed";
  EXPECT_EQ(Ids(model.modelList_3), (std::vector<int>{41, 40}));

  ui::MissionItemRendererModel a(MissionStatus{1, 0, 0, TASK_STATUS_END, 0, 0}, 1), b = a;
  struct Case {
    int leftStatus, leftSort, rightStatus, rightSort, sign;
  };
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Status ranks 2 before 1 before 3 and goes ahead of the sort: 2/9 still comes before 1/2. The
  // rows with the int's ends need a real comparison, because subtracting -1 from the largest int
  // overflows and turns the sign.
  for (const Case& c : {Case{3, 1, 1, 5, 1}, Case{2, 9, 1, 2, -1}, Case{1, 2, 1, 5, -1}, Case{1, 5, 3, 1, -1},
                        Case{1, kMax, 1, -1, 1}, Case{1, kMin, 1, 1, -1}, Case{1, kMin, 1, kMax, -1},
                        Case{1, -1, 1, 0, -1}, Case{1, 0, 1, 0, 0}}) {
    a.status = c.leftStatus, a.sort = c.leftSort, b.status = c.rightStatus, b.sort = c.rightSort;
    const int r = ui::MissionItemComparer::Compare(a, b);
    // Just the sign counts, so a comparer may return any positive or negative number.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.leftStatus << "/" << c.leftSort;
  }

  // Rewards: coin and experience counted, the item shown; two items ask for the detail; a lone coin is shown.
  const auto& daily = *model.modelList_1[2];  // task 1: coin, item, experience
  // Group 100 is read as coin 50, the item with id 3, then 7 of experience. With a single item
  // among them no detail view is needed.
  EXPECT_EQ(daily.reward_1, 50);
  EXPECT_EQ(daily.reward_2, 7);
  EXPECT_EQ(daily.reward->Id, 3);
  EXPECT_FALSE(daily.isNeedRewardDetail);
  EXPECT_EQ(daily.activityValue, 10);
  EXPECT_EQ(model.modelList_1[1]->reward->Id, 1) << "task 3: a lone coin is the reward shown too";
  // The weekly quest was locked until now. Claimed, it enters its list at the rebuild and shows
  // group 101, whose two items call for the detail view, with the last one bound.
  put(2, TASK_STATUS_END);
  model.UpdateModel();
  ASSERT_EQ(model.modelList_2.size(), 1u);
  EXPECT_EQ(model.modelList_2[0]->reward->Id, 4);
  EXPECT_TRUE(model.modelList_2[0]->isNeedRewardDetail);
  const auto& once = *model.modelList_3[1];  // task 40: refresh type 2, one reward
  // The row gives 5 points, but with refresh type 2 they read as 0. Task 41 has refresh type 1 and
  // keeps its 5, and its group of two fills the second reward slot.
  EXPECT_EQ(once.activityValue, 0);
  EXPECT_FALSE(once.activityReward_2);
  EXPECT_EQ(model.modelList_3[0]->activityReward_2->Id, 4);
  EXPECT_EQ(model.modelList_3[0]->activityValue, 5);

  // A push shows in the lists at the next rebuild; a record turned locked leaves.
  put(3, TASK_STATUS_UNAWARD);
  EXPECT_EQ(model.modelList_1[1]->status, TASK_STATUS_OPEN);
  put(4, TASK_STATUS_LOCK);
  model.UpdateModel();
  EXPECT_EQ(Ids(model.modelList_1), (std::vector<int>{3, 1}));
}

TEST_F(TasksTest, AClaimAllWaitsForBothRepliesInEitherOrderAndAnErrorAddsNone) {
  auto& model = service->GetModel();
  // Tasks 1 and 3 are claimable and 4 is merely open, so the request has to name 1 and 3 and leave
  // 4 out.
  for (int id : {1, 3}) model.UpdateStatus(Task(id, TASK_STATUS_UNAWARD));
  model.UpdateStatus(Task(4, TASK_STATUS_OPEN));
  model.UpdateModel();

  // The task answer carries two rewards and the activeness answer one. The number on the panel
  // therefore tells which answers went in: 3 for both, 2 for the tasks alone, 1 for the activeness
  // alone.
  l2c_daily_task_get_all_reward tasks;
  auto* paid = tasks.add_reward();
  *paid->add_rewards() = Gold(1);
  *paid->add_rewards() = Gold(2);
  l2c_daily_task_get_all_active_value_reward active;
  *active.add_rewards() = Gold(3);

  struct Case {
    const char* name;
    bool activeFirst, tasksError, activeError;
    std::vector<size_t> shown;
  };
  for (const Case& c : {Case{"in order", false, false, false, {3}}, Case{"reversed", true, false, false, {3}},
                        Case{"task error", false, true, false, {1}}, Case{"activeness error first", true, false, true, {2}},
                        Case{"both errors", false, true, true, {}}}) {
    SCOPED_TRACE(c.name);
    PopupMessageManager::needShows.clear();
    int done = 0;
    service->GetAllReward_Daily(CallBack<>([&] { ++done; }));
    c2l_daily_task_get_all_reward sent;
    ASSERT_GE(net->sentPackets.size(), 2u);
    // The task request goes out first and the activeness request right after it, so they are the
    // last two packets, in that order.
    sent.ParseFromString(net->sentPackets[net->sentPackets.size() - 2].bytes);
    EXPECT_EQ(std::vector<int>(sent.task_id().begin(), sent.task_id().end()), (std::vector<int>{1, 3}));
    EXPECT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD);
    auto answerTasks = [&] {
      if (c.tasksError) net->ReceiveError(LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD);
      else net->Receive(LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_REWARD, tasks.SerializeAsString());
      driver.Step();
    };
    auto answerActive = [&] {
      if (c.activeError) net->ReceiveError(LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD);
      else net->Receive(LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, active.SerializeAsString());
      driver.Step();
    };
    if (c.activeFirst) answerActive();
    else answerTasks();
    // After the first answer, be it rewards or an error, nothing may be reported yet. The second
    // one closes the pair, runs the callback once and shows one joined panel, or none when both
    // failed.
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(Panels().empty());
    if (c.activeFirst) answerTasks();
    else answerActive();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Panels(), c.shown);
  }

  // Nothing to claim still asks for both.
  service->Init();
  // The model is empty after Init, so there is no task to name. Both requests are sent all the
  // same, and the count grows by exactly two.
  const size_t before = net->sentPackets.size();
  service->GetAllReward_Daily();
  ASSERT_EQ(net->sentPackets.size(), before + 2);
  EXPECT_EQ(net->sentPackets[before].proto, LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD);
}

TEST_F(TasksTest, ASingleClaimShowsItsRewardsAndAnErrorNothing) {
  service->GetDailyReward(1);
  // A refused claim shows no panel and sends no update, so the screen keeps its state. The
  // accepted one below adds exactly one of each.
  net->ReceiveError(LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD);
  driver.Step();
  EXPECT_TRUE(Panels().empty());
  EXPECT_EQ(updates, 0);
  service->GetActivityReward(40);
  l2c_task_activity_get_reward_progress reply;
  *reply.add_rewards() = Gold(4);
  Reply(LOGIC_MSG_L2C_TASK_ACTIVITY_GET_REWARD_PROGRESS, reply);
  EXPECT_EQ(Panels(), std::vector<size_t>{1});
  EXPECT_EQ(updates, 1);
}

// A double tap asks once: every claim waits for its answer, accepted or refused, before it is sent again.
TEST_F(TasksTest, EachClaimIsSentOnceUntilItsAnswerComes) {
  auto sent = [&](int proto) {
    int n = 0;
    for (const auto& p : net->sentPackets) n += p.proto == proto;
    return n;
  };
  struct Case {
    const char* name;
    std::function<void()> claim;
    std::vector<int> protos;  // what the claim sends; the first is counted
  };
  const Case cases[] = {
      {"task", [&] { service->GetDailyReward(1); }, {LOGIC_MSG_C2L_DAILY_TASK_GET_REWARD}},
      {"activity task", [&] { service->GetActivityReward(40); }, {LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_PROGRESS}},
      {"box", [&] { service->GetActiveValueReward_Daily(1); }, {LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD}},
      {"activity box", [&] { service->GetActiveValueReward_Activity(1); },
       {LOGIC_MSG_C2L_TASK_ACTIVITY_GET_REWARD_ACTIVE_VALUE}},
      {"all", [&] { service->GetAllReward_Daily(); },
       {LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD, LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD}},
      {"all of an activity", [&] { service->GetAllReward_Activity({}, 7); },
       {LOGIC_MSG_C2L_TASK_ACTIVITY_GET_ALL_REWARD_PROGRESS, LOGIC_MSG_C2L_TASK_ACTIVITY_GET_ALL_REWARD_ACTIVE_VALUE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted anew for each case, so the checks read as one more packet after the double tap and
    // one more after the answer, whatever was sent before.
    const int before = sent(c.protos[0]);
    c.claim();
    c.claim();
    EXPECT_EQ(sent(c.protos[0]), before + 1);
    // All requests of the case are refused. For a pair, answering just the first would leave the
    // claim waiting and the next tap would send nothing.
    for (int proto : c.protos) net->ReceiveError(proto);
    driver.Step();
    c.claim();
    EXPECT_EQ(sent(c.protos[0]), before + 2) << "answered: a new claim goes";
    // Closes the second claim too, so no case ends with a request still out.
    for (int proto : c.protos) net->ReceiveError(proto);
    driver.Step();
  }
}

}  // namespace
}  // namespace varel::game
