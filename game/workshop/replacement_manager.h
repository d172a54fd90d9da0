#pragma once
// Outfit replacement: the recipe variants of every outfit that takes part, the lists of owned variants by
// character and part, and the current choices.
#include <array>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace varel::game {

// The three outcomes of one tailoring recipe.
struct ClothNPARelation {
  int NormalID = 0;
  int PerfectID = 0;
  int AccidentID = 0;
};

class ReplacementManager : public SingleMonoBehaviour<ReplacementManager> {
 public:
  using Entry = std::pair<int, int>;  // piece id, count
  static constexpr int kRoles = 9, kPositions = 7;

  // [role][position]; row 0 and column 0 mean all.
  std::array<std::array<std::vector<Entry>, kPositions>, kRoles> ClothLists{};
  int selectedRoleID = 0;
  int selectedPosition = 0;
  int selected1ClothID = 0;
  int selected2ClothID = 0;
  // Every outcome id of a recipe with all three outcomes; a later recipe wins a shared id.
  engine::OrderedMap<int, ClothNPARelation> CNPARelation;

  void InitBackpack() {
    buildNormalPerfectAccidentRelation();
    InitClothLists();
  }
  void buildNormalPerfectAccidentRelation();
  // Owned variants into [0][0], [0][part], [character][0] and [character][part]; an outfit naming a
  // character or part outside the grid is skipped.
  void InitClothLists();
  // Character, then part ascending, quality descending, id ascending.
  void sortClothList();
  // The two other outcomes of the first outfit's recipe, (0, 0) when it has none.
  std::pair<int, int> OtherVariants(int clothId) const;
};

}  // namespace varel::game
