#pragma once
// Put on an object whose animation clip marks, by an animation event, the moment a tutorial step waits for.
#include "engine/object/game_object.h"

namespace varel::game {

class PlayerGuideAnimeSignal : public engine::Component {
 public:
  void SendPlayerGuideAnimeSignal(int signal);
};

}  // namespace varel::game
