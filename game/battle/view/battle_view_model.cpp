/*
 * Routes the scale changes through one helper, so clocks, sound pitch and the speed event move
 * together, and keeps a shared set of pause keys whose first and last entries stop and restart
 * time.
 */
#include "game/battle/view/battle_view_model.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/timer_manager.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"

namespace varel::game {
namespace {

void ApplyTimeScale(float value) {
  // The timer service carries the scale to the engine and the network clock together.
  if (auto timers = TimerManager::gi()) timers->TimeScale(value);
  else engine::Time::timeScale(value);
  // Both values are ratios to the default: 2.6 gives pitch 2 and event value 2, while a pause at 0
  // sends 0 and keeps the pitch at 1.
  if (auto audio = AudioManager::gi()) audio->SetSoundsPitch(std::max(1.0f, value / BattleViewModel::defaultTimeScale));
  Messenger::DispatchEvent(Notif::BATTLE_SPEED_CHANGED, value / BattleViewModel::defaultTimeScale);
}

}  // namespace

void BattleViewModel::TimeScale(float value) {
  if (Paused() && value != 0) {
    savedScale_ = value;
    return;
  }
  ApplyTimeScale(value);
}

float BattleViewModel::TimeScale() { return engine::Time::timeScale(); }

void BattleViewModel::Pause(const void* who) {
  if (!pauses_.insert(who).second || pauses_.size() > 1) return;
  const float now = TimeScale();
  // A scale already at 0 is not saved, or the last Resume would leave time stopped.
  savedScale_ = now > 0 ? now : defaultTimeScale;
  ApplyTimeScale(0);
}

void BattleViewModel::Resume(const void* who) {
  if (pauses_.erase(who) == 0 || !pauses_.empty()) return;
  ApplyTimeScale(savedScale_);
}

void BattleViewModel::DropPauses() {
  // Once the set is empty, a late Resume with a dropped key erases nothing and leaves the speed
  // alone.
  pauses_.clear();
  savedScale_ = defaultTimeScale;
  ApplyTimeScale(defaultTimeScale);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleViewModel, varel::game::VModel) {}
