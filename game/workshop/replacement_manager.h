#pragma once
// Outfit replacement: the lists of owned pieces by character and position and the current choices.
#include <array>
#include <utility>
#include <vector>

#include "core/singleton.h"

namespace varel::game {

class ReplacementManager : public SingleMonoBehaviour<ReplacementManager> {
 public:
  using Entry = std::pair<int, int>;  // piece id, count
  static constexpr int kRoles = 9, kPositions = 7;

  // [role][position]; row 0 and column 0 mean all.
  std::array<std::array<std::vector<Entry>, kPositions>, kRoles> ClothLists{};
  int selectedRoleID = 0;
  int selectedPosition = 0;
  int selected1ClothID = 0;
};

}  // namespace varel::game
