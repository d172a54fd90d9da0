#pragma once
// Each time enabled, moves its element (local position) to the end value of the template tween on its
// object, over that tween's duration, after its delay.
#include "engine/object/game_object.h"

namespace varel::game {

class CirtAnime : public engine::Component {
 protected:
  void OnEnabled() override;
};

}  // namespace varel::game
