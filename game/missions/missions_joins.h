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
};

}  // namespace varel::game
