// The story's side screens through the real login on the stand-in, on the shipped tables and templates:
// the character screen's way into the CG gallery, a CG replayed and left back to its page full screen, and
// a voice review line played, which the server hears of.

#include "config/story_db.h"
#include "config/tables/character_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_view.h"
#include "game/characters/characters_joins.h"
#include "game/models/voice_review_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/story/cg_list_manager.h"
#include "game/story/cg_list_service.h"
#include "game/story/cg_list_view.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_service.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_manager.h"
#include "game/story/voice_review_panel.h"
#include "proto/logic.pb.h"
#include "tests/standin_roads/chapter_login_support.h"
#include "tools/waits.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

class StorySideScreensStandInTest : public testing::ChapterLoginTest {
 protected:
  void SetUp() override {
    ChapterLoginTest::SetUp();
    // The tables, services and managers all exist before the login at the end, so what the login
    // brings finds them in place.
    CGListDB::Create();
    CGListDB::gi()->Init(testing::SampleConfigTable("CGList"));
    VoiceReviewDB::Create();
    VoiceReviewDB::gi()->Init(testing::SampleConfigTable("VoiceReview"));
    StoryDB::Create();
    StoryDB::gi()->Init(testing::SampleConfigTable("Story"));
    CGListService::Create();
    CGListManager::Create(true);
    VoiceReviewService::Create();
    GameStoryService::Create();
    GameStoryManager::Create();
    StoryManager::Create(false);
    StageMapManager::Create(false);
    // A fatal assertion inside a helper returns only from that helper; this wrapper ends SetUp as
    // well, and the test body is then not run.
    ASSERT_NO_FATAL_FAILURE(LogInWithAssets("sia"));
  }
  void TearDown() override {
    DumpLogIfFailed();
    // The tip queue is static and outlives the fixture, so tips left here would show up in the
    // next test of the same process.
    PopupMessageManager::needShows.clear();
    ChapterLoginTest::TearDown();
  }
};

TEST_F(StorySideScreensStandInTest,
       TheGalleryOpensFromTheCharacterScreenAndAReplayComesBackFullScreenOnItsPage) {
  ASSERT_TRUE(CharactersJoins::Get().ShowCGList) << "the top installs the character screen's way in";
  int entered = 0;
  CharactersJoins::Get().ShowCGList(2, CallBack<>([&] { ++entered; }), {});
  CGListView* gallery = nullptr;
  ASSERT_TRUE(Pump([&] { return (gallery = ViewMgr::GetView<CGListView>()) != nullptr; }))
      << "the unlocked set asked of the server, then the gallery";
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(CGListService::gi()->UnlockCgIDs, (std::vector<int>{201, 202}));
  // Guards the indexing below. The items follow the CG ids, 201 at index 0 and 203 at index 2, and
  // an active unlockImg marks a locked one.
  ASSERT_GE(gallery->items.size(), 5u);
  EXPECT_FALSE(gallery->items[0]->unlockImg->activeSelf());
  EXPECT_TRUE(gallery->items[2]->unlockImg->activeSelf()) << "203 is locked";

  gallery->items[0]->btnImg->Press();  // 201 full screen; its replay covers nodes 1 to 3 of story 1_1
  ASSERT_TRUE(gallery->fullSreenPanel->activeSelf());
  ASSERT_TRUE(gallery->btnReview->gameObject()->activeInHierarchy());
  gallery->btnReview->Press();
  auto runner = GameStoryManager::gi();
  ASSERT_TRUE(Pump(
      [&] { return runner->storyWindow && runner->storyWindow->GetComponent<GameStoryWindow>(); }, 5000));
  EXPECT_EQ(runner->openFromType, OpenFromType::CG);
  standIn->logic.ClearReceived();

  CGListView* back = nullptr;
  // At most 100 taps, half a second apart. The loop relies on the gallery being gone while the
  // replay runs: a gallery still up would end it at the first check, before any tap.
  for (int step = 0; step < 100 && !(back = ViewMgr::GetView<CGListView>()); ++step) {
    Seconds(0.5f);
    // The story window may already be gone while the gallery is not yet back, so both the object
    // and its component are checked on each step.
    if (!runner->storyWindow) continue;
    if (auto* window = runner->storyWindow->GetComponent<GameStoryWindow>()) window->ClickBackground();
  }
  ASSERT_NE(back, nullptr) << "the replay's end leads back to the gallery";
  ASSERT_NE(back->Model(), nullptr);
  // Role 2 is the one passed to ShowCGList, and 201 the CG whose replay was pressed.
  EXPECT_EQ(back->Model()->RoleID, 2);
  EXPECT_EQ(back->page, 1);
  ASSERT_NE(back->Model()->CurCGCfg, nullptr);
  EXPECT_EQ(back->Model()->CurCGCfg->Id, 201);
  EXPECT_TRUE(back->fullSreenPanel->activeSelf());
  for (const auto& frame : standIn->logic.Received())
    EXPECT_NE(frame.envelope.id, LOGIC_MSG_C2L_STORY_RESULT) << "a replay settles nothing";
}

TEST_F(StorySideScreensStandInTest, APlayedReviewLineReachesTheServer) {
  auto service = VoiceReviewService::gi();
  ASSERT_TRUE(Pump([&] { return service->unlockedList.size() == 3; }))
      << "both pages of the review state: lines 1, 2 and 201";
  EXPECT_TRUE(service->CheckhasRead(1));
  EXPECT_FALSE(service->CheckhasRead(2));
  AudioManager::Create(true)->CurLanguage = AudioLanguage::NONE;
  service->SetRole(1);
  auto* panel = ViewMgr::ShowView<VoiceReviewPanel>();
  ASSERT_NE(panel, nullptr);
  panel->Refresh();
  ASSERT_EQ(panel->content->childCount(), 2);
  standIn->logic.ClearReceived();
  auto* second = panel->content->GetChild(1)->GetComponent<VoiceReviewItem>();
  ASSERT_NE(second, nullptr);
  second->Play();
  ASSERT_TRUE(
      standIn->logic.WaitForReceived(LOGIC_MSG_C2L_VOICE_REVIEW_READ, 1, varel::testing::kMustCome));
  c2l_voice_review_read read;
  for (const auto& frame : standIn->logic.Received()) {
    if (frame.envelope.id == LOGIC_MSG_C2L_VOICE_REVIEW_READ) {
      ASSERT_TRUE(read.ParseFromString(frame.envelope.msg));
    }
  }
  EXPECT_EQ(read.read_node(), 2);
  EXPECT_TRUE(service->CheckhasRead(2));
}

}  // namespace
}  // namespace varel::game
