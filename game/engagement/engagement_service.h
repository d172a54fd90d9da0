#pragma once
// Dates per character.
#include "core/singleton.h"

namespace varel::game {

class EngagementService : public BaseService<EngagementService> {};

}  // namespace varel::game
