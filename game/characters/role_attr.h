#pragma once
// Every character's attributes: eight grids of 9 roles by 46 attribute ids (row and column 0 unused) —
// the final row and the seven sources it is summed from — recomputed at login and on each source's change.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton.h"

namespace varel::game {

class RoleAttr : public SingleMonoBehaviour<RoleAttr> {
 public:
  static constexpr int kRoles = 9;
  static constexpr int kAttrs = 46;
  using Grid = std::array<std::array<int32_t, kAttrs>, kRoles>;

  Grid roleAttr{};
  Grid roleBaseAttr{};
  Grid roleClothBaseAttr{};
  Grid roleClothExtraAttr{};
  Grid roleFavorExtraAttr{};
  Grid roleSkillExtraAttr{};
  Grid roleCollectionAttr{};
  Grid roleMemoryForceAttr{};

  static bool InGrid(int role, int attr) { return role >= 0 && role < kRoles && attr >= 0 && attr < kAttrs; }

  void AddListenerForRecalculateAttr();
  void OnDisabled() override;

  void OnExitMemoryForceViewRecalculateAttr();
  void ReCalculateAttrOnCollectionRewardGot();
  void OnLevelUpRecalculateAttr(int roleId, int level);
  void OnFavorLevelUpdateRecalculateAttr(int roleId, int favorLevel);
  void OnRelationshipUpdateRecalculateAttr(int roleId);

  void DebugAtt();
  static std::string ArrayString(const Grid& grid);

 private:
  void RemoveListeners();
};

// Computes the grids of RoleAttr.
class InilRoleAttribute {
 public:
  InilRoleAttribute() = delete;

  static inline const std::vector<int> spAttr{1, 2, 3, 4, 5};

  static void UpdateRoleAttr(int roleId);
  static void InitRoleAttr();
  static void RecalculateRoleCollectionAttr();
  static void initLevelBaseAttr(int roleId, int level);
  static void addClothBaseAttrToRole(int roleId, int part);
  static void addClothExtraAttrToRole(int roleId, int part);
  static void getRoleFavorExtraAttr(int roleId);
  static void getRoleSkillExtraAttr(int roleId);
  static void RecalculateRoleMemoryForceAttr(int roleId);
};

}  // namespace varel::game
