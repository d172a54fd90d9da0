#pragma once
// Achievements.
#include "core/singleton.h"

namespace varel::game {

class AchievementService : public BaseService<AchievementService> {};

}  // namespace varel::game
