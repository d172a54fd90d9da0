#pragma once
// The outfit tips panel of a cloth: which cloth it shows. Its card comes with the collection screens.
#include "engine/object/game_object.h"

namespace varel::game {

class CollectionClothingTips : public engine::Component {
 public:
  int clothId = 0;
  void Init(int id) { clothId = id; }
};

}  // namespace varel::game
