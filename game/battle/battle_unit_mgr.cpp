/*
 * Brings both sides' fighters into the battle and answers searches over them. The player's team
 * and an enemy wave take the same path: a unit is made from the template in its scene slot,
 * initialised, and only then registered, so a fighter that fails on the way never enters the
 * registry. The battle view with its slots and the resource manager must exist by then, and an
 * enemy wave also needs the battle's data. Searches skip registry handles that no longer lead to a
 * fighter, and results given as raw pointers hold only until a fighter is destroyed.
 */
#include "game/battle/battle_unit_mgr.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/battle_setup_tables.h"
#include "core/logger.h"
#include "engine/reflect/register.h"
#include "engine/object/transform.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_view.h"
#include "game/characters/character_service.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// With `dieOrDied` a fighter lives while it has HP; without, until its death sequence starts or it escapes.
bool Living(const Role& role, bool dieOrDied) { return dieOrDied ? !role.isDie() : !role.isDied; }

const char* CampName(int camp) { return static_cast<RoleCamp>(camp) == RoleCamp::ENEMY ? "ENEMY" : "FRIENDLY"; }

// Every buff hook's walk starts here, so the stable partition is done in place as the list is filled: each
// fighter of the priority camp moves in behind the last one.
template <class List>
List RegistryWalkList(const BattleUnitMgr::RoleList& roles, bool containNotInBattle, int priorityCamp) {
  List out;
  out.reserve(roles.size());
  size_t priorities = 0;
  for (const auto& r : roles) {
    Role* role = r.get();
    if (!role || !(containNotInBattle || role->InBattle())) continue;
    out.emplace_back(role);
    // With the friendly camp first, E1 F1 E2 F2 grows as E1, then F1 E1, then F1 E1 E2, then F1 F2
    // E1 E2. A camp value that matches no fighter leaves the registry's order.
    if (static_cast<int>(role->Camp) == priorityCamp) std::rotate(out.begin() + priorities++, out.end() - 1, out.end());
  }
  return out;
}

}  // namespace

BattleUnitMgr::Found BattleUnitMgr::Live() const {
  Found out;
  out.reserve(Roles.size());
  for (const auto& r : Roles)
    if (Role* role = r.get()) out.push_back(role);
  return out;
}

// The result refers either to the caller's list or to `scratch`, so both must outlive the loop
// over it. An empty list is still a list and finds nothing; only null falls back to the registry.
// A caller's list is not filtered, so it must hold no null.
const BattleUnitMgr::Found& BattleUnitMgr::Source(const Found* targetRoles, Found& scratch) const {
  if (targetRoles) return *targetRoles;
  scratch = Live();
  return scratch;
}

void BattleUnitMgr::CreatePlayerTeam() {
  std::array<int, 6> team{};
  if (auto chars = CharacterService::gi()) {
    if (BattleManager::CurrentFightType() == FightType::MultiTower) {
      team = chars->MultiTowerTeam();
    } else if (chars->CurTeam) {
      team = *chars->CurTeam;
    }
  }
  for (int i = 0; i < static_cast<int>(team.size()); ++i) {
    // Zero is an empty place and keeps its number: a team of 5, 0, 7 fills positions 1 and 3.
    // Without a character service the team stays all zeros and nobody is added.
    if (team[i] != 0) TryAdd(team[i], static_cast<int>(RoleCamp::FRIENDLY), i + 1);
  }
}

void BattleUnitMgr::CreateRoundEnemys(int round) {
  auto mgr = BattleManager::gi();
  const auto* waves = mgr && mgr->BattleData && mgr->BattleData->CfgData.RoundEnemys
                          ? &*mgr->BattleData->CfgData.RoundEnemys
                          : nullptr;
  // Checked before the subtraction below: with three waves, rounds 1 to 3 read indexes 0 to 2, and
  // 0 or 4 is logged and adds no enemy.
  if (!waves || round < 1 || round > static_cast<int>(waves->size())) {
    Logger::LogError("CreateRoundEnemys: no enemies for wave " + std::to_string(round));
    return;
  }
  const auto& wave = (*waves)[round - 1];
  for (int i = 0; i < static_cast<int>(wave.size()); ++i) {
    if (wave[i]) TryAdd(wave[i]->Id, static_cast<int>(RoleCamp::ENEMY), i + 1);
  }
}

void BattleUnitMgr::TryAdd(int roleId, int camp, int posIndex) {
  try {
    // GenerateUnit throws rather than return null, so its result can be used directly.
    AddRole(GenerateUnit(roleId, camp, posIndex)->role);
  } catch (const std::exception& e) {
    // Already reported by GenerateUnit; the rest of the side still comes in.
    Logger::LogError(e.what());
  }
}

BattleUnit* BattleUnitMgr::GenerateUnit(int roleId, int camp, int posIndex) {
  const std::string where = std::string("Camp:") + CampName(camp) + " Id:" + std::to_string(roleId) +
                            " Pos:" + std::to_string(posIndex);
  // Declared to return a unit only so that a check can end with `return fail(...)`; it always
  // throws.
  auto fail = [&](const std::string& why) -> BattleUnit* {
    Logger::LogError("GenerateRole Error: " + where);
    throw std::runtime_error("GenerateRole " + where + ": " + why);
  };
  const std::string path = std::string(static_cast<RoleCamp>(camp) == RoleCamp::FRIENDLY ? "RoleM" : "RoleE") +
                           "/Role_" + std::to_string(posIndex);
  auto view = BattleView::gi();
  engine::GameObject* holder = view ? view->battleHolder.get() : nullptr;
  engine::Transform* slot = holder ? holder->transform()->Find(path) : nullptr;
  if (!slot) return fail("no slot " + path);
  // Empties the slot of whatever unit stood there before. Counting down keeps the remaining
  // indexes right even if a child leaves the list at once.
  for (int i = slot->childCount() - 1; i >= 0; --i) engine::Object::Destroy(slot->GetChild(i)->gameObject());
  auto resources = ResourceManager::gi();
  auto* prefab = resources ? resources->LoadResources<engine::GameObject>(kUnitPrefab) : nullptr;
  if (!prefab) return fail(std::string("no template ") + kUnitPrefab);
  engine::GameObject* made = engine::Instantiate(prefab, slot, false);
  engine::Transform* t = made->transform();
  t->localScale({1, 1, 1});
  t->localPosition({0, 0, 0});
  t->localRotation(engine::Quaternion::identity());
  auto* unit = made->GetComponent<BattleUnit>();
  if (!unit) return fail("the template has no BattleUnit");
  try {
    unit->Init(roleId, camp, posIndex);
  } catch (...) {
    // Adds the camp, id and position to the log, then passes the same exception on with its type
    // intact.
    Logger::LogError("GenerateRole Error: " + where);
    throw;
  }
  return unit;
}

// A fighter is registered once at most; a second entry would make the registry's walks visit it
// twice.
void BattleUnitMgr::AddRole(Role* role) {
  if (!role) return;
  for (const auto& r : Roles)
    if (r.get() == role) return;
  Roles.emplace_back(role);
}

void BattleUnitMgr::RemoveRoleByUid(int64_t uid) {
  auto it = std::find_if(Roles.begin(), Roles.end(), [&](const auto& r) { return r && r->Uid() == uid; });
  if (it != Roles.end()) Roles.erase(it);
}

void BattleUnitMgr::RemoveEnemyRoles() {
  std::erase_if(Roles, [](const auto& r) { return r && r->Camp == RoleCamp::ENEMY; });
}

void BattleUnitMgr::ResetRoles() {
  Roles.clear();
  // The focus target is shared by all units and is not part of the registry, so clearing the list
  // alone would carry it into the next battle.
  BattleUnit::AllFireRole = nullptr;
}

void BattleUnitMgr::SwitchPlayerAutoSkill(bool open) {
  for (Role* role : GetAliveRolesByCamp(static_cast<int>(RoleCamp::FRIENDLY), true))
    if (auto* unit = role->BattleUnit.get()) unit->SwitchAutoSkill(open);
}

// Fallen and escaped fighters count too; when several share an id, the first in list order is
// returned.
Role* BattleUnitMgr::GetRoleById(const Found* targetRoles, int roleId) const {
  Found scratch;
  for (Role* role : Source(targetRoles, scratch))
    if (role->Id == roleId) return role;
  return nullptr;
}

Role* BattleUnitMgr::GetRoleByUid(int64_t uid) const {
  for (Role* role : Live())
    if (role->Uid() == uid) return role;
  return nullptr;
}

// `isAlive` false looks for a fallen fighter, and `dieOrDied` picks the test. One with no HP whose
// death sequence has not begun is fallen when `dieOrDied` is true, but still alive when it is
// false.
Role* BattleUnitMgr::GetRolesByPosIndex(const Found* targetRoles, int camp, int posIndex, bool isAlive,
                                        bool dieOrDied) const {
  Found scratch;
  for (Role* role : Source(targetRoles, scratch))
    if (static_cast<int>(role->Camp) == camp && role->PosIndex == posIndex && Living(*role, dieOrDied) == isAlive)
      return role;
  return nullptr;
}

BattleUnitMgr::Found BattleUnitMgr::GetAllRolesByCamp(int camp) const {
  Found out;
  for (Role* role : Live())
    if (static_cast<int>(role->Camp) == camp) out.push_back(role);
  return out;
}

BattleUnitMgr::Found BattleUnitMgr::GetRoleByCamp(int camp, bool notInBattlhe) const {
  Found out;
  // The inequality picks one group: false gives the fighters in battle, true those outside it.
  for (Role* role : Live())
    if (static_cast<int>(role->Camp) == camp && role->InBattle() != notInBattlhe) out.push_back(role);
  return out;
}

BattleUnitMgr::Found BattleUnitMgr::GetAliveRolesByCamp(const Found* targetRoles, int camp, bool dieOrDied) const {
  Found scratch, out;
  for (Role* role : Source(targetRoles, scratch))
    if (static_cast<int>(role->Camp) == camp && Living(*role, dieOrDied)) out.push_back(role);
  return out;
}

BattleUnitMgr::Found BattleUnitMgr::GetAllAliveRole(const Found* targetRoles, bool dieOrDied) const {
  Found scratch, out;
  for (Role* role : Source(targetRoles, scratch))
    if (Living(*role, dieOrDied)) out.push_back(role);
  return out;
}

BattleUnitMgr::Found BattleUnitMgr::GetNpcRolesByType(const Found* targetRoles, int roleType, bool dieOrDied) const {
  Found scratch, out;
  // An enemy without an NPC row matches no type, and the row is tested before its type is read.
  for (Role* role : Source(targetRoles, scratch))
    if (role->Camp == RoleCamp::ENEMY && role->NpcCfg && role->NpcCfg->Type == roleType && Living(*role, dieOrDied))
      out.push_back(role);
  return out;
}

BattleUnitMgr::Found BattleUnitMgr::GetAllRole(bool containNotInBattle, int priorityCamp) const {
  return RegistryWalkList<Found>(Roles, containNotInBattle, priorityCamp);
}

BattleUnitMgr::RoleList BattleUnitMgr::GetAllRoleRefs(bool containNotInBattle, int priorityCamp) const {
  return RegistryWalkList<RoleList>(Roles, containNotInBattle, priorityCamp);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleUnitMgr, engine::Component) {}
