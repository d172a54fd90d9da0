// Playing a date through the manager (start, the story's end by kind, the settlement always reaching the
// window, the way back) and the fates (dates, texts, order, claims).
#include <nlohmann/json.hpp>

#include "config/tables/chapter_tables.h"
#include "config/tables/engagement_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/items/resource.h"
#include "game/engagement/engagement_fate_info.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "game/engagement/tests/engagement_test_support.h"
#include "tools/replace_join.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Stage = EngagementFateInfo::RewardState;

// Plays dates and reads fates against server messages that the tests push by hand. SetUp loads the
// tables, creates the service and the manager, and swaps the story player, the played nodes, the
// settlement window and the way back for recorders. A test calls InitializeData first, then pushes
// date records or the claimed fates. Start runs a date up to its granted start, ExitStory ends it,
// and the test then looks at the held frames and at what the recorders caught.
class EngagementPlayTest : public EngagementNetTest {
 protected:
  void SetUp() override {
    EngagementNetTest::SetUp();
    // Role 2 has one date of each kind: 101 fixed, 102 scene, 103 branch. Desc and MainTitle are
    // ids into the text table loaded below.
    EngagementDB::gi()->Init(json{{"Engagement",
                                   {{{"Id", 101}, {"RoleId", 2}, {"Type", 1}, {"StoryId", 9001}, {"Desc", 31}},
                                    {{"Id", 102}, {"RoleId", 2}, {"Type", 2}, {"StoryId", 9002}, {"Desc", 32},
                                     {"BackgroundCG", "bg2"}, {"MainTitle", 40}},
                                    {{"Id", 103}, {"RoleId", 2}, {"Type", 3}, {"StoryId", 9003}},
                                    {{"Id", 301}, {"RoleId", 3}, {"Type", 2}}}}});
    StoryDB::Create();
    // The StoryFile names matter: a test ends a date by passing its story's file name to
    // ExitStory.
    StoryDB::gi()->Init(json{{"Story", {{{"Id", 9001}, {"Type", 2}, {"StoryFile", "date_const"}},
                                        {{"Id", 9002}, {"Type", 2}, {"StoryFile", "date_scene"}},
                                        {{"Id", 9003}, {"Type", 2}, {"StoryFile", "date_branch"}},
                                        {{"Id", 9100}, {"Type", 1}, {"StoryFile", "main"}}}}});
    TextDB::Create();
    // Texts 10 to 13 serve as fate times, a name and a date parted by a bar: 10 and 11 are whole,
    // 12 has no date, and 13 has a month that is no number.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 10}, {"Text", "Spring|2021/3/14"}},
                                      {{"Id", 11}, {"Text", "Winter|2020/12/31"}},
                                      {{"Id", 12}, {"Text", "Someday"}},
                                      {{"Id", 13}, {"Text", "Bad|2021/x/1"}},
                                      {{"Id", 20}, {"Text", "start."}}, {{"Id", 21}, {"Text", "end."}},
                                      {{"Id", 31}, {"Text", "first."}}, {{"Id", 32}, {"Text", "second."}},
                                      {{"Id", 40}, {"Text", "Picnic"}}}}});
    DestinyDB::Create();
    // Time holds the id of a text, so fate 1 with "10" reads "Spring|2021/3/14". Fate 2 mixes one
    // good date with an unknown id and an unreadable entry, fate 3 has no dates at all, and fate 5
    // has a time key that is no number.
    DestinyDB::gi()->Init(json{{"Destiny",
                                {{{"Id", 1}, {"RoleID", 2}, {"Engagement", "a_101|b_102"}, {"Time", "10"},
                                  {"StartDesc", 20}, {"EndDesc", 21}, {"Reward", 7}},
                                 {{"Id", 2}, {"RoleID", 2}, {"Engagement", "a_102|a_999|junk"}, {"Time", "11"}},
                                 {{"Id", 3}, {"RoleID", 2}, {"Engagement", ""}, {"Time", "12"}},
                                 {{"Id", 4}, {"RoleID", 3}, {"Engagement", "a_301"}, {"Time", "13"}},
                                 {{"Id", 5}, {"RoleID", 3}, {"Engagement", "a_301"}, {"Time", "x"}}}}});
    RewardGroupDB::Create();
    RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 7}, {"RewardId", "70|71"}}}}});
    EngagementService::Create();
    service = EngagementService::gi();
    manager = EngagementManager::Create(true);
    auto& dateJoins = EngagementJoins::Get();
    joins.Replace(dateJoins.reachedNodes, [this](const std::vector<int>& nodes) { reached = nodes; });
    joins.Replace(dateJoins.playStory, [this](int story, Opening<engine::Component> asker) {
      played.push_back(story);
      playedFor = asker;
    });
    // Two nodes, matching the finish_count of 2 expected when the scene date reports its end.
    joins.Replace(dateJoins.readNodes, [] { return std::vector<PlayedNode>{{5, {}}, {0, {}}}; });
    // Keeps the way back instead of running it, so a test can look at the state before the dating
    // screen returns and then call leave itself.
    joins.Replace(dateJoins.leaveStory,
                  [this](std::function<void()> back) { leave = std::move(back); });
    // A null reply means that no settlement came, and then the level and exp passed beside it
    // count. The first tuple member records which case it was. The values are copied out here, so
    // the reply need not outlive the call.
    joins.Replace(dateJoins.settlement, [this](const l2c_ends_engagement* reply, int level, int exp) {
      settlements.push_back(reply ? std::tuple{true, reply->favor_level(), reply->favor_exp()} : std::tuple{false, level, exp});
      return std::shared_ptr<StoryAccountReward>();
    });
    Messenger::AddEventListener("ENGAGEMENT_ENTERSENDGIFT", CallBack<>([this] { ++giftSteps; }));
    Messenger::AddEventListener("ENGAGEMENT_REQUESSTORYACCOUNTREWARD",
                                CallBack<std::shared_ptr<StoryAccountReward>>([this](auto) { ++shownSettlements; }));
  }
  void TearDown() override { EngagementNetTest::TearDown(); }
  // Pushes the server's record of one date. The nodes are those already reached, which a later
  // start of the date hands to the story.
  void Record(int id, EngagementState state, std::vector<int> nodes = {}) {
    l2c_engagement_upd record;
    record.set_id(id);
    record.set_state(state);
    for (int node : nodes) record.add_nodes(node);
    Push(LOGIC_MSG_L2C_ENGAGEMENT_UPD, record);
  }
  // Pushes the list of claimed fates. The fates themselves are built when this arrives, so a test
  // that reads fates calls it even with an empty list.
  void Claimed(std::vector<int> ids) {
    l2c_destiny_reward_status status;
    for (int id : ids) status.add_id(id);
    Push(LOGIC_MSG_L2C_DESTINY_REWARD_STATUS, status);
  }
  // Takes the date first, while EnterStory takes the story first. No asking cell is passed, so
  // nothing ties the story to a screen that could be left.
  void Start(int date, int story) {
    manager->SelectEngagementID = date;
    manager->EnterStory(story, date);
    l2c_start_engagement yes;
    yes.set_result(true);
    Push(LOGIC_MSG_L2C_START_ENGAGEMENT, yes);
  }
  static std::vector<int> Ids(const std::vector<std::shared_ptr<EngagementFateInfo>>& fates) {
    std::vector<int> ids;
    for (const auto& fate : fates) ids.push_back(fate->id);
    return ids;
  }

  std::shared_ptr<EngagementService> service;
  engine::Ref<EngagementManager> manager;
  std::vector<int> reached, played;
  Opening<engine::Component> playedFor;  // the asker the story player was handed
  std::function<void()> leave;
  std::vector<std::tuple<bool, int, int>> settlements;
  int giftSteps = 0, shownSettlements = 0;
};

TEST_F(EngagementPlayTest, AStartedDateReplaysItsReachedNodesAndItsEndDependsOnItsKind) {
  service->InitializeData();
  Record(101, ENGA_ACCESSED, {3, 9});
  Record(102, ENGA_NULL);
  Record(103, ENGA_NULL);
  Start(101, 9001);
  EXPECT_EQ(reached, (std::vector<int>{3, 9}));
  EXPECT_EQ(played, (std::vector<int>{9001}));
  // The date in play is 9001, whose file is "date_const". An end reported for another file is
  // ignored, so the two calls give one gift step, not two.
  manager->ExitStory(true, "another_file");
  manager->ExitStory(true, "date_const");
  EXPECT_EQ(giftSteps, 1) << "a fixed date waits for the gift step";
  // The fixed date's end is not yet sent to the server at this point; sending waits until the
  // settlement is asked for.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_ENDS_ENGAGEMENT), 0);

  Start(103, 9003);
  manager->ExitStory(true, "date_branch");
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_ENDS_ENGAGEMENT), 0) << "a branch date reports nothing";

  Start(102, 9002);
  // A scene date has no gift step, so its end goes to the server at once.
  manager->ExitStory(true, "date_scene");
  c2l_ends_engagement sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_ENDS_ENGAGEMENT)));
  EXPECT_EQ(sent.engagement_id(), 102);
  EXPECT_EQ(sent.finish_count(), 2);
  l2c_ends_engagement settled;
  settled.set_favor_level(4);
  settled.set_favor_exp(250);
  Push(LOGIC_MSG_L2C_ENDS_ENGAGEMENT, settled);
  EXPECT_EQ(settlements, (std::vector<std::tuple<bool, int, int>>{{true, 4, 250}}));
  EXPECT_EQ(shownSettlements, 1);

  // With true, ExitStory reports the story's end; with false, it asks for the way back. The way
  // back runs through the leaveStory join, which stores it in leave.
  manager->ExitStory(false, "");
  ASSERT_TRUE(leave);
  EXPECT_EQ(manager->storyID, 9002) << "still the date's until the dating screen is back";
  leave();
  EXPECT_EQ(manager->storyID, 0);
  // Emptied so that a new way back would be noticed. The date's story id is 0 by now, so the next
  // call must not ask for one.
  leave = nullptr;
  manager->ExitStory(false, "");
  EXPECT_FALSE(leave) << "another story's end is not a date's";
}

TEST_F(EngagementPlayTest, ADateEndThatGetsNoSettlementGivesTheWindowTheStartingFavour) {
  service->InitializeData();
  Record(102, ENGA_NULL);
  Start(102, 9002);
  // Set after Start, with values found nowhere else in the test, so that 6 and 30 in the
  // settlement can only come from these two fields.
  service->oldFavorabilityLevel = 6;  // as the roster had it when the date started
  service->oldFavorabilityExp = 30;
  // The end fails in two ways: round 0 gets an error for the request, round 1 a body that cannot
  // be parsed, since both bytes announce a further byte that never comes. Each round must still
  // reach the window once.
  for (int round = 0; round < 2; ++round) {
    manager->RequesStoryAccountReward();
    if (round == 0) {
      net->ReceiveError(LOGIC_MSG_C2L_ENDS_ENGAGEMENT);
      driver.Step();
    } else {
      net->Receive(LOGIC_MSG_L2C_ENDS_ENGAGEMENT, "\xff\xff");
      driver.Step();
    }
  }
  EXPECT_EQ(settlements, (std::vector<std::tuple<bool, int, int>>(2, {false, 6, 30})));
  EXPECT_EQ(shownSettlements, 2);
}

TEST_F(EngagementPlayTest, AStartTheServerRefusesPlaysNothingAndADateWithoutEntryDoesNotStart) {
  service->InitializeData();
  manager->SelectEngagementID = 102;
  manager->EnterStory(9002, 102);
  // A default reply has result false, which is a refusal.
  Push(LOGIC_MSG_L2C_START_ENGAGEMENT, l2c_start_engagement());
  EXPECT_TRUE(played.empty());
  engine::LogCapture log;
  // The refused start above has already left a frame, so the count is compared with its value
  // here, not with 0.
  const int before = varel::testing::HeldCount(LOGIC_MSG_C2L_START_ENGAGEMENT);
  manager->EnterStory(9002, 999);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_START_ENGAGEMENT), before);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no date 999"));
}

// The date's cell its start was tapped on.
class DateCell : public engine::Component {};

// A date's story plays only while the cell that started it is still shown when the start is answered: one
// whose screen was closed before the answer, or closed and shown again, plays nothing over wherever the player
// went, and a later story's end is not read as that date's. The start itself is the account's and lets its
// gate go either way, so the date can be started again.
TEST_F(EngagementPlayTest, ADateStoryPlaysOnlyForTheOpeningThatStartedIt) {
  service->InitializeData();
  Record(102, ENGA_NULL);
  enum class Left { No, Closed, ClosedAndShownAgain };
  // Each round starts the same date with the cell's screen left open, closed, or closed and shown
  // again before the answer comes.
  for (Left left : {Left::No, Left::Closed, Left::ClosedAndShownAgain}) {
    SCOPED_TRACE(static_cast<int>(left));
    played.clear();
    leave = nullptr;
    auto* screen = engine::GameObject::Create("DatesScreen");
    auto* cell = engine::GameObject::Create("Cell");
    // The cell hangs under the screen, so switching the screen off also makes the cell inactive in
    // the hierarchy, though its own flag stays on.
    cell->transform()->SetParent(screen->transform(), false);
    manager->SelectEngagementID = 102;
    // Held frames add up over the rounds, so each round counts from its own start.
    const int sent = varel::testing::HeldCount(LOGIC_MSG_C2L_START_ENGAGEMENT);
    auto* tapped = cell->AddComponent<DateCell>();
    manager->EnterStory(9002, 102, tapped);
    ASSERT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_START_ENGAGEMENT), sent + 1);
    if (left != Left::No) screen->SetActive(false);
    // By the time of the answer the cell is active again, so a check for activity alone would let
    // the story play. The opening that asked has still ended, and this round tells the two apart.
    if (left == Left::ClosedAndShownAgain) screen->SetActive(true);
    engine::LogCapture log;
    l2c_start_engagement yes;
    yes.set_result(true);
    Push(LOGIC_MSG_L2C_START_ENGAGEMENT, yes);
    const bool plays = left == Left::No;
    EXPECT_EQ(played, plays ? std::vector<int>{9002} : std::vector<int>{});
    // The story's own files check holds the same opening: a screen left during it plays no story either.
    if (plays) EXPECT_EQ(playedFor.screen(), tapped);
    EXPECT_EQ(log.Contains("the date's story 9002 not opened: the screen that asked for it was left"), !plays);
    EXPECT_EQ(manager->storyID, plays ? 9002 : 0);
    manager->ExitStory(false, "");
    EXPECT_EQ(static_cast<bool>(leave), plays) << "only the date played has a way back";
    // In the round that played, the story id is still 9002 because leave was never run. It is
    // cleared so that the second start begins alike in all three rounds.
    manager->storyID = 0;
    manager->EnterStory(9002, 102);
    EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_START_ENGAGEMENT), sent + 2) << "the start's gate was let go";
    // Answers the second start with a refusal, so that no start is left waiting when the next
    // round sends its own.
    Push(LOGIC_MSG_L2C_START_ENGAGEMENT, l2c_start_engagement());
    engine::Object::DestroyImmediate(screen);
  }
}

TEST_F(EngagementPlayTest, GivingTheLastUnitDropsTheItemFromTheGiftListAndBadAmountsAreRefused) {
  varel::testing::JoinReplacements replaced;
  std::vector<int> dropped;
  replaced.Replace(
      EngagementJoins::Get().dropGift,
      [&](StorySendGiftsList&, const std::shared_ptr<Resource>& gift) { dropped.push_back(gift->id); });
  // An opaque list: the story window's own type is not linked into these tests.
  static int token = 0;
  // The aliasing constructor with an empty owner gives a pointer that tests true but owns and
  // frees nothing. It may be passed about but not dereferenced, as no list lies behind it.
  replaced.Replace(EngagementJoins::Get().giftsList, [](auto) {
    return std::shared_ptr<StorySendGiftsList>(std::shared_ptr<int>(), reinterpret_cast<StorySendGiftsList*>(&token));
  });
  service->InitializeData();
  manager->RequesSendGiftsList();
  ASSERT_TRUE(manager->tempStorySendGiftsList);
  // Item 50, three units held.
  auto owned = std::make_shared<Resource>(50, 3);
  engine::LogCapture log;
  // Zero is too few and 4 is more than the 3 held. Both are refused before a current gift is set.
  for (int amount : {0, 4}) manager->SendGift(owned, amount);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be given"));
  EXPECT_FALSE(manager->curSendGiftResource);
  // One of 3 leaves 2, so the item stays in the list. Giving those 2 leaves none, and only then is
  // it dropped.
  manager->SendGift(owned, 1);
  EXPECT_TRUE(dropped.empty());
  manager->SendGift(owned, 2);
  EXPECT_EQ(dropped, (std::vector<int>{50}));
}

TEST_F(EngagementPlayTest, FatesReadTheirDatesTextsAndClaimsAndFollowTheCalendar) {
  service->InitializeData();
  // Capture begins before the claimed list arrives, because the fates are read from the table at
  // that moment and log their bad entries then.
  engine::LogCapture log;
  Claimed({4});
  // The message says that date id 999 was not found; it comes from fate 2.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到约会ID:999"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unreadable date \"junk\""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unreadable time key \"x\""));
  EXPECT_EQ(Ids(manager->GetEnagementFateInfos(2)), (std::vector<int>{3, 2, 1})) << "no date first, 2020/12/31, 2021/3/14";
  auto spring = manager->GetEnagementFateInfo(2, 1);
  ASSERT_TRUE(spring);
  EXPECT_EQ(spring->time, "Spring");
  EXPECT_EQ(spring->year, "2021");
  EXPECT_EQ(spring->monthAndDay, "3/14");
  // 20210314 is 2021 * 10000 + 3 * 100 + 14, so comparing plain integers gives calendar order:
  // 20201231 comes before it.
  EXPECT_EQ(spring->sortTime, 20210314);
  EXPECT_EQ(spring->dates, (std::vector<int>{101, 102}));
  EXPECT_EQ(spring->rewardIds, (std::vector<int>{70, 71}));
  // The unknown 999 and "junk" are dropped one by one, and the good date beside them is kept.
  EXPECT_EQ(manager->GetEnagementFateInfo(2, 2)->dates, (std::vector<int>{102}));
  auto someday = manager->GetEnagementFateInfo(2, 3);
  EXPECT_EQ(someday->time, "Someday");
  EXPECT_EQ(someday->year, "1719");
  EXPECT_EQ(someday->monthAndDay, "11/5");
  // Text 13 has a readable year, 2021, but its month fails, so the whole date falls back to the
  // default while the name "Bad" is kept.
  EXPECT_EQ(manager->GetEnagementFateInfo(3, 4)->year, "1719") << "an unreadable date keeps the default";
  EXPECT_EQ(manager->GetEnagementFateInfo(3, 4)->time, "Bad");
  // For an unknown role the single lookup gives null and the list lookup an empty list.
  EXPECT_FALSE(manager->GetEnagementFateInfo(9, 1));
  EXPECT_TRUE(manager->GetEnagementFateInfos(9).empty());

  EXPECT_TRUE(spring->isNew() == false) << "its dates are still locked";
  EXPECT_EQ(spring->rewardStage(), Stage::CannotGet);
  Record(101, ENGA_NULL);
  Record(102, ENGA_FINISHED);
  // The text is an ideographic space, the opening, then the text of each finished date. 101 is
  // open but unfinished, so "first." is left out, and the closing text waits until all dates are
  // finished.
  EXPECT_EQ(spring->des(), "\u3000start.second.");
  EXPECT_TRUE(spring->DateIsUnLock(101));
  EXPECT_FALSE(spring->DateIsUnLock(301));
  EXPECT_EQ(spring->rewardStage(), Stage::CannotGet);
  Record(101, ENGA_ALL);
  // Date texts follow the fate's own list, 101 then 102, although 102 was finished first.
  EXPECT_EQ(spring->des(), "\u3000start.first.second.end.");
  EXPECT_EQ(spring->rewardStage(), Stage::CanGet);
  Record(301, ENGA_FINISHED);
  EXPECT_EQ(manager->GetEnagementFateInfo(3, 4)->rewardStage(), Stage::HaveGot) << "claimed at login";
  // A fate without dates has nothing left to finish, so its reward can be taken from the start.
  EXPECT_EQ(someday->rewardStage(), Stage::CanGet);
  EXPECT_TRUE(someday->isNew());
  EXPECT_EQ(EngagementFateInfo::GetCGPath(102), "Atlas/UI/EngageBg/bg2.jpg");
  EXPECT_EQ(EngagementFateInfo::GetCGName(102), "Picnic");
  EXPECT_TRUE(EngagementFateInfo::IsChapter(101));
  EXPECT_EQ(EngagementFateInfo::GetCGPath(999), "");
}

TEST_F(EngagementPlayTest, AnErrorForTheFateStatusLeavesNoFatesFromThisOrTheLastLogin) {
  service->InitializeData();
  // The first login must really leave fates and a claimed id behind; otherwise the empty results
  // after the second login would prove nothing.
  Claimed({4});
  ASSERT_FALSE(manager->GetEnagementFateInfos(2).empty());
  ASSERT_FALSE(service->fateReardIds.empty());
  service->InitializeData();
  net->ReceiveError(LOGIC_MSG_C2L_DESTINY_REWARD_STATUS);
  driver.Step();
  EXPECT_TRUE(manager->GetEnagementFateInfos(2).empty());
  EXPECT_TRUE(service->fateReardIds.empty());
}

TEST_F(EngagementPlayTest, AFateClaimSucceedsOnlyOnAGrantedAnswer) {
  service->InitializeData();
  // Nothing is claimed yet, but the answer is still needed for the fates to exist.
  Claimed({});
  Record(301, ENGA_FINISHED);
  auto fate = manager->GetEnagementFateInfo(3, 4);
  ASSERT_EQ(fate->rewardStage(), Stage::CanGet);
  int claimed = 0;
  auto onClaimed = CallBack<>([&] { ++claimed; });
  engine::LogCapture log;
  service->AskGetDateFateReward(fate, onClaimed);
  // A default reply carries result false: the claim is refused, logged as failed, and may be asked
  // again.
  Push(LOGIC_MSG_L2C_DESTINY_REWARD, l2c_destiny_reward());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "领取失败"));
  service->AskGetDateFateReward(fate, onClaimed);
  net->ReceiveError(LOGIC_MSG_C2L_DESTINY_REWARD);  // never read as a granted claim
  driver.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "错误的协议数据"));
  // Neither the refusal nor the error changed the fate or ran the callback.
  EXPECT_EQ(fate->rewardStage(), Stage::CanGet);
  EXPECT_EQ(claimed, 0);
  service->AskGetDateFateReward(fate, onClaimed);
  l2c_destiny_reward granted;
  granted.set_result(true);
  Push(LOGIC_MSG_L2C_DESTINY_REWARD, granted);
  EXPECT_EQ(claimed, 1);
  EXPECT_EQ(fate->rewardStage(), Stage::HaveGot);
  // Compared before and after, since the three asks above have already left frames.
  const int sent = varel::testing::HeldCount(LOGIC_MSG_C2L_DESTINY_REWARD);
  service->AskGetDateFateReward(fate, onClaimed);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_DESTINY_REWARD), sent) << "a claimed fate is not asked again";
}

}  // namespace
}  // namespace varel::game
