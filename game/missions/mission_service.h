#pragma once
// Daily and weekly missions.
#include "core/singleton.h"

namespace varel::game {

class MissionService : public BaseService<MissionService> {};

}  // namespace varel::game
