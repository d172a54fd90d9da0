/*
 * Holds constants only, read through static members of a class that cannot be instantiated. The
 * per-role arrays have eight entries.
 */
#pragma once
// The game's fixed character lists, outfit positions and model placements.
#include <array>
#include <vector>

#include "engine/base/math.h"

namespace varel::game {

class MagicPositions {
 public:
  MagicPositions() = delete;

  static constexpr int MaxEquipPositionIndex = 6;
  // The highest role id, not the number of roles: CurrentHaveRoles lists seven ids.
  static constexpr int CurrentMaxRoleID = 8;
  static inline const std::vector<int> CurrentOpenMaleRoles{2, 3, 4, 5, 6, 8};
  // The male list plus role 1. Id 7 is in neither list, so a loop from 1 to CurrentMaxRoleID also
  // meets an id that these lists leave out.
  static inline const std::vector<int> CurrentHaveRoles{1, 2, 3, 4, 5, 6, 8};

  static inline const engine::Vector3 Live2DBGPositionForMain{0, 0, 139.4f};
  static inline const engine::Vector3 Live2DBGPositionForClothingFemale{0, 0, 139.4f};
  static inline const engine::Vector3 Live2DBGPositionForClothingMale{0, 0, 139.4f};
  // By role id - 1: local position (x, y, z) and uniform scale (w) of the model holder.
  static inline const std::array<engine::Vector4, 8> PositionForMainV4{{
      {0, -0.2009f, 5.28f, 1.02f}, {0, -0.146f, 4.962f, 1}, {0, -0.185f, 5.95f, 1.15f}, {0, -0.1731f, 5.95f, 1.15f},
      {0, -0.1846f, 6.5f, 1.15f}, {0, -0.195f, 6.5f, 1.15f}, {0, 0, 0, 1.15f}, {0, -0.156f, 6.02f, 1.2f}}};
  // Eight entries like the array above; the first is 0 and the other seven are -0.02.
  static inline const std::array<float, 8> XOffsetForClothingView{0, -0.02f, -0.02f, -0.02f, -0.02f, -0.02f, -0.02f, -0.02f};
  static inline const engine::Vector4 Role1PositionForCharacter{0, -0.0463f, 8.034f, 1.02f};
  static inline const engine::Vector4 Role1PositionForPhotoFar{0, 0.2149f, 12.302f, 1.02f};
  static inline const engine::Vector4 Role1PositionForClothingFar{-0.0421f, 0.2149f, 12.302f, 1.02f};
  static inline const engine::Vector4 Role1PositionForClothingNear{-0.029f, -0.0463f, 8.011f, 1.02f};
};

}  // namespace varel::game
