#pragma once
// The multi-character tower.
#include "core/singleton.h"

namespace varel::game {

class MultiTowerService : public BaseService<MultiTowerService> {};

}  // namespace varel::game
