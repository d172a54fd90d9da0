// The sample chapters played from their assets through the runner and the window: stage story 1_2's main
// road (every kind of scene change, the word screen, the wardrobe and a won battle) and its detour (a
// hand-off per other screen, then the failure it ends on), and date 2_1 up to its gift step and settlement.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view.h"
#include "game/engagement/engagement_service.h"
#include "game/story/camera_filter.h"
#include "game/story/graph/story_types.h"
#include "game/story/graph/wechat_item.h"
#include "game/story/story_joins.h"
#include "game/story/story_records.h"
#include "game/story/tests/story_test_support.h"
#include "game/story/word_screen.h"

namespace varel::game {

// Stands for each screen the chapter hands the player to.
class ChapterScreenProbe : public View {
  ENGINE_REFLECT(ChapterScreenProbe)
};

namespace {

using nlohmann::json;

constexpr const char* kSea = "Atlas/Story/Bg/sea";
constexpr const char* kPark = "Atlas/Story/Bg/park";
constexpr const char* kMusic = "AudioClip/Bgm/sound_story_bgm01";
constexpr const char* kDoor = "AudioClip/StorySoundEffect/door";

class StoryChapterTest : public story_testing::StoryTest {
 protected:
  std::vector<std::string> opened;  // what the hand-offs were asked for, in order
  ChapterScreenProbe* probe = nullptr;

  void SetUp() override {
    StoryTest::SetUp();
    Stories(json::array({{{"Id", 102}, {"Type", 1}, {"StoryFile", "1_2"}, {"ClothingIndex", ""}},
                         {{"Id", 2001}, {"Type", 2}, {"StoryFile", "date_2_1"}, {"ClothingIndex", ""}}}));
    AudioManager::Create(true);
    AudioManager::gi()->Mute(false);
    probe = engine::GameObject::Create("Probe")->AddComponent<ChapterScreenProbe>();
    auto& hands = StoryJoins::Get();
    using Opened = StoryJoins::Opened;
    joins.Replace(hands.weChat, [this](WechatItem type, int id, Opened done) {
      Open("phone " + std::to_string(static_cast<int>(type)) + " " + std::to_string(id), done);
    });
    joins.Replace(hands.clothChange,
                  [this](int id, const std::string&, const std::vector<StoryReviewLine>&,
                         Opened done) { Open("dress-up " + std::to_string(id), done); });
    joins.Replace(hands.tailor, [this](Opened done) { Open("tailor", done); });
    joins.Replace(hands.clothing,
                  [this](int role, Opened done) { Open("wardrobe " + std::to_string(role), done); });
    joins.Replace(
        hands.soundCall, [this](int role, const std::string& name, int mainRole, bool) -> BaseView* {
          opened.push_back("call " + std::to_string(role) + " " + name + " " + std::to_string(mainRole));
          return probe;
        });
    joins.Replace(hands.fishing, [this](Opened done) { Open("fishing", done); });
    joins.Replace(hands.speech, [this](int id, Opened done) { Open("speech " + std::to_string(id), done); });
    joins.Replace(hands.fight, [this](int stage, int type) {
      opened.push_back("battle " + std::to_string(stage) + " " + std::to_string(type));
    });
  }
  void TearDown() override { StoryTest::TearDown(); }
  void Open(const std::string& what, const StoryJoins::Opened& done) {
    opened.push_back(what);
    done(probe);
  }
  void Enter(int story) {
    runner->EnterStory(story, StageMapType::Main, 2, false, false);
    ASSERT_TRUE(Until([&] { return !announced.empty(); })) << "the story's entry";
    ASSERT_TRUE(runner->storyWindow);
    window = runner->storyWindow->GetComponent<GameStoryWindow>();
    ASSERT_NE(window, nullptr);
  }
  bool Until(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return done();
  }
  int Playing() const { return runner->CurStoryActionData ? runner->CurStoryActionData->actionID : 0; }
  // Taps a line through, a tap every few frames: the first shows it whole, a later one moves on.
  void TapThrough(int node) {
    ASSERT_EQ(Playing(), node);
    for (int i = 0; i < 20; ++i) {
      window->ClickBackground();
      if (Playing() != node) break;
      Frames(3);
    }
    ASSERT_NE(Playing(), node) << "left line " << node;
  }
  void CloseScreen() { probe->allCloseHandler(probe->gameObject()); }
  engine::Sprite* Picture(const std::string& path) {
    return runner->LoadStoryResource<engine::Sprite>(path + ".jpg");
  }
  engine::Sprite* Shown() { return window->backGround->sprite(); }
  static bool Active(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  engine::AudioSource* Music() { return AudioManager::gi()->BgmChannel()->Source.get(); }
  std::vector<int> From(size_t at) const { return {announced.begin() + static_cast<long>(at), announced.end()}; }
};

TEST_F(StoryChapterTest, TheMainRoadPlaysEverySceneChangeTheWardrobeAndAWonBattle) {
  Enter(102);
  // The opening fade is on the start node: the picture at once, no black; the music starts.
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  EXPECT_EQ(Shown(), Picture(kSea));
  EXPECT_FALSE(Active(window->changeBlackBgm.get()));
  EXPECT_EQ(window->audioPath, kMusic);
  EXPECT_TRUE(Music()->isPlaying());

  // The door opens with the line's first character and closes at its fifth.
  auto* audio = AudioManager::gi().get();
  ASSERT_TRUE(Until([&] { return window->soundEffect.count(kDoor) && window->soundEffect[kDoor] != 0; }));
  EXPECT_EQ(audio->IdleSoundChannelCount() + 1, audio->SoundChannelCount());
  ASSERT_TRUE(Until([&] { return audio->IdleSoundChannelCount() == audio->SoundChannelCount(); }, 60));
  const float musicAt = Music()->time();
  TapThrough(2);

  // The wipe covers the park with the sea and holds nothing; the same music goes on; the VCR frame opens;
  // the switch (whose screen wipe is instant here) keeps the picture.
  EXPECT_EQ(From(2), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(Shown(), Picture(kPark));
  EXPECT_TRUE(Active(window->backGround_1.get()));
  EXPECT_GE(Music()->time(), musicAt);
  EXPECT_TRUE(Active(window->vcrRoot.get()));
  ASSERT_EQ(Playing(), 5);
  EXPECT_EQ(Shown(), Picture(kPark));
  EXPECT_TRUE(Until([&] { return !Active(window->backGround_1.get()); })) << "the wipe ended";
  TapThrough(5);

  // Twist, blink and TV together: taps blocked until the twist's middle and the blink's end, the node free.
  CameraFilter_Test* filter = window->cameraFilter_Test.get();
  ASSERT_NE(filter, nullptr);
  ASSERT_TRUE(filter->CanRun());
  EXPECT_EQ(From(5), (std::vector<int>{6, 7}));
  EXPECT_EQ(Shown(), Picture(kPark));
  EXPECT_TRUE(filter->vr_QiuXinMoHu_Enable);
  EXPECT_TRUE(filter->blink_Enable);
  EXPECT_TRUE(filter->tv_Enable);
  EXPECT_TRUE(Active(window->stopClickMask.get()));
  ASSERT_TRUE(Until([&] { return !Active(window->stopClickMask.get()); }, 200));
  TapThrough(7);

  // The TV switched off, the VCR frame closed, the heroine dressed; then the word screen holds its node for
  // its timeline, each text line from the event.
  EXPECT_FALSE(filter->tv_Enable);
  EXPECT_FALSE(Active(window->vcrRoot.get()));
  EXPECT_EQ(Playing(), 9);
  auto* words = window->wordScreen->GetComponent<WordScreen>();
  ASSERT_NE(words, nullptr);
  ASSERT_TRUE(words->wordScreenGo);
  EXPECT_EQ(words->wordScreenGo->name(), "WordScreenChapter");
  auto line = [&](const char* name) {
    engine::Transform* t = words->wordScreenGo->transform()->Find(std::string("1_2,9,0/") + name);
    return t ? t->GetComponent<engine::Text>()->text() : std::string("<none>");
  };
  EXPECT_EQ(line("Line0"), "那年夏天");
  EXPECT_EQ(line("Line1"), "海边的小镇");
  ASSERT_TRUE(Until([&] { return Playing() == 10; })) << "the timeline stopped";
  EXPECT_FALSE(words->wordScreenGo->activeSelf());

  // The wardrobe: opened once for the heroine with the story window hidden; its close replays the node, which
  // now goes on.
  window->ClickChoice(window->choiceBtn.at(0)->gameObject());
  EXPECT_EQ(opened, std::vector<std::string>{"wardrobe 1"});
  EXPECT_EQ(Playing(), 11);
  EXPECT_FLOAT_EQ(runner->storyWindow->GetComponent<engine::CanvasGroup>()->alpha(), 0);
  window->ClickBackground();  // nothing moves while the wardrobe is open
  EXPECT_EQ(Playing(), 11);
  CloseScreen();
  EXPECT_EQ(Playing(), 12);
  EXPECT_FLOAT_EQ(runner->storyWindow->GetComponent<engine::CanvasGroup>()->alpha(), 1);
  TapThrough(12);

  // The battle node fights stage 2 as a story fight and waits; won, the story comes back into its scene on
  // the battle node, which goes on.
  EXPECT_EQ(opened.back(), "battle 2 0");
  EXPECT_EQ(Playing(), 13);
  runner->EnterStoryFromBattleView();
  EXPECT_EQ(Playing(), 14);
  EXPECT_FALSE(runner->isJumping);
  TapThrough(14);

  // The closing fade on the end node: black stays, the picture stays, and the story has ended.
  ASSERT_TRUE(Until([&] { return !exits.empty(); }));
  EXPECT_TRUE(Active(window->changeBlackBgm.get()));
  EXPECT_EQ(Shown(), Picture(kPark));
  ASSERT_EQ(exits.size(), 1u);
  ASSERT_TRUE(exits[0]);
  EXPECT_EQ(exits[0]->resName, "1_2");
  // The nodes played again after the wardrobe and the battle are not announced again.
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(StoryChapterTest, TheDetourHandsOffToEveryOtherScreenAndEndsOnItsFailure) {
  Enter(102);
  for (int node : {2, 5, 7}) {
    ASSERT_TRUE(Until([&] { return Playing() == node; })) << node;
    TapThrough(node);
  }
  ASSERT_TRUE(Until([&] { return Playing() == 10; }));
  window->ClickChoice(window->choiceBtn.at(1)->gameObject());
  const std::vector<std::string> screens = {"phone 2 7", "dress-up 4", "tailor", "call 2 call_2 1", "fishing",
                                            "speech 5"};
  for (size_t i = 0; i < screens.size(); ++i) {
    SCOPED_TRACE(screens[i]);
    ASSERT_EQ(Playing(), 20 + static_cast<int>(i));
    ASSERT_EQ(opened.size(), i + 1);
    EXPECT_EQ(opened.back(), screens[i]);
    EXPECT_TRUE(runner->isJumping);
    CloseScreen();  // the node goes on into the next hand-off
  }
  EXPECT_FALSE(runner->isJumping);
  // The failure holds its node with its panel and tip until confirmed; the story then ends on it.
  EXPECT_EQ(Playing(), 26);
  EXPECT_TRUE(window->storyFailedRoot->gameObject()->activeSelf());
  engine::Transform* tip = window->storyFailedRoot->Find("ImageTip/Des");
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetComponent<engine::Text>()->text(), "走散了……");
  Frames(20);
  EXPECT_TRUE(exits.empty());
  window->ClickFailedConfirmButton();
  ASSERT_TRUE(Until([&] { return !exits.empty(); }));
  ASSERT_TRUE(exits[0]);
  const std::vector<StoryActionData>& read = runner->GetReadWithType(StoryType::CommonStory);
  ASSERT_FALSE(read.empty());
  EXPECT_TRUE(read.back().IsStoryFailed());
}

TEST_F(StoryChapterTest, ADateEndsIntoItsGiftStepAndItsSettlement) {
  EngagementService::Create();
  Enter(2001);
  EXPECT_EQ(Shown(), Picture(kPark));
  TapThrough(2);
  TapThrough(3);
  ASSERT_TRUE(Until([&] { return !exits.empty(); }));
  ASSERT_TRUE(exits[0]);
  EXPECT_EQ(exits[0]->resName, "date_2_1");

  // The dates take it from here; the window answers their events.
  Messenger::DispatchEvent(GameStoryWindow::kEnterSendGift);
  EXPECT_TRUE(window->sendGiftTip->gameObject()->activeSelf());
  window->CancelSend();
  EXPECT_FALSE(window->sendGiftTip->gameObject()->activeSelf());
  EngagementService::gi()->oldFavorabilityLevel = 3;
  EngagementService::gi()->oldFavorabilityExp = 20;
  auto settlement = std::make_shared<StoryAccountReward>();
  settlement->favorabilitylevel = 3;
  settlement->favorabilityexp = 60;
  Messenger::DispatchEvent<std::shared_ptr<StoryAccountReward>>(GameStoryWindow::kAccountReward, settlement);
  EXPECT_TRUE(window->account->gameObject()->activeSelf());
}

}  // namespace
}  // namespace varel::game

ENGINE_REGISTER(varel::game::ChapterScreenProbe, varel::game::View) {}
