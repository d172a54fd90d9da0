/*
 * Turns calls from templates into AudioManager requests and, for UISoundEffect, times them with
 * delayed tweens. Play queues one tween per entry, PlayEntry runs when a tween fires and files the
 * returned id under the entry's index, and Stop uses those ids to schedule the matching stops.
 * Play and Stop both begin by killing the queued starts, so at most one round of them waits at a
 * time.
 */
#include "core/ui_sound.h"

#include "core/audio_manager.h"
#include "engine/reflect/register.h"

namespace varel::game {

PlayButtonClickSound::PlayButtonClickSound()
    : indx2Name{"sound_effect_Cancel.ogg",
                "sound_effect_ClickShort.ogg",
                "sound_effect_Cancel.ogg",
                "sound_effect_ClickLong.ogg",
                "sound_effect_Result.ogg",
                "WeChat/sound_effect_OPSAT_Start.ogg",
                "sound_effect_FanOpen.ogg",
                "sound_effect_ChooseFemale.ogg"} {}

void PlayButtonClickSound::PlaySound(int clipIndex) {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
  if (clipIndex < 0 || clipIndex >= static_cast<int>(indx2Name.size())) return;
  if (auto manager = AudioManager::gi()) manager->PlayUISound(indx2Name[static_cast<size_t>(clipIndex)]);
}

void PlayButtonClickSound::PlayPathSound(const std::string&) {}

void PlayButtonClickSound::PlayVoicePathSound(const std::string& name) {
  if (auto manager = AudioManager::gi()) manager->PlayVoice(name + ".mp3");
}

// One default entry without a clip; played as it stands, it only records the id -1.
UISoundEffect::UISoundEffect() : Sounds(1) {}

void UISoundEffect::CancelPendingPlays() {
  for (const engine::TweenRef& t : pendingPlays) t->Kill();
  pendingPlays.clear();
}

void UISoundEffect::Play() {
  CancelPendingPlays();
  soundUids.clear();
  engine::Ref<UISoundEffect> self(this);
  for (size_t i = 0; i < Sounds.size(); ++i) {
    // The callback carries the index rather than a reference into Sounds, which would dangle if
    // the vector grew before the delay ran out; PlayEntry checks the index again in case the list
    // has shrunk.
    engine::TweenRef call = engine::Tweens::DelayedCall(Sounds[i].PlayDelay, engine::TweenCallback([self, i] {
                                                          if (self) self->PlayEntry(i);
                                                        }));
    call->SetTarget(this);
    pendingPlays.push_back(std::move(call));
  }
}

void UISoundEffect::PlayEntry(size_t index) {
  if (index >= Sounds.size()) return;
  const UIEffectSoundSetting& entry = Sounds[index];
  // Stays -1 without a clip or an AudioManager, and Stop schedules nothing for it.
  int id = -1;
  if (entry.Clip)
    if (auto manager = AudioManager::gi()) id = manager->PlaySound(entry.Clip.get(), entry.IsLoop);
  soundUids[index] = id;
}

void UISoundEffect::Stop() {
  CancelPendingPlays();
  // Every start has happened or been cancelled, so the ids are final: each stop carries its own and
  // needs nothing of this component when it fires (it may be gone by then).
  for (size_t i = 0; i < Sounds.size(); ++i) {
    auto it = soundUids.find(i);
    // No id means the start never ran: with a PlayDelay of 2 and a hide after 1 second, the tween
    // is killed and there is nothing to stop.
    if (it == soundUids.end()) continue;
    int id = it->second;
    // Erasing the id keeps a second Stop, as when OnDestroyed follows OnDisabled, from scheduling
    // the same stop again.
    soundUids.erase(it);
    if (id == -1) continue;
    engine::Tweens::DelayedCall(Sounds[i].StopDelay, engine::TweenCallback([id] {
                                  if (auto manager = AudioManager::gi()) manager->StopSound(id);
                                }));
  }
}

void SpecialEffectSound::PlayEffectSound() {
  if (!audioClip) return;
  if (auto manager = AudioManager::gi()) manager->PlaySound(audioClip.get());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PlayButtonClickSound, engine::Component) {
  using varel::game::PlayButtonClickSound;
  // Templates bind by this string, so it must stay the same even if the method is renamed.
  t.Method("PlaySound", &PlayButtonClickSound::PlaySound);
  t.Method("PlayPathSound", &PlayButtonClickSound::PlayPathSound);
  t.Method("PlayVoicePathSound", &PlayButtonClickSound::PlayVoicePathSound);
}

ENGINE_REGISTER(varel::game::UIEffectSoundSetting, void) {
  using varel::game::UIEffectSoundSetting;
  t.Field("Clip", &UIEffectSoundSetting::Clip);
  t.Field("PlayDelay", &UIEffectSoundSetting::PlayDelay);
  t.Field("StopDelay", &UIEffectSoundSetting::StopDelay);
  t.Field("IsLoop", &UIEffectSoundSetting::IsLoop);
}

ENGINE_REGISTER(varel::game::UISoundEffect, engine::Component) {
  using varel::game::UISoundEffect;
  t.Field("Sounds", &UISoundEffect::Sounds);
  t.Method("Play", &UISoundEffect::Play);
  t.Method("Stop", &UISoundEffect::Stop);
}

ENGINE_REGISTER(varel::game::SpecialEffectSound, engine::Component) {
  using varel::game::SpecialEffectSound;
  t.Field("audioClip", &SpecialEffectSound::audioClip);
  t.Method("PlayEffectSound", &SpecialEffectSound::PlayEffectSound);
}
