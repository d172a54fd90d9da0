/*
 * Keeps the voice page's widgets and AudioManager in step. Enabling the page copies language,
 * volumes and mute state from the manager into the widgets without raising change events;
 * afterwards the slider and drop-down handlers push the player's changes back. The `filling` flag
 * ties the two directions together by silencing those handlers during the copy. A language choice
 * may pass through the resource downloader before it reaches the manager. Disabling the page asks
 * the manager to save the volumes.
 */
#include "game/models/voice_setting.h"

#include <cmath>
#include <string>
#include <vector>

#include "config/texts.h"
#include "core/audio_manager.h"
#include "engine/object/transform.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/slider.h"
#include "frame/view/opening.h"
#include "resources/resource_downloader_manager.h"

namespace varel::game {

namespace {

int RoundPercent(float volume) { return static_cast<int>(std::lround(volume * 100.0f)); }

}  // namespace

void VoiceSetting::OnCreated() {
  engine::Ref<VoiceSetting> self(this);
  // The listener drops the float it is given, because the handler reads its slider again through
  // Percent. It holds a Ref and tests it before the call, so an event that comes after the page is
  // gone does nothing.
  auto bind = [&self](engine::Slider* slider, void (VoiceSetting::*handler)()) {
    if (slider) slider->onValueChanged.AddListener(engine::Delegate<float>([self, handler](float) {
      if (self) (self.get()->*handler)();
    }));
  };
  bind(BgSoundSlider.get(), &VoiceSetting::OnBgSoundValueChanged);
  bind(EffectSoundSlider.get(), &VoiceSetting::OnEffectSoundValueChanged);
  bind(VoiceSoundSlider.get(), &VoiceSetting::OnVoiceSoundValueChanged);
  if (VoiceDropdown) VoiceDropdown->onValueChanged.AddListener(engine::Delegate<int>([self](int value) {
    if (self) self->OnVioceLanguageChange(value);
  }));
}

void VoiceSetting::OnEnabled() { InitVoicePanel(); }

void VoiceSetting::OnDisabled() {
  if (auto audio = AudioManager::gi()) audio->SaveVolumeToNative();
}

// Slider positions are already on the percent scale, since InitVoicePanel fills them that way:
// 42.6 gives 43. A missing slider reads as 0.
int VoiceSetting::Percent(const engine::Slider* slider) {
  return slider ? static_cast<int>(std::lround(slider->value())) : 0;
}

void VoiceSetting::InitVoicePanel() {
  auto audio = AudioManager::gi();
  if (!audio) return;
  // Set after the early return above, so a missing manager cannot leave the handlers silenced.
  filling = true;
  if (VoiceDropdown) {
    VoiceDropdown->ClearOptions();
    // The order of these texts must follow the AudioLanguage values: ShowCurrentLanguage casts the
    // enum straight to an option index, and OnVioceLanguageChange compares the index with the
    // enum.
    VoiceDropdown->AddOptions(std::vector<std::string>{ReturnTextById(2686), ReturnTextById(2710), ReturnTextById(2715)});
  }
  ShowCurrentLanguage();
  m_bgSoundVolume = RoundPercent(audio->BGSoundVolume());
  m_effectSoundVolume = RoundPercent(audio->EffectSoundVolume());
  m_voiceSoundVolume = RoundPercent(audio->VoiceSoundVolume());
  m_muteState = audio->Mute();
  if (BgSoundSlider) BgSoundSlider->SetValueWithoutNotify(static_cast<float>(m_bgSoundVolume));
  if (EffectSoundSlider) EffectSoundSlider->SetValueWithoutNotify(static_cast<float>(m_effectSoundVolume));
  if (VoiceSoundSlider) VoiceSoundSlider->SetValueWithoutNotify(static_cast<float>(m_voiceSoundVolume));
  ChangeMuteBtnStateTo(m_muteState, false);
  filling = false;
}

// Serves both the filling and the rollback after a failed fetch; the silent setter keeps a
// rollback from counting as a new choice.
void VoiceSetting::ShowCurrentLanguage() {
  auto audio = AudioManager::gi();
  if (!VoiceDropdown || !audio) return;
  VoiceDropdown->SetValueWithoutNotify(static_cast<int>(audio->CurLanguage));
  VoiceDropdown->RefreshShownValue();
}

void VoiceSetting::ChangeMuteBtnStateTo(bool state, bool /*needAnime*/) {
  if (MuteFloatBlock) MuteFloatBlock->anchoredPosition(state ? engine::Vector2(-94.0f, 0.0f) : engine::Vector2(91.5f, 0.0f));
}

void VoiceSetting::OnMuteBtnClick() {
  m_muteState = !m_muteState;
  ChangeMuteBtnStateTo(m_muteState, true);
  if (auto audio = AudioManager::gi()) audio->Mute(m_muteState);
}

// The manager gives volumes as fractions but is handed whole percent here, so a 0.43 read on
// filling goes back as 43.
void VoiceSetting::OnBgSoundValueChanged() {
  auto audio = AudioManager::gi();
  if (filling || !audio) return;
  m_bgSoundVolume = Percent(BgSoundSlider.get());
  audio->SetbGSoundVolume(m_bgSoundVolume);
}

void VoiceSetting::OnEffectSoundValueChanged() {
  auto audio = AudioManager::gi();
  if (filling || !audio) return;
  m_effectSoundVolume = Percent(EffectSoundSlider.get());
  audio->SeteffectSoundVolume(m_effectSoundVolume);
}

void VoiceSetting::OnVoiceSoundValueChanged() {
  auto audio = AudioManager::gi();
  if (filling || !audio) return;
  m_voiceSoundVolume = Percent(VoiceSoundSlider.get());
  audio->SetvoiceSoundVolume(m_voiceSoundVolume);
}

void VoiceSetting::OnVoiceBtnUp() {
  if (auto audio = AudioManager::gi()) audio->PlayVoice(std::string(kTestVoice));
}

// A missing key counts the same as a stored value other than 1: not downloaded.
bool VoiceSetting::checkDownloadState(const char* key) {
  return engine::Prefs::HasKey(key) && engine::Prefs::GetInt(key) == 1;
}

void VoiceSetting::OnVioceLanguageChange(int value) {
  auto audio = AudioManager::gi();
  if (filling || !audio) return;
  if (value == static_cast<int>(AudioLanguage::NONE)) {
    audio->SetLanguageType(AudioLanguage::NONE);
    return;
  }
  // Past this line the value is JP or ZH, so the two-way choices below cannot mislabel another
  // index.
  if (value != static_cast<int>(AudioLanguage::JP) && value != static_cast<int>(AudioLanguage::ZH)) return;
  const bool japanese = value == static_cast<int>(AudioLanguage::JP);
  const AudioLanguage language = japanese ? AudioLanguage::JP : AudioLanguage::ZH;
  // Either the flag for all resources or the one for this language's audio is enough to switch at
  // once.
  if (checkDownloadState(ResourceDownloaderManager::ALL_RES_LOADED) ||
      checkDownloadState(japanese ? ResourceDownloaderManager::ALL_JP_AUDIO_LOADED
                                  : ResourceDownloaderManager::ALL_ZH_AUDIO_LOADED)) {
    audio->SetLanguageType(language);
    return;
  }
  auto downloader = ResourceDownloaderManager::gi();
  if (!downloader) {
    // The drop-down already shows the player's pick, so it is put back to the language still in
    // use.
    ShowCurrentLanguage();
    return;
  }
  // A fetched pack is chosen whenever it lands; a failed one puts the drop-down back only on the page that asked
  // (a page opened again shows the language as it is).
  Opening<VoiceSetting> self = this;
  downloader->ResourceCheck_Audio(japanese ? LanguageType::jp : LanguageType::zh,
                                  CallBack<bool>([self, language](bool success) {
                                    if (success) {
                                      if (auto audio = AudioManager::gi()) audio->SetLanguageType(language);
                                    } else if (self) {
                                      self->ShowCurrentLanguage();
                                    }
                                  }));
}

}  // namespace varel::game

// The registered names are plain strings, separate from the members: renaming a member in C++
// leaves its string as it was, odd spellings included.
ENGINE_REGISTER(varel::game::VoiceSetting, engine::Component) {
  using T = varel::game::VoiceSetting;
  t.Field("MuteFloatBlock", &T::MuteFloatBlock);
  t.Field("BgSoundSlider", &T::BgSoundSlider);
  t.Field("EffectSoundSlider", &T::EffectSoundSlider);
  t.Field("VoiceSoundSlider", &T::VoiceSoundSlider);
  t.Field("VoiceDropdown", &T::VoiceDropdown);
  t.Field("MuteBtnOnPos", &T::MuteBtnOnPos);
  t.Field("MuteBtnOffPos", &T::MuteBtnOffPos);
  t.Method("OnMuteBtnClick", &T::OnMuteBtnClick);
  t.Method("OnBgSoundValueChanged", &T::OnBgSoundValueChanged);
  t.Method("OnEffectSoundValueChanged", &T::OnEffectSoundValueChanged);
  t.Method("OnVoiceSoundValueChanged", &T::OnVoiceSoundValueChanged);
  t.Method("OnVoiceBtnUp", &T::OnVoiceBtnUp);
  t.Method("OnVioceLanguageChange", &T::OnVioceLanguageChange);
}
