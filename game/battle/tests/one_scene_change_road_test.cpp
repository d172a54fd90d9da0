// The story's exit and its fight's start asked together, over a real login with the real scenes and battle
// template: one scene change at a time, the other given back, so that the player can always leave the battle
// and the story afterwards.
#include "config/story_db.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/scene/scene_registry.h"
#include "engine/templates/template.h"
#include "game/battle/tests/battle_road_fixture.h"
#include "game/battle/view/battle_menu.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_manager.h"

namespace varel::game {
namespace {

class OneSceneChangeRoadTest : public testing::BattleRoadFixture {
 protected:
  void SetUp() override {
    BattleRoadFixture::SetUp();
    if (HasFatalFailure()) return;
    // The story's scene and the map's, each a root of its own.
    engine::InstallSceneSource(
        {[](std::string_view name) { return name == SceneMgr::STORY || name == SceneMgr::MAIN_STAGE; },
         [](std::string_view name, engine::Scene&) {
           engine::GameObject::Create("root" + std::string(name));
         }});
    stories = StoryManager::Create(true);
    engine::DontDestroyOnLoad(stories->gameObject());
    GameStoryManager::Create();
    ReplaceTable<StoryDB>(nlohmann::json{{"Story", {{{"Id", kStory}, {"Type", 1}, {"StoryFile", "1_1"}}}}});
  }

  void TearDown() override {
    BattleRoadFixture::TearDown();
    engine::templates::InstallSceneFiles();
  }

  static constexpr int kStage = 101;
  static constexpr int kStory = 101;

  // The stage's story, playing, left by its Close: the runner's exit, which the story manager answers by
  // going home.
  void LeaveTheStory() {
    auto runner = GameStoryManager::gi();
    runner->StoryID = kStory;
    runner->CurStoryActions = std::make_shared<StoryActions>();
    runner->isExiting = false;
    stories->storyID = kStory;
    stories->stageID = kStage;
    runner->ExitStoryActionFromNormal(nullptr, false);
  }

  // No change under way, no key left, the cover gone and time running.
  bool Settled() const {
    return !SceneTransition::Leaving() && overlay->recordMap.empty() && !overlay->maskCloseBegin &&
           !overlay->canvas->blocksRaycasts() && engine::Time::timeScale() != 0;
  }
  bool SettledIn(const char* scene) {
    return Frames([&] { return SceneTransition::sceneName() == scene && Settled() && !mgr->entry; });
  }
  void EnterTheStory() {
    ASSERT_TRUE(overlay->ToScene(SceneMgr::STORY, engine::LoadSceneMode::Single, {}, {}));
    ASSERT_TRUE(SettledIn(SceneMgr::STORY)) << "the story's scene";
  }
  // The battle built and running, then left by its menu's Quit: the way home must run.
  void QuitTheBattle() {
    ASSERT_TRUE(Frames([&] { return View() && View()->model && View()->model->battleIsStart; }))
        << "the battle runs";
    BattleView* view = View();
    ASSERT_TRUE(view->btnPause && view->btnPause->Press());
    auto* menu = view->battleMenu ? view->battleMenu->GetComponent<ui::UIBattleMenu>() : nullptr;
    ASSERT_TRUE(menu && menu->btnQuit && menu->btnQuit->Press());
    ASSERT_TRUE(SettledIn(SceneMgr::MAIN_STAGE)) << "home from the battle";
    EXPECT_FALSE(mgr->battle);
  }

  engine::Ref<StoryManager> stories;
};

TEST_F(OneSceneChangeRoadTest, TheStorysExitAndItsFightAskedTogetherLeaveAWayOutOfBoth) {
  const int story = static_cast<int>(FightType::Story);
  auto fight = [&] { mgr->EnterFight(kStage, story); };
  struct Case {
    const char* name;
    std::function<void()> ask;
    bool fought;            // the fight's change ran, the exit's was refused
    const char* givenBack;  // what the one given back says
  };
  const Case cases[] = {
      {"the fight's start answered as the exit began",
       [&] {
         LeaveTheStory();
         fight();
       },
       false, "EnterFight: stage 101 not entered: another scene change is under way"},
      {"the exit asked in the frame the fight's cover ends",
       [&] {
         fight();
         const int once = engine::loop::AddPhaseHandler(engine::Phase::Frame, [&] { LeaveTheStory(); });
         driver.StepDelta(1.0f);  // longer than the cover's fade: it ends in this frame's tweens
         engine::loop::RemovePhaseHandler(once);
       },
       false, "EnterFight: stage 101 not entered: the scene changes to MainStage"},
      {"the exit asked while the fight's cover comes",
       [&] {
         fight();
         driver.StepDelta(0.01f);
         LeaveTheStory();
       },
       false, "EnterFight: stage 101 not entered: the scene changes to MainStage"},
      {"the exit asked once the fight's switch began",
       [&] {
         fight();
         ASSERT_TRUE(Frames([] { return SceneTransition::Leaving(); })) << "the fight's switch";
         LeaveTheStory();
       },
       true, "StoryManager: stage 101 keeps its story: another scene change is under way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(EnterTheStory());
    log.Clear();
    c.ask();
    EXPECT_TRUE(Frames([&] { return log.Contains(c.givenBack); })) << c.givenBack;
    if (c.fought) {
      EXPECT_EQ(stories->storyID, kStory) << "the story's record stays";
      ASSERT_TRUE(Frames([&] { return mgr->battle && !mgr->entry; })) << "the battle is built";
      EXPECT_FALSE(BattleJoins::Get().continueStory()) << "won, it leads to the map: the story was left";
      ASSERT_NO_FATAL_FAILURE(QuitTheBattle());
    } else {
      ASSERT_TRUE(SettledIn(SceneMgr::MAIN_STAGE)) << "on the map, the fight given back";
      EXPECT_FALSE(mgr->battle);
      // Nothing of the entry is held: the next fight enters and its Quit leads home.
      fight();
      ASSERT_NO_FATAL_FAILURE(QuitTheBattle());
    }
    // A later change to the same scene runs: nothing of the refused one is left recorded.
    ASSERT_NO_FATAL_FAILURE(EnterTheStory());
    log.Clear();
    LeaveTheStory();
    EXPECT_TRUE(SettledIn(SceneMgr::MAIN_STAGE));
    EXPECT_TRUE(log.Contains("开始转场: Story_MainStage"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "已经正在转场中"));
  }
}

}  // namespace
}  // namespace varel::game
