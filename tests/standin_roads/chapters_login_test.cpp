// The chapter service on the stand-in: the login's stage set, a chapter's load, star treasure, a sweep and
// bought attempts, with the server's pushes.
#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/sweep_response.h"
#include "tests/standin_roads/chapter_login_support.h"
#include "tools/standin/player_state.h"

namespace varel::game {
namespace {

using nlohmann::json;

class ChaptersLoginTest : public testing::ChapterLoginTest {
 protected:
  void SetUp() override {
    ChapterLoginTest::SetUp();
    StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"StarCondition", "1|2|3"}},
                                                {{"Id", 102}, {"Chapter", 1}, {"Diffculty", 2}, {"DailyLimit", 3}}}}});
    ChapterInfoDB::Create();
    // One stage per difficulty: 101 ends the normal half, and 102 both starts and ends the hard
    // one. Passing 101 is therefore enough for ChapterAllPassed(1, false).
    ChapterInfoDB::gi()->Init(json{{"ChapterInfo", {{{"Id", 1}, {"FirstStageIdHard", "102"}, {"LastStageId", "101"},
                                                     {"LastStageIdHard", "102"}}}}});
    // Registered before the login, so the exact lists in the sweep test also show that the login
    // raised no stage update.
    Messenger::AddEventListener(Notif::UPDATE_STAGE_NODE,
                                CallBack<std::shared_ptr<StageData>>([this](std::shared_ptr<StageData> s) {
                                  updated.push_back(s->StageID);
                                }));
    ASSERT_TRUE(AddAccount("cai"));
    ASSERT_TRUE(LogIn("cai", [&] { return completed == 1; })) << "the login data completed";
  }

  // Stage ids in the order their updates came, repeats kept.
  std::vector<int> updated;
};

TEST_F(ChaptersLoginTest, TheLoginHoldsTheChapterSetAndAChapterLoadsWithItsRecords) {
  auto chapters = ChapterService::gi();
  auto cleared = chapters->GetMainStageData(101);
  ASSERT_TRUE(cleared);
  EXPECT_TRUE(cleared->IsPassed());
  EXPECT_EQ(cleared->StarStates, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(chapters->IsHardChapterOpen(1));
  const auto summary = LoginSummary();
  EXPECT_NE(std::find(summary.begin(), summary.end(), "stage 101 (chapter 1): passed, stars 3/3"), summary.end());
  EXPECT_NE(std::find(summary.begin(), summary.end(), "stage 102 (chapter 1): open, stars 0/3"), summary.end());

  bool loaded = false;
  chapters->InitChapterData(1, CallBack<>([&] { loaded = true; }));
  ASSERT_TRUE(Pump([&] { return loaded; }));
  EXPECT_EQ(chapters->initedChapterDict, (std::set<int>{1, 2}));
  // Treasure 1 needs 3 stars and stage 101 has given 3, so it is ready to claim; the last element
  // is the one that turns false after the claim.
  EXPECT_EQ(chapters->GetRedDot(1, 1), std::make_tuple(std::vector<int>{1}, false, true));
  EXPECT_TRUE(chapters->ChapterAllPassed(1, false));

  // The claim takes no callback, so its effect is awaited through the red dot.
  chapters->CollectReward(1, 1, {1});
  ASSERT_TRUE(Pump([&] { return !std::get<2>(chapters->GetRedDot(1, 1)); })) << "the claim's chapter push";
  EXPECT_EQ(chapters->GetChapterData(1, 1)->collectedTreasures, std::vector<int>{1});
}

TEST_F(ChaptersLoginTest, SweepsAndBoughtAttemptsComeBackWithTheStagesPushes) {
  auto chapters = ChapterService::gi();
  ASSERT_TRUE(chapters->StageCanSweep(101, -1));
  std::shared_ptr<SweepResponseData> swept;
  chapters->SweepMainStage(101, 3, CallBack<std::shared_ptr<SweepResponseData>>([&](auto d) { swept = d; }), false);
  // The sweep's callback and the stage update are separate signals, so both are awaited; waiting
  // for the callback alone could read `updated` too early.
  ASSERT_TRUE(Pump([&] { return swept && !updated.empty(); }));
  EXPECT_EQ(swept->results.size(), 3u);
  EXPECT_EQ(swept->GetAllGold(), 0) << "stage 101's table row pays no gold";
  // Three runs in one sweep raise a single update for the stage, not one per run.
  EXPECT_EQ(updated, std::vector<int>{101});

  std::shared_ptr<StageData> bought;
  chapters->RequestBuyStageFightCount(102, CallBack<std::shared_ptr<StageData>>([&](auto s) { bought = s; }));
  // Only the callback is awaited, so both updates for 102 must have been raised by the time this
  // returns.
  ASSERT_TRUE(Pump([&] { return bought != nullptr; }));
  EXPECT_EQ(bought->StageID, 102);
  EXPECT_EQ(updated, (std::vector<int>{101, 102, 102}));  // the push handler and the request's own
}

// A month card running at login: the stand-in's attempts of each stage are the limit the client counts them
// against, a hard stage's DailyLimit and the Constant MonthCardExtraHardStageNum, a normal stage's DailyLimit.
class CardChaptersLoginTest : public testing::ChapterLoginTest {
 protected:
  void SetUp() override {
    ChapterLoginTest::SetUp();
    StageDataDB::Create();
    // 102 and 103 share a DailyLimit of 3 and differ in difficulty, which separates the hard
    // stage's extra attempts from the normal limit. 101 has no limit and is left out of the
    // comparison.
    StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}},
                                                {{"Id", 102}, {"Chapter", 1}, {"Diffculty", 2}, {"DailyLimit", 3}},
                                                {{"Id", 103}, {"Chapter", 1}, {"Diffculty", 1}, {"DailyLimit", 3}}}}});
    ConstantDB::Create();
    ConstantDB::gi()->Init(testing::SampleConfigTable("Constant"));
    BulletinSignService::Create();
    json player = json::object();
    // The card is written into the player record before the account exists, so it already runs at
    // the first login.
    standin::state::ExtendMonthCard(player, 1001);
    ASSERT_TRUE(AddAccount("kai", player.dump()));
    ASSERT_TRUE(LogIn("kai", [&] { return completed == 1; })) << "the login data completed";
  }
};

TEST_F(CardChaptersLoginTest, TheStagesAttemptsAreTheLimitTheClientCountsAgainst) {
  ASSERT_TRUE(Pump([] { return BulletinSignService::gi()->HasMonthCard; })) << "the card known from the sign-in";
  auto chapters = ChapterService::gi();
  bool loaded = false;
  chapters->InitChapterData(1, CallBack<>([&] { loaded = true; }));
  ASSERT_TRUE(Pump([&] { return loaded; })) << "the chapter's records, as its map asks for them";
  for (int id : {102, 103}) {
    auto stage = chapters->GetMainStageData(id);
    ASSERT_TRUE(stage && stage->HasFightResult) << id;
    auto row = stage->GetCfg<StageDataModel>();
    ASSERT_TRUE(row) << id;
    EXPECT_EQ(stage->FightResult.RemainingCount, row->DailyLimit + row->ExtraDailyLimit()) << id;
  }
  // Pins the sum to a number, so a mistake shared by both sides would still show: DailyLimit 3
  // plus 2 extra attempts gives 5.
  EXPECT_EQ(chapters->GetMainStageData(102)->FightResult.RemainingCount, 5);
}

}  // namespace
}  // namespace varel::game
