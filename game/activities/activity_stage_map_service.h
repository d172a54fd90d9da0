#pragma once
// Activity stage maps.
#include "core/singleton.h"

namespace varel::game {

class ActivityStageMapService : public BaseService<ActivityStageMapService> {};

}  // namespace varel::game
