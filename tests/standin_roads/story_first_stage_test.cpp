// A new player's first story on the stand-in: stage 1's record and start, the story window tapped through
// (a locked choice explains itself, the timed choice runs out), the result with its rewards, and the way back.

#include <nlohmann/json.hpp>

#include "account/account_joins.h"
#include "config/stage_data_db.h"
#include "config/story_db.h"
#include "config/tables/chapter_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/platform/prefs.h"
#include "net/auth_processor.h"
#include "engine/ui/controls/button.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_service.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_manager.h"
#include "resources/resource_manager.h"
#include "tests/standin_roads/chapter_login_support.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class StoryFirstStageTest : public testing::ChapterLoginTest {
 protected:
  void SetUp() override {
    ChapterLoginTest::SetUp();
    GameStoryService::Create();
    GameStoryManager::Create();
    StoryManager::Create(false);
    StageMapManager::Create(false);
    StoryDB::Create();
    StoryDB::gi()->Init(json{{"Story", {{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}}}}});
    StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 1}, {"StoryId", 101}, {"Chapter", 1}}}}});
    ChapterInfoDB::Create();
    ChapterInfoDB::gi()->Init(json{{"ChapterInfo", {{{"Id", 1}, {"LastStageId", "1"}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2164}, {"Text", "locked"}}}}});
    Messenger::AddEventListener(GameStoryManager::kStartCurAction, this,
                                CallBack<StoryActionData*>([this](StoryActionData* node) {
                                  announced.push_back(node ? node->actionID : -1);
                                }));
    ASSERT_TRUE(AddAccount("newcomer"));
    ASSERT_TRUE(LogIn("newcomer", [&] { return completed > 0; })) << "the login data completed";
    // The story's assets from here on; the login read its settings from the test's own folder.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    if (!ResourceManager::gi()) ResourceManager::Create(true);
  }
  void TearDown() override {
    DumpLogIfFailed();
    ChapterLoginTest::TearDown();
  }
  std::vector<int> announced;
};

TEST_F(StoryFirstStageTest, TheFirstStoryPlaysAndItsResultComesBack) {
  auto& first = AccountJoins::Get().enterFirstStory;
  ASSERT_TRUE(first);
  first();
  auto runner = GameStoryManager::gi();
  ASSERT_TRUE(Pump([&] { return !announced.empty(); })) << "stage 1's record and start";
  ASSERT_TRUE(runner->storyWindow);
  auto* window = runner->storyWindow->GetComponent<GameStoryWindow>();
  ASSERT_NE(window, nullptr);
  bool tappedLocked = false;
  for (int step = 0; step < 200 && runner->StoryID != 0; ++step) {
    Seconds(0.5f);
    const StoryActionData* node = window->CurStoryActionData();
    if (!node || runner->StoryID == 0) break;
    if (node->actionID == 6 && !tappedLocked) {
      window->ClickChoice(window->choiceBtn.at(1)->gameObject());
      tappedLocked = true;
    } else if (node->actionID == 6) {
      window->ClickChoice(window->choiceBtn.at(0)->gameObject());
    } else if (node->actionType == StoryActionType::Dialog || node->actionType == StoryActionType::VoiceAside) {
      window->ClickBackground();
    }
  }
  EXPECT_TRUE(tappedLocked);
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 10, 11}));
  EXPECT_EQ(runner->StoryID, 0);
  const size_t mapLoads = ChapterLoads();
  // The result of a story settlement with the nodes passed, its rewards as the reward panel, and the way
  // back to the stage map asked for.
  EXPECT_TRUE(log.Contains(R"("stageId":1,"plotComplete":true)"));
  EXPECT_TRUE(log.Contains(R"("settlement":2)"));
  auto rewardPanel = [] {
    for (const auto& tip : PopupMessageManager::needShows)
      if (tip->type == PanelType::RewardPanel) return true;
    return false;
  };
  ASSERT_TRUE(Pump(rewardPanel)) << "the reward panel";
  ASSERT_TRUE(Pump([&] { return ChapterLoads() > mapLoads; })) << "back to the stage map";

  // A second run: the nodes read before are skipped up to the first choice; the stored record stays.
  const std::string key = std::to_string(AuthProcessor::ID) + "_101";
  ASSERT_TRUE(engine::Prefs::HasKey(key));
  const std::string record = engine::Prefs::GetString(key);
  announced.clear();
  first();
  ASSERT_TRUE(Pump([&] { return !announced.empty(); })) << "the second entry";
  Seconds(0.5f);
  window = runner->storyWindow->GetComponent<GameStoryWindow>();
  window->ClickBackground();  // the whole first line at once
  window->ClickBtnSkip();
  EXPECT_EQ(announced.back(), 6);
  EXPECT_EQ(runner->CurStoryActionData->actionID, 6);
  EXPECT_EQ(engine::Prefs::GetString(key), record);
}

}  // namespace
}  // namespace varel::game
