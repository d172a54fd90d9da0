#pragma once
// Daily stages.
#include "core/singleton.h"

namespace varel::game {

class DailyMissionService : public BaseService<DailyMissionService> {};

}  // namespace varel::game
