/*
 * Keeps two maps under the same buff id: the members of a group and, while one of them is down,
 * the rounds left. The round-start hook starts or cancels count-downs, and the round-end hook
 * lowers them and then tries the rebirths. A rebirth replaces the old unit in the unit registry
 * instead of healing it.
 */
#include "game/battle/battle_symbiosis_mgr.h"

#include <algorithm>
#include <string>

#include "config/tables/skill_tables.h"
#include "core/logger.h"
#include "core/utils/cells.h"
#include "engine/loop/task.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/buff_manager.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_view.h"

namespace varel::game {

void BattleSymbiosisMgr::Init() {
  enemySymbiosisRoles.clear();
  countDownDict.clear();
}

// The first member to join fixes the group's length; Parm1 is not read again for later ones. If it
// does not parse, the length stays 0 and the group is still made, so its rebirth comes due at the
// next round end after a fall is noticed.
void BattleSymbiosisMgr::Add2Symbiosis(const std::shared_ptr<BuffModel>& cfg, Role* role) {
  if (!cfg || !role) return;
  auto it = enemySymbiosisRoles.find(cfg->Id);
  if (it == enemySymbiosisRoles.end()) {
    Group group;
    if (auto length = Utils::TryParseInt(cfg->Parm1)) group.length = *length;
    else Logger::LogError("Symbiosis buff " + std::to_string(cfg->Id) + ": bad Parm1 \"" + cfg->Parm1 + "\"");
    it = enemySymbiosisRoles.emplace(cfg->Id, std::move(group)).first;
  }
  auto& members = it->second.members;
  // Joining twice with the same role leaves one entry, so a repeated buff does not cause a second
  // rebirth.
  if (std::none_of(members.begin(), members.end(), [role](const auto& m) { return m.get() == role; }))
    members.emplace_back(role);
  if (Logger::Enable) Logger::LogWarning(std::to_string(cfg->Id) + "==" + std::to_string(members.size()));
}

void BattleSymbiosisMgr::UpdateCountDownList() {
  auto units = BattleUnitMgr::gi();
  for (const auto& [buffId, group] : enemySymbiosisRoles) {
    bool down = false;
    // A fallen member counts only while the unit registry still knows its uid, so one removed from
    // the battle does not keep a count-down alive.
    for (const auto& m : group.members)
      if (m && units && units->GetRoleByUid(m->Uid()) && m->isDie()) down = true;
    const bool counting = countDownDict.count(buffId) > 0;
    // A running count is left alone while somebody is down, so a second fall does not restart it.
    // It is dropped as soon as no member is down.
    if (!down && counting) {
      countDownDict.erase(buffId);
      if (Logger::Enable) Logger::LogWarning("====");
    } else if (down && !counting) {
      countDownDict[buffId] = group.length;
    }
  }
}

void BattleSymbiosisMgr::CountDown() {
  // A count of 2 set at a round's start is 1 at its end and 0 at the next, when the rebirth is
  // due. It goes on below 0, so a rebirth held up by an occupied place is tried again at later
  // round ends.
  for (auto& [buffId, left] : countDownDict) --left;
  if (!Logger::Enable) return;
  std::string text = "{";
  for (const auto& [buffId, left] : countDownDict)
    text += (text.size() > 1 ? "," : "") + std::string("\"") + std::to_string(buffId) + "\":" + std::to_string(left);
  Logger::LogWarning(text + "}");
}

void BattleSymbiosisMgr::CheckReborn() {
  const auto running = countDownDict;  // a rebirth may touch the maps
  for (const auto& [buffId, left] : running) {
    if (left > 0) continue;
    auto it = enemySymbiosisRoles.find(buffId);
    if (it == enemySymbiosisRoles.end()) continue;
    // Copied because RebornRole erases from the group's own list while this loop runs. Living
    // members are passed in too and are turned away there, as they occupy their own place.
    const auto members = it->second.members;
    for (const auto& m : members)
      if (Role* r = m.get()) RebornRole(r, buffId);
  }
}

void BattleSymbiosisMgr::RebornRole(Role* oldRole, int symbiosisBuffId) {
  auto units = BattleUnitMgr::gi();
  if (!oldRole || !units || !PosIsEmpty(static_cast<int>(oldRole->Camp), oldRole->PosIndex)) return;
  // Id, camp and place are read before the removal; afterwards the old pointer is only compared,
  // never followed.
  const int id = oldRole->Id;
  const int camp = static_cast<int>(oldRole->Camp);
  const int pos = oldRole->PosIndex;
  units->RemoveRoleByUid(oldRole->Uid());
  if (auto it = enemySymbiosisRoles.find(symbiosisBuffId); it != enemySymbiosisRoles.end())
    std::erase_if(it->second.members, [oldRole](const auto& m) { return m.get() == oldRole; });
  BattleUnit* unit = nullptr;
  try {
    unit = units->GenerateUnit(id, camp, pos);
  } catch (const std::exception& e) {
    Logger::LogError("Symbiosis: " + std::to_string(id) + " is not reborn: " + e.what());
    return;
  }
  Role* reborn = unit ? unit->role.get() : nullptr;
  if (!reborn) return;
  units->AddRole(reborn);
  auto mgr = BattleManager::gi();
  // Without a battle view there is no action order, and the reborn fighter then gets no early
  // action but still its buff.
  ActionOrder* order = mgr && mgr->View ? mgr->View->actionOrder.get() : nullptr;
  if (order) order->AddFirstOrder(reborn);
  auto buffs = BuffDB::gi();
  auto buff = buffs ? buffs->GetDataById(symbiosisBuffId) : nullptr;
  auto action = reborn->GetWaitRole();
  if (!buff || !action) {
    Logger::LogError("Symbiosis: no buff " + std::to_string(symbiosisBuffId) + " or action for the reborn " +
                     std::to_string(id));
    return;
  }
  // Started without waiting for it, so the round-end code continues while the buff is being set.
  engine::StartDetached(BuffManager::gi().SetBuff(action, action, buff, nullptr, true, {}));
}

bool BattleSymbiosisMgr::PosIsEmpty(int camp, int posIndex) const {
  auto units = BattleUnitMgr::gi();
  // RebornRole has already checked the registry, so this answer matters only to other callers.
  if (!units) return true;
  for (Role* r : units->GetAliveRolesByCamp(camp, false))
    if (r->PosIndex == posIndex) return false;
  return true;
}

}  // namespace varel::game
