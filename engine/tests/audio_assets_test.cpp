// Audio files and mixers as resources, and templates that name them.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class AudioAssetsTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/audio/Resources");
  }
};

TEST_F(AudioAssetsTest, ClipsAndMixersLoadByPath) {
  auto* wav = resources::Load<AudioClip>("Sounds/tone_stereo_8k");
  ASSERT_NE(wav, nullptr);
  EXPECT_EQ(wav->name(), "tone_stereo_8k");
  EXPECT_EQ(wav->samples(), 4000);
  EXPECT_EQ(resources::Load<AudioClip>("Sounds/tone_stereo_8k"), wav);  // cached
  // Here the path carries its extension and the class is given as a string, so the result comes
  // back as a base pointer. The dynamic_cast is asserted before the static_cast below relies on
  // it.
  auto* mp3 = resources::LoadByTypeName("Sounds/voice_mono_22k.mp3", "AudioClip");
  ASSERT_NE(dynamic_cast<AudioClip*>(mp3), nullptr);
  EXPECT_EQ(static_cast<AudioClip*>(mp3)->frequency(), 22050);
  EXPECT_EQ(resources::Load<AudioClip>("Sounds/missing"), nullptr);

  auto* mixer = resources::Load<AudioMixer>("Mixer");
  ASSERT_NE(mixer, nullptr);
  // The master group itself plus the six groups below it.
  EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 7u);
  // A mixer's groups come from the cached mixer.
  auto* ui = resources::LoadNamed<AudioMixerGroup>("Mixer", "UI");
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->audioMixer(), mixer);
}

TEST_F(AudioAssetsTest, TemplateSourceNamesClipAndGroup) {
  auto* prefab = resources::Load<GameObject>("Prefabs/Speaker");
  ASSERT_NE(prefab, nullptr);
  auto* held = prefab->GetComponent<AudioSource>();
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(held->isPlaying());  // a template on the asset side never runs hooks

  // Instantiate takes a component here and returns the matching component of the copy.
  auto* s = Instantiate(held);
  EXPECT_EQ(s->clip(), resources::Load<AudioClip>("Sounds/tone_stereo_8k"));
  EXPECT_EQ(s->outputAudioMixerGroup(), resources::LoadNamed<AudioMixerGroup>("Mixer", "Voice"));
  EXPECT_FLOAT_EQ(s->volume(), 0.5f);
  EXPECT_FLOAT_EQ(s->pitch(), 2.0f);
  EXPECT_TRUE(s->loop());
  EXPECT_EQ(s->priority(), 64);
  EXPECT_TRUE(s->isPlaying());  // play on awake
  driver.Step(3);
  // The 0.6 s is time within the clip, with the pitch already counted: one full pass of 0.5 s
  // comes off and 0.1 s is left.
  EXPECT_NEAR(s->time(), 0.1f, 1e-4);  // 0.6 s at pitch 2 into a looped 0.5 s clip
}

TEST_F(AudioAssetsTest, BadFilesAreLoggedAndLoadNull) {
  // Through resources a file that can't be decoded gives null and a logged error naming it, not an
  // exception. The log captured here belongs to the base fixture.
  EXPECT_EQ(resources::Load<AudioClip>("Sounds/not_audio"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not_audio"));
  EXPECT_EQ(resources::Load<AudioMixer>("Broken"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken"));
}

}  // namespace
}  // namespace engine
