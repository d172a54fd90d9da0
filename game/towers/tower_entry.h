#pragma once
// The pre-battle screen's model of a tower level.
#include <memory>

#include "game/battle/tower_level_info.h"

namespace varel::game {

class UIPreBattleModel;

// Fight type, conditions, enemies, drops and the start through the battle service, from the level and its
// table row (a missing row is logged and leaves the texts and drops empty).
std::shared_ptr<UIPreBattleModel> TowerPreBattleModel(const TowerLevelInfo& level);

}  // namespace varel::game
