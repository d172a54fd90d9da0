#pragma once
// The single-character tower.
#include "core/singleton.h"

namespace varel::game {

class IndividualTowerService : public BaseService<IndividualTowerService> {};

}  // namespace varel::game
