#pragma once
// Timed vitality.
#include "core/singleton.h"

namespace varel::game {

class DailyVitalityService : public BaseService<DailyVitalityService> {};

}  // namespace varel::game
