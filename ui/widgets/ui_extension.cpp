/*
 * Adds listeners to controls that play a sound and hand its id to the caller; clip name and
 * callback are captured by value, so they outlive the call. Pointer-down sounds are also kept in
 * one static list, because RemoveListener needs the listener that was added. Adding and removing
 * both prune that list first.
 */
#include "ui/widgets/ui_extension.h"

#include <algorithm>
#include <vector>

#include "core/audio_manager.h"
#include "core/event_listener.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"

namespace varel::game {
namespace {

// Without an audio manager nothing plays and onPlayed is not called.
void Play(const std::string& clipName, const CallBack<int>& onPlayed) {
  auto audio = AudioManager::gi();
  if (!audio) return;
  const int id = audio->PlayUISound(clipName, false, {}, -1.0f);
  if (onPlayed) onPlayed(id);
}

// The pointer-down sounds given by AddDownSound, so that RemoveDownSound can find them again.
struct DownSound {
  engine::Ref<EventListener> relay;
  std::string clip;
  EventListener::ListenerEvent::Listener listener;
};
std::vector<DownSound>& DownSounds() {
  static std::vector<DownSound> sounds;
  return sounds;
}
void Prune() {
  auto& sounds = DownSounds();
  sounds.erase(std::remove_if(sounds.begin(), sounds.end(), [](const DownSound& s) { return !s.relay; }), sounds.end());
}

}  // namespace

engine::Button* UIExtension::AddSound(engine::Button* button, const std::string& clipName, CallBack<int> onPlayed) {
  if (button) button->onClick.AddListener(CallBack<>([clipName, onPlayed] { Play(clipName, onPlayed); }));
  return button;
}

engine::Toggle* UIExtension::AddSound(engine::Toggle* toggle, const std::string& clipName, bool onlyOpenPlay,
                                      CallBack<int> onPlayed) {
  if (!toggle) return toggle;
  engine::Ref<engine::Toggle> self(toggle);
  toggle->onValueChanged.AddListener(CallBack<bool>([self, clipName, onlyOpenPlay, onPlayed](bool on) {
    // With onlyOpenPlay a change to on plays and a change to off is silent, but a change to off
    // while the object is inactive or gone still plays.
    if (onlyOpenPlay && !on && self && self->gameObject()->activeSelf()) return;
    Play(clipName, onPlayed);
  }));
  return toggle;
}

void UIExtension::AddDown(engine::Selectable* uiComponent, const std::string& clipName, CallBack<int> onPlayed) {
  if (!uiComponent) return;
  EventListener* relay = EventListener::Get(uiComponent->gameObject());
  EventListener::ListenerEvent::Listener listener(
      [clipName, onPlayed](engine::PointerEventData*) { Play(clipName, onPlayed); });
  relay->onDown.AddListener(listener);
  Prune();
  DownSounds().push_back({relay, clipName, listener});
}

void UIExtension::RemoveDown(engine::Selectable* uiComponent, const std::string& clipName) {
  if (!uiComponent) return;
  EventListener* relay = EventListener::Get(uiComponent->gameObject());
  Prune();
  auto& sounds = DownSounds();
  for (auto it = sounds.begin(); it != sounds.end();) {
    // Relay and clip must both match: a clip added twice loses both listeners in one call, while
    // other clips on the same object stay.
    if (it->relay.get() == relay && it->clip == clipName) {
      relay->onDown.RemoveListener(it->listener);
      // erase returns the following entry, so only the other branch advances.
      it = sounds.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace varel::game
