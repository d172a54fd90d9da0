#pragma once
// Exploration tasks.
#include "core/singleton.h"

namespace varel::game {

class ExploreService : public BaseService<ExploreService> {};

}  // namespace varel::game
