#pragma once
// Components that let templates make sound without code of their own, wired to control and animation
// events by method name. They play through AudioManager as effects in group UI (or as a voice) and do
// nothing while no AudioManager exists.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace varel::game {

// One of eight fixed UI sounds by index, or a voice by path.
class PlayButtonClickSound : public engine::Component {
 public:
  PlayButtonClickSound();

  // File names under "AudioClip/UISounds/" by index (0 and 2 are the same sound).
  std::vector<std::string> indx2Name;

  // Indices 0 to 7; any other does nothing.
  void PlaySound(int clipIndex);
  // Kept for templates that bind it; plays nothing.
  void PlayPathSound(const std::string& name);
  // The voice at name + ".mp3", subject to the voice language.
  void PlayVoicePathSound(const std::string& name);
};

// One entry of a UISoundEffect.
struct UIEffectSoundSetting {
  engine::Ref<engine::AudioClip> Clip;
  // Seconds of game time from being shown to the clip starting.
  float PlayDelay = 0;
  // Seconds of game time from being hidden or destroyed to the clip stopping.
  float StopDelay = 0;
  bool IsLoop = false;
};

// Plays its entries, each after its own delay, whenever its object is shown, and stops them, each after
// its own delay, when the object is hidden or destroyed. A hide cancels the starts still waiting, so a
// sound never begins on a hidden object; the stops it schedules go on even if the object is destroyed.
class UISoundEffect : public engine::Component {
 public:
  UISoundEffect();

  std::vector<UIEffectSoundSetting> Sounds;

  void Play();
  void Stop();

  void OnEnabled() override { Play(); }
  void OnDisabled() override { Stop(); }
  void OnDestroyed() override { Stop(); }

 private:
  void PlayEntry(size_t index);
  void CancelPendingPlays();

  // Entry index to the id its play returned (-1 for an entry without a clip).
  std::map<size_t, int> soundUids;
  std::vector<engine::TweenRef> pendingPlays;
};

// Plays one clip on request.
class SpecialEffectSound : public engine::Component {
 public:
  engine::Ref<engine::AudioClip> audioClip;

  void PlayEffectSound();
};

}  // namespace varel::game
