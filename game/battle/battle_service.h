#pragma once
// Battle requests.
#include "core/singleton.h"

namespace varel::game {

class BattleService : public BaseService<BattleService> {};

}  // namespace varel::game
