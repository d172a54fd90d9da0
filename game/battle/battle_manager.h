#pragma once
// Battle flow on the screen side.
#include "core/singleton.h"

namespace varel::game {

class BattleManager : public SingleMonoBehaviour<BattleManager> {};

}  // namespace varel::game
