#pragma once
// The splash scene's component: two notices faded in and out one after the other, then scene "Login"
// loaded directly (the scene transition's current name stays "Splash" until the next managed load).
#include "engine/object/game_object.h"

namespace engine {
class Text;
}

namespace varel::game {

class Splash : public engine::Component {
 public:
  engine::Ref<engine::Text> trueWords;
  engine::Ref<engine::Text> sixteenWords;

  void OnFirstFrame() override;
};

}  // namespace varel::game
