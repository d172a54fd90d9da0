/*
 * Carries an action from creation to cast. Setting the fighter places the action in time; SetSkill
 * then copies a cooldown map from the preceding action or from the fighter, picks a skill against
 * it and advances it, so that the next action can continue from the result. SendSkill hands the
 * action to its fighter. The fighter has to be set before a skill is picked, because the skill ids
 * come from it. The queue binding and the lock table are static, so lookups and locks reach across
 * actions.
 */
#include "game/battle/wait_role.h"

#include <algorithm>

#include "config/tables/text_tables.h"
#include "config/tables/skill_tables.h"
#include "game/battle/battle_unit.h"
#include "game/battle/role.h"
#include "game/battle/skill_helper.h"

namespace varel::game {

namespace {

// Id 0 stands for no skill and gives null, the same result as a table that is not loaded.
std::shared_ptr<SkillModel> ActionSkillRow(int id) {
  auto db = SkillDB::gi();
  return id != 0 && db ? db->GetDataById(id) : nullptr;
}

// A missing table or row reads as 0, which puts an action at time 0 when its start is computed
// from it.
int ActionConstant(const char* key) {
  auto db = ConstantDB::gi();
  auto row = db ? db->GetDataById(key) : nullptr;
  return row ? row->Value : 0;
}

}  // namespace

WaitRole::WaitRole() {
  if (bound.baseId) id = ++*bound.baseId;
}

void WaitRole::role(Role* fighter) {
  role_ = fighter;
  int32_t at = 0;
  if (fighter) {
    // A speed of 0 skips the division and leaves the action at time 0.
    const int64_t speed = fighter->GetAtt(UnitAtt::Speed, false);
    const int64_t first = int64_t{ActionConstant("InitST")} * ActionConstant("ActionParm");
    // The product is built in 64 bits and clamped before narrowing. Division truncates: a product
    // of 10000 at speed 150 gives 66.
    if (speed != 0) at = static_cast<int32_t>(std::clamp<int64_t>(first / speed, INT32_MIN, INT32_MAX));
  }
  curAt = baseAt = deltaAT = at;
}

void WaitRole::skillModel(std::shared_ptr<SkillModel> row) {
  // The type has to be read before the move, which leaves `row` empty.
  skillType = row ? row->SkillType : SkillType::NONE;
  skillModel_ = std::move(row);
}

void WaitRole::SetSkill(const WaitRole* action) {
  // The cooldowns come first because the trigger pick tests them; they advance last, once the
  // chosen skill is known.
  SetPreCDs(action);
  // A failed trigger pick has already stored a null row and type NONE; the normal pick overwrites
  // both.
  if (!SetSkill(SkillType::TRIGGER)) SetSkill(SkillType::NORMAL);
  UpdateCD(skillModel_.get());
}

std::shared_ptr<SkillModel> WaitRole::SetSkill(int type) {
  skillModel(GetSkill(type));
  return skillModel_;
}

std::shared_ptr<SkillModel> WaitRole::GetSkill(int type) const {
  Role* fighter = role();
  if (!fighter) return nullptr;
  int skillId = 0;
  switch (type) {
    case SkillType::UNIQUE: skillId = fighter->ActiveSkillId; break;
    case SkillType::NORMAL: skillId = fighter->NormalAtkSkillId; break;
    case SkillType::TRIGGER: return GetTriggerSkill();
    case SkillType::COMBINED:
    case SkillType::ORDER:
      if (fighter->Id == 1) {
        // The main role's combined skill is the one for as many fighters as the action gathers.
        auto db = CombinedSkillDB::gi();
        if (!db) return nullptr;
        // Two linked partners make 3 fighters, so the partners must be in `members` before this
        // pick. If no row has that number, the id stays 0 and the result is null.
        const int taking = static_cast<int>(members.size()) + 1;
        for (const auto& row : db->GetDatasByProperty("RoleId", 1))
          if (row && row->Parm == taking) {
            skillId = row->SkillId;
            break;
          }
      } else {
        skillId = fighter->CombinedSkillId;
      }
      break;
    default: return nullptr;
  }
  return ActionSkillRow(skillId);
}

std::shared_ptr<SkillModel> WaitRole::GetTriggerSkill() const {
  Role* fighter = role();
  if (!fighter) return nullptr;
  int best = 0;
  bool found = false;
  for (int skillId : fighter->triggerSkills)
    if ((!found || skillId < best) && IsCanPlay(skillId)) {
      best = skillId;
      found = true;
    }
  return found ? ActionSkillRow(best) : nullptr;
}

bool WaitRole::IsCanPlay(int skillId) const {
  // The qualified name is needed because the member `ControlInfo` hides the namespace's. Under any
  // control no trigger skill is playable, so a plain action falls back to the normal attack.
  if (ControlInfo != varel::game::ControlInfo::None) return false;
  auto row = ActionSkillRow(skillId);
  if (!row) return false;
  auto entry = skill_cd.find(skillId);
  // A skill without an entry counts as still on its first cooldown, so it is playable at once only
  // when FirstCD is 0.
  const int cd = entry != skill_cd.end() ? entry->second : row->FirstCD;
  if (cd != 0) return false;
  Role* fighter = role();
  return fighter && SkillHelper::IsSkillCondMeet(*fighter, row->Conds);
}

void WaitRole::SetPreCDs(const WaitRole* preRole) {
  if (preRole)
    skill_cd = preRole->skill_cd;
  else if (Role* fighter = role())
    skill_cd = fighter->skill_cd;
  else
    skill_cd.clear();
}

void WaitRole::UpdateCD(const SkillModel* curSkill) {
  if (Role* fighter = role()) AdvanceCooldowns(skill_cd, *fighter, curSkill);
}

void WaitRole::SendSkill(int skillId, Role* selectTarget, CallBack<engine::Component*> onEnd) {
  OnEnd = std::move(onEnd);
  Role* fighter = role();
  if (!fighter) return;
  std::any target;
  // Without a selected target the `any` stays empty instead of holding a null reference.
  if (selectTarget) target = engine::Ref<Role>(selectTarget);
  // `shared_from_this` requires that a shared_ptr already owns this action; one on the stack would
  // throw here.
  fighter->SendSkill(shared_from_this(), skillId, bound.wave ? *bound.wave : 0, nullptr, std::move(target));
}

bool WaitRole::IsMaxSkill(const WaitRole& wr) {
  return wr.skillType == SkillType::UNIQUE || wr.skillType == SkillType::COMBINED || wr.skillType == SkillType::ORDER;
}

WaitRole::Ptr WaitRole::GetWaitRole(const Role* r, int skillType) {
  if (!r || !bound.queue) return nullptr;
  for (const auto& action : *bound.queue) {
    Role* actor = action ? action->role() : nullptr;
    // Fighters are matched by uid, not by address; the first match in queue order is returned.
    if (!actor || actor->Uid() != r->Uid()) continue;
    if (skillType == SkillType::NONE || action->skillType == skillType) return action;
  }
  return nullptr;
}

bool WaitRole::HasLock(const Role* role) {
  if (!role) return false;
  // Uses `find` so that asking adds no entry. Unlocking leaves empty lists behind, hence the
  // second test.
  auto it = locks.find(role->Uid());
  return it != locks.end() && !it->second.empty();
}

void WaitRole::AddLock(const Ptr& wRole) {
  if (!wRole || !wRole->role()) return;
  auto& list = locks[wRole->role()->Uid()];
  // Adding the same action twice keeps one entry.
  if (std::find(list.begin(), list.end(), wRole) == list.end()) list.push_back(wRole);
}

void WaitRole::RemoveLock(const Ptr& wRole) {
  if (!wRole || !wRole->role()) return;
  // The click area comes back only with the last lock: of two locking actions, removing the first
  // changes nothing on the unit.
  if (CanUnLock(wRole))
    if (auto* unit = wRole->role()->BattleUnit.get()) unit->SwichClickArea(true);
}

// Not a plain query: it takes the action out of the fighter's locks, then tells whether none
// remain.
bool WaitRole::CanUnLock(const Ptr& wRole) {
  if (!wRole || !wRole->role()) return true;
  auto it = locks.find(wRole->role()->Uid());
  if (it == locks.end()) return true;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), wRole), list.end());
  return list.empty();
}

}  // namespace varel::game
