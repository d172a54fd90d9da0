#pragma once
// The pre-battle team screen.
#include "core/singleton.h"

namespace varel::game {

class PreBattleManager : public SingleMonoBehaviour<PreBattleManager> {};

}  // namespace varel::game
