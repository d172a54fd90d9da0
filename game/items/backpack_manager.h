#pragma once
// The backpack's tab lists, built and sorted from the inventory maps, and the current filters. The cells
// read their entry from these lists by index.
#include <array>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace varel::game {

class BackpackManager : public SingleMonoBehaviour<BackpackManager> {
 public:
  using Entry = std::pair<int, int>;  // item id, count
  static constexpr int kRoles = 9;      // 0 = all characters, then 1 to 8
  static constexpr int kPositions = 7;  // 0 = all positions, then 1 to 6
  static constexpr int kTailorMaterials = 2;

  engine::OrderedMap<int, int> WupinDic, TailorCailiaoDic, StarCailiaoDic;
  std::vector<Entry> WupinList, TailorCailiaoList, StarCailiaoList;
  // [role][position]; row 0 and column 0 mean all.
  std::array<std::array<std::vector<Entry>, kPositions>, kRoles> ClothLists{};
  int selectedRoleID = 0;
  int selectedPosition = 0;
  // 2: tailoring materials; any other value: star-up materials.
  int selectedCailiaoType = kTailorMaterials;
  int vitalityItemID = 0;
  int vitalityItemIDBIG = 0;

  void InitBackpack();
  const std::vector<Entry>& CailiaoList() const {
    return selectedCailiaoType == kTailorMaterials ? TailorCailiaoList : StarCailiaoList;
  }
  // The cloth list of a filter; an empty list for a role or position outside the grid (logged).
  const std::vector<Entry>& ClothList(int roleId, int position) const;
  void SortMyList();
  void InitClothLists();
  void sortClothList();
};

}  // namespace varel::game
