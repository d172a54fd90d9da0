#pragma once
// What the wardrobe needs of the battle, which sits above it; the top fills it.
#include <any>

#include "engine/base/join.h"

namespace varel::game {

struct WardrobeJoins {
  static WardrobeJoins& Get();

  // The stage of the stored pre-battle data, 0 when there is none or it names no stage (or the join is
  // empty); the pre-battle model is the battle's.
  engine::RequiredJoin<int(const std::any& prebattle)> prebattleStageId{"WardrobeJoins::prebattleStageId"};
};

}  // namespace varel::game
