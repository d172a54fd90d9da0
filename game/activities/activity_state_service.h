#pragma once
// The activity registry.
#include "core/singleton.h"

namespace varel::game {

class ActivityStateService : public BaseService<ActivityStateService> {};

}  // namespace varel::game
