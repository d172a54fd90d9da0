#pragma once
// The row of what an action gives back (a decomposition's materials, a failed tailoring's returns): one item
// cell per entry, each entering with a short bounce after the one before.
#include "engine/base/ordered_map.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"

namespace varel::game {

class SpawnObtainMaterial : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _btnPrefab;  // an item cell whose first two children show on its entrance

  // Item id (0: gold) to count, in order; a count of 0 makes no cell. Replaces the row's cells.
  void InitObtainMaterials(const engine::OrderedMap<int, int>& dic);
  void clearCurrent();
  engine::Routine WaitItemGenerate(engine::Ref<engine::GameObject> go, float time);
};

}  // namespace varel::game
