#pragma once
// The settings screen's voice page: voice language, the three volumes, the mute switch and a test voice.
// A language whose pack is not on the phone is fetched first and chosen only when the fetch succeeds.
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Dropdown;
class RectTransform;
class Slider;
}  // namespace engine

namespace varel::game {

class VoiceSetting : public engine::Component {
  ENGINE_REFLECT(VoiceSetting)

 public:
  static constexpr const char* kTestVoice = "AudioClip/UISounds/VoiceTest.mp3";

  engine::Ref<engine::RectTransform> MuteFloatBlock;
  engine::Ref<engine::Slider> BgSoundSlider, EffectSoundSlider, VoiceSoundSlider;
  engine::Ref<engine::Dropdown> VoiceDropdown;
  float MuteBtnOnPos = 0, MuteBtnOffPos = 0;

  int m_bgSoundVolume = 0, m_effectSoundVolume = 0, m_voiceSoundVolume = 0;
  bool m_muteState = false;

  void InitVoicePanel();
  void ChangeMuteBtnStateTo(bool state, bool needAnime);
  void OnMuteBtnClick();
  void OnBgSoundValueChanged();
  void OnEffectSoundValueChanged();
  void OnVoiceSoundValueChanged();
  void OnVoiceBtnUp();
  void OnVioceLanguageChange(int value);
  static bool checkDownloadState(const char* key);

 protected:
  // The sliders and the drop-down report their values: their handlers are bound here.
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // Whole percent, rounded: a float volume cut after × 100 loses a percent (0.53 gives 52).
  static int Percent(const engine::Slider* slider);
  void ShowCurrentLanguage();
  // Filling the page moves the sliders and the drop-down: their handlers store nothing meanwhile.
  bool filling = false;
};

}  // namespace varel::game
