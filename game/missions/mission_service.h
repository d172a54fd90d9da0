#pragma once
// Daily and weekly missions.
#include "core/singleton.h"

namespace varel::game {

class MissionService : public BaseService<MissionService> {
 public:
  // A daily or weekly mission reward can be collected.
  bool dayRedDot = false;
  bool weekRedDot = false;
};

}  // namespace varel::game
