#pragma once
// The dress-up challenge's outfit in the making and its wardrobe list. The challenge (game/minigames) owns
// the rules and sits above the wardrobe cells and the model dresser, so the state they share lives here.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"

namespace varel::game {

struct MiniGameOutfit {
  // Index = slot 1 to 6 (0 stays empty); null = slot empty. Records are shared, not copied.
  using Slots = std::array<std::shared_ptr<EquipItem>, 7>;
  static inline Slots worn{};
  // Rescores the outfit after a cell changed a slot; the challenge installs it while it exists.
  static inline std::function<void()> changed;
  static void Changed() {
    if (changed) changed();
  }
};

// The challenge list: its records in list order (pieces not owned carry amount 0).
class MiniGameSpawnItemBtn : public engine::Component {
 public:
  std::vector<std::shared_ptr<EquipItem>> showingList;
};

}  // namespace varel::game
