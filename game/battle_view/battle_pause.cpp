/*
 * Keeps the open pauses as a list of tokens; Begin and End touch the time scale only when that
 * list stops being empty or becomes empty again. Begin creates the singleton on demand, while the
 * other calls treat a missing instance as nothing open.
 */
#include "game/battle_view/battle_pause.h"

#include <algorithm>

#include "engine/base/log.h"
#include "game/battle/battle_manager.h"

namespace varel::game {

BattlePause& BattlePause::Self() {
  Create();
  return *gi();
}

BattlePause::Token BattlePause::Begin(const std::string& owner) {
  BattlePause& self = Self();
  // Only the first pause saves the scale; a nested one would read the 0 set here and lose the real
  // speed.
  if (self.open_.empty()) {
    self.saved_ = BattleManager::TimeScale();
    BattleManager::TimeScale(0);
  }
  const Token token = self.next_++;
  self.open_.push_back({token, owner});
  return token;
}

void BattlePause::End(Token token) {
  if (token == 0 || !gi()) return;
  BattlePause& self = *gi();
  auto it = std::find_if(self.open_.begin(), self.open_.end(), [token](const Open& o) { return o.token == token; });
  // Must return before the empty check: after DropAll the list is empty, and a late end would
  // otherwise write the old scale.
  if (it == self.open_.end()) return;
  self.open_.erase(it);
  if (self.open_.empty()) BattleManager::TimeScale(self.saved_);
}

void BattlePause::DropAll() {
  if (!gi()) return;
  BattlePause& self = *gi();
  for (const Open& o : self.open_) engine::console::Log("BattlePause: dropped the pause of " + o.owner);
  self.open_.clear();
}

float BattlePause::Scale() { return IsPaused() ? gi()->saved_ : BattleManager::TimeScale(); }

void BattlePause::SetScale(float scale) {
  if (IsPaused()) gi()->saved_ = scale;
  else BattleManager::TimeScale(scale);
}

bool BattlePause::IsPaused() { return gi() && !gi()->open_.empty(); }

int BattlePause::OpenCount() { return gi() ? static_cast<int>(gi()->open_.size()) : 0; }

float BattlePause::SavedScale() { return gi() ? gi()->saved_ : 0.0f; }

}  // namespace varel::game
