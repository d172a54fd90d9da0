// Loading by path with extension through the resource manager's cache, the Chinese voice folder, and the
// audio manager loading its mixer and clips through it.
#include <gtest/gtest.h>

#include <string>

#include "core/audio_manager.h"
#include "core/ui_sound.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Runs the resource manager and the audio manager against the fixture assets that SetUp makes the
// resource root. The first test follows a clip through the manager's cache and an unloading of
// unused assets. The second checks how ResolvePath rewrites a path by the language held in the
// audio manager. The third plays voices and word sounds, so that a path passes from the audio
// manager through the resource manager to an audio source. There the resource manager has to be
// created before the audio manager, whose own loads fail without it.
class ResourceManagerTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/core/tests/fixtures/Resources");
  }
};

TEST_F(ResourceManagerTest, LoadsTheFileTheExtensionNamesAndKeepsItCached) {
  ResourceManager* rm = ResourceManager::Create(true).get();
  auto* mp3 = rm->LoadResources<engine::AudioClip>("AudioClip/Bgm/sound_story_bgm01.mp3");
  ASSERT_NE(mp3, nullptr);
  EXPECT_EQ(mp3->name(), "sound_story_bgm01");
  EXPECT_EQ(rm->LoadResources<engine::AudioClip>("AudioClip/Bgm/sound_story_bgm01.mp3"), mp3);
  // The mp3 of the same base name is already cached, so a cache keyed without the extension would
  // wrongly return it here.
  EXPECT_EQ(rm->LoadResources<engine::AudioClip>("AudioClip/Bgm/sound_story_bgm01.ogg"), nullptr);
  EXPECT_EQ(rm->LoadResources<engine::AudioClip>("AudioClip/Bgm/Nowhere.ogg"), nullptr);
  EXPECT_NE(rm->LoadResources<engine::AudioMixer>("Mixer.mixer"), nullptr);

  // What the cache holds outlives an unloading of unused assets; what it was told not to keep does not.
  auto* kept = rm->LoadResources<engine::AudioClip>("AudioClip/Word/word1.ogg");
  // The empty braces stand for no completion handler; the false after them keeps the clip out of
  // the cache.
  auto* passing = rm->LoadResources<engine::AudioClip>("AudioClip/Word/word2.ogg", {}, false);
  ASSERT_NE(passing, nullptr);
  // The references turn false once their clip is destroyed, which the raw pointers cannot show;
  // passing must not be used after the unloading.
  engine::Ref<engine::AudioClip> keptRef(kept), passingRef(passing);
  engine::resources::UnloadUnusedAssets();
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(passingRef);

  engine::Object* handed = nullptr;
  // The handler has run by the time the call returns, since handed is checked with no frame in
  // between. It captures a local by reference and relies on that.
  rm->LoadResources<engine::AudioClip>("AudioClip/Word/word1.ogg",
                                       ResourceManager::CompleteHandler([&](LoadResourcePtr r, std::any) { handed = r->data.get(); }));
  EXPECT_EQ(handed, kept);

  EXPECT_EQ(rm->LoadResources<engine::AudioClip>(""), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LoadResources URL IsNullOrEmpty!"));
}

TEST_F(ResourceManagerTest, VoicePathsComeFromTheChineseFolderUnderZH) {
  // This has to precede AudioManager::Create, because the language is read from that manager and
  // without one the path stays as given.
  EXPECT_EQ(ResourceManager::ResolvePath("AudioClip/Voice/a.ogg"), "AudioClip/Voice/a.ogg");  // no audio manager
  ResourceManager::Create(true);
  AudioManager* am = AudioManager::Create(true).get();
  const struct {
    AudioLanguage language;
    const char* url;
    const char* path;
  } cases[] = {
      {AudioLanguage::ZH, "AudioClip/Voice/Role1/hello.ogg", "AudioClip_ZH/Voice/Role1/hello.ogg"},
      {AudioLanguage::ZH, "AudioClipStory/AudioClip/x.ogg", "AudioClip_ZHStory/AudioClip_ZH/x.ogg"},
      {AudioLanguage::ZH, "AudioClip/Bgm/BgmExplore.ogg", "AudioClip/Bgm/BgmExplore.ogg"},
      {AudioLanguage::ZH, "AudioClip/UISounds/a.ogg", "AudioClip/UISounds/a.ogg"},
      {AudioLanguage::ZH, "AudioClip/Word/word1.ogg", "AudioClip/Word/word1.ogg"},
      {AudioLanguage::ZH, "AudioClip/StorySoundEffect/door.ogg", "AudioClip/StorySoundEffect/door.ogg"},
      {AudioLanguage::ZH, "Prefabs/AudioClip/x.prefab", "Prefabs/AudioClip/x.prefab"},
      {AudioLanguage::JP, "AudioClip/Voice/Role1/hello.mp3", "AudioClip/Voice/Role1/hello.mp3"},
      {AudioLanguage::NONE, "AudioClip/Voice/Role1/hello.mp3", "AudioClip/Voice/Role1/hello.mp3"},
  };
  for (const auto& c : cases) {
    // The language is set again for each row, as ResolvePath takes only the URL. Under ZH both
    // occurrences in "AudioClipStory/AudioClip/x.ogg" change, not just the leading folder.
    am->SetLanguageType(c.language);
    EXPECT_EQ(ResourceManager::ResolvePath(c.url), c.path) << c.url;
  }
}

TEST_F(ResourceManagerTest, TheAudioManagerLoadsThroughItAndHearsTheLanguagesVoice) {
  // Before the resource manager exists only the word sounds can load.
  AudioManager* am = AudioManager::Create(true).get();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be loaded"));
  engine::Object::DestroyImmediate(am->gameObject());
  // Clears the singletons so that the next Create calls start afresh, this time with the resource
  // manager first.
  ResetSingletons();

  ResourceManager* rm = ResourceManager::Create(true).get();
  am = AudioManager::Create(true).get();
  engine::AudioSource* voice = am->VoiceSource()->Source.get();
  am->SetLanguageType(AudioLanguage::ZH);
  am->PlayVoice(am->CombineUniformSuffix("AudioClip/Voice/Role1/hello"));
  ASSERT_TRUE(voice->isPlaying());
  // The expected clip is loaded by its literal folder, past ResolvePath. Under ZH the suffix
  // becomes ".ogg" and the folder AudioClip_ZH; under JP they are ".mp3" and AudioClip.
  EXPECT_EQ(voice->clip(), engine::resources::LoadByTypeName("AudioClip_ZH/Voice/Role1/hello.ogg", "AudioClip"));
  am->SetLanguageType(AudioLanguage::JP);
  am->PlayVoice(am->CombineUniformSuffix("AudioClip/Voice/Role1/hello"));
  EXPECT_EQ(voice->clip(), engine::resources::LoadByTypeName("AudioClip/Voice/Role1/hello.mp3", "AudioClip"));

  // The button voice always asks for ".mp3", which the Chinese folder does not have.
  am->SetLanguageType(AudioLanguage::ZH);
  int ended = 0;
  am->PlayVoice("AudioClip/Voice/Role1/hello.mp3", false, false, CallBack<>([&] { ++ended; }));
  // The end callback runs once, before PlayVoice returns, even though nothing was played, so a
  // caller waiting on it is not left hanging.
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PlayVoice缺失音乐文件： AudioClip/Voice/Role1/hello.mp3"));

  EXPECT_NE(am->PlayWordSound(4), -1);
  EXPECT_EQ(rm->LoadResources<engine::AudioClip>("AudioClip/Word/word4.ogg"),
            am->SoundGo->GetComponents<engine::AudioSource>()[0]->clip());
  EXPECT_NE(am->PlayUISound(UISoundName::Cancle), -1);
}

}  // namespace
}  // namespace varel::game
