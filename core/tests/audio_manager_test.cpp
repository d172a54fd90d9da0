// The audio manager: stored volumes, music switches and their fades, voices and their end actions, the
// voice language, pooled effects with ids, and its set-up from the mixer and a template.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/core_joins.h"
#include "core/tests/audio_support.h"
#include "engine/assets/resources.h"
#include "engine/loop/time.h"
#include "engine/platform/prefs.h"

namespace varel::game {
namespace {

using engine::Prefs;

// The fixture base supplies the manager, its music and voice sources, the frame driver and the
// captured log. Timings are counted in driver steps: 13 steps are 1.3 s, so one step is a frame of
// 0.1 s.
class AudioManagerTest : public testing::AudioTest {};

// A clip that does exist, so a test in which it stays silent points to the voice language or to a
// stop, and not to a failed load.
constexpr const char* kVoice = "AudioClip/Voice/Role1/hello.mp3";

TEST_F(AudioManagerTest, FirstStartWritesTheDefaultsAndPlaysNoVoice) {
  AudioManager* am = Manager();
  // Volumes are stored as whole percents and read back as fractions: 60 in the store is 0.6 from
  // BGSoundVolume and on the music source.
  EXPECT_EQ(Prefs::GetInt("BG_Sound_Volume"), 60);
  EXPECT_EQ(Prefs::GetInt("Effect_Sound_Volume"), 100);
  EXPECT_EQ(Prefs::GetInt("Voice_Sound_Volume"), 50);
  // HasKey and the default of -1 tell a stored 0 from a key that was never written.
  EXPECT_TRUE(Prefs::HasKey("MUTE_STATE"));
  EXPECT_EQ(Prefs::GetInt("MUTE_STATE", -1), 0);
  EXPECT_TRUE(Prefs::HasKey("LANGUAGE_STATE"));
  EXPECT_EQ(Prefs::GetInt("LANGUAGE_STATE", -1), 0);
  EXPECT_FLOAT_EQ(am->BGSoundVolume(), 0.6f);
  EXPECT_FLOAT_EQ(am->EffectSoundVolume(), 1.0f);
  EXPECT_FLOAT_EQ(am->VoiceSoundVolume(), 0.5f);
  EXPECT_FALSE(am->Mute());
  EXPECT_EQ(am->CurLanguage, AudioLanguage::NONE);
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.6f);
  EXPECT_FLOAT_EQ(Voice(am)->volume(), 0.5f);

  // With no language chosen the voice is refused, yet its end action still runs, so a caller that
  // waits for the end before going on is not left hanging.
  int ended = 0;
  am->PlayVoice(kVoice, false, false, CallBack<>([&] { ++ended; }));
  EXPECT_EQ(ended, 1);  // before PlayVoice returned
  EXPECT_FALSE(Voice(am)->isPlaying());
  EXPECT_EQ(Voice(am)->clip(), nullptr);
}

TEST_F(AudioManagerTest, AStoredValueOfAnotherTypeTakesTheDefault) {
  Prefs::SetString("BG_Sound_Volume", "loud");
  // A conversion to int would turn this into 1, which means muted. Reading unmuted below shows
  // that the stored type has to match, and that the default then replaces the entry.
  Prefs::SetFloat("MUTE_STATE", 1.0f);
  AudioManager* am = Manager();
  EXPECT_FLOAT_EQ(am->BGSoundVolume(), 0.6f);
  EXPECT_EQ(Prefs::GetInt("BG_Sound_Volume", -1), 60);
  EXPECT_FALSE(am->Mute());
  EXPECT_EQ(Prefs::GetInt("MUTE_STATE", -1), 0);
}

// A start that finds every value stored sets them back as they are: nothing is written.
TEST_F(AudioManagerTest, AStartWithNothingChangedWritesNoFile) {
  // The first start writes the defaults, so the file is complete before the second start is
  // measured against it.
  Manager();
  ASSERT_TRUE(Prefs::Save());
  struct stat before {};
  ASSERT_EQ(::stat(Prefs::FilePath().c_str(), &before), 0);
  // gi() has to be read before ResetSingletons, after which it is null. The reset only forgets the
  // instance; a component left alive in the scene would be adopted again, and no new start would
  // happen.
  engine::Object::DestroyImmediate(AudioManager::gi()->gameObject());
  ResetSingletons();
  Prefs::Reload();
  Manager();
  ASSERT_TRUE(Prefs::Save());
  struct stat after {};
  ASSERT_EQ(::stat(Prefs::FilePath().c_str(), &after), 0);
  // The inode shows a rewrite even when the contents are equal: a new file put in place of the old
  // one has another number.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was rewritten";
}

TEST_F(AudioManagerTest, VolumesMuteAndLanguageSurviveARestart) {
  AudioManager* am = Manager();
  // None of the five values set here is a default, so a restart that fell back to the defaults
  // would show in each of them.
  am->SetbGSoundVolume(35);
  am->SeteffectSoundVolume(80);
  am->SetvoiceSoundVolume(20);
  am->Mute(true);
  am->SetLanguageType(AudioLanguage::JP);
  am->SaveVolumeToNative();

  // A restart: the manager's object goes, what memory held of the preferences goes, a new manager starts.
  engine::Object::DestroyImmediate(am->gameObject());
  ResetSingletons();
  Prefs::Reload();
  am = Manager();
  EXPECT_FLOAT_EQ(am->BGSoundVolume(), 0.35f);
  EXPECT_FLOAT_EQ(am->EffectSoundVolume(), 0.8f);
  EXPECT_FLOAT_EQ(am->VoiceSoundVolume(), 0.2f);
  EXPECT_TRUE(am->Mute());
  EXPECT_TRUE(Music(am)->mute());
  EXPECT_TRUE(Voice(am)->mute());
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.35f);
  EXPECT_EQ(am->CurLanguage, AudioLanguage::JP);
}

TEST_F(AudioManagerTest, EveryPercentComesBackUnchangedAndStoredMuteReadsOnlyOneAsMuted) {
  AudioManager* am = Manager();
  // The whole range is tried because a percent that passes through a fraction can come back one
  // lower: in double arithmetic 0.29 * 100 is just under 29 and truncates to 28.
  for (int p = 0; p <= 100; ++p) {
    am->SetbGSoundVolume(p);
    am->SeteffectSoundVolume(p);
    // The voice runs the other way, so a value saved under the wrong key differs for each p except
    // 50.
    am->SetvoiceSoundVolume(100 - p);
    am->SaveVolumeToNative();
    ASSERT_EQ(Prefs::GetInt("BG_Sound_Volume"), p);
    ASSERT_EQ(Prefs::GetInt("Effect_Sound_Volume"), p);
    ASSERT_EQ(Prefs::GetInt("Voice_Sound_Volume"), 100 - p);
  }

  // The stored state is compared with 1 and not tested for non-zero: 2 and -1 both read as
  // unmuted.
  const struct {
    int stored;
    bool muted;
  } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    engine::Object::DestroyImmediate(AudioManager::gi()->gameObject());
    ResetSingletons();
    // Written after the old manager has gone and before the next one starts, because the start is
    // what reads the key.
    Prefs::SetInt("MUTE_STATE", c.stored);
    am = Manager();
    EXPECT_EQ(am->Mute(), c.muted) << c.stored;
    EXPECT_EQ(Music(am)->mute(), c.muted) << c.stored;
  }
}

// A scene change unloads every asset nobody holds: the manager holds its mixer, so its groups stay.
TEST_F(AudioManagerTest, TheMixerGroupsOutliveTheUnloadingOfUnusedAssets) {
  AudioManager* am = Manager();
  engine::resources::UnloadUnusedAssets();
  EXPECT_NE(am->GetGroup(MixerGroup::Story), nullptr);
  EXPECT_NO_THROW(am->PlayVoice(kVoice, false, false, {}, MixerGroup::Story));
}

// A fast clock (or a long frame) can step past a whole short clip at once: its end is still reported.
TEST_F(AudioManagerTest, AVoiceShorterThanOneFrameStillReportsItsEnd) {
  AudioManager* am = Manager();
  am->SetLanguageType(AudioLanguage::JP);
  // The arguments are samples, channels and samples per second: 400 / 8000 = 0.05 s.
  auto* clip = engine::AudioClip::Create("blip", 400, 1, 8000);  // 0.05 s, half a frame
  int ended = 0;
  am->PlayVoice(clip, false, false, CallBack<>([&] { ++ended; }));
  // The first step already passes the end; the other two show that the end is reported once and
  // not on each later frame.
  driver.Step(3);
  EXPECT_EQ(ended, 1);
  am->PlayBgm(clip, true, false);  // looping: never over
  // Three frames are six lengths of this clip. Its name must survive them, since the end of a clip
  // clears the current music.
  driver.Step(3);
  EXPECT_EQ(am->GetCurrentBGM(), "blip");
}

TEST_F(AudioManagerTest, MusicStartsFadedInAndASmoothSwitchFadesOutThenIn) {
  AudioManager* am = Manager();
  EXPECT_EQ(am->GetCurrentBGM(), "");
  am->PlayFolderBgm("BgmExplore.ogg");
  EXPECT_EQ(am->GetCurrentBGM(), "BgmExplore");
  EXPECT_TRUE(Music(am)->isPlaying());
  EXPECT_TRUE(Music(am)->loop());
  // A faded start sets the clip going at volume 0 at once and raises it over the following frames,
  // so a check right after the call finds silence.
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.0f);
  EXPECT_EQ(Music(am)->outputAudioMixerGroup(), am->GetGroup(MixerGroup::Music));
  // At 0.9 s the fade is still short of the resting 0.6; the check at 1.3 s finds it complete.
  driver.Step(9);
  EXPECT_LT(Music(am)->volume(), 0.6f);
  driver.Step(4);  // 1.3 s: the looping clip is part-way through
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.6f);

  // A smooth switch takes two fades in a row. Ten steps bring the old clip down to 0, where the
  // clips are swapped, and ten more bring the new one up to 0.6: 2 s in all.
  am->PlayFolderBgm("BgmDrawCards.ogg");
  driver.Step(5);
  EXPECT_EQ(am->GetCurrentBGM(), "BgmExplore");  // the old clip fades out first
  EXPECT_GT(Music(am)->volume(), 0.0f);
  EXPECT_LT(Music(am)->volume(), 0.6f);
  driver.Step(5);
  EXPECT_EQ(am->GetCurrentBGM(), "BgmDrawCards");
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.0f);
  driver.Step(10);
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.6f);
  EXPECT_TRUE(Music(am)->isPlaying());
}

TEST_F(AudioManagerTest, ASecondSwitchWithinTheFadeReplacesTheFirst) {
  AudioManager* am = Manager();
  // The flags are loop and then smooth. This clip starts without a fade, so the fades seen later
  // belong to the two switches alone.
  am->PlayBgm(std::string("AudioClip/Bgm/BgmExplore.ogg"), true, false);
  driver.Step(3);
  am->PlayFolderBgm("BgmDrawCards.ogg");
  driver.Step(4);
  // Comes 0.4 s into the 1 s fade-out, while BgmDrawCards is still waiting to be swapped in.
  am->PlayFolderBgm("sound_story_bgm01.mp3");
  std::set<std::string> heard;
  // The name is sampled after each frame, as a check at the end alone would miss a clip that was
  // heard briefly. The 2.5 s also cover a full fade-out and fade-in.
  for (int i = 0; i < 25; ++i) {
    driver.Step();
    heard.insert(am->GetCurrentBGM());
  }
  EXPECT_EQ(heard.count("BgmDrawCards"), 0u);
  EXPECT_EQ(am->GetCurrentBGM(), "sound_story_bgm01");
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.6f);
}

TEST_F(AudioManagerTest, StoppingDuringASmoothSwitchCancelsItsPendingClip) {
  struct Case {
    const char* name;
    bool voice;
    std::function<void(AudioManager*)> stop;
  };
  const Case cases[] = {
      {"StopBgm at once", false, [](AudioManager* am) { am->StopBgm(false); }},
      {"StopBgm smoothly", false, [](AudioManager* am) { am->StopBgm(true); }},
      {"StopAll", false, [](AudioManager* am) { am->StopAll(); }},
      {"StopVoice at once", true, [](AudioManager* am) { am->StopVoice(false); }},
      {"StopAll on a voice", true, [](AudioManager* am) { am->StopAll(); }},
  };
  // Each row starts a sound, begins a smooth switch to a second one and stops 0.1 s later, while
  // the second still waits for the fade-out. A stop that only silenced the current clip would let
  // the second start afterwards.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioManager* am = Manager();
    am->SetLanguageType(AudioLanguage::JP);
    engine::AudioSource* source = c.voice ? Voice(am) : Music(am);
    if (c.voice) {
      am->PlayVoice(kVoice);
      driver.Step(2);
      am->PlayVoice(kVoice, false, true);
    } else {
      am->PlayBgm(std::string("AudioClip/Bgm/BgmExplore.ogg"), true, false);
      driver.Step(2);
      am->PlayFolderBgm("BgmDrawCards.ogg");
    }
    driver.Step(1);
    c.stop(am);
    // The voice rows stop at once, so any sound after the stop is the switch's new clip.
    bool heardNew = false;
    // Thirty steps, 3 s, outlast a complete switch of 2 s, so a clip still pending would show
    // itself in this loop.
    for (int i = 0; i < 30; ++i) {
      driver.Step();
      heardNew |= c.voice ? source->isPlaying() : am->GetCurrentBGM() == "BgmDrawCards";
    }
    EXPECT_FALSE(heardNew);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->clip(), nullptr);
    if (!c.voice) {
      EXPECT_EQ(am->GetCurrentBGM(), "");
      // A Uid of 0 is the sign of an idle music channel.
      EXPECT_EQ(am->BgmChannel()->Uid, 0);
    }
    // The object goes as well as the instance, or the next row would adopt this manager with
    // whatever state the row left in it.
    engine::Object::DestroyImmediate(am->gameObject());
    ResetSingletons();
  }
}

TEST_F(AudioManagerTest, ASmoothStopFadesOutAndRestoresTheRestingVolume) {
  AudioManager* am = Manager();
  am->PlayFolderBgm("BgmExplore.ogg", false);
  driver.Step(2);
  // Without an argument the stop is smooth: after 0.5 s the music still plays below 0.6, and after
  // 1 s it has stopped.
  am->StopBgm();
  driver.Step(5);
  EXPECT_TRUE(Music(am)->isPlaying());
  EXPECT_LT(Music(am)->volume(), 0.6f);
  driver.Step(5);
  EXPECT_FALSE(Music(am)->isPlaying());
  EXPECT_EQ(am->GetCurrentBGM(), "");
  // The fade ends at 0, so the volume is put back once the source is silent. Left at 0, the next
  // music started without a fade would not be heard.
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.6f);
}

TEST_F(AudioManagerTest, MusicVolumeFadesWithoutChangingTheStoredVolume) {
  AudioManager* am = Manager();
  am->PlayFolderBgm("BgmExplore.ogg", false);
  // Takes a percent, which reaches the source as a fraction: 30 becomes 0.3, within the five steps
  // that follow.
  am->SetBgmVolumeSmoothly(30);
  driver.Step(5);
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.3f);
  // Only the source was turned down. The setting stays at 0.6, in memory and in the store, and is
  // what the reset below returns to.
  EXPECT_FLOAT_EQ(am->BGSoundVolume(), 0.6f);
  EXPECT_EQ(Prefs::GetInt("BG_Sound_Volume"), 60);
  // The argument is the fade time, so 0.2 s is over after two steps.
  am->ReSetBgmVolumeSmoothly(0.2f);
  driver.Step(2);
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.6f);
}

TEST_F(AudioManagerTest, MusicEndsByItselfOnlyWhenNotPausedNorLooping) {
  AudioManager* am = Manager();
  int ended = 0;
  am->PlayBgm(std::string("AudioClip/Bgm/BgmExplore.ogg"), false, false, CallBack<>([&] { ++ended; }));
  driver.Step(2);
  // A paused source is silent like an ended one, so the end check has to tell the two apart. The
  // pause lasts 2 s, longer than the clip, and must bring no end action.
  am->PauseBgm();
  driver.Step(20);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(am->GetCurrentBGM(), "BgmExplore");
  am->ResumeBgm();
  ASSERT_TRUE(driver.StepUntil([&] { return ended > 0; }, 10));
  EXPECT_EQ(am->GetCurrentBGM(), "");
  EXPECT_EQ(am->BgmChannel()->Uid, 0);
  // Further frames on the idle channel must not run the end action again.
  driver.Step(5);
  EXPECT_EQ(ended, 1);

  // A looping clip never ends; a stopped one never reports an end.
  am->PlayBgm(std::string("AudioClip/Bgm/BgmExplore.ogg"), true, false, CallBack<>([&] { ++ended; }));
  // Two seconds are more than two lengths of this clip, which plays out within eight steps further
  // down, so the loop passes its end without a report.
  driver.Step(20);
  am->StopBgm(false);
  driver.Step(5);
  EXPECT_EQ(ended, 1);

  // An end action that throws leaves the channel idle; the failure is reported by the frame.
  am->PlayBgm(std::string("AudioClip/Bgm/BgmExplore.ogg"), false, false,
              CallBack<>([] { throw std::runtime_error("end action failed"); }));
  driver.Step(8);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "end action failed"));
  // The channel is cleared although its action threw: Uid, clip and end action are all gone, so
  // later frames cannot run the failing action again.
  EXPECT_EQ(am->BgmChannel()->Uid, 0);
  EXPECT_EQ(Music(am)->clip(), nullptr);
  EXPECT_FALSE(static_cast<bool>(am->BgmChannel()->EndCallBack));
}

TEST_F(AudioManagerTest, MissingMusicIsLoggedAndChangesNothing) {
  AudioManager* am = Manager();
  am->PlayFolderBgm("BgmExplore.ogg", false);
  // A failed load leaves the channel as it was: the caller gets a log line and no exception, and
  // the earlier music plays on.
  am->PlayFolderBgm("Nowhere.ogg", false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PlayBgm缺失音乐文件： AudioClip/Bgm/Nowhere.ogg"));
  EXPECT_EQ(am->GetCurrentBGM(), "BgmExplore");
  EXPECT_TRUE(Music(am)->isPlaying());
}

TEST_F(AudioManagerTest, AVoiceThatCannotPlayReportsItsEndAtOnce) {
  // A null `logged` marks a row that checks no log line; the rows with a missing file expect an
  // error.
  struct Case {
    const char* name;
    AudioLanguage language;
    std::function<void(AudioManager*, CallBack<>)> play;
    const char* logged;
  };
  const Case cases[] = {
      {"no voice language", AudioLanguage::NONE,
       [](AudioManager* am, CallBack<> end) { am->PlayVoice(kVoice, false, false, end); }, nullptr},
      {"missing file", AudioLanguage::JP,
       [](AudioManager* am, CallBack<> end) { am->PlayVoice("AudioClip/Voice/none.mp3", false, false, end); },
       "PlayVoice缺失音乐文件： AudioClip/Voice/none.mp3"},
      {"missing file, smooth", AudioLanguage::JP,
       [](AudioManager* am, CallBack<> end) { am->PlayVoice("AudioClip/Voice/none.mp3", false, true, end); },
       "PlayVoice缺失音乐文件： "},
      {"null clip", AudioLanguage::JP,
       [](AudioManager* am, CallBack<> end) {
         am->PlayVoice(static_cast<engine::AudioClip*>(nullptr), false, false, end);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioManager* am = Manager();
    am->SetLanguageType(c.language);
    int ended = 0;
    c.play(am, CallBack<>([&] { ++ended; }));
    // Counted before any step, so the action ran inside the play call itself and not from a later
    // frame's end check.
    EXPECT_EQ(ended, 1);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
    }
    // One second of frames shows that the end checks do not report the same end a second time.
    driver.Step(10);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(Voice(am)->isPlaying());
    engine::Object::DestroyImmediate(am->gameObject());
    ResetSingletons();
  }
}

TEST_F(AudioManagerTest, ANullVoiceStopsTheVoiceBeforeReportingItsEnd) {
  AudioManager* am = Manager();
  am->SetLanguageType(AudioLanguage::JP);
  int first = 0, second = 0;
  am->PlayVoice(kVoice, false, false, CallBack<>([&] { ++first; }));
  driver.Step(2);
  am->PlayVoice(static_cast<engine::AudioClip*>(nullptr), false, false, CallBack<>([&] {
                  ++second;
                  // Checked inside the action, because the order matters here: a handler that
                  // looks at the voice source must find the earlier voice already stopped.
                  EXPECT_FALSE(Voice(am)->isPlaying());
                }));
  EXPECT_EQ(second, 1);
  // Ten steps are enough for this clip to run out, so an end action still attached to the first
  // voice would have run by now.
  driver.Step(10);
  EXPECT_EQ(first, 0);  // replaced, so never ended by itself
}

TEST_F(AudioManagerTest, AVoiceEndsByItselfInRealTimeAndAReplacedOneNever) {
  AudioManager* am = Manager();
  am->SetLanguageType(AudioLanguage::JP);
  int first = 0, second = 0;
  am->PlayVoice(kVoice, false, false, CallBack<>([&] { ++first; }), MixerGroup::Story);
  EXPECT_TRUE(Voice(am)->isPlaying());
  EXPECT_EQ(Voice(am)->outputAudioMixerGroup(), am->GetGroup(MixerGroup::Story));
  EXPECT_FLOAT_EQ(Voice(am)->volume(), 0.5f);
  driver.Step(2);
  // Replacing a voice drops its end action along with it: `first` stays 0 to the end of the test,
  // and only the new voice reports.
  am->PlayVoice(kVoice, false, false, CallBack<>([&] { ++second; }));
  EXPECT_NEAR(Voice(am)->time(), 0.0f, 1e-6);  // the new one plays from its start
  // Positions move in real time, so the end is seen with the game paused.
  engine::Time::timeScale(0);
  ASSERT_TRUE(driver.StepUntil([&] { return second > 0; }, 10));
  driver.Step(5);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(Voice(am)->clip(), nullptr);

  // Stopping never runs the end action.
  am->PlayVoice(kVoice, false, false, CallBack<>([&] { ++second; }));
  driver.Step(2);
  am->StopVoice(false);
  // Longer than the clip needs to finish, so an end action that outlived the stop would have
  // raised `second` to 2.
  driver.Step(10);
  EXPECT_EQ(second, 1);
}

TEST_F(AudioManagerTest, TheVoiceLanguageGatesVoicesAndPicksTheirSuffix) {
  AudioManager* am = Manager();
  const struct {
    AudioLanguage language;
    const char* suffix;
    bool heard;
  } cases[] = {{AudioLanguage::NONE, ".mp3", false}, {AudioLanguage::JP, ".mp3", true}, {AudioLanguage::ZH, ".ogg", true}};
  for (const auto& c : cases) {
    // A row that is heard leaves its voice running, and that voice would answer isPlaying for the
    // next row.
    am->StopVoice(false);
    am->SetLanguageType(c.language);
    EXPECT_EQ(Prefs::GetInt("LANGUAGE_STATE", -1), static_cast<int>(c.language));
    // NONE has a suffix too, the same .mp3 as JP; ZH is the one that gives .ogg.
    EXPECT_EQ(am->CombineUniformSuffix("Voice/Role1/hello"), std::string("Voice/Role1/hello") + c.suffix);
    // The path already carries its suffix, so the ZH row is heard although kVoice ends in .mp3.
    // For a full path the language decides only whether the voice plays.
    am->PlayVoice(kVoice);
    EXPECT_EQ(Voice(am)->isPlaying(), c.heard) << static_cast<int>(c.language);
  }
  // Choosing no language leaves the voice that plays alone.
  am->SetLanguageType(AudioLanguage::NONE);
  driver.Step();
  // This is the voice started in the ZH row. The language is asked when a voice starts, not while
  // it plays.
  EXPECT_TRUE(Voice(am)->isPlaying());
}

TEST_F(AudioManagerTest, EffectsTakePooledChannelsAndGiveThemBack) {
  AudioManager* am = Manager();
  EXPECT_EQ(am->SoundChannelCount(), 0u);  // made from nothing: the pool starts empty
  // -1 is the id of a sound that did not start. Such a call must not make or take a channel.
  EXPECT_EQ(am->PlaySound(static_cast<engine::AudioClip*>(nullptr)), -1);
  EXPECT_EQ(am->SoundChannelCount(), 0u);

  int a = am->PlayUISound(UISoundName::Cancle);
  int b = am->PlayUISound(UISoundName::ClickShort);
  EXPECT_NE(a, -1);
  EXPECT_NE(b, -1);
  EXPECT_NE(a, b);
  // An id has to differ from -1, the failed play, and from 0, the Uid that an idle music channel
  // shows.
  EXPECT_NE(a, 0);
  EXPECT_EQ(am->SoundChannelCount(), 2u);
  EXPECT_EQ(am->PlayingSoundCount(), 2u);
  EXPECT_EQ(PlayingEffects(am), (std::vector<std::string>{"sound_effect_Cancel", "sound_effect_ClickShort"}));
  for (auto* s : am->SoundGo->GetComponents<engine::AudioSource>())
    EXPECT_EQ(s->outputAudioMixerGroup(), am->GetGroup(MixerGroup::UI));

  driver.Step(5);  // 0.3 s clips
  // Ended sounds free their channels without destroying them: two made, none playing, two idle and
  // ready for reuse.
  EXPECT_EQ(am->PlayingSoundCount(), 0u);
  EXPECT_EQ(am->IdleSoundChannelCount(), 2u);
  int c = am->PlaySound(std::string("AudioClip/UISounds/sound_effect_Result.ogg"), false, {}, MixerGroup::Battle);
  EXPECT_NE(c, -1);
  EXPECT_EQ(am->SoundChannelCount(), 2u);  // reused
  // Both clips ended together and their channels were freed in order, source 0 and then source 1,
  // so source 1 lies on top and is taken first.
  auto* source = am->SoundGo->GetComponents<engine::AudioSource>()[1];  // the stack gives back the last freed
  EXPECT_EQ(source->outputAudioMixerGroup(), am->GetGroup(MixerGroup::Battle));

  am->StopSound(12345);  // unknown: nothing
  am->StopSound(c);
  EXPECT_FALSE(source->isPlaying());
  // A freed channel lets go of its mixer group, so the routing of one sound does not carry over to
  // the next.
  EXPECT_EQ(source->outputAudioMixerGroup(), nullptr);
  EXPECT_EQ(am->IdleSoundChannelCount(), 2u);
  // A second stop with the same id must do nothing. Freeing the channel twice would list it as
  // idle twice, and two later sounds could then share one source.
  am->StopSound(c);
  EXPECT_EQ(am->IdleSoundChannelCount(), 2u);

  EXPECT_EQ(am->PlayUISound("nope.ogg"), -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PlayUISound缺失音效文件: nope.ogg"));
  EXPECT_EQ(am->PlaySound(std::string("AudioClip/UISounds/nope.ogg")), -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PlaySound缺失音乐文件： AudioClip/UISounds/nope.ogg"));
  // Neither missing file cost a channel: the pool still holds the two made at the start.
  EXPECT_EQ(am->SoundChannelCount(), 2u);
}

TEST_F(AudioManagerTest, AnEffectsEndActionRunsOnceWhileItsChannelIsStillTaken) {
  AudioManager* am = Manager();
  int ended = 0;
  int chained = -1;
  // The action starts another sound from within the end check, the case in which the pool changes
  // while its channels are being looked at.
  int first = am->PlayUISound(UISoundName::Cancle, false, CallBack<>([&] {
                                ++ended;
                                chained = am->PlayUISound(UISoundName::Result);
                              }));
  ASSERT_TRUE(driver.StepUntil([&] { return ended > 0; }, 10));
  EXPECT_NE(chained, -1);
  EXPECT_NE(chained, first);
  EXPECT_EQ(am->SoundChannelCount(), 2u);  // the chained sound could not have the ending one's channel
  // Once the action has returned, the ended sound no longer counts as playing and the chained one
  // is left alone.
  EXPECT_EQ(PlayingEffects(am), std::vector<std::string>{"sound_effect_Result"});
  driver.Step(10);
  EXPECT_EQ(ended, 1);

  // Looping effects keep their channel; stopping runs no end action.
  int loopEnds = 0;
  int loop = am->PlayUISound(UISoundName::ClickShort, true, CallBack<>([&] { ++loopEnds; }));
  int other = am->PlayUISound(UISoundName::Result, false, CallBack<>([&] { ++loopEnds; }));
  driver.Step(2);
  am->StopSound(other);
  // Long enough for the stopped sound to have ended by itself and for the loop to pass its end,
  // yet neither may raise loopEnds. The one channel still taken is the loop's.
  driver.Step(20);
  EXPECT_EQ(loopEnds, 0);
  EXPECT_EQ(am->PlayingSoundCount(), 1u);
  am->PlayUISound(UISoundName::Result, false, CallBack<>([&] { ++loopEnds; }));
  // Frees looping and one-shot channels alike, so all channels made are idle afterwards, and the
  // steps below find no action left to run.
  am->StopAllSounds();
  EXPECT_EQ(am->PlayingSoundCount(), 0u);
  EXPECT_EQ(am->IdleSoundChannelCount(), am->SoundChannelCount());
  driver.Step(10);
  EXPECT_EQ(loopEnds, 0);
  (void)loop;
}

TEST_F(AudioManagerTest, MuteVolumeAndPitchReachEveryEffectSourceNewOnesIncluded) {
  AudioManager* am = Manager();
  am->PlayFolderBgm("BgmExplore.ogg", false);
  am->PlayUISound(UISoundName::Cancle, true);
  // Volume, pitch and mute are set while only one effect source exists. The sources made later
  // have to pick them up when they are made, or new sounds would ignore the player's settings.
  am->SeteffectSoundVolume(40);
  am->SetSoundsPitch(1.5f);
  am->Mute(true);
  // Mute is stored by the call itself; no SaveVolumeToNative comes before this check.
  EXPECT_EQ(Prefs::GetInt("MUTE_STATE"), 1);
  am->PlayUISound(UISoundName::Result, true);  // needs a second, new source
  // The two looping sounds hold their channels, so this one needs a third source. Its own pitch of
  // 0.5 takes precedence over the common 1.5.
  am->PlayUISound(UISoundName::ClickShort, false, {}, 0.5f);
  auto sources = am->SoundGo->GetComponents<engine::AudioSource>();
  ASSERT_EQ(sources.size(), 3u);
  for (auto* s : sources) {
    EXPECT_TRUE(s->mute());
    EXPECT_FLOAT_EQ(s->volume(), 0.4f);
  }
  EXPECT_FLOAT_EQ(sources[0]->pitch(), 1.5f);
  EXPECT_FLOAT_EQ(sources[1]->pitch(), 1.5f);
  EXPECT_FLOAT_EQ(sources[2]->pitch(), 0.5f);  // a pitch given by the caller
  // The sounds' pitch is for effects alone and leaves the music at 1, whereas mute covers the
  // music too.
  EXPECT_FLOAT_EQ(Music(am)->pitch(), 1.0f);
  EXPECT_TRUE(Music(am)->mute());
  am->Mute(false);
  EXPECT_EQ(Prefs::GetInt("MUTE_STATE", -1), 0);
  for (auto* s : sources) EXPECT_FALSE(s->mute());
}

TEST_F(AudioManagerTest, WordSoundsClampTheirIndexAndLoadWithoutAResourceManager) {
  AudioManager* am = Manager();
  // An index names the word of that number and is held within 1 to 8: 0 and -7 both give word1,
  // and 12 gives word8.
  const struct {
    int index;
    const char* word;
  } cases[] = {{0, "word1"}, {1, "word1"}, {5, "word5"}, {8, "word8"}, {12, "word8"}, {-7, "word1"}};
  for (const auto& c : cases) {
    // Stops the word of the row before, so that the list of playing effects holds just the one
    // under test.
    am->StopAllSounds();
    EXPECT_NE(am->PlayWordSound(c.index), -1);
    EXPECT_EQ(PlayingEffects(am), std::vector<std::string>{c.word}) << c.index;
  }
  std::set<std::string> words;
  // Without an index the word is drawn at random. With even draws, a given word is still missing
  // after 200 tries with a chance of (7/8)^200, about 2.5 in a trillion, so the test does not fail
  // by luck.
  for (int i = 0; i < 200 && words.size() < 8; ++i) {
    am->StopAllSounds();
    am->PlayWordSound();
    for (const std::string& w : PlayingEffects(am)) words.insert(w);
  }
  EXPECT_EQ(words.size(), 8u);
  // Finding both word1 and word8 shows that the draw reaches both ends of the range.
  EXPECT_TRUE(words.count("word1") && words.count("word8"));

  // Before the resource manager exists the word sounds come from the built-in resources.
  varel::testing::ReplaceJoin noManager(CoreJoins::Get().loadAsset, nullptr);
  am->StopAllSounds();
  EXPECT_NE(am->PlayWordSound(3), -1);
  EXPECT_EQ(PlayingEffects(am), std::vector<std::string>{"word3"});
  // UI sounds have no such fallback: with the join empty the play fails with -1, though the same
  // name plays in the tests above.
  EXPECT_EQ(am->PlayUISound(UISoundName::Cancle), -1);
}

TEST_F(AudioManagerTest, AnExistingManagerFromATemplateIsAdoptedWithItsSources) {
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/AudioManager");
  ASSERT_NE(prefab, nullptr);
  // The copy is placed before Manager() runs, so the start finds a manager in the scene and takes
  // it over instead of making one.
  engine::GameObject* copy = engine::Instantiate(prefab);
  auto* placed = copy->GetComponent<AudioManager>();
  ASSERT_NE(placed, nullptr);
  AudioManager* am = Manager();
  EXPECT_EQ(am, placed);
  // The template brings two effect sources, which become the first channels; a manager made from
  // nothing starts with none.
  EXPECT_EQ(am->SoundChannelCount(), 2u);
  EXPECT_EQ(Music(am)->gameObject()->name(), "Bgm");
  EXPECT_EQ(copy->transform()->childCount(), 3);  // nothing made besides the template's objects
  am->PlayFolderBgm("BgmExplore.ogg");
  driver.Step(5);  // the template's fade time, 0.5 s
  EXPECT_FLOAT_EQ(Music(am)->volume(), 0.6f);
  am->PlayUISound(UISoundName::Cancle);
  am->PlayUISound(UISoundName::Result);
  // Two sounds fit into the template's two channels, so the pool has not grown.
  EXPECT_EQ(am->SoundChannelCount(), 2u);
}

TEST_F(AudioManagerTest, MixerProblemsStopTheSetUpOrTheRouting) {
  // Both of these mixers fail the whole set-up. The partial mixer further down passes it and fails
  // only for the groups it lacks.
  const struct {
    const char* folder;
    const char* error;
  } cases[] = {{"BadMixer", "AudioManager: mixer group \"Sfx\" is not a MixerGroup"},
               {"Resources/AudioClip", "AudioManager: the mixer \"Mixer.mixer\" cannot be loaded"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // The root is changed before the manager starts, because the start is what loads the mixer.
    engine::resources::SetRoot(testing::AudioFixtures(c.folder));
    AudioManager* am = Manager();
    // The failed set-up is logged and does not throw, so a manager object still exists. Its play
    // and stop calls are what throw, for StopAll even with nothing playing.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    auto* clip = engine::AudioClip::Create("beep", 800, 1, 8000);
    EXPECT_THROW(am->PlayBgm(clip), AudioManagerError);
    EXPECT_THROW(am->StopAll(), AudioManagerError);
    driver.Step();  // the end checks skip what was never set up
    engine::Object::DestroyImmediate(am->gameObject());
    ResetSingletons();
    engine::resources::UnloadUnusedAssets();  // the next folder's "Mixer" is another file
  }

  engine::resources::SetRoot(testing::AudioFixtures("PartialMixer"));
  AudioManager* am = Manager();
  auto* clip = engine::AudioClip::Create("beep", 800, 1, 8000);
  am->SetLanguageType(AudioLanguage::JP);
  // The default group is present in this mixer, so an ordinary effect plays; only the sounds sent
  // to Battle or Story are refused.
  EXPECT_NE(am->PlaySound(clip), -1);
  EXPECT_THROW(am->PlaySound(clip, false, {}, MixerGroup::Battle), AudioManagerError);
  EXPECT_EQ(am->SoundChannelCount(), 1u);  // no channel taken by the failed play
  EXPECT_EQ(am->PlayingSoundCount(), 1u);
  EXPECT_THROW(am->PlayVoice(clip, false, false, {}, MixerGroup::Story), AudioManagerError);
  // The refused voice leaves the voice channel usable: the same clip plays next through the
  // default group.
  EXPECT_NO_THROW(am->PlayVoice(clip));
}

}  // namespace
}  // namespace varel::game
