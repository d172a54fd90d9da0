#pragma once
// Where each way out of the wardrobe leads once its save is answered: back to the screen that opened it,
// to the workshop on the character being dressed, or to the photo mode. The top puts these into the
// saving step's joins.
#include <any>

#include "engine/base/join.h"

namespace varel::game {

struct WardrobeLeaves {
  // The stage of the stored pre-battle data, 0 when there is none or it names no stage (or the join is
  // empty); the pre-battle model is the battle's, above the wardrobe.
  static engine::RequiredJoin<int(const std::any& prebattle)> prebattleStageId;

  static void Back();
  static void ToUpgrade();
  static void ToPhoto();
  // The pre-battle screen again with its stored data; none without the data.
  static void OpenPreBattle();
};

}  // namespace varel::game
