// Sound components of templates: the indexed button sounds (also through a tapped button), voices by path,
// the delayed effect list of a shown and hidden object, and the single effect.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/tests/audio_support.h"
#include "core/ui_sound.h"
#include "engine/assets/resources.h"
#include "engine/input/input_driver.h"
#include "engine/loop/time.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_system.h"

namespace varel::game {
namespace {

using Names = std::vector<std::string>;

// Sets up an audio manager for each test and offers short ways to build sound components and to
// ask what is being heard.
class UISoundTest : public testing::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // Fetched after the base set-up; Playing() and VoiceSourceOf() both read through this pointer.
    am = Manager();
  }

  engine::AudioClip* Clip(const std::string& name) {
    // The path includes the file extension, while the clip names compared in the tests do not. The
    // dynamic_cast gives null if the loaded asset is not an AudioClip.
    return dynamic_cast<engine::AudioClip*>(engine::resources::LoadByTypeName("AudioClip/UISounds/" + name, "AudioClip"));
  }

  // An inactive object with a UISoundEffect of one entry; showing it plays.
  UISoundEffect* Effect(float playDelay, float stopDelay, bool loop, const char* clip = "sound_effect_Result.ogg") {
    auto* go = engine::GameObject::Create("Panel");
    // Switched off before the component is added, so nothing can start until the test has filled
    // Sounds and shows the object.
    go->SetActive(false);
    auto* effect = go->AddComponent<UISoundEffect>();
    effect->Sounds = {{engine::Ref<engine::AudioClip>(Clip(clip)), playDelay, stopDelay, loop}};
    return effect;
  }

  Names Playing() { return PlayingEffects(am); }
  engine::AudioSource* VoiceSourceOf() { return Voice(am); }

  AudioManager* am = nullptr;
};

TEST_F(UISoundTest, ButtonSoundsPlayByIndexAndOtherIndicesDoNothing) {
  auto* go = engine::GameObject::Create("Buttons");
  auto* sounds = go->AddComponent<PlayButtonClickSound>();
  // Indices 0 and 2 share one sound. 8 is the first index past the table, and together with -1 and
  // 100 it must stay silent instead of failing.
  const struct {
    int index;
    Names heard;
  } cases[] = {{0, {"sound_effect_Cancel"}},     {1, {"sound_effect_ClickShort"}},      {2, {"sound_effect_Cancel"}},
               {3, {"sound_effect_ClickLong"}},  {4, {"sound_effect_Result"}},          {5, {"sound_effect_OPSAT_Start"}},
               {6, {"sound_effect_FanOpen"}},    {7, {"sound_effect_ChooseFemale"}},    {8, {}},
               {-1, {}},                         {100, {}}};
  for (const auto& c : cases) {
    // Clears the previous case's sound, so the list holds what this index alone started.
    am->StopAllSounds();
    sounds->PlaySound(c.index);
    EXPECT_EQ(Playing(), c.heard) << c.index;
  }
  am->StopAllSounds();
  sounds->PlayPathSound("sound_effect_Cancel.ogg");
  EXPECT_EQ(Playing(), Names{});
}

TEST_F(UISoundTest, ATappedButtonPlaysItsSoundAndTemplatesCarryTheEffectList) {
  // The tap further down goes through the event system and its pointer module; without them the
  // button would not receive it.
  auto* es = engine::GameObject::Create("EventSystem");
  es->AddComponent<engine::EventSystem>();
  es->AddComponent<engine::PointerInputModule>();
  // The OK button's onClick names a component, a method and the argument 1, so the tap has to
  // arrive as PlaySound(1). The panel starts inactive and has two effect entries, the second
  // without a clip.
  nlohmann::json doc = nlohmann::json::parse(R"({
    "name": "Menu", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
    "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
    "children": [
      {"name": "OK", "rect": {"size": [300, 100]},
       "components": [{"type": "Image"}, {"type": "PlayButtonClickSound"},
                      {"type": "Button", "fields": {"onClick": [
                        {"ref": "OK", "comp": "PlayButtonClickSound", "method": "PlaySound", "arg": 1}]}}]},
      {"name": "Panel", "active": false,
       "components": [{"type": "UISoundEffect", "fields": {"Sounds": [
         {"Clip": {"asset": "AudioClip/UISounds/sound_effect_Result.ogg", "type": "AudioClip"},
          "PlayDelay": 0.3, "StopDelay": 0.2, "IsLoop": true},
         {"PlayDelay": 0.1}]}}]},
      {"name": "Flash", "components": [{"type": "SpecialEffectSound", "fields": {
         "audioClip": {"asset": "AudioClip/UISounds/sound_effect_FanOpen.ogg", "type": "AudioClip"}}}]}
    ]})");
  engine::GameObject* menu = engine::templates::Build(doc, "Menu.prefab", engine::scenes::GetActiveScene());
  ASSERT_NE(menu, nullptr);
  // Layout has to be settled before the tap, since the tap is aimed at where the button lies on
  // screen.
  engine::Canvas::ForceUpdateCanvases();
  driver.Step();

  engine::InputDriver input(driver);
  input.Tap("Menu/OK");
  EXPECT_EQ(Playing(), Names{"sound_effect_ClickShort"});

  // The effect list as the template set it, kept by a copy.
  engine::GameObject* panel = menu->transform()->Find("Panel")->gameObject();
  // The copy comes from the inactive panel and is itself inactive, so its effects wait for
  // SetActive below.
  engine::GameObject* copy = engine::Instantiate(panel, menu->transform());
  auto* effect = copy->GetComponent<UISoundEffect>();
  ASSERT_EQ(effect->Sounds.size(), 2u);
  EXPECT_EQ(effect->Sounds[0].Clip->name(), "sound_effect_Result");
  EXPECT_FLOAT_EQ(effect->Sounds[0].PlayDelay, 0.3f);
  EXPECT_FLOAT_EQ(effect->Sounds[0].StopDelay, 0.2f);
  EXPECT_TRUE(effect->Sounds[0].IsLoop);
  // An entry without a clip stays in the list with an empty reference; it is not dropped while the
  // template is built or copied.
  EXPECT_FALSE(effect->Sounds[1].Clip);

  // Ends the click sound of the tap, which would otherwise show up in the next checks.
  am->StopAllSounds();
  copy->SetActive(true);
  // Three steps of 0.1 s reach the PlayDelay of 0.3 s.
  driver.Step(3);
  EXPECT_EQ(Playing(), Names{"sound_effect_Result"});  // the entry without a clip plays nothing
  copy->SetActive(false);
  // The StopDelay of 0.2 s takes two steps: the sound is still there after the first and gone
  // after the second.
  driver.Step(1);
  EXPECT_EQ(Playing(), Names{"sound_effect_Result"});
  driver.Step(1);
  EXPECT_EQ(Playing(), Names{});

  menu->transform()->Find("Flash")->gameObject()->GetComponent<SpecialEffectSound>()->PlayEffectSound();
  EXPECT_EQ(Playing(), Names{"sound_effect_FanOpen"});
  auto* empty = engine::GameObject::Create("Empty")->AddComponent<SpecialEffectSound>();
  empty->PlayEffectSound();
  // The component without a clip added nothing, so the count is still the one FanOpen sound.
  EXPECT_EQ(am->PlayingSoundCount(), 1u);
}

TEST_F(UISoundTest, VoicesByPathTakeMp3AndFollowTheVoiceLanguage) {
  auto* sounds = engine::GameObject::Create("Talk")->AddComponent<PlayButtonClickSound>();
  sounds->PlayVoicePathSound("AudioClip/Voice/Role1/hello");
  EXPECT_FALSE(VoiceSourceOf()->isPlaying());  // no voice language yet
  // The same path is played before and after this line, so the language is all that separates
  // silence from a playing voice.
  am->SetLanguageType(AudioLanguage::JP);
  sounds->PlayVoicePathSound("AudioClip/Voice/Role1/hello");
  EXPECT_TRUE(VoiceSourceOf()->isPlaying());
  EXPECT_EQ(VoiceSourceOf()->clip()->name(), "hello");
  EXPECT_EQ(VoiceSourceOf()->outputAudioMixerGroup(), am->GetGroup(MixerGroup::Voice));
}

TEST_F(UISoundTest, ALoopStartsAfterItsDelayAndStopsWhenHidden) {
  UISoundEffect* effect = Effect(0.5f, 0.0f, true);
  effect->gameObject()->SetActive(true);
  // Four steps are 0.4 s of the 0.5 s delay, so the sound has to wait for the fifth.
  driver.Step(4);
  EXPECT_EQ(Playing(), Names{});
  driver.Step(1);
  EXPECT_EQ(Playing(), Names{"sound_effect_Result"});
  // Another 1.5 s later the looping entry must still be heard.
  driver.Step(15);
  EXPECT_EQ(Playing(), Names{"sound_effect_Result"});
  effect->gameObject()->SetActive(false);
  // With a stop delay of 0, one frame after hiding is enough to end the sound.
  driver.Step(1);
  EXPECT_EQ(Playing(), Names{});
  EXPECT_EQ(am->PlayingSoundCount(), 0u);
}

TEST_F(UISoundTest, HidingOrDestroyingBeforeTheDelayCancelsTheStart) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "hidden");
    UISoundEffect* effect = Effect(0.5f, 0.0f, true);
    effect->gameObject()->SetActive(true);
    // Only 0.2 s of the 0.5 s delay has passed, so the start is still pending when the object
    // goes.
    driver.Step(2);
    if (destroy)
      engine::Object::Destroy(effect->gameObject());
    else
      effect->gameObject()->SetActive(false);
    // Looks after each of 20 steps, 2 s in all against the 0.3 s left of the delay, so a sound
    // that started and ended in between would be caught too.
    bool heard = false;
    for (int i = 0; i < 20; ++i) {
      driver.Step();
      heard |= !Playing().empty();
    }
    EXPECT_FALSE(heard);
    EXPECT_EQ(am->PlayingSoundCount(), 0u);
  }
}

TEST_F(UISoundTest, AStopDelayRunsOnAfterDestructionAndSparesTheNextShowing) {
  UISoundEffect* effect = Effect(0.0f, 0.3f, true);
  effect->gameObject()->SetActive(true);
  driver.Step(2);
  ASSERT_EQ(Playing(), Names{"sound_effect_Result"});
  // The component is gone at once, yet its 0.3 s stop delay must still run out: two steps later
  // the loop plays, and the third ends it. The pending stop therefore cannot depend on the object
  // being alive.
  engine::Object::DestroyImmediate(effect->gameObject());
  driver.Step(2);
  EXPECT_EQ(Playing(), Names{"sound_effect_Result"});
  driver.Step(1);
  EXPECT_EQ(Playing(), Names{});

  // Shown again while the stop of the last hide waits: that stop ends the old sound only.
  effect = Effect(0.0f, 0.3f, true);
  effect->gameObject()->SetActive(true);
  driver.Step(2);
  effect->gameObject()->SetActive(false);
  driver.Step(1);
  effect->gameObject()->SetActive(true);
  driver.Step(1);
  // The old loop is 0.2 s into its 0.3 s stop delay and the new one has started, so two sounds
  // overlap.
  EXPECT_EQ(am->PlayingSoundCount(), 2u);
  driver.Step(2);
  // Now 0.4 s after the hide, the old loop is gone and the new one is left alone.
  EXPECT_EQ(am->PlayingSoundCount(), 1u);
  driver.Step(20);
  EXPECT_EQ(Playing(), Names{"sound_effect_Result"});
}

TEST_F(UISoundTest, DelaysRunInScaledTime) {
  UISoundEffect* effect = Effect(0.5f, 0.2f, true);
  // With time scale 0 the ten frames add nothing to the delay; the full 0.5 s is still due
  // afterwards, which takes five normal steps.
  engine::Time::timeScale(0);
  effect->gameObject()->SetActive(true);
  driver.Step(10);
  EXPECT_EQ(Playing(), Names{});
  engine::Time::timeScale(1);
  driver.Step(5);
  EXPECT_EQ(Playing(), Names{"sound_effect_Result"});
  engine::Time::timeScale(0);
  // The stop delay is frozen the same way and needs its whole 0.2 s, two steps, once time runs
  // again.
  effect->gameObject()->SetActive(false);
  driver.Step(10);
  EXPECT_EQ(Playing(), Names{"sound_effect_Result"});
  engine::Time::timeScale(1);
  driver.Step(2);
  EXPECT_EQ(Playing(), Names{});
}

TEST_F(UISoundTest, NothingPlaysWithoutAnAudioManager) {
  engine::Object::DestroyImmediate(am->gameObject());
  // Resets the singletons after the manager is destroyed, so lookups start without one. From here
  // on am points at a dead object, so this test reads the log and does not call Playing().
  ResetSingletons();
  auto* sounds = engine::GameObject::Create("Buttons")->AddComponent<PlayButtonClickSound>();
  sounds->PlaySound(0);
  sounds->PlayVoicePathSound("AudioClip/Voice/Role1/hello");
  UISoundEffect* effect = Effect(0.0f, 0.0f, false);
  effect->gameObject()->SetActive(true);
  driver.Step(3);
  effect->gameObject()->SetActive(false);
  driver.Step(3);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace varel::game
