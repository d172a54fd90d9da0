/*
 * Gives buffs one way to change HP and power, log it and let a fighter escape, whether or not the
 * battle has set its hooks in SkillsJoins. Every call looks its hook up anew, and a hook that is
 * set takes over the whole change, so the limits coded here hold only for the fallback. The
 * parsers at the end turn a row's text into optional numbers and leave the choice of a default to
 * the caller.
 */
#include "game/skills/buffs/buff_battle.h"

#include <algorithm>

#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/saturate.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit.h"
#include "game/battle/role.h"
#include "game/skills/buffs/buff.h"
#include "game/skills/combat/damage_model.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skills_joins.h"

namespace varel::game {

void BuffBattle::ChangeHp(Role* sender, Role& target, int delta, float animTime) {
  if (auto& updateHp = SkillsJoins::Get().updateHp) return updateHp(sender, target, delta, animTime);
  // The sum is made in 64 bits and saturated, so a huge delta cannot wrap round. With 100 HP and a
  // delta of -300, an intervening fighter is left at 1.
  int next = engine::saturate::ToInt(int64_t{target.CurHp()} + delta);
  if (target.isIntervening) next = std::max(next, 1);
  target.CurHp(next);
}

void BuffBattle::ChangePower(Role& target, int delta) {
  if (auto& updatePower = SkillsJoins::Get().updatePower) return updatePower(target, delta, true);
  if (!target.InBattle() || target.ActiveSkillId == 0) return;
  target.CurPower(engine::saturate::ToInt(int64_t{target.CurPower()} + delta));
}

void BuffBattle::Record(const Buff& buff, int deltaHp) {
  auto runtime = BattleRuntimeMgr::gi();
  const Role* bearer = buff.Bearer();
  // Without a runtime or a bearer nothing is logged; a missing giver, row or action hook is
  // written as 0.
  if (!runtime || !bearer) return;
  const Role* giver = buff.senderRole.get();
  auto& curActionId = SkillsJoins::Get().curActionId;
  runtime->RecordRoundTargetBuffRet(PublicRound(), curActionId ? curActionId() : 0, bearer->Id,
                                    giver ? giver->Id : 0, buff.buffModel ? buff.buffModel->Id : 0, deltaHp);
}

void BuffBattle::Escape(Role& escaping) {
  if (auto& record = SkillsJoins::Get().recordRoundEscapeRole) return record(escaping);
  escaping.isEscaped = true;
  escaping.isDied = true;
  if (BattleUnit* card = escaping.BattleUnit.get()) card->StartRoleEscape();
}

int BuffBattle::PublicRound() {
  auto& publicRound = SkillsJoins::Get().publicRound;
  return publicRound ? publicRound() : 0;
}

int BuffBattle::ControlST(const std::string& parm) {
  if (!parm.empty())
    if (auto value = Utils::TryParseInt(parm)) return *value;
  // Reached only by text that is not an integer: it is logged and then falls back to the constant
  // as empty text does, or to 0 if there is no such row.
  if (!parm.empty()) engine::console::Error("Bad controlled action time \"" + parm + "\"; \"ControlST\" used");
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("ControlST") : nullptr;
  return row ? row->Value : 0;
}

std::optional<int> BuffParmInt(const Buff& buff, const std::string& text) {
  if (auto value = Utils::TryParseInt(text)) return value;
  engine::console::Error("Buff " + std::to_string(buff.buffModel ? buff.buffModel->Id : 0) + ": \"" + text +
                         "\" is not an integer");
  return std::nullopt;
}

std::optional<float> BuffParmFloat(const Buff& buff, const std::string& text) {
  if (auto value = Utils::TryParseFloat(text)) return value;
  engine::console::Error("Buff " + std::to_string(buff.buffModel ? buff.buffModel->Id : 0) + ": \"" + text +
                         "\" is not a number");
  return std::nullopt;
}

}  // namespace varel::game
