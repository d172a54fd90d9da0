#pragma once
// One battle effect object per position, turned on for the positions of the units hit.
#include <array>

#include "engine/object/game_object.h"

namespace varel::game {

class PosEffects {
 public:
  static constexpr int kPositions = 6;

  std::array<engine::Ref<engine::GameObject>, kPositions> Effects;

  // Position 1 to 6; null for an empty slot or a position outside them.
  engine::GameObject* EffectAt(int position) const {
    return position >= 1 && position <= kPositions ? Effects[position - 1].get() : nullptr;
  }
};

}  // namespace varel::game
