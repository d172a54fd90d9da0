#pragma once
// The home screen sits above the phone; the start-up fills how to reach it.
#include "engine/base/join.h"

namespace engine {
class GameObject;
}

namespace varel::game {

struct MessengerJoins {
  static MessengerJoins& Get();

  // The home screen's movable layer, hidden while the phone shows over it.
  engine::RequiredJoin<engine::GameObject*()> homeTouchLayer{"MessengerJoins::homeTouchLayer"};
  // Sets up the character the home screen shows again, after a call.
  engine::RequiredJoin<void()> initHomeRole{"MessengerJoins::initHomeRole"};
};

}  // namespace varel::game
