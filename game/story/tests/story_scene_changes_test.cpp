// The story window's scene changes on the real template: background transitions, camera filter events,
// music and sound effects, and the clothing buttons, over fixed frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/text_db.h"
#include "core/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "game/story/camera_filter.h"
#include "game/story/tests/story_test_support.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_image_alpha_effect.h"

namespace varel::game {
namespace {

using nlohmann::json;

constexpr const char* kSea = "Atlas/Story/Bg/sea";
constexpr const char* kPark = "Atlas/Story/Bg/park";
constexpr const char* kClip = "AudioClip/Story/1_1/line01";  // a short clip

class StorySceneTest : public story_testing::StoryTest {
 protected:
  // Holds the graph of the latest Play, so a test can still reach its nodes while the window runs;
  // each Play replaces it.
  std::shared_ptr<StoryActions> graph;

  void SetUp() override {
    StoryTest::SetUp();
    Stories(json::array({{{"Id", 101}, {"Type", 1}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}}}));
  }
  static StoryActionEvent Background(ChangeBgType type, const std::string& path) {
    StoryActionEvent e;
    e.actionEventType = StoryActionEventType::ChangeBackground;
    e.changeBgType = type;
    e.bgPath = path;
    return e;
  }
  // Line 1, event node 2 holding `events`, line 3; or the event node first when `eventFirst`.
  void Play(std::vector<StoryActionEvent> events, bool eventFirst = false, bool eventLast = false) {
    // `eventFirst` wins when both flags are set. Node 2 is the event node in all three shapes,
    // which is what lets the events be attached below without asking which shape was built.
    if (eventFirst)
      graph = story_testing::LineGraph({{2, {3}, StoryActionType::Event}, {3, {}, StoryActionType::Dialog, "b"}});
    else if (eventLast)
      graph = story_testing::LineGraph({{1, {2}, StoryActionType::Dialog, "a"}, {2, {}, StoryActionType::Event}});
    else
      graph = story_testing::LineGraph({{1, {2}, StoryActionType::Dialog, "a"},
                                        {2, {3}, StoryActionType::Event},
                                        {3, {}, StoryActionType::Dialog, "b"}});
    // The events must be on the node before the window starts, because a graph that opens on node
    // 2 runs them during PlayInWindow.
    graph->GetStoryActionData(2)->storyActionEvents = std::move(events);
    PlayInWindow(graph);
    if (!eventFirst) {
      // Gives the window a known old picture before node 2 is reached, so a test can tell a kept
      // picture (sea) from a replaced one (park).
      window->backGround->sprite(Picture(kSea));
      Frames(3);
      window->ClickBackground();  // line 1 typed out: on
      window->ClickBackground();
    }
  }
  // Tests compare the returned pointers with the shown sprite, so they count on a repeated load of
  // one path giving the same sprite.
  engine::Sprite* Picture(const std::string& path) {
    return runner->LoadStoryResource<engine::Sprite>(path + ".jpg");
  }
  engine::Sprite* Shown() { return window->backGround->sprite(); }
  // A null component counts as inactive, so a false result alone does not prove that the component
  // exists.
  bool Active(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  bool Blocked() { return window->stopClickMask->gameObject()->activeSelf(); }
};

// Guards the other tests: if both pictures failed to load, or were one sprite, comparisons such as
// Shown() with Picture(kPark) could pass without a picture having changed.
TEST_F(StorySceneTest, TheFixturePicturesLoad) {
  Play({}, true);
  ASSERT_NE(Picture(kSea), nullptr);
  ASSERT_NE(Picture(kPark), nullptr);
  EXPECT_NE(Picture(kSea), Picture(kPark));
}

TEST_F(StorySceneTest, AFadeOnTheStartNodeReplacesThePictureWithoutBlack) {
  Play({Background(ChangeBgType::Fade, kPark)}, true);
  EXPECT_EQ(Shown(), Picture(kPark));
  EXPECT_FALSE(Active(window->changeBlackBgm.get()));
  EXPECT_EQ(announced, (std::vector<int>{2, 3}));
}

TEST_F(StorySceneTest, AFadeGoesThroughBlackThenMovesOnOnceWhileTheBlackFadesOut) {
  Play({Background(ChangeBgType::Fade, kPark)});
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  EXPECT_TRUE(Active(window->changeBlackBgm.get()));
  EXPECT_EQ(Shown(), Picture(kSea));
  // Eight frames are 0.8 seconds, past the 0.5 second point where the screen is fully black.
  // Picture and node change together there, hidden by the black; the next ten frames only let the
  // black fade away, and must not announce node 3 again.
  Frames(8);  // half a second to black
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Shown(), Picture(kPark));
  Frames(10);
  EXPECT_FALSE(Active(window->changeBlackBgm.get()));
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
}

TEST_F(StorySceneTest, AFadeOnTheEndNodeStaysBlackAndKeepsThePicture) {
  Play({Background(ChangeBgType::Fade, kPark)}, false, true);
  Frames(12);
  EXPECT_TRUE(Active(window->changeBlackBgm.get()));
  // Full alpha after 1.2 seconds shows that the black does not fade out here, unlike in the middle
  // of a story.
  EXPECT_EQ(window->changeBlackBgm->color().a, 1);
  EXPECT_EQ(Shown(), Picture(kSea));
  EXPECT_EQ(exits.size(), 1u);  // moved on: the story ended
}

TEST_F(StorySceneTest, WipesCoverTheNewPictureWithTheOldOneAndNeverHoldTheNode) {
  using Mode = UIImageAlphaEffect::Mode;
  // The last two rows pin the fallback: LeftToMiddle and a value outside the listed types both
  // wipe from bottom to top.
  const std::vector<std::pair<ChangeBgType, Mode>> cases = {
      {ChangeBgType::LeftTofRight, Mode::LeftToRight}, {ChangeBgType::RightToLeft, Mode::RightToLeft},
      {ChangeBgType::BottomToTop, Mode::BottomToUp},   {ChangeBgType::TopToBottom, Mode::UpToBottom},
      {ChangeBgType::LeftToMiddle, Mode::BottomToUp},  {static_cast<ChangeBgType>(42), Mode::BottomToUp},
  };
  for (const auto& [type, mode] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    announced.clear();
    Play({Background(type, kPark)});
    EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
    // The new picture is already in place underneath while backGround_1 carries the old texture on
    // top; the wipe only uncovers it.
    EXPECT_EQ(Shown(), Picture(kPark));
    ASSERT_TRUE(Active(window->backGround_1.get()));
    EXPECT_EQ(window->backGround_1->texture(), Picture(kSea)->texture());
    EXPECT_EQ(window->backGround_1->color(), engine::Color::black());
    auto* wipe = window->backGround_1->GetComponent<UIImageAlphaEffect>();
    EXPECT_EQ(wipe->effectMode, mode);
    Frames(30);
    EXPECT_FALSE(Active(window->backGround_1.get()));
    // Leaves the story without a result, so that the next case starts a fresh play; `announced` is
    // cleared at the top of the loop for the same reason.
    runner->ExitStoryAction(nullptr, false);
    Frames(2);
  }
}

TEST_F(StorySceneTest, ASwitchWipesTheScreenAndKeepsThePicture) {
  Play({Background(ChangeBgType::Switch, kPark)});
  Frames(2);
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Shown(), Picture(kSea));
}

TEST_F(StorySceneTest, FilterEventsBlockTapsUntilTheirEffectSaysSoAndNeverHoldTheNode) {
  auto blink = Background(ChangeBgType::Blink, kPark);
  Play({blink});
  CameraFilter_Test* filter = window->cameraFilter_Test.get();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Shown(), Picture(kPark));
  ASSERT_TRUE(filter->CanRun());
  {
    EXPECT_TRUE(filter->blink_Enable);
    EXPECT_TRUE(Blocked());
    // The last key's time divided by localTime is the effect's length in seconds. With a last key
    // at 1 and a localTime of 0.5 that is 2 seconds, so 20 frames plus 3 spare ones are stepped.
    const float curveEnd = filter->localTimeCurve.keys().back().time / filter->localTime;
    Frames(static_cast<int>(curveEnd / 0.1f) + 3);
  }
  EXPECT_FALSE(Blocked());

  // The twist with no picture: the picture stays; the blocker goes at the twist's middle.
  filter->StartEffect(ChangeBgType::TV, CallBack<>{}, false);
  // Both events sit on one node. The twist has no path and the TV event names the sea picture that
  // Play has already set, so the picture must read sea throughout.
  auto twist = Background(ChangeBgType::VrSphereDim, "");
  auto tv = Background(ChangeBgType::TV, kSea);
  tv.bgEffOpen = true;
  runner->ExitStoryAction(nullptr, false);
  Frames(2);
  announced.clear();
  Play({twist, tv});
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Shown(), Picture(kSea));
  {
    EXPECT_TRUE(Blocked());
    EXPECT_TRUE(filter->tv_Enable);
    Frames(80);
  }
  EXPECT_FALSE(Blocked());
}

class StoryMusicTest : public StorySceneTest {
 protected:
  void SetUp() override {
    StorySceneTest::SetUp();
    AudioManager::Create(true);
    AudioManager::gi()->Mute(false);
    Play({}, true);
  }
  engine::AudioSource* Music() { return AudioManager::gi()->BgmChannel()->Source.get(); }
  // Returns how many frames it took to reach the wanted state, 0 if it already held, or `limit` if
  // it never came. Callers therefore check for less than 300 to tell a real change from running
  // out of time.
  int FramesUntil(bool playing, int limit = 300) {
    int n = 0;
    while (Music()->isPlaying() != playing && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }
};

TEST_F(StoryMusicTest, TheSameMusicGoesOnAndAnEndedClipReplaysAfterThreeQuietSeconds) {
  window->ChangeSound(kClip);
  ASSERT_NE(window->curAudio.get(), nullptr);
  EXPECT_TRUE(Music()->isPlaying());
  Frames(2);
  const float at = Music()->time();
  window->ChangeSound(kClip);  // the same: not restarted
  // A restart would set the position back below `at`, so a position that has not dropped shows
  // that the clip played on.
  EXPECT_GE(Music()->time(), at);
  ASSERT_LT(FramesUntil(false), 300);
  EXPECT_NEAR(FramesUntil(true), 30, 2);
  EXPECT_EQ(Music()->clip(), window->curAudio.get());
}

TEST_F(StoryMusicTest, AfterTheMusicStopsAnOldClipsReplayPlaysNothing) {
  window->ChangeSound(kClip);
  // The clip has to end first, so that a replay is pending when the music is changed. The 50
  // frames below outlast its three second delay.
  ASSERT_LT(FramesUntil(false), 300);
  window->ChangeSound("Nowhere/none");  // missing: the music stops and the replay is dropped
  EXPECT_EQ(window->curAudio.get(), nullptr);
  EXPECT_EQ(window->delayTween, nullptr);
  Frames(50);
  EXPECT_FALSE(Music()->isPlaying());
}

// The window goes with its scene (a battle the story leads into) while its music plays on: the clip's end
// must not call back into the window.
TEST_F(StoryMusicTest, TheMusicEndingAfterTheWindowIsGoneCallsNoWindow) {
  window->ChangeSound(kClip);
  ASSERT_TRUE(Music()->isPlaying());
  engine::Object::Destroy(window->gameObject());
  window = nullptr;
  // Steps a frame after the destroy, while the clip is still sounding, so that its end falls after
  // the window has gone. The 40 frames further down cover the three seconds after which a living
  // window would replay it.
  Frames(1);
  ASSERT_LT(FramesUntil(false), 300);
  Frames(40);
  EXPECT_FALSE(Music()->isPlaying());
}

// A speech story opens on the shared story music unless its start node names its own.
struct SpeechMusicCase {
  int storyType;
  bool startNodeMusic;
  // The expected music name, which is the last part of the clip's path: line01 for kClip. Empty
  // means that no music was started.
  const char* heard;
};
// Builds on StorySceneTest and not on StoryMusicTest, whose SetUp already plays a story before a
// case could set its own story type and events.
class SpeechStartMusicTest : public StorySceneTest, public ::testing::WithParamInterface<SpeechMusicCase> {};

TEST_P(SpeechStartMusicTest, TheStartNodePlaysTheStoryMusicOnlyForASpeechStoryWithoutItsOwn) {
  AudioManager::Create(true);
  AudioManager::gi()->Mute(false);
  const SpeechMusicCase& c = GetParam();
  // SetUp has already registered story 101 with type 1, so the table is emptied before the row
  // with the case's type goes in, and both happen before Play reads it.
  StoryDB::gi()->Reset();
  Stories(json::array({{{"Id", 101}, {"Type", c.storyType}, {"StoryFile", "1_1"}, {"ClothingIndex", ""}}}));
  std::vector<StoryActionEvent> events;
  if (c.startNodeMusic) {
    StoryActionEvent music;
    music.actionEventType = StoryActionEventType::ChangeBGM;
    music.bgmPath = kClip;
    events.push_back(music);
  }
  Play(events, true);
  Frames(2);
  EXPECT_EQ(AudioManager::gi()->GetCurrentBGM(), c.heard);
}
// Type 5 is the speech story. The three cases separate the conditions: speech without its own
// music, another type without music, and speech whose start node names a clip.
INSTANTIATE_TEST_SUITE_P(Stories, SpeechStartMusicTest,
                         ::testing::Values(SpeechMusicCase{5, false, "sound_story_bgm01"},
                                           SpeechMusicCase{1, false, ""},
                                           SpeechMusicCase{5, true, "line01"}));

TEST_F(StoryMusicTest, EachSoundEntryRunsOnceAtItsOwnLine) {
  StoryActionData* node = graph->GetStoryActionData(3);
  // SetSoundEffect works on the window's current node, so node 3 is made current before the
  // entries placed on it are run.
  window->CurStoryActionData(node);
  SoundEffect start, stop, silent;
  start.soundEffectPath = stop.soundEffectPath = kClip;
  start.isShowSoundEffect = true;
  start.soundEffectStartDialogIndex = 0;
  stop.soundEffectStartDialogIndex = 4;
  silent.soundEffectPath = "Nowhere/none";
  silent.isShowSoundEffect = true;
  node->soundEffects = {start, stop, silent};
  auto* audio = AudioManager::gi().get();
  window->SetSoundEffect(0);
  const int uid = window->soundEffect[kClip];
  // Indexing the map for a path that is not there would yield 0, so this also shows that the start
  // entry was recorded.
  EXPECT_NE(uid, 0);
  EXPECT_NE(uid, -1);
  // One idle channel fewer than the total means that exactly one sound is playing.
  EXPECT_EQ(audio->IdleSoundChannelCount() + 1, audio->SoundChannelCount());
  window->SetSoundEffect(0);  // announced again (a second entry at the line): not played twice
  EXPECT_EQ(window->soundEffect[kClip], uid);
  EXPECT_EQ(window->soundEffect.count("Nowhere/none"), 0u);
  EXPECT_EQ(audio->IdleSoundChannelCount() + 1, audio->SoundChannelCount());  // the start still sounds
  window->SetSoundEffect(4);  // the stop, at its own line
  // Stopping frees the channel but leaves the id in the map, so an entry there does not mean that
  // the sound is still playing.
  EXPECT_EQ(window->soundEffect[kClip], uid);
  EXPECT_EQ(audio->IdleSoundChannelCount(), audio->SoundChannelCount());
}

TEST_F(StorySceneTest, TheClothingButtonsSwitchTheOutfitModeAndEachOther) {
  Play({}, true);
  ASSERT_TRUE(window->clothingSysBtn && window->clothingFreeBtn);
  // The visible button stands for the mode in force: pressing the system one turns
  // isSystemClothing off and brings up the free one, and pressing that reverses both.
  window->ClickClothingSystem();
  EXPECT_FALSE(runner->isSystemClothing);
  EXPECT_FALSE(Active(window->clothingSysBtn.get()));
  EXPECT_TRUE(Active(window->clothingFreeBtn.get()));
  window->ClickClothingFree();
  EXPECT_TRUE(runner->isSystemClothing);
  EXPECT_TRUE(Active(window->clothingSysBtn.get()));
  EXPECT_FALSE(Active(window->clothingFreeBtn.get()));
}

TEST_F(StorySceneTest, TheGrayClothingButtonExplainsWithItsEscapesTurnedIntoBreaks) {
  TextDB::Create();
  // The doubled backslashes put literal escapes into the text. The \n and \r become real control
  // characters, while the unknown \x only loses its backslash and leaves the x.
  TextDB::gi()->Init(json{{"Text", {{{"Id", 2046}, {"Text", "not\\nhere\\r\\x!"}}}}});
  Play({}, true);
  window->ClickClothingGray();
  std::vector<std::string> shown;
  for (const PanelTipInfoPtr& tip : PopupMessageManager::needShows)
    if (tip->type == PanelType::INFO && !tip->param.empty())
      if (auto* text = std::get_if<std::string>(&tip->param.at(0))) shown.push_back(*text);
  EXPECT_EQ(shown, std::vector<std::string>{"not\nhere\rx!"});
}

TEST_F(StorySceneTest, AClothingEventPlacesAnActorFirstSeenThereAndOneWithoutAnActorIsLogged) {
  Play({}, true);
  StoryActionEvent clothing;
  clothing.actionEventType = StoryActionEventType::ChangeClothing;
  window->ChangeClothing(clothing);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到角色"));
  // Uses count because indexing `actors` would itself add an entry for 1 and spoil the check after
  // the second call.
  ASSERT_EQ(window->actors.count(1), 0u);
  // The heroine has not spoken yet: the runner holds her model, the window has not placed it.
  runner->actorDic[1] = engine::GameObject::Create("Role1");
  clothing.clothingActorID = 1;
  window->ChangeClothing(clothing);
  ASSERT_EQ(window->actors.count(1), 1u);
  ASSERT_TRUE(window->actors[1]);
  EXPECT_EQ(window->actors[1]->parent(), window->mainActorRoot.get()) << "placed on the main actor's root";
  EXPECT_EQ(announced, (std::vector<int>{2, 3})) << "the node never waits on it";
}

}  // namespace
}  // namespace varel::game
