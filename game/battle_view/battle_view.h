#pragma once
// The battle screen. What is here so far is the holder of the fighter slots; the screen itself comes with
// the battle presentation.
#include "core/singleton.h"
#include "engine/object/game_object.h"

namespace varel::game {

class BattleView : public SingleMonoBehaviour<BattleView> {
 public:
  // Holds one slot per side and position: "RoleM/Role_{n}" (friendly) and "RoleE/Role_{n}" (enemy).
  engine::Ref<engine::GameObject> battleHolder;
};

}  // namespace varel::game
