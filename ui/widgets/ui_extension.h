#pragma once
// UI sounds attached to a button click, a toggle change or a pointer-down; each returns the control it was
// given so that calls chain. Clips are looked up under "AudioClip/UISounds/"; onPlayed gets the sound id.
#include <string>

#include "core/callback.h"

namespace engine {
class Button;
class Selectable;
class Toggle;
}  // namespace engine

namespace varel::game {

class UIExtension {
 public:
  static engine::Button* AddSound(engine::Button* button, const std::string& clipName, CallBack<int> onPlayed = {});
  // With onlyOpenPlay, a change to off while the toggle's object is active plays nothing.
  static engine::Toggle* AddSound(engine::Toggle* toggle, const std::string& clipName, bool onlyOpenPlay,
                                  CallBack<int> onPlayed = {});
  // The component as T, or null when it is not one.
  template <class T>
  static T* AddDownSound(engine::Selectable* uiComponent, const std::string& clipName, CallBack<int> onPlayed = {}) {
    AddDown(uiComponent, clipName, std::move(onPlayed));
    return dynamic_cast<T*>(uiComponent);
  }
  // Takes off the pointer-down sounds of that clip that AddDownSound gave the component's object.
  template <class T>
  static T* RemoveDownSound(engine::Selectable* uiComponent, const std::string& clipName,
                            CallBack<int> /*onPlayed*/ = {}) {
    RemoveDown(uiComponent, clipName);
    return dynamic_cast<T*>(uiComponent);
  }

 private:
  static void AddDown(engine::Selectable* uiComponent, const std::string& clipName, CallBack<int> onPlayed);
  static void RemoveDown(engine::Selectable* uiComponent, const std::string& clipName);
};

}  // namespace varel::game
