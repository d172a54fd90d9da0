/*
 * Works out, from the config tables, which effect names a battle can show and how many copies of
 * each it may need at once. Unit ids come first (enemy waves, team, assistants, and what they
 * summon), then each unit's skills with the skills these lead to, then the effects of those skills
 * and of their buffs, followed through buffs that trigger other buffs. Everything ends in one
 * name-to-count table where the largest single need wins rather than the sum. Rows are looked up
 * afresh on each call, and a missing row or malformed cell is skipped so that the rest still
 * counts.
 */
#include "game/battle/battle_helper.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>


#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "core/logger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "game/battle/battle_text.h"
#include "game/battle/role.h"
#include "game/characters/character_service.h"
#include "game/outfits/cloth_equipping.h"

namespace varel::game {
namespace {
namespace bh {  // unity builds share one anonymous namespace

using battle_text::Split;

// Buff kinds whose parameters name further skills or buffs.
namespace buff_type {
// LinkedBuffs handles the kinds that lead to buffs, GetExtraSkillIds those that lead to skills,
// and no kind is in both. A new kind needs a case in whichever one matches what its parameters
// name, or its effects are left out of the count.
constexpr int ATTACK_BACK = 7, INTERVENE = 8, CHANGE_SKILL = 16, ROUND_END_TRIGGER = 18, BUFF_TRIGGER = 27,
              PURSUING = 37, CALL_ATK = 38, SNIPER = 46, SHIELD_CONVENSION = 50;
}
// With this target type a skill's effect count is read from Parm instead of from the target table.
constexpr int kTargetEmpty = 38;
constexpr int kAssistantType = 3;

// Gives null when the table itself is unavailable, so one null check at the caller covers both
// that and a lookup that finds no row.
template <class DB>
auto Row(int id) -> decltype(DB::gi()->GetDataById(id)) {
  auto db = DB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

void TableError(std::string_view what, std::string_view text) {
  engine::console::Error(std::string(what) + " 格式错误: " + std::string(text));
}

// Logs the whole cell text rather than the bad piece, so the message can be found in the table.
// The caller only has to skip the empty result.
std::optional<int> Int(std::string_view piece, std::string_view what, std::string_view text) {
  auto v = Utils::TryParseInt(piece);
  if (!v) TableError(what, text);
  return v;
}

// "|"-separated ids; empty pieces skipped, bad ones logged and skipped.
std::vector<int> IdList(const std::string& text, std::string_view what) {
  std::vector<int> ids;
  for (const auto& piece : Split(text, '|')) {
    if (piece.empty()) continue;
    if (auto v = Int(piece, what, text)) ids.push_back(*v);
  }
  return ids;
}

// "|" then "_"; empty groups and pieces skipped, bad pieces logged and skipped.
std::vector<std::vector<int>> IdGroups(const std::string& text, std::string_view what) {
  std::vector<std::vector<int>> groups;
  for (const auto& group : Split(text, '|')) {
    if (group.empty()) continue;
    std::vector<int> ids;
    for (const auto& piece : Split(group, '_')) {
      if (piece.empty()) continue;
      if (auto v = Int(piece, what, text)) ids.push_back(*v);
    }
    if (!ids.empty()) groups.push_back(std::move(ids));
  }
  return groups;
}

// The count a text parameter asks for: its first ","-piece; 1 when empty or no number.
int TargetNumber(const std::string& parm) {
  if (parm.empty()) return 1;
  // "4,1" gives 4. Zero and negative numbers pass through unchanged; the places that store a count
  // raise it to at least 1.
  return Utils::TryParseInt(Split(parm, ',').front()).value_or(1);
}

// Units a selection takes; null for a target type outside the enumeration (logged).
std::optional<int> TargetCount(int targetType, const std::string& targetParm, std::string_view what) {
  const auto& table = BattleHelper::TargetType2Num();
  auto it = table.find(targetType);
  if (it == table.end()) {
    engine::console::Error(std::string(what) + " TargetType 越界: " + std::to_string(targetType));
    return std::nullopt;
  }
  // ParmNum marks the types whose count is not fixed but written in the parameter text: type 12
  // gives 3 whatever the text says, type 10 with "4" gives 4.
  return it->second == BattleHelper::ParmNum ? TargetNumber(targetParm) : it->second;
}

// One step from a buff to another: the row it leads to, never null, and the number of units that
// row lands on, not yet raised to 1.
struct LinkedBuff {
  std::shared_ptr<BuffModel> row;
  int count;
};

// A "targetType_targetParm_buffId" entry; null when short, bad or naming no buff.
std::optional<LinkedBuff> TargetEntry(const std::vector<std::string>& pieces, const std::string& text) {
  // Reads pieces 0 to 2 unchecked, so callers must first make sure there are at least three.
  auto type = Int(pieces[0], "Buff target", text);
  auto id = Int(pieces[2], "Buff target", text);
  if (!type || !id) return std::nullopt;
  auto count = TargetCount(*type, pieces[1], "Buff target");
  auto row = Row<BuffDB>(*id);
  if (!count || !row) return std::nullopt;
  return LinkedBuff{row, *count};
}

// A short entry ends the whole list, while a full-length entry that is bad or names no buff is
// only skipped. "1_0_500|7|1_0_501" therefore yields buff 500 alone.
void TargetEntries(const std::string& text, std::vector<LinkedBuff>& out) {
  if (text.empty()) return;
  for (const auto& entry : Split(text, '|')) {
    auto pieces = Split(entry, '_');
    if (pieces.size() < 3) return;  // the list ends at its first short entry
    if (auto linked = TargetEntry(pieces, text)) out.push_back(*linked);
  }
}

// The text is a single buff id with no target in it, which is why the count comes from the caller.
void BuffById(const std::string& text, int count, std::vector<LinkedBuff>& out) {
  if (text.empty()) return;
  auto id = Int(text, "Buff link", text);
  if (!id) return;
  if (auto row = Row<BuffDB>(*id)) out.push_back({row, count});
}

// Gives direct links only; FollowLinkedBuffs does the walking. Which Parm column is read, and in
// what layout, depends on the buff's kind, and kinds without links give an empty list.
std::vector<LinkedBuff> LinkedBuffs(const BuffModel& buff) {
  std::vector<LinkedBuff> out;
  switch (buff.Type) {
    case buff_type::ROUND_END_TRIGGER:
      if (!buff.Parm1.empty()) {
        auto pieces = Split(buff.Parm1, '_');
        if (pieces.size() < 3) TableError("ROUND_END_TRIGGER Parm1", buff.Parm1);
        else if (auto linked = TargetEntry(pieces, buff.Parm1)) out.push_back(*linked);
      }
      BuffById(buff.Parm2, 1, out);
      break;
    case buff_type::BUFF_TRIGGER: {
      // An unreadable mode compares unequal to both 1 and 2, so it gives no links and logs
      // nothing.
      auto mode = Utils::TryParseInt(buff.Parm2);
      if (mode == 1) {
        // In mode 1 the second number of each group is the buff id: "2_700|5_701" leads to 700 and
        // 701, one copy each.
        for (const auto& entry : IdGroups(buff.Parm3, "BUFF_TRIGGER Parm3"))
          if (entry.size() >= 2)
            if (auto row = Row<BuffDB>(entry[1])) out.push_back({row, 1});
      } else if (mode == 2) {
        TargetEntries(buff.Parm3, out);
      }
      break;
    }
    case buff_type::SHIELD_CONVENSION: BuffById(buff.Parm2, 1, out); break;
    case buff_type::INTERVENE: TargetEntries(buff.Parm2, out); break;
    default: break;
  }
  return out;
}

// Walks depth first and adds the effects of what the buff leads to, not those of the starting
// buff, which callers add themselves. The visited set also ends loops such as A to B to A.
void FollowLinkedBuffs(BattleHelper::EffectTable& table, const BuffModel& buff, std::set<int>& visited) {
  // What a buff leads to does not depend on how it was reached, so following each buff once loses nothing.
  if (!visited.insert(buff.Id).second) return;
  for (const auto& linked : LinkedBuffs(buff)) {
    // Done before the visited check inside the recursive call, so a buff reached once for 1 unit
    // and again for 6 still ends with 6 copies; only its own links are not walked twice.
    BattleHelper::AddBuffEffectNames2Dict(table, *linked.row, linked.count);
    FollowLinkedBuffs(table, *linked.row, visited);
  }
}

// Empty names arrive here because GetSkillAllEffectNamesWithCount keeps them on purpose; they are
// reported under the source's name and never reach the battle table.
void MergeAll(BattleHelper::EffectTable& table, const BattleHelper::EffectTable& from, const char* source) {
  for (const auto& [name, count] : from) {
    if (name.empty()) {
      if (Logger::Enable) Logger::LogWarning(std::string(source) + " 统计到空特效");
      continue;
    }
    BattleHelper::Merge(table, name, count);
  }
}

// Counts from different skills are merged by maximum, so two skills sharing an effect at 3 and 6
// copies need 6, not 9.
void AddUnitSkillEffects(BattleHelper::EffectTable& table, const std::set<int>& skills) {
  for (int skill : skills) {
    MergeAll(table, BattleHelper::GetSkillAllEffectNamesWithCount(skill), "GetSkillAllEffectNamesWithCount");
    MergeAll(table, BattleHelper::GetSkillBuffNamesWithCount(skill), "GetSkillBuffNamesWithCount");
  }
}

// Collects into a second set so that the loop covers just the starting ids; each lookup already
// follows its links to the end, so one pass is enough.
void AddLinked(std::set<int>& skills) {
  std::set<int> linked;
  for (int id : skills) linked.merge(BattleHelper::GetSkillAllLinkedSkillIds(id));
  skills.merge(linked);
}

}  // namespace bh
}  // namespace

// Built once, on the first call. Every type from 0 to 42 starts as ParmNum and the lists below
// then overwrite the fixed ones, so the filling loop has to stay first. A type outside that range
// is absent, which TargetCount reports as an error.
const std::map<int, int>& BattleHelper::TargetType2Num() {
  static const std::map<int, int> table = [] {
    std::map<int, int> t;
    for (int type = 0; type <= 42; ++type) t[type] = ParmNum;
    for (int type : {1, 5, 7, 9, 35}) t[type] = 1;
    for (int type : {8, 11}) t[type] = 2;
    for (int type : {2, 6, 12, 13, 14}) t[type] = 3;
    for (int type : {3, 4, 39, 42}) t[type] = 6;
    for (int type : {40, 41}) t[type] = 12;
    return t;
  }();
  return table;
}

bool BattleHelper::IsAssis(int id) {
  auto row = bh::Row<RoleDB>(id);
  return row && row->Type == bh::kAssistantType;
}

bool BattleHelper::IsNpcAssis(int id) {
  auto row = bh::Row<RoleDB>(id);
  return row && row->Type == bh::kAssistantType && row->RoleId == 0;
}

// Without a service or a current team the result is six zeros, and callers skip zero as an empty
// slot.
std::array<int, 6> BattleHelper::GetFightRoleIds() {
  auto service = CharacterService::gi();
  return service && service->CurTeam ? *service->CurTeam : std::array<int, 6>{};
}

std::set<int> BattleHelper::GetAllFightRoleIds(bool containSummonIds) {
  std::set<int> ids;
  for (int id : GetFightRoleIds()) {
    if (id == 0) continue;
    ids.insert(id);
    if (containSummonIds) ids.merge(GetAllSummonIds(id));
  }
  return ids;
}

// "2_1001|5_1002" gives {0, 1001, 0, 0, 1002, 0}: positions count from 1 and unnamed ones stay 0.
// If a position appears twice, the later entry wins.
std::array<int, 6> BattleHelper::GetFightAssistIds(const std::string& assistantStr) {
  std::array<int, 6> ids{};
  for (const auto& entry : bh::Split(assistantStr, '|')) {
    if (entry.empty()) continue;
    auto pieces = bh::Split(entry, '_');
    // A wrong number of pieces leaves both values empty, so the single check below also catches
    // malformed entries.
    std::optional<int> pos = pieces.size() == 2 ? Utils::TryParseInt(pieces[0]) : std::nullopt;
    std::optional<int> id = pieces.size() == 2 ? Utils::TryParseInt(pieces[1]) : std::nullopt;
    // The range check protects the array index further down, which holds only while MaxEnemyAll is
    // not above the array's six slots.
    if (!pos || !id || *pos < 1 || *pos > MaxEnemyAll) {
      bh::TableError("AssistRole", assistantStr);
      continue;
    }
    ids[*pos - 1] = *id;
  }
  return ids;
}

std::set<int> BattleHelper::GetAllFightAssistRoleIds(const std::string& assistantStr, bool containSummonIds) {
  std::set<int> ids;
  if (assistantStr.empty()) return ids;
  for (int id : GetFightAssistIds(assistantStr)) {
    if (id == 0) continue;
    ids.insert(id);
    if (containSummonIds) ids.merge(GetAllSummonIds(id));
  }
  return ids;
}

// Gives one wave per readable set id, in text order, so the index in the result is the wave number
// minus one. An id that is not a number adds no wave, while a number without a row adds an empty
// one.
std::vector<std::array<int, 6>> BattleHelper::GetRoundEnemys(const std::string& npcSetsStr) {
  std::vector<std::array<int, 6>> waves;
  for (int setId : bh::IdList(npcSetsStr, "NpcSet")) {
    auto row = bh::Row<NpcSetDB>(setId);
    if (!row) {
      engine::console::Error("NpcSet 不存在: " + std::to_string(setId));
      waves.push_back({});  // a wave is shown even when its line-up is missing
      continue;
    }
    waves.push_back({row->Npc1, row->Npc2, row->Npc3, row->Npc4, row->Npc5, row->Npc6});
  }
  return waves;
}

// Works on rows already built, where a null slot is an empty position; the overload below starts
// from the set text, where an empty position is 0.
std::set<int> BattleHelper::GetAllNenmyIds(const std::vector<std::array<std::shared_ptr<NpcModel>, 6>>& roundEnemyCfgs,
                                           bool containSummonIds) {
  std::set<int> ids;
  for (const auto& wave : roundEnemyCfgs)
    for (const auto& npc : wave) {
      if (!npc) continue;
      ids.insert(npc->Id);
      if (containSummonIds) ids.merge(GetAllSummonIds(npc->Id));
    }
  return ids;
}

// Ids are not checked against the npc table here. One without a row stays in the set but
// contributes no effects, since GetEnemySkillIds returns nothing for it.
std::set<int> BattleHelper::GetAllNenmyIds(const std::string& npcSetsStr, bool containSummonIds) {
  std::set<int> ids;
  for (const auto& wave : GetRoundEnemys(npcSetsStr))
    for (int id : wave) {
      if (id == 0) continue;
      ids.insert(id);
      if (containSummonIds) ids.merge(GetAllSummonIds(id));
    }
  return ids;
}

// Follows summons of summons. A unit is visited only when newly inserted, which ends loops: if A
// summons B and B summons A, the result is {A, B}. The starting unit is included only if something
// in the chain summons it.
std::set<int> BattleHelper::GetAllSummonIds(int roleId) {
  std::set<int> summoned;
  std::function<void(int)> visit = [&](int unit) {
    if (IsNpc(unit) && !bh::Row<NpcDB>(unit)) return;
    for (int skillId : IsNpc(unit) ? GetEnemySkillIds(unit) : GetRoleSkillIds(unit)) {
      auto skill = bh::Row<SkillDB>(skillId);
      if (!skill || skill->SkillType != SkillType::SUMMON) continue;
      // Only the first number of each group is a unit id, so "301_2|302_1" summons 301 and 302.
      // IdGroups drops empty groups, which makes entry[0] valid.
      for (const auto& entry : bh::IdGroups(skill->Parm2, "SUMMON Parm2"))
        if (summoned.insert(entry[0]).second) visit(entry[0]);
    }
  };
  visit(roleId);
  return summoned;
}

std::set<int> BattleHelper::GetEnemySkillIds(int npcId) {
  std::set<int> skills;
  auto npc = bh::Row<NpcDB>(npcId);
  if (!npc) return skills;
  skills.insert(npc->NormalAttackId);
  for (int id : bh::IdList(npc->SkillId, "Npc SkillId")) skills.insert(id);
  // Must come last: it expands just the skills gathered so far, so one inserted after it would
  // miss its follow-ups.
  bh::AddLinked(skills);
  return skills;
}

std::set<int> BattleHelper::GetRoleSkillIds(int roleId) {
  std::set<int> skills;
  auto role = bh::Row<RoleDB>(roleId);
  if (!role) return skills;
  if (role->NormalAttackId != 0) skills.insert(role->NormalAttackId);
  if (role->ActiveSkillId != 0) skills.insert(role->ActiveSkillId);
  for (int id : bh::IdList(role->PassiveSkillId, "Role PassiveSkillId")) skills.insert(id);
  // Assistants get neither outfit skills nor a combined skill, only those in their own role row.
  if (!IsAssis(roleId)) {
    if (auto outfits = ClothEquipping::gi())
      for (int id : outfits->getRoleAllSkills(roleId)) skills.insert(id);
    if (auto characters = CharacterService::gi())
      if (int combined = characters->GetCombinedSkillID(roleId); combined != 0) skills.insert(combined);
  }
  bh::AddLinked(skills);
  return skills;
}

// Follows both NextSkill and the skills named by buffs until nothing new turns up. If 10 has
// NextSkill 11 and a buff of 11 names 12, the result for 10 is {11, 12}. The insert result guards
// each recursive call, so skills that point at each other do not recurse forever.
std::set<int> BattleHelper::GetSkillAllLinkedSkillIds(int skillId) {
  std::set<int> linked;
  std::function<void(int)> visit = [&](int id) {
    auto skill = bh::Row<SkillDB>(id);
    if (!skill) return;
    if (skill->NextSkill != 0 && linked.insert(skill->NextSkill).second) visit(skill->NextSkill);
    for (int extra : GetExtraSkillIds(id))
      if (extra != 0 && linked.insert(extra).second) visit(extra);
  };
  visit(skillId);
  return linked;
}

// Looks one step ahead, at the buffs the skill itself applies, not at buffs those lead to. The
// column holding the skill id differs by buff kind, and the whole cell must be one number.
std::set<int> BattleHelper::GetExtraSkillIds(int skillId) {
  std::set<int> skills;
  for (const auto& buff : GetSkillAllBuffCfgs(skillId)) {
    const std::string* column = nullptr;
    switch (buff->Type) {
      case bh::buff_type::ATTACK_BACK:
      case bh::buff_type::CHANGE_SKILL:
      case bh::buff_type::CALL_ATK: column = &buff->Parm1; break;
      case bh::buff_type::PURSUING: column = &buff->Parm2; break;
      case bh::buff_type::SNIPER: column = &buff->Parm3; break;
      default: break;
    }
    if (!column || column->empty()) continue;
    if (auto id = bh::Int(*column, "Buff skill", *column)) skills.insert(*id);
  }
  return skills;
}

BattleHelper::BuffRows BattleHelper::GetSkillAllBuffCfgs(int skillId) {
  BuffRows rows;
  auto skill = bh::Row<SkillDB>(skillId);
  if (!skill) return rows;
  // Compares row pointers, so a buff used in several columns is listed once, at its first place.
  auto add = [&](BuffRows more) {
    for (auto& row : more)
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(std::move(row));
  };
  // StartBuff entries begin directly with the target, while the other three columns carry three
  // pieces in front of it; hence the offsets 0 and 3. GetSkillBuffNamesWithCount uses the same
  // offsets and has to stay in step.
  add(BuffStr2BuffCfgs(skill->StartBuff, 0));
  add(BuffStr2BuffCfgs(skill->AttackBuff, 3));
  add(BuffStr2BuffCfgs(skill->BeHitBuff, 3));
  add(BuffStr2BuffCfgs(skill->Buff, 3));
  return rows;
}

BattleHelper::BuffRows BattleHelper::BuffStr2BuffCfgs(const std::string& buffStr, int startIdx) {
  BuffRows rows;
  if (buffStr.empty()) return rows;
  for (const auto& entry : bh::Split(buffStr, '|')) {
    auto pieces = bh::Split(entry, '_');
    // From startIdx on, an entry holds target type, target parameter and buff id. With startIdx 3,
    // "9_9_9_1_0_500" has exactly the six pieces needed and names buff 500. Shorter entries are
    // skipped without a log.
    if (pieces.size() < static_cast<size_t>(startIdx + 3)) continue;
    auto id = bh::Int(pieces[startIdx + 2], "Skill buff", buffStr);
    if (!id) continue;
    auto row = bh::Row<BuffDB>(*id);
    if (row && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  }
  return rows;
}

// Keeps the larger count: 3 merged with 6 gives 6, and a later 2 leaves it at 6.
void BattleHelper::Merge(EffectTable& table, const std::string& name, int n) {
  if (name.empty()) return;
  int* have = table.Find(name);
  if (!have) table.Set(name, n);
  else if (*have < n) *have = n;
}

// Each entry is "kind:name", split at the first colon. For a skill with target type 40, "1:a|3:b"
// gives one copy of a and twelve of b.
BattleHelper::EffectTable BattleHelper::GetSkillAllEffectNamesWithCount(int skillId) {
  EffectTable table;
  auto skill = bh::Row<SkillDB>(skillId);
  if (!skill || skill->Effect.empty()) return table;
  for (const auto& entry : bh::Split(skill->Effect, '|')) {
    size_t colon = entry.find(':');
    auto kind = colon == std::string::npos ? std::nullopt : Utils::TryParseInt(std::string_view(entry).substr(0, colon));
    if (!kind) {
      bh::TableError("Skill Effect", skill->Effect);
      continue;
    }
    std::string name = entry.substr(colon + 1);
    int count = 1;
    // Kind 3 is the only one whose count grows with the number of targets. If that number cannot
    // be worked out, the entry is dropped rather than counted as 1.
    if (*kind == 3) {
      std::optional<int> c;
      if (skill->TargetType == bh::kTargetEmpty) {
        c = bh::Int(skill->Parm, "Skill Parm", skill->Parm);
        if (!c) continue;
      } else {
        c = bh::TargetCount(skill->TargetType, skill->TargetParm, "Skill");
        if (!c) continue;
      }
      count = std::max(1, *c);
    }
    // An empty name stays in so that the whole-battle merge reports it.
    if (name.empty()) table[name] = count;
    else Merge(table, name, count);
  }
  return table;
}

// Goes through the texts again instead of using GetSkillAllBuffCfgs, because the count depends on
// the target in each entry, which the plain buff rows no longer carry.
BattleHelper::EffectTable BattleHelper::GetSkillBuffNamesWithCount(int skillId) {
  EffectTable table;
  auto skill = bh::Row<SkillDB>(skillId);
  if (!skill) return table;
  AddBuffName2Dict(&table, skill.get(), skill->StartBuff, 0);
  AddBuffName2Dict(&table, skill.get(), skill->AttackBuff, 3);
  AddBuffName2Dict(&table, skill.get(), skill->BeHitBuff, 3);
  AddBuffName2Dict(&table, skill.get(), skill->Buff, 3);
  return table;
}

void BattleHelper::AddBuffName2Dict(EffectTable* nameWithDict, const SkillModel* skillCfg, const std::string& buffStr,
                                    int startIdx) {
  if (!nameWithDict || !skillCfg || buffStr.empty()) return;
  for (const auto& entry : bh::Split(buffStr, '|')) {
    auto pieces = bh::Split(entry, '_');
    if (pieces.size() < static_cast<size_t>(startIdx + 3)) continue;
    auto targetType = bh::Int(pieces[startIdx], "Skill buff", buffStr);
    auto buffId = bh::Int(pieces[startIdx + 2], "Skill buff", buffStr);
    if (!targetType || !buffId) continue;
    auto buff = bh::Row<BuffDB>(*buffId);
    if (!buff) continue;
    // Target type 0 means the buff goes to the skill's own targets. For a skill with target type
    // 11, the entry "0_0_500" counts 2, while "3_0_500" counts 6 regardless of the skill.
    auto count = *targetType != 0 ? bh::TargetCount(*targetType, pieces[startIdx + 1], "Skill buff")
                                  : bh::TargetCount(skillCfg->TargetType, skillCfg->TargetParm, "Skill");
    if (!count) continue;
    // Both calls are needed: this one adds the buff's own effects, the next only those of the
    // buffs it leads to.
    AddBuffEffectNames2Dict(*nameWithDict, *buff, *count);
    AddBuffLikedBuffNameWithCount(*nameWithDict, *buff);
  }
}

void BattleHelper::AddBuffEffectNames2Dict(EffectTable& nameWithDict, const BuffModel& cfg, int effNum) {
  // A parameter may say 0 or less, yet an effect that is named needs at least one copy.
  const int count = std::max(1, effNum);
  for (const std::string* name : {&cfg.Effect, &cfg.ExtraEff1, &cfg.ExtraEff2, &cfg.ExtraEff3})
    Merge(nameWithDict, *name, count);
}

void BattleHelper::AddBuffLikedBuffNameWithCount(EffectTable& nameWithDict, const BuffModel& buffCfg) {
  // A fresh set for each starting buff, so every call walks its links in full even if an earlier
  // call passed through the same buffs.
  std::set<int> visited;
  bh::FollowLinkedBuffs(nameWithDict, buffCfg, visited);
}

// Scans all rows of the type and takes the first number of each group as the buff id. Only the
// main Effect column is used, without extra effects or linked buffs, and names keep the order in
// which they are first found.
std::vector<std::string> BattleHelper::GetATBuffAllEffectNames(int atType) {
  std::vector<std::string> names;
  auto db = BattleBuffDB::gi();
  if (!db) return names;
  for (const auto& row : db->GetAllData()) {
    if (!row || row->Type != atType) continue;
    for (const auto& entry : bh::IdGroups(row->BuffList, "BattleBuff BuffList")) {
      auto buff = bh::Row<BuffDB>(entry[0]);
      if (buff && !buff->Effect.empty() && std::find(names.begin(), names.end(), buff->Effect) == names.end())
        names.push_back(buff->Effect);
    }
  }
  return names;
}

BattleHelper::EffectTable& BattleHelper::AddEnemyAllEffects(EffectTable& table, const std::string& npcSetsStr) {
  for (int id : GetAllNenmyIds(npcSetsStr, true)) bh::AddUnitSkillEffects(table, GetEnemySkillIds(id));
  return table;
}

// Takes the ids as given and does not look for summons, unlike the enemy version above, so the
// caller has to include them in the set.
BattleHelper::EffectTable& BattleHelper::AddRolesAllEffects(EffectTable& table, const std::set<int>& roles) {
  for (int id : roles) bh::AddUnitSkillEffects(table, GetRoleSkillIds(id));
  return table;
}

BattleHelper::EffectTable& BattleHelper::AllATBuffEffectNames(EffectTable& table, const std::vector<int>& waveAtType) {
  for (int type : waveAtType)
    for (const auto& name : GetATBuffAllEffectNames(type))
      if (!table.Contains(name)) table.Set(name, 1);
  return table;
}

BattleHelper::EffectTable& BattleHelper::AllStageBuffEffectNames(EffectTable& table, const std::string& stageBuff) {
  if (stageBuff.empty()) return table;
  // Stage buffs are applied side by side, so their counts add up: three entries with the same
  // effect need 3 copies. The separate table keeps that adding away from the skill counts already
  // in the main table, which are then merged by maximum.
  EffectTable local;
  for (const auto& entry : bh::IdGroups(stageBuff, "StageBuff")) {
    if (entry.size() < 3) {
      bh::TableError("StageBuff", stageBuff);
      continue;
    }
    auto buff = bh::Row<BuffDB>(entry[2]);
    if (!buff) continue;
    AddBuffLikedBuffNameWithCount(local, *buff);
    if (!buff->Effect.empty()) {
      int* have = local.Find(buff->Effect);
      if (have) *have += 1;
      else local.Set(buff->Effect, 1);
    }
  }
  for (const auto& [name, count] : local) Merge(table, name, count);
  return table;
}

BattleHelper::EffectTable& BattleHelper::AllMultiTowerBuffEffectNames(EffectTable& table,
                                                                     const std::vector<std::string>* buffs) {
  if (!buffs) return table;
  for (const auto& text : *buffs) {
    if (text.empty()) continue;  // an empty text names nothing; the ones after it still count
    auto pieces = bh::Split(text, '_');
    std::optional<int> kind, buffId;
    if (pieces.size() >= 3) {
      kind = Utils::TryParseInt(pieces[0]);
      buffId = Utils::TryParseInt(pieces[2]);
    }
    if (!kind || !buffId || !Utils::TryParseInt(pieces[1])) {
      engine::console::Error("TowerSpeStartBuffs 参数配置错误: " + text);
      continue;
    }
    // Kinds 1 and 2 count six units, kind 3 counts twelve and every other kind one. The middle
    // piece must be a number but does not affect the count.
    const int count = *kind == 1 || *kind == 2 ? 6 : *kind == 3 ? 12 : 1;
    auto buff = bh::Row<BuffDB>(*buffId);
    if (!buff) continue;
    // Fresh for each text, so separate tower buffs do not add up: the same effect from a kind 1
    // and a kind 3 text ends at 12, not 18.
    EffectTable local;
    AddBuffLikedBuffNameWithCount(local, *buff);
    if (buff->Effect.empty()) continue;
    int* have = local.Find(buff->Effect);
    if (have) *have += count;
    else local.Set(buff->Effect, count);
    for (const auto& [name, n] : local) Merge(table, name, n);
  }
  return table;
}

// Each step only adds a name or raises its count, so the counts do not depend on the order of the
// steps. The roles set must already hold any assistants and summons that should be covered, and a
// null multiTowerBuffs means there are none.
BattleHelper::EffectTable BattleHelper::AllBattleEffectNames(const std::string& npcSetsStr, const std::set<int>& roles,
                                                             const std::vector<int>& waveAtType,
                                                             const std::string& startBuff,
                                                             const std::vector<std::string>* multiTowerBuffs) {
  EffectTable table;
  AddEnemyAllEffects(table, npcSetsStr);
  AddRolesAllEffects(table, roles);
  AllATBuffEffectNames(table, waveAtType);
  AllStageBuffEffectNames(table, startBuff);
  AllMultiTowerBuffEffectNames(table, multiTowerBuffs);
  // Added whatever the tables say, so at least six copies of the death effect are always counted.
  Merge(table, kDeathEffect, 6);
  return table;
}

}  // namespace varel::game
