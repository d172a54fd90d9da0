// The sample speech end to end against the stand-in logic server, on the shipped tables, script, presets
// and screen template: taps through the input driver, a sequence hit whole, a condition on it, an answer
// left to its time, a sequence half hit, the report, the server's grade and the result panel; then the same
// speech opened from the shipped speech story, whose next node branches on the grade and whose end leaves for
// the main stage.
#include <gtest/gtest.h>

#include <optional>

#include "config/constant_db.h"
#include "config/story_db.h"
#include "config/tables/nation_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/base_view.h"
#include "game/minigames/mini_game_speech_manager.h"
#include "game/minigames/mini_game_speech_view.h"
#include "game/minigames/speech_panels.h"
#include "game/minigames/speech_qte.h"
#include "game/minigames/tests/standin_play.h"
#include "game/outfits/mini_game_outfit.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_joins.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tools/replace_join.h"
#include "tests/support/standin_session.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using standin_play::Shipped;

class SpeechStandInTest : public varel::testing::UiScreen<varel::testing::StandInTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    Shipped<SpeechDB>("Speech");
    Shipped<SpeechStepDB>("SpeechStep");
    Shipped<SpeechComboRatioDB>("SpeechComboRatio");
    Shipped<StoryDB>("Story");
    Shipped<ConstantDB>("Constant");
    Shipped<TextDB>("Text");
    MiniGameOutfit::worn = {};
    speech = MiniGameSpeechManager::Create(true);
    openScreen_.emplace(MiniGameSpeechManager::openScreen, [this]() -> BaseView* {
      auto* source = ResourceManager::gi()->LoadResources<engine::GameObject>("Prefabs/UI/MVCUI/MiniGameSpeechView.prefab");
      if (!source) return nullptr;
      view = engine::Instantiate(source, canvas->transform())->GetComponent<ui::MiniGameSpeechView>();
      return view.get();
    });
    ASSERT_TRUE(AddAccount("ada"));
    joins.Replace(NetJoins::Get().startAccountServices, [this](const void*, CallBack<>) { loggedIn = true; });
    ASSERT_TRUE(LogIn("ada", [&] { return loggedIn; }));
    // The game's settings were the stand-in's; the content is the shipped one.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
  }
  // The screen the manager opens, set for the fixture's life.
  std::optional<engine::ScopedSeam<decltype(MiniGameSpeechManager::openScreen)>> openScreen_;
  void TearDown() override {
    Messenger::ClearListener(this);
    openScreen_.reset();
    MiniGameOutfit::worn = {};
    UiScreen::TearDown();
  }

  void PlaySample() {
    play.PlaySample([this](const std::function<bool()>& done) { return Pump(done); },
                    "" /* the stand-in's account has no name yet */, {569, 379});
  }
  bool Until(const std::function<bool()>& done) { return play.Until(done); }
  void LeaveResult() { play.LeaveResult(); }

  engine::Ref<MiniGameSpeechManager> speech;
  engine::Ref<ui::MiniGameSpeechView> view;
  bool loggedIn = false;
  standin_play::SpeechPlayer play{driver, input, speech, view};
};

TEST_F(SpeechStandInTest, TheSampleSpeechPlaysThroughToTheSuccessGrade) {
  bool storyGoesOn = false;
  speech->StartGameWithResCheck(3, CallBack<>([&] { storyGoesOn = true; }));
  ASSERT_TRUE(storyGoesOn);
  ASSERT_TRUE(view);
  EXPECT_EQ(speech->standardScore, 948) << "no dress-up rank: the intercept's bonus alone";
  EXPECT_EQ(speech->currentScore, 474);
  PlaySample();
  if (HasFatalFailure()) return;

  const auto result = speech->GetResult(3);
  EXPECT_EQ(result.result, 1) << "the stand-in scores these steps 426: the failed answer cost the perfect grade";
  EXPECT_FALSE(result.isHaveSuggTag) << "no challenge was dressed for";
  EXPECT_EQ(result.maxCombo, 1);
  EXPECT_EQ(view->resultPanel->RewardContentLocation->childCount(), 1) << "the first pass's two coin drops merged";
  EXPECT_TRUE(view->resultPanel->winFlag->activeSelf());
  EXPECT_FALSE(view->resultPanel->tipsRoot->activeSelf());
  LeaveResult();
  EXPECT_FALSE(speech->view) << "the screen closed: the story goes on";
}

TEST_F(SpeechStandInTest, ASpeechStoryOpensTheSpeechBranchesOnItsGradeAndLeavesForTheMainStage) {
  varel::testing::JoinReplacements replaced;
  GameStoryManager::Create();
  auto runner = GameStoryManager::gi();
  // The app's hand-off: the speech opens over the story, which goes on when its screen closes.
  replaced.Replace(StoryJoins::Get().speech, [](int id,
                                                           StoryJoins::Opened opened) {
    MiniGameSpeechManager::gi()->StartGameWithResCheck(id, CallBack<>([opened] {
      auto self = MiniGameSpeechManager::gi();
      opened(self ? self->view.get() : nullptr);
    }));
  });
  std::vector<int> announced;
  Messenger::AddEventListener(GameStoryManager::kStartCurAction, this,
                              CallBack<StoryActionData*>([&](StoryActionData* node) {
                                announced.push_back(node ? node->actionID : -1);
                              }));
  std::vector<std::string> scenes;
  Messenger::AddEventListener(Notif::SWITCH_SCENE, this, CallBack<std::string, std::string>([&](std::string, std::string to) {
                                scenes.push_back(to);
                              }));

  // The shipped speech story: 1 opens speech 3; 2 branches on its grade, to 4 after a successful one.
  runner->EnterStoryContainSpeechGame(3101, true);
  ASSERT_TRUE(runner->CurStoryModel);
  EXPECT_EQ(runner->CurStoryModel->Type, 5) << "a speech story";
  ASSERT_TRUE(Until([&] { return view && view->gameObject()->activeInHierarchy(); })) << "the speech opened";
  EXPECT_EQ(announced, std::vector<int>{1});
  PlaySample();
  if (HasFatalFailure()) return;
  EXPECT_EQ(speech->GetResult(3).result, 1);

  // From here the scene changes are asked for, as the client would, and not loaded.
  SceneTransition::Create(true);
  LeaveResult();
  ASSERT_TRUE(Until([&] { return announced.size() >= 3; })) << "the story went on";
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 4})) << "the success grade's branch";
  auto* window = runner->storyWindow ? runner->storyWindow->GetComponent<GameStoryWindow>() : nullptr;
  ASSERT_TRUE(window);
  ASSERT_TRUE(Until([&] {
    window->ClickBackground();
    return !scenes.empty();
  })) << "the last line read, the story left";
  EXPECT_EQ(scenes, std::vector<std::string>{"MainStage"});
  EXPECT_FALSE(speech->model) << "cleared as the scene change is asked for";
}

}  // namespace
}  // namespace varel::game
