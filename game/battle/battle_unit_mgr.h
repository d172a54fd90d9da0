#pragma once
// The fighters of one battle, both sides, in the order they were registered, and the queries by which the
// rest of the battle finds them. A fighter stays registered after it falls or escapes; only the removals
// and the reset take fighters out. Queries that take `targetRoles` search that list, or the registry when
// it is null.
#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "game/battle/fight_type.h"

namespace varel::game {

class BattleUnit;
class Role;

class BattleUnitMgr : public SingleMonoBehaviour<BattleUnitMgr> {
 public:
  static constexpr const char* kUnitPrefab = "Prefabs/UI/Battle/BattleUnit.prefab";

  using RoleList = std::vector<engine::Ref<Role>>;
  using Found = std::vector<Role*>;

  // A fighter that can't be made is logged and left out; the others still come in.
  void CreatePlayerTeam();
  void CreateRoundEnemys(int round);  // wave, 1-based
  // Makes and initialises the unit in its slot without registering it. A slot or template that can't be
  // found, or a fighter that can't be set up, is logged and thrown.
  BattleUnit* GenerateUnit(int roleId, int camp, int posIndex);
  void AddRole(Role* role);
  void RemoveRoleByUid(int64_t uid);
  void RemoveEnemyRoles();
  void ResetRoles();
  void SwitchPlayerAutoSkill(bool open);

  Role* GetRoleById(int roleId) const { return GetRoleById(nullptr, roleId); }
  Role* GetRoleById(const Found* targetRoles, int roleId) const;
  Role* GetRoleByUid(int64_t uid) const;
  Role* Queen() const { return GetRoleById(1); }
  Role* GetRolesByPosIndex(int camp, int posIndex, bool isAlive, bool dieOrDied) const {
    return GetRolesByPosIndex(nullptr, camp, posIndex, isAlive, dieOrDied);
  }
  Role* GetRolesByPosIndex(const Found* targetRoles, int camp, int posIndex, bool isAlive, bool dieOrDied) const;
  Found GetAllRolesByCamp(int camp) const;
  Found GetRoleByCamp(int camp, bool notInBattlhe) const;
  Found GetAliveRolesByCamp(int camp, bool dieOrDied) const { return GetAliveRolesByCamp(nullptr, camp, dieOrDied); }
  Found GetAliveRolesByCamp(const Found* targetRoles, int camp, bool dieOrDied) const;
  Found GetAllAliveRole(bool dieOrDied) const { return GetAllAliveRole(nullptr, dieOrDied); }
  Found GetAllAliveRole(const Found* targetRoles, bool dieOrDied) const;
  Found GetNpcRolesByType(int roleType, bool dieOrDied) const { return GetNpcRolesByType(nullptr, roleType, dieOrDied); }
  Found GetNpcRolesByType(const Found* targetRoles, int roleType, bool dieOrDied) const;
  // The fighters of `priorityCamp` first; within each camp the registry's order.
  Found GetAllRole(bool containNotInBattle, int priorityCamp) const;
  // The same fighters as handles, for walks whose steps may destroy one.
  RoleList GetAllRoleRefs(bool containNotInBattle, int priorityCamp) const;
  // The registry's own list, not a copy.
  RoleList& GetAllRolesCanBeSelected() { return Roles; }

  RoleList Roles;

 private:
  void TryAdd(int roleId, int camp, int posIndex);
  Found Live() const;
  const Found& Source(const Found* targetRoles, Found& scratch) const;
};

}  // namespace varel::game
