#pragma once
// The dress-up challenge's outfit in the making, its wardrobe and its tag filter, and the wardrobe list.
// The challenge (game/minigames) owns the rules and sits above the wardrobe cells and the model dresser, so
// the state they share lives here.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"

namespace varel::game {

namespace ui {
class LoopScrollList;
}

struct MiniGameOutfit {
  // Index = slot 1 to 6 (0 stays empty); null = slot empty. Records are shared, not copied.
  using Slots = std::array<std::shared_ptr<EquipItem>, 7>;
  // By slot (index = the piece's Position): cloth id to record; pieces not owned carry amount 0.
  using Wardrobe = std::array<std::shared_ptr<std::map<int, std::shared_ptr<EquipItem>>>, 7>;
  static inline Slots worn{};
  static inline Wardrobe wardrobe{};
  // The tags a listed piece must show one of.
  static inline std::set<int> filter{};
  // Rescores the outfit after a cell changed a slot (the dress-up challenge's join).
  static void Changed();
  // A tag text: "3_20|5_10" → {3: 20, 5: 10}; pieces without '_' and tag 0 are skipped, a bad number
  // reads 0, a repeated tag keeps its last value.
  static engine::OrderedMap<int, int> ParseTags(const std::string& text);
};

// The challenge list of one slot, told by the slot bar's message "SpawnBtn"; its cells are item buttons
// that read `showingList` by their row.
class MiniGameSpawnItemBtn : public engine::Component {
 public:
  std::vector<std::shared_ptr<EquipItem>> showingList;
  int _currentRole = 1;
  engine::Ref<ui::LoopScrollList> loopList;  // unset: the one on this object

  // The slot's pieces with a tag in the filter, best quality first (then highest id), the one worn first.
  void SpawnBtn(int ListCode);
  void instantiateBtns(const std::map<int, std::shared_ptr<EquipItem>>& itemList, int ListCode);
};

}  // namespace varel::game
