#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class AudioSourceTest : public varel::testing::EngineTest {
 protected:
  // A source on a fresh object; no play on enable unless asked.
  AudioSource* MakeSource(AudioClip* clip = nullptr) {
    auto* go = GameObject::Create("speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clip(clip);
    return s;
  }
  // 8 kHz mono clip of the given length.
  static AudioClip* Clip(float seconds, const char* name = "clip") {
    return AudioClip::Create(name, static_cast<int64_t>(std::lround(seconds * 8000)), 1, 8000);
  }
};

// The position moves by real frame time times pitch, and a clip that is not looped ends on the frame
// where length / pitch seconds have passed: not playing, position back at 0.
TEST_F(AudioSourceTest, PlaysForLengthOverPitchThenStops) {
  struct Case {
    float pitch;
    int framesToEnd;  // 0.1 s frames, 1 s clip
  } cases[] = {{1.0f, 10}, {2.0f, 5}, {0.5f, 20}, {3.0f, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioSource* s = MakeSource(Clip(1.0f));
    s->pitch(c.pitch);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    driver.Step();
    EXPECT_NEAR(s->time(), 0.1f * c.pitch, 1e-4);
    EXPECT_NEAR(static_cast<double>(s->timeSamples()), 800.0 * c.pitch, 1.0);
    driver.Step(c.framesToEnd - 2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->time(), 0.0f);
    driver.Step();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(s->timeSamples(), 0);
  }
}

TEST_F(AudioSourceTest, LoopWrapsAndKeepsPlaying) {
  AudioSource* s = MakeSource(Clip(0.5f));
  s->loop(true);
  s->Play();
  driver.Step(7);  // 0.7 s into a 0.5 s clip
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 1e-4);
  driver.Step(3);  // exactly two rounds
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.0f, 1e-4);
}

TEST_F(AudioSourceTest, TimeScaleZeroDoesNotStopAudio) {
  AudioSource* s = MakeSource(Clip(1.0f));
  Time::timeScale(0);
  s->Play();
  driver.Step(3);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_NEAR(s->time(), 0.3f, 1e-4);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySource) {
  AudioSource* s = MakeSource(Clip(1.0f));
  s->Play();
  driver.Step(2);
  AudioListener::pause = true;
  int64_t mixed = audio_output::MixedFrames();
  driver.Step(5);
  EXPECT_NEAR(s->time(), 0.2f, 1e-4);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audio_output::MixedFrames(), mixed);
  AudioListener::pause = false;
  driver.Step();
  EXPECT_NEAR(s->time(), 0.3f, 1e-4);
  // The null device pulls frames at its own rate.
  EXPECT_NEAR(static_cast<double>(audio_output::MixedFrames()), 0.3 * audio_output::kSampleRate, 2);
  EXPECT_TRUE(audio_output::Headless());
}

TEST_F(AudioSourceTest, OneShotCountsAsPlayingUntilItsClipEnds) {
  AudioSource* s = MakeSource();
  s->PlayOneShot(Clip(0.3f), 0.5f);
  EXPECT_TRUE(s->isPlaying());
  driver.Step(2);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);  // one-shots leave the source's own position alone
  driver.Step();
  EXPECT_FALSE(s->isPlaying());

  // Alongside the source's clip: the source plays on after a shorter one-shot.
  s->clip(Clip(1.0f, "long"));
  s->Play();
  s->PlayOneShot(Clip(0.2f, "short"));
  driver.Step(2);
  EXPECT_EQ(audio_output::ActiveVoices(), 1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 1e-4);
  // And a one-shot outlasting the source's clip keeps it playing.
  s->Stop();
  s->clip(Clip(0.1f, "tick"));
  s->Play();
  s->PlayOneShot(Clip(0.4f, "tail"));
  driver.Step(2);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  driver.Step(2);
  EXPECT_FALSE(s->isPlaying());

  s->PlayOneShot(nullptr);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayOneShot"));
}

TEST_F(AudioSourceTest, WithoutClipNothingPlays) {
  AudioSource* s = MakeSource();
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  s->PlayDelayed(0.1f);
  EXPECT_FALSE(s->isPlaying());
  s->time(0.5f);
  driver.Step(2);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  EXPECT_EQ(s->timeSamples(), 0);

  // A clip destroyed while it plays ends the playback.
  AudioClip* clip = Clip(1.0f);
  s->clip(clip);
  s->Play();
  driver.Step();
  Object::DestroyImmediate(clip);
  driver.Step();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, PauseStopAndSeek) {
  AudioSource* s = MakeSource(Clip(1.0f));
  s->Play();
  driver.Step(3);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  driver.Step(4);
  EXPECT_NEAR(s->time(), 0.3f, 1e-4);  // held where it was
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  driver.Step();
  EXPECT_NEAR(s->time(), 0.4f, 1e-4);

  s->time(0.85f);
  EXPECT_EQ(s->timeSamples(), 6800);
  driver.Step();
  EXPECT_NEAR(s->time(), 0.95f, 1e-4);
  driver.Step();
  EXPECT_FALSE(s->isPlaying());

  // Seeking while stopped sets where the next Play starts; Stop puts it back to 0.
  s->timeSamples(4000);
  s->Play();
  driver.Step();
  EXPECT_NEAR(s->time(), 0.6f, 1e-4);
  s->Play();  // replaying restarts
  EXPECT_EQ(s->time(), 0.0f);
  driver.Step();
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  s->time(5.0f);  // clamped to the clip
  EXPECT_FLOAT_EQ(s->time(), 1.0f);
}

TEST_F(AudioSourceTest, PlayDelayedWaitsInRealTime) {
  AudioSource* s = MakeSource(Clip(1.0f));
  Time::timeScale(0.5f);
  s->PlayDelayed(0.25f);
  EXPECT_TRUE(s->isPlaying());
  driver.Step(2);
  EXPECT_EQ(s->time(), 0.0f);
  driver.Step();  // the delay ends 0.05 s into this frame
  EXPECT_NEAR(s->time(), 0.05f, 1e-4);
}

// Started from a frame hook, a source has had no playing time by that frame's end; the first real
// time is the next frame's.
class StartsMusic : public Component {
 public:
  AudioSource* source = nullptr;
  void OnFrame() override {
    if (Time::frameCount() == 2) source->Play();
  }
};

TEST_F(AudioSourceTest, StartedInsideAFrameAdvancesFromTheNext) {
  AudioSource* s = MakeSource(Clip(1.0f));
  s->gameObject()->AddComponent<StartsMusic>()->source = s;
  driver.Step(2);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  driver.Step();
  EXPECT_NEAR(s->time(), 0.1f, 1e-4);
}

TEST_F(AudioSourceTest, EnableAndDisable) {
  AudioClip* clip = Clip(1.0f);
  auto* go = GameObject::Create("bgm");
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip(clip);
  EXPECT_TRUE(s->playOnAwake());
  s->Play();  // not active: refused
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not active"));

  go->SetActive(true);  // plays on enable
  EXPECT_TRUE(s->isPlaying());
  driver.Step(2);
  go->SetActive(false);  // disabling stops it
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);

  s->playOnAwake(false);
  go->SetActive(true);
  EXPECT_FALSE(s->isPlaying());

  // A destroyed source leaves nothing behind in the audio phase.
  s->Play();
  Object::DestroyImmediate(go);
  driver.Step(2);
  EXPECT_EQ(audio_output::ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, SettingsAreKeptInRange) {
  AudioSource* s = MakeSource();
  s->volume(1.5f);
  EXPECT_EQ(s->volume(), 1.0f);
  s->volume(-1);
  EXPECT_EQ(s->volume(), 0.0f);
  s->pitch(10);
  EXPECT_EQ(s->pitch(), 3.0f);
  s->priority(400);
  EXPECT_EQ(s->priority(), 256);
  s->spatialBlend(0.5f);
  EXPECT_EQ(s->spatialBlend(), 0.5f);

  AudioMixer* mixer = AudioMixer::Create("m", {"Voice"});
  s->outputAudioMixerGroup(mixer->FindMatchingGroups("Voice")[0]);
  EXPECT_EQ(s->outputAudioMixerGroup()->name(), "Voice");
  Object::DestroyImmediate(mixer);
  EXPECT_EQ(s->outputAudioMixerGroup(), nullptr);
}

TEST_F(AudioSourceTest, NegativePitchPlaysBackwardsFromTheEnd) {
  AudioSource* s = MakeSource(Clip(0.5f));
  s->pitch(-1);
  s->Play();
  driver.Step();
  EXPECT_NEAR(s->time(), 0.4f, 1e-4);
  driver.Step(4);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ResetDropsPlaybackAndListenerState) {
  AudioSource* s = MakeSource(Clip(1.0f));
  s->Play();
  AudioListener::pause = true;
  AudioListener::volume = 0.3f;
  driver.Step();
  ResetEngine();
  EXPECT_FALSE(AudioListener::pause);
  EXPECT_EQ(AudioListener::volume, 1.0f);
  EXPECT_EQ(audio_output::MixedFrames(), 0);
  driver.Step();
  EXPECT_EQ(audio_output::ActiveVoices(), 0);
}

// Templates and Instantiate carry the source's settings by their registered names; playback state is
// not copied.
TEST_F(AudioSourceTest, RegisteredFieldsCopyOnInstantiate) {
  AudioClip* clip = Clip(1.0f);
  AudioMixer* mixer = AudioMixer::Create("m", {"UI"});
  auto* go = GameObject::Create("sfx");
  auto* s = go->AddComponent<AudioSource>();
  s->clip(clip);
  s->volume(0.4f);
  s->pitch(1.5f);
  s->loop(true);
  s->mute(true);
  s->playOnAwake(false);
  s->outputAudioMixerGroup(mixer->FindMatchingGroups("UI")[0]);
  s->Play();

  auto* copy = Instantiate(s);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, s);
  EXPECT_EQ(copy->clip(), clip);
  EXPECT_FLOAT_EQ(copy->volume(), 0.4f);
  EXPECT_FLOAT_EQ(copy->pitch(), 1.5f);
  EXPECT_TRUE(copy->loop());
  EXPECT_TRUE(copy->mute());
  EXPECT_FALSE(copy->playOnAwake());
  EXPECT_EQ(copy->outputAudioMixerGroup(), s->outputAudioMixerGroup());
  EXPECT_FALSE(copy->isPlaying());
  // Fields are in place before the copy's enable hook, so play-on-awake starts the copied clip.
  s->playOnAwake(true);
  EXPECT_TRUE(Instantiate(s)->isPlaying());

  const TypeInfo* type = registry::Find("AudioSource");
  ASSERT_NE(type, nullptr);
  for (const char* field :
       {"clip", "volume", "loop", "playOnAwake", "mute", "pitch", "outputAudioMixerGroup"})
    EXPECT_NE(type->FindField(field), nullptr) << field;
  EXPECT_NE(dynamic_cast<AudioListener*>(AddComponentByName(go, "AudioListener")), nullptr);
}

}  // namespace
}  // namespace engine
