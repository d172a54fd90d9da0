// The login on the stand-in fills the activity registry from its 54101 answer and the random stages from its
// 55101 answer, and the start-up's stage summary prints both.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "app/start/stages_summary.h"
#include "config/activity_summary_db.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/random_stage_client_info.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/random_stage_service.h"
#include "tests/standin_roads/chapter_login_support.h"

namespace varel::game {
namespace {

class StagesLoginTest : public testing::ChapterLoginTest {
 protected:
  void SetUp() override {
    ChapterLoginTest::SetUp();
    ActivitySummaryDB::Create();
    ActivitySummaryDB::gi()->Init(nlohmann::json{
        {"ActivitySummary", {{{"Id", 1}, {"ActivityType", 1}}, {{"Id", 2}, {"ActivityType", 11}}}}});
    ActivityStateService::Create();
    RandomStageService::Create();
    random = RandomStageManager::Create(true);
    ASSERT_TRUE(AddAccount("rin"));
    ASSERT_TRUE(LogIn("rin", [&] { return completed == 1; })) << "the login data completed";
  }
  engine::Ref<RandomStageManager> random;
};

TEST_F(StagesLoginTest, TheLoginFillsTheRegistryAndTheRandomStages) {
  // The random stages are not waited for: they come after the login's data.
  ASSERT_TRUE(Pump([&] { return random->dataList.size() == 2; }));
  EXPECT_EQ(random->dataList[0]->id(), 1);
  EXPECT_EQ(random->dataList[0]->chapter(), 1);
  EXPECT_EQ(random->dataList[0]->Position(), 1);
  EXPECT_EQ(random->dataList[1]->chapter(), 2);
  EXPECT_EQ(random->dataList[1]->Position(), 3);

  auto registry = ActivityStateService::gi();
  const auto* logins = registry->GetActivityInfoList(ActivityType::ContinualLogin);
  ASSERT_NE(logins, nullptr);
  ASSERT_EQ(logins->size(), 1u);
  EXPECT_EQ(logins->front()->Id, 1);
  const auto* maps = registry->GetActivityInfoList(ActivityType::ActivityStageMap);
  ASSERT_NE(maps, nullptr);
  ASSERT_EQ(maps->size(), 1u);
  EXPECT_EQ(maps->front()->Id, 2);

  const auto summary = StagesLoginSummary();
  auto starts = [&](const std::string& prefix) {
    return std::any_of(summary.begin(), summary.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(starts("activities of type 1: 1")) << ::testing::PrintToString(summary);
  EXPECT_TRUE(starts("random stage 1: chapter 1, place 1, ")) << ::testing::PrintToString(summary);
  EXPECT_TRUE(starts("random stage 2: chapter 2, place 3, ")) << ::testing::PrintToString(summary);
}

// A server's extreme times left: the summary says them as they count down, none past an int's range.
TEST_F(StagesLoginTest, TheSummarySaysAnOffersExtremeTimesLeft) {
  const struct {
    int secs;
    const char* left;
  } cases[] = {{INT32_MAX, "2147483648 s left"} /* in a float's steps */, {INT32_MIN, "0 s left"}, {-1, "0 s left"},
               {0, "0 s left"}, {90, "90 s left"}};
  for (const auto& c : cases) {
    RandomStageInfo info;
    info.set_id(7);
    info.set_cur_secs(c.secs);
    random->dataList = {std::make_shared<RandomStageClientInfo>(info)};
    const auto summary = StagesLoginSummary();
    EXPECT_NE(std::find(summary.begin(), summary.end(), std::string("random stage 7: chapter 1, place 1, ") + c.left),
              summary.end())
        << c.secs << ": " << ::testing::PrintToString(summary);
  }
}

}  // namespace
}  // namespace varel::game
