// An activity title's story replayed from the encyclopedia through the start-up's hook in the story runner,
// played to its last node, and the way back to the title's chapters.
#include <nlohmann/json.hpp>

#include "config/story_db.h"
#include "config/tables/activity_tables.h"
#include "config/tables/wiki_tables.h"
#include "core/main_thread_dispatcher.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/collection/encyclopedia_service.h"
#include "game/collection/encyclopedia_views.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"
#include "net/auth_processor.h"
#include "net/network_manager.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
namespace gu = varel::game::ui;
using nlohmann::json;

class EncyclopediaReplayTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // gi() is dereferenced unchecked, so the base set-up must have created a text table; it is
    // reset before the new one is made.
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 61}, {"Text", "Part one"}}, {{"Id", 62}, {"Text", "Fair"}},
                                         {{"Id", 71}, {"Text", "Opening"}}, {{"Id", 500}, {"Text", "about"}}}}});
    g::WikiTitleDB::Create();
    // The ids form a chain through the tables: title 60 points with Parm1 to activity 7, whose
    // chapter 1 holds stage 701. Info entry 601 belongs to title 60 and names that stage in
    // StageParm, and the stage names story 101. A break in any link leaves the screen without its
    // card or row.
    g::WikiTitleDB::gi()->Init(json{{"WikiTitle", {{{"Id", 60}, {"Type", 6}, {"Name", 62}, {"ShortName", 62}, {"Parm1", "7"}}}}});
    g::WikiInfoDB::Create();
    g::WikiInfoDB::gi()->Init(json{{"WikiInfo", {{{"Id", 601}, {"TitleId", 60}, {"Type", 1}, {"Desc", 500}, {"StageParm", "701"}}}}});
    g::ActivitySummaryDB::Create();
    g::ActivitySummaryDB::gi()->Init(json{{"ActivitySummary", {{{"Id", 7}, {"ActivityName", 62}}}}});
    g::ActivityChapterInfoDB::Create();
    g::ActivityChapterInfoDB::gi()->Init(
        json{{"ActivityChapterInfo", {{{"Id", 1}, {"ActivityId", 7}, {"ChapterId", 1}, {"Subtitle", 61}}}}});
    // The stage replays the sample chapter's story.
    g::ActivityStageDataDB::Create();
    g::ActivityStageDataDB::gi()->Init(
        json{{"ActivityStageData", {{{"Id", 701}, {"Chapter", 1}, {"Sorting", 1}, {"Title", 71}, {"StoryId", 101}}}}});
    g::StoryDB::Create();
    g::StoryDB::gi()->Init(json{{"Story", {{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}}}}});
    net = g::NetworkManager::Create(true);
    g::MainThreadDispatcher::Create(true);
    g::AuthProcessor::ID = 77;
    g::EncyclopediaService::Create();
    service = g::EncyclopediaService::gi();
    // Set by hand, since no server answers here. Entry 601 is the only one added, which is why the
    // test finds exactly one card and one story row.
    service->isInitedData = true;
    service->AddToInfoListDict(601);
    wiki = g::EncyclopediaManager::Create(true);
    g::GameStoryManager::Create();
    // A bare pointer that owns nothing; it is valid only as long as the manager's singleton lives.
    runner = g::GameStoryManager::gi().get();
    // The runner walks the graph itself: no story window plays the nodes.
    runner->storyWindow = engine::GameObject::Create("NoWindow");
    // A null node is recorded as -1, so it stays visible in the list. The listener writes to a
    // member and is registered under this, so TearDown can remove it before the fixture goes.
    g::Messenger::AddEventListener(g::GameStoryManager::kStartCurAction, this,
                                   g::CallBack<g::StoryActionData*>([this](g::StoryActionData* node) {
                                     played.push_back(node ? node->actionID : -1);
                                   }));
    OpenView();
  }
  void TearDown() override {
    g::Messenger::ClearListener(this);
    PopupTest::TearDown();
  }
  // Looks at each child's own active flag, so hidden rows are left out while a hidden parent makes
  // no difference. A null parent gives an empty list.
  static std::vector<engine::GameObject*> ShownChildren(engine::Transform* parent) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; parent && i < parent->childCount(); ++i)
      if (parent->GetChild(i)->gameObject()->activeSelf()) out.push_back(parent->GetChild(i)->gameObject());
    return out;
  }

  engine::Ref<g::NetworkManager> net;
  std::shared_ptr<g::EncyclopediaService> service;
  engine::Ref<g::EncyclopediaManager> wiki;
  g::GameStoryManager* runner = nullptr;
  std::vector<int> played;
};

TEST_F(EncyclopediaReplayTest, AChapterStoryPlaysInTheStoryRunnerAndItsEndReturnsToTheChapters) {
  wiki->OpenView(g::EncyclopediaType::Activiy);
  driver.Step();
  auto* view = g::ViewMgr::GetView<gu::EncyclopediaView>();
  ASSERT_NE(view, nullptr);
  std::vector<gu::EoCountryItem*> cards;
  // Title 60 has Type 6, and its card is found at index 5 because the lists count from zero; the
  // toggle checked at the end uses the same index.
  for (auto* go : ShownChildren(view->lists[5].get())) cards.push_back(go->GetComponent<gu::EoCountryItem>());
  ASSERT_EQ(cards.size(), 1u);
  cards[0]->OnClick();
  driver.Step();
  auto* stories = g::ViewMgr::GetView<gu::EncyclopediaActivityStoryView>();
  ASSERT_NE(stories, nullptr);
  auto rows = ShownChildren(stories->storyRows.get());
  ASSERT_EQ(rows.size(), 1u);

  rows[0]->GetComponent<engine::Button>()->onClick.Invoke();
  // Checked without stepping a frame: the click must enter the story within the call.
  EXPECT_EQ(runner->openFromType, g::OpenFromType::Wiki);
  EXPECT_EQ(runner->StoryID, 101) << "the stage's story, entered through the start-up's hook";
  ASSERT_FALSE(played.empty()) << "the start node plays";
  EXPECT_EQ(played.front(), 1);

  // The story scene replaces the screens; its last node leads back to them.
  stories->Close();
  // Both views are closed, so the ones found after the story must have been opened again by its
  // end.
  view->Close();
  driver.Step();
  // StoryID falls to 0 when the story ends. The limit of 50 steps makes a story that never ends
  // fail at the next line instead of hanging the test.
  for (int step = 0; step < 50 && runner->StoryID != 0; ++step) runner->GetNextStoryAction(0);
  ASSERT_EQ(runner->StoryID, 0) << "the story ended";
  EXPECT_GT(played.size(), 3u);
  driver.Step();

  auto* back = g::ViewMgr::GetView<gu::EncyclopediaActivityStoryView>();
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->gameObject()->activeInHierarchy());
  // Text 62, the name of activity 7, so the view has come back to the same title.
  EXPECT_EQ(back->title->text(), "Fair");
  ASSERT_NE(g::ViewMgr::GetView<gu::EncyclopediaView>(), nullptr);
  EXPECT_TRUE(g::ViewMgr::GetView<gu::EncyclopediaView>()->categoryToggles[5]->isOn());
}

}  // namespace
}  // namespace varel::testing
