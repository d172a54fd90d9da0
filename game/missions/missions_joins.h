#pragma once
// What the mission screens need of the features above them (the stage maps, the home screen's entrances, the
// mall); the top fills them.
#include <string>

#include "engine/base/join.h"

namespace varel::game {

struct MissionsJoins {
  static MissionsJoins& Get();

  // Opens a jump target once the mission and home screens are closed.
  engine::RequiredJoin<void(const std::string& target)> openJumpTarget{"MissionsJoins::openJumpTarget"};
  // Opens an activity store that goes back to the home screen.
  engine::RequiredJoin<void(int storeId)> openActivityShop{"MissionsJoins::openActivityShop"};
};

}  // namespace varel::game
