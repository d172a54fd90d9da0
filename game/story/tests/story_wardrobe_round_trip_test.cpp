// A story's wardrobe and its photo mode: the way to photo mode closes the wardrobe as it opens photo mode,
// and photo mode's way back closes it as it reopens the wardrobe. The story follows both as one hand-off, so
// the reopened wardrobe is still the story's (the wardrobe greys its upgrade button while the story's flag
// is set, game/wardrobe/tests/clothing_view_test.cpp), and the story goes on once the trip really ends.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "frame/view/view.h"
#include "frame/view/view_mgr.h"
#include "game/items/tmp_static_data_save.h"
#include "game/story/game_story_window.h"
#include "game/story/story_joins.h"
#include "game/story/tests/story_test_support.h"
#include "tools/replace_join.h"

namespace varel::game {

// Stands for the wardrobe and for photo mode, by their screen names.
class RoundTripScreen : public View {
  ENGINE_REFLECT(RoundTripScreen)
};

namespace {

using nlohmann::json;

class StoryWardrobeRoundTripTest : public story_testing::StoryTest {
 protected:
  std::shared_ptr<StoryActions> graph;
  // Every graph played, kept while the window's routines may still read its nodes.
  std::vector<std::shared_ptr<StoryActions>> played;
  RoundTripScreen* wardrobe = nullptr;
  RoundTripScreen* photo = nullptr;

  void SetUp() override {
    StoryTest::SetUp();
    Stories(json::array({{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}}}));
    wardrobe = Screen("ClothingView");
    photo = Screen("PhotographView");
  }
  // Kept when closed, as the client keeps its screens.
  static RoundTripScreen* Screen(const char* name) {
    auto* go = engine::GameObject::Create(name);
    go->SetActive(false);
    ViewMgr::AddUndestroy(name, go);
    return go->AddComponent<RoundTripScreen>();
  }
  static void Show(RoundTripScreen* screen) {
    ASSERT_NE(ViewMgr::ShowView(screen->transform(), {}), nullptr);
  }
  // Node 5 leads on to node 1, whose event opens the wardrobe; node 2 comes after it.
  void PlayToTheWardrobe() {
    graph = story_testing::LineGraph({{5, {1}, StoryActionType::None},
                                      {1, {2}, StoryActionType::Event},
                                      {2, {}, StoryActionType::Dialog, "back"}});
    played.push_back(graph);
    StoryActionEvent jump;
    jump.actionEventType = StoryActionEventType::JumpToOtherSystemFromThis;
    jump.windowViewType = WindowViewType::ClothingView;
    jump.windowRoleID = 2;
    graph->GetStoryActionData(1)->storyActionEvents = {jump};
    runner->StageID = 3;
    runner->CurStoryModel = StoryDB::gi()->GetDataById(101);
    announced.clear();
    PlayInWindow(graph, 101);
  }
  float Alpha() const { return runner->storyWindow->GetComponent<engine::CanvasGroup>()->alpha(); }
};

TEST_F(StoryWardrobeRoundTripTest, PhotoModeAndItsWayBackKeepTheWardrobeTheStorys) {
  varel::testing::JoinReplacements replaced;
  replaced.Replace(StoryJoins::Get().clothing, [this](int, StoryJoins::Opened done) {
    Show(wardrobe);
    done(wardrobe);
  });
  struct Ending {
    const char* how;
    bool wardrobeBack;  // the wardrobe left by its way back; else photo mode closed with no wardrobe after it
  };
  for (const Ending& ending :
       {Ending{"the wardrobe's way back", true}, Ending{"photo mode closed alone", false}}) {
    SCOPED_TRACE(ending.how);
    PlayToTheWardrobe();
    ASSERT_EQ(runner->view.get(), wardrobe);
    ASSERT_EQ(announced, (std::vector<int>{5, 1}));

    // The way to photo mode: the wardrobe closes through the view manager, photo mode opens.
    ViewMgr::CloseView("ClothingView");
    Show(photo);
    EXPECT_EQ(TmpStaticDataSave::FromAVGToClothChange(), 1);
    Frames(1);
    EXPECT_EQ(runner->view.get(), photo) << "photo mode carries the hand-off on";
    EXPECT_TRUE(runner->isJumping);
    EXPECT_EQ(TmpStaticDataSave::FromAVGToClothChange(), 1);
    EXPECT_FLOAT_EQ(Alpha(), 0) << "the story stays hidden behind photo mode";
    EXPECT_EQ(announced, (std::vector<int>{5, 1}));

    // Photo mode's way back: its own close, then the wardrobe again, which reads the story's flag as it
    // opens.
    photo->Close();
    if (ending.wardrobeBack) {
      EXPECT_EQ(TmpStaticDataSave::FromAVGToClothChange(), 1) << "the reopened wardrobe is the story's";
      Show(wardrobe);
      Frames(1);
      EXPECT_EQ(runner->view.get(), wardrobe);
      EXPECT_EQ(announced, (std::vector<int>{5, 1}));
      // The wardrobe's way back closes it through the view manager alone.
      ViewMgr::CloseView("ClothingView");
    }
    Frames(1);
    EXPECT_FALSE(runner->isJumping);
    EXPECT_FALSE(runner->view);
    EXPECT_EQ(TmpStaticDataSave::FromAVGToClothChange(), 0);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_EQ(announced, (std::vector<int>{5, 1, 2})) << "the story goes on once";
    Frames(2);
    EXPECT_EQ(announced, (std::vector<int>{5, 1, 2}));
  }
}

}  // namespace
}  // namespace varel::game

ENGINE_REGISTER(varel::game::RoundTripScreen, varel::game::View) {}
