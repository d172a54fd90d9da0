/*
 * Turns a target type and its parameter text into a list of units, and answers related questions:
 * which side is meant, where an effect stands, whether a skill's conditions hold. Both GetTargets
 * overloads and GetTargetsInAll end in Select, which settles the side first and then filters,
 * ranks or draws from the candidates. Numbers that can't be read are logged and give an empty list
 * or an unmet condition. Random picks share one source, so adding, dropping or reordering a draw
 * changes the later ones.
 */
#include "game/skills/combat/targeting.h"

#include <algorithm>
#include <optional>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "core/utils/cells.h"
#include "core/utils/logic_expr.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/buff_handler.h"
#include "game/battle/role.h"
#include "game/skills/skills_joins.h"

namespace varel::game {

namespace {

using Roles = SkillTargeting::Roles;

// A parameter or condition text that can't be read.
struct BadParameter {
  // The piece that failed, which can be shorter than the whole parameter; Select logs both.
  std::string text;
};

// Two tests for being alive: true asks isDie(), false reads the isDied flag. GetTargets and
// GetTargetsInAll pass false, while the skill conditions further down ask isDie().
bool Living(const Role& role, bool dieOrDied) { return dieOrDied ? !role.isDie() : !role.isDied; }

RoleCamp Opposite(RoleCamp camp) { return camp == RoleCamp::ENEMY ? RoleCamp::FRIENDLY : RoleCamp::ENEMY; }

// Drops null entries and keeps the candidates' order. The row, column and ranking methods start
// from this list and therefore don't test for null again.
Roles Side(const Roles& roles, RoleCamp camp, bool dieOrDied) {
  Roles out;
  for (Role* role : roles)
    if (role && role->Camp == camp && Living(*role, dieOrDied)) out.push_back(role);
  return out;
}

// The result is used as an index, so the count must be above 0.
int RandomIndex(size_t count) { return engine::SharedRandom().Range(0, static_cast<int32_t>(count)); }

std::vector<std::string> ParamItems(const std::string& targetParam) { return engine::Split(targetParam, ','); }

int ParamInt(const std::string& text) {
  auto value = Utils::TryParseInt(text);
  // Thrown rather than defaulted, so that one bad number cancels the whole selection instead of
  // picking wrong units.
  if (!value) throw BadParameter{text};
  return *value;
}

int CountX(const std::string& targetParam) {
  // No parameter means one unit. Otherwise the first item counts, so "3,7" gives 3; it may be 0 or
  // negative, which the callers must clamp.
  if (targetParam.empty()) return 1;
  return ParamInt(ParamItems(targetParam)[0]);
}

bool Contains(const Roles& roles, const Role* role) { return std::find(roles.begin(), roles.end(), role) != roles.end(); }

int NpcType(const Role& role) {
  if (role.NpcCfg) return role.NpcCfg->Type;
  // 0 could equal a listed type, so the callers test NpcCfg before they compare.
  return 0;
}

}  // namespace

// ---- Entries

Roles SkillTargeting::GetTargets(Role& selfRole, int targetType, const std::string& targetParam, Role* fireTarget) {
  auto units = BattleUnitMgr::gi();
  Roles candidates = units ? units->GetAllRole(true, static_cast<int>(RoleCamp::FRIENDLY)) : Roles{};
  auto& joins = SkillsJoins::Get();
  // The optional joins run around the selection: the first is handed the candidates, the second
  // the result. GetTargetsInAll makes the same query without them.
  if (joins.beforeSelectRoles)
    joins.beforeSelectRoles(candidates, selfRole, targetType, targetParam, fireTarget);
  Roles selected = Select(candidates, false, selfRole, targetType, targetParam, fireTarget);
  if (joins.afterSelectRoles) joins.afterSelectRoles(selected, selfRole, targetType, targetParam, fireTarget);
  return selected;
}

Roles SkillTargeting::GetTargetsInAll(Role& selfRole, int targetType, const std::string& targetParam,
                                      Role* fireTarget) {
  auto units = BattleUnitMgr::gi();
  Roles candidates = units ? units->GetAllRole(true, static_cast<int>(RoleCamp::FRIENDLY)) : Roles{};
  return Select(candidates, false, selfRole, targetType, targetParam, fireTarget);
}

Roles SkillTargeting::GetTargets(const Roles& targetRoles, Role& selfRole, int targetType,
                                 const std::string& targetParam, Role* fireTarget) {
  // Chooses from the caller's own list, also without the joins.
  return Select(targetRoles, false, selfRole, targetType, targetParam, fireTarget);
}

RoleCamp SkillTargeting::GetTargetTypeTargetCamp(RoleCamp selfCamp, int targetType) {
  switch (targetType) {
    case TargetType::NONE:
    case TargetType::FRIEND_ALL:
    case TargetType::MY_SEFT:
    case TargetType::FRIEND_FRONT:
    case TargetType::FRIEND_BACK:
    case TargetType::FRIEND_RANDOM_NUM:
    case TargetType::EMPTY:
      return selfCamp;
    default:
      // Relies on the friendly ranking types being consecutive in the enum; a type inserted
      // between these two would count as friendly as well.
      if (targetType >= TargetType::FRIEND_HP_PERCENT_X_MIN && targetType <= TargetType::FRIEND_SPEED_X_MAX)
        return selfCamp;
      // Everything not named above aims at the other side, unknown numbers included.
      return Opposite(selfCamp);
  }
}

// ---- The selection

Roles SkillTargeting::Select(const Roles& candidates, bool dieOrDied, Role& self, int targetType,
                             const std::string& targetParam, Role* fire) {
  try {
    // The side is relative to the caster: an enemy using an ENEMY type aims at the friendly camp.
    const RoleCamp camp = GetTargetTypeTargetCamp(self.Camp, targetType);
    const auto front = MemberRow::FRONT, back = MemberRow::BACK;
    switch (targetType) {
      case TargetType::ENEMY_FRONT_RANDOM:
        // The focus target is taken if it stands in front, or if nobody does. Otherwise one unit
        // is drawn from the front row.
        if (fire && !fire->isDied && (fire->Row == front || RowIsEmpty(candidates, camp, front, dieOrDied)))
          return {fire};
        return GetRandomRolesFromRowExShift(candidates, camp, front, 1, dieOrDied);
      case TargetType::ENEMY_FRONT:
      case TargetType::FRIEND_FRONT:
        // When the wanted row is empty the other one is taken, so the skill still finds targets as
        // long as that side has any.
        return GetAllRolesFromRowExShift(candidates, camp, front, dieOrDied);
      case TargetType::ENEMY_BACK:
      case TargetType::FRIEND_BACK:
        return GetAllRolesFromRowExShift(candidates, camp, back, dieOrDied);
      case TargetType::ENEMY_ALL:
      case TargetType::FRIEND_ALL:
        return Side(candidates, camp, dieOrDied);
      case TargetType::MY_SEFT:
        return {&self};
      case TargetType::ENEMY_SINGLE: {
        // The first unit whose PosIndex equals the caster's column number is the one opposite. If
        // there is none, one is drawn from the front row, or from the back row when the front is
        // empty.
        for (Role* role : Side(candidates, camp, dieOrDied))
          if (role->PosIndex == static_cast<int>(self.Col)) return {role};
        return GetRandomRolesFromRowExShift(candidates, camp, front, 1, dieOrDied);
      }
      case TargetType::ENEMY_COLUMN:
        return GetAllRolesFromColumnExShift(candidates, camp, self.Col, dieOrDied);
      case TargetType::ENEMY_BACK_RANDOM:
        if (fire && (fire->Row == back || RowIsEmpty(candidates, camp, back, dieOrDied))) return {fire};
        return GetRandomRolesFromRowExShift(candidates, camp, back, 1, dieOrDied);
      case TargetType::ENEMY_ALL_RANDOM_X: {
        // With a count of 3 and a, b, c drawn, a focus target d makes the result a, b, d; the
        // count stays the same.
        Roles picked = GetRandomRolesFromRow(candidates, camp, MemberRow::NONE, CountX(targetParam), dieOrDied);
        // The focus target takes the last place; with nobody picked there is no place to take.
        if (fire && !picked.empty() && !Contains(picked, fire)) picked.back() = fire;
        return picked;
      }
      case TargetType::ENEMY_COLUMN_RANDOM:
        // The focus target chooses the column, and its living neighbours there are hit with it.
        // Without one, a column that has units is drawn.
        if (fire) return GetAllRolesFromColumn(candidates, camp, fire->Col, dieOrDied);
        return GetAllRolesFromRandomColumn(candidates, camp, dieOrDied);
      case TargetType::ENEMY_ROW_RANDOM:
        if (fire) return GetAllRolesFromRow(candidates, camp, fire->Row, dieOrDied);
        return GetAllRolesFromRandomRow(candidates, camp, dieOrDied);
      case TargetType::ENEMY_HP_PERCENT_X_MIN:
      case TargetType::FRIEND_HP_PERCENT_X_MIN:
        return GetRoleByHPPercent(candidates, camp, CountX(targetParam), false, dieOrDied);
      case TargetType::ENEMY_HP_PERCENT_X_MAX:
      case TargetType::FRIEND_HP_PERCENT_X_MAX:
        return GetRoleByHPPercent(candidates, camp, CountX(targetParam), true, dieOrDied);
      case TargetType::ENEMY_ATTACK_X_MIN:
      case TargetType::FRIEND_ATTACK_X_MIN:
        return GetRolesByProperty(candidates, camp, UnitAtt::Attack, CountX(targetParam), false, dieOrDied);
      case TargetType::ENEMY_ATTACK_X_MAX:
      case TargetType::FRIEND_ATTACK_X_MAX:
        return GetRolesByProperty(candidates, camp, UnitAtt::Attack, CountX(targetParam), true, dieOrDied);
      case TargetType::ENEMY_PHYSICS_DEF_X_MIN:
      case TargetType::FRIEND_PHYSICS_DEF_X_MIN:
        return GetRolesByProperty(candidates, camp, UnitAtt::PhysicalDef, CountX(targetParam), false, dieOrDied);
      case TargetType::ENEMY_PHYSICS_DEF_X_MAX:
      case TargetType::FRIEND_PHYSICS_DEF_X_MAX:
        return GetRolesByProperty(candidates, camp, UnitAtt::PhysicalDef, CountX(targetParam), true, dieOrDied);
      case TargetType::ENEMY_MAGIC_DEF_X_MIN:
      case TargetType::FRIEND_MAGIC_DEF_X_MIN:
        return GetRolesByProperty(candidates, camp, UnitAtt::MagicDef, CountX(targetParam), false, dieOrDied);
      case TargetType::ENEMY_MAGIC_DEF_X_MAX:
      case TargetType::FRIEND_MAGIC_DEF_X_MAX:
        return GetRolesByProperty(candidates, camp, UnitAtt::MagicDef, CountX(targetParam), true, dieOrDied);
      case TargetType::ENEMY_SPEED_X_MIN:
      case TargetType::ENEMY_SPEED_X_MAX:  // the slowest too, as the tables expect
      case TargetType::FRIEND_SPEED_X_MIN:
        return GetRolesByProperty(candidates, camp, UnitAtt::Speed, CountX(targetParam), false, dieOrDied);
      case TargetType::FRIEND_SPEED_X_MAX:
        return GetRolesByProperty(candidates, camp, UnitAtt::Speed, CountX(targetParam), true, dieOrDied);
      case TargetType::ATTACK_MYSELF_TARGET:
        if (fire) return {fire};
        return {};
      case TargetType::ENEMY_AVERAGE: {
        const int x = CountX(targetParam);
        // The list holds one entry per strike, so a focus target fills it with x copies of itself;
        // a negative count gives none.
        if (fire && !fire->isDied) return Roles(std::max(0, x), fire);
        return AverageRoles(candidates, camp, x, dieOrDied);
      }
      case TargetType::FRIEND_RANDOM_NUM:
        return GetRandomRolesFromRow(candidates, camp, MemberRow::NONE, CountX(targetParam), dieOrDied);
      case TargetType::SPECIALID: {
        // The second item is the unit's id, and the number of items decides the fallback: with
        // "1,205" a random unit of the other side stands in when 205 is absent or has died, with a
        // third item nobody does.
        const auto items = ParamItems(targetParam);
        if (items.size() < 2) throw BadParameter{targetParam};
        const int id = ParamInt(items[1]);
        for (Role* role : candidates)
          if (role && role->Id == id) {
            if (!role->isDied) return {role};
            // Only the first unit with this id is considered; if it has died, the fallback below
            // applies.
            break;
          }
        if (items.size() == 2) return GetRandomRolesFromRow(candidates, camp, MemberRow::NONE, 1, dieOrDied);
        return {};
      }
      case TargetType::ALL:
      case TargetType::ALLEXCEPTSELF: {
        Roles out;
        for (Role* role : candidates)
          if (role && Living(*role, dieOrDied) && (targetType == TargetType::ALL || role != &self)) out.push_back(role);
        return out;
      }
      case TargetType::SPETYPE: {
        // "2,5,6" asks for two units of type 5 or 6. Types are searched in the order listed, and a
        // unit found once isn't added again. The side is always ENEMY here, whichever side the
        // caster is on.
        const auto items = ParamItems(targetParam);
        const int x = CountX(targetParam);
        Roles found;
        for (size_t i = 1; i < items.size(); ++i) {
          const int type = ParamInt(items[i]);
          for (Role* role : candidates)
            if (role && role != &self && role->Camp == RoleCamp::ENEMY && Living(*role, dieOrDied) && role->NpcCfg &&
                NpcType(*role) == type && !Contains(found, role))
              found.push_back(role);
        }
        // All or nothing: fewer matches than asked for give an empty list. This check also means
        // the resize below can only shorten the list and never adds null entries.
        if (static_cast<int>(found.size()) < x) return {};
        found.resize(std::max(0, x));
        return found;
      }
      default:
        return {};
    }
  } catch (const BadParameter& bad) {
    // A bad parameter ends in an empty selection, so the callers need no handler of their own.
    engine::console::Error("目标参数格式错误: type " + std::to_string(targetType) + " '" + targetParam + "' ('" +
                           bad.text + "')");
    return {};
  }
}

// ---- Rows and columns

Roles SkillTargeting::GetAllRolesFromRow(const Roles& roles, RoleCamp camp, MemberRow row, bool dieOrDied) {
  Roles out;
  // NONE accepts either row, which the random picks over a whole side use.
  for (Role* role : Side(roles, camp, dieOrDied))
    if (row == MemberRow::NONE || role->Row == row) out.push_back(role);
  return out;
}

Roles SkillTargeting::GetAllRolesFromColumn(const Roles& roles, RoleCamp camp, MemberColumn column, bool dieOrDied) {
  Roles out;
  for (Role* role : Side(roles, camp, dieOrDied))
    if (column == MemberColumn::NONE || role->Col == column) out.push_back(role);
  return out;
}

Roles SkillTargeting::GetAllRolesFromRowExShift(const Roles& roles, RoleCamp camp, MemberRow row, bool dieOrDied) {
  Roles out = GetAllRolesFromRow(roles, camp, row, dieOrDied);
  // The wanted row is known to be empty, so the draw can only yield the other one. NONE has no
  // other row to turn to and stays empty.
  if (out.empty() && row != MemberRow::NONE) return GetAllRolesFromRandomRow(roles, camp, dieOrDied);
  return out;
}

Roles SkillTargeting::GetAllRolesFromColumnExShift(const Roles& roles, RoleCamp camp, MemberColumn column,
                                                   bool dieOrDied) {
  Roles out = GetAllRolesFromColumn(roles, camp, column, dieOrDied);
  // Here two other columns may be filled, and one of them is drawn.
  if (out.empty() && column != MemberColumn::NONE) return GetAllRolesFromRandomColumn(roles, camp, dieOrDied);
  return out;
}

Roles SkillTargeting::GetAllRolesFromRandomRow(const Roles& roles, RoleCamp camp, bool dieOrDied) {
  std::vector<Roles> rows;
  for (MemberRow row : {MemberRow::FRONT, MemberRow::BACK}) {
    Roles found = GetAllRolesFromRow(roles, camp, row, dieOrDied);
    // Only rows with units enter the draw, so it can't yield an empty one. The choice is between
    // rows, not units: a row of one weighs as much as a row of three.
    if (!found.empty()) rows.push_back(std::move(found));
  }
  if (rows.empty()) return {};
  return rows[RandomIndex(rows.size())];
}

Roles SkillTargeting::GetAllRolesFromRandomColumn(const Roles& roles, RoleCamp camp, bool dieOrDied) {
  std::vector<Roles> columns;
  for (MemberColumn column : {MemberColumn::LEFT, MemberColumn::MID, MemberColumn::RIGHT}) {
    Roles found = GetAllRolesFromColumn(roles, camp, column, dieOrDied);
    // As with rows, empty columns are left out, and each filled one counts once however many units
    // it holds.
    if (!found.empty()) columns.push_back(std::move(found));
  }
  if (columns.empty()) return {};
  return columns[RandomIndex(columns.size())];
}

Roles SkillTargeting::GetRandomRolesFromRow(const Roles& roles, RoleCamp camp, MemberRow row, int num, bool dieOrDied) {
  // Units are removed at random until num are left, so the rest keep the candidates' order; five
  // units and num 2 take three draws. If there are no more than num, nothing is drawn. Without the
  // clamp to 0 a negative num would go on drawing from an empty list.
  Roles out = GetAllRolesFromRow(roles, camp, row, dieOrDied);
  while (static_cast<int>(out.size()) > std::max(0, num)) out.erase(out.begin() + RandomIndex(out.size()));
  return out;
}

Roles SkillTargeting::GetRandomRolesFromRowExShift(const Roles& roles, RoleCamp camp, MemberRow row, int num,
                                                   bool dieOrDied) {
  // The same thinning as above, but from the other row when the wanted one is empty.
  Roles out = GetAllRolesFromRowExShift(roles, camp, row, dieOrDied);
  while (static_cast<int>(out.size()) > std::max(0, num)) out.erase(out.begin() + RandomIndex(out.size()));
  return out;
}

bool SkillTargeting::RowIsEmpty(const Roles& roles, RoleCamp camp, MemberRow row, bool dieOrDied) {
  return GetAllRolesFromRow(roles, camp, row, dieOrDied).empty();
}

bool SkillTargeting::ColIsEmpty(const Roles& roles, RoleCamp camp, MemberColumn column, bool dieOrDied) {
  return GetAllRolesFromColumn(roles, camp, column, dieOrDied).empty();
}

// ---- Rankings

Roles SkillTargeting::GetRoleByHPPercent(const Roles& roles, RoleCamp camp, int num, bool max, bool dieOrDied) {
  Roles side = Side(roles, camp, dieOrDied);
  // A unit without maximum HP counts as empty rather than giving the sort a NaN to compare.
  auto ratio = [](const Role* role) {
    // Ranked by share, not by amount: 300 of 1000 is 0.3 and comes before 200 of 400, which is
    // 0.5, when the lowest are wanted.
    const int hp = role->GetAtt(UnitAtt::Hp, false);
    return hp > 0 ? static_cast<float>(role->CurHp()) / static_cast<float>(hp) : 0.0f;
  };
  // Stable, so that equal ratios keep the candidates' order on every replay.
  std::stable_sort(side.begin(), side.end(),
                   [&](const Role* a, const Role* b) { return max ? ratio(a) > ratio(b) : ratio(a) < ratio(b); });
  // Limited to the size of the list, so asking for more than there are returns them all without
  // null entries.
  side.resize(std::min<size_t>(side.size(), std::max(0, num)));
  return side;
}

Roles SkillTargeting::GetRolesByProperty(const Roles& roles, RoleCamp camp, int attType, int num, bool max,
                                         bool dieOrDied) {
  Roles side = Side(roles, camp, dieOrDied);
  // Compared as floats, so very large values that differ by little can count as equal; the stable
  // sort then keeps the candidates' order.
  auto key = [&](const Role* role) { return static_cast<float>(role->GetAtt(attType, false)); };
  std::stable_sort(side.begin(), side.end(),
                   [&](const Role* a, const Role* b) { return max ? key(a) > key(b) : key(a) < key(b); });
  side.resize(std::min<size_t>(side.size(), std::max(0, num)));
  return side;
}

Roles SkillTargeting::AverageRoles(const Roles& roles, RoleCamp camp, int totalCount, bool dieOrDied) {
  Roles remaining = Side(roles, camp, dieOrDied);
  const int64_t count = static_cast<int64_t>(remaining.size());
  Roles out;
  for (int64_t i = 0; i < count; ++i) {
    // Splits the total into whole shares that add up to it exactly: 5 over three units gives 1, 2
    // and 2. The 64-bit products can't overflow, and an empty side never reaches the division.
    const int64_t n = int64_t(totalCount) * (i + 1) / count - int64_t(totalCount) * i / count;
    // With fewer strikes than units some shares are 0: 2 over three units gives 0, 1 and 1. No
    // unit is drawn for a 0, so one goes unhit.
    if (n <= 0) continue;
    // Drawn without putting back, so no unit gets two shares, and chance decides who gets the
    // larger one.
    const int at = RandomIndex(remaining.size());
    Role* picked = remaining[at];
    remaining.erase(remaining.begin() + at);
    out.insert(out.end(), static_cast<size_t>(n), picked);
  }
  // Shuffles the strikes by giving each a random key and sorting by it; otherwise the strikes on
  // one unit would follow each other directly. This takes one more draw per entry.
  std::vector<std::pair<float, Role*>> keyed;
  for (Role* role : out) keyed.emplace_back(engine::SharedRandom().Value(), role);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
  return out;
}

// ---- Placement

engine::Transform* SkillTargeting::GetTargetsPos(const Role& sender, const Roles& targets, int targetType) {
  const RoleCamp camp = GetTargetTypeTargetCamp(sender.Camp, targetType);
  // The anchors belong to the side the type aims at, seen from the sender. A missing holder or
  // anchor gives null, which the caller must expect.
  auto* holder = engine::GameObject::Find(camp == RoleCamp::FRIENDLY ? "BattleHolder/RoleM" : "BattleHolder/RoleE");
  engine::Transform* hitPos = holder ? holder->transform()->Find("HitPos") : nullptr;
  const Role* first = targets.empty() ? nullptr : targets.front();
  // Without a first target there is no row, column or unit to go by, so the side's common anchor
  // is used.
  if (!first) return hitPos ? hitPos->Find("AllHitPos") : nullptr;
  switch (targetType) {
    case TargetType::ENEMY_FRONT:
    case TargetType::ENEMY_BACK:
    case TargetType::ENEMY_ROW_RANDOM:
    case TargetType::FRIEND_FRONT:
    case TargetType::FRIEND_BACK:
      // The first target stands for the whole row, which is right even when the selection has
      // moved to the other row.
      return hitPos ? hitPos->Find(first->Row == MemberRow::FRONT ? "FrontHitPos" : "BackHitPos") : nullptr;
    case TargetType::ENEMY_ALL:
    case TargetType::FRIEND_ALL:
      return hitPos ? hitPos->Find("AllHitPos") : nullptr;
    case TargetType::ENEMY_COLUMN:
    case TargetType::ENEMY_COLUMN_RANDOM:
      // The name is built from the column's number, so column 2 looks for "Column_2_Pos".
      return hitPos ? hitPos->Find("Column_" + std::to_string(static_cast<int>(first->Col)) + "_Pos") : nullptr;
    default:
      // Other types, single targets among them, place the effect on the first unit itself.
      return first->transform();
  }
}

float SkillTargeting::Get2DUpRotateAngle(const engine::Transform& start, const engine::Transform& target) {
  const engine::Vector3 from = start.position();
  const engine::Vector3 to = target.position();
  const engine::Vector3 up = start.rotation() * engine::Vector3::up();
  const float angle = engine::Vector3::Angle(up, to - from);
  // Angle gives no direction, so the sign comes from x: with up pointing straight up, a target
  // directly to the right gives -90 and one directly to the left 90.
  return to.x > from.x ? -angle : angle;
}

// ---- Classification

bool SkillTargeting::IsSingleTarget(int targetType) {
  // Judged by the type alone: a counted type with a count of 1 isn't single here, and isn't an
  // area type in IsPureAOETarget either.
  return targetType == TargetType::ENEMY_FRONT_RANDOM || targetType == TargetType::MY_SEFT ||
         targetType == TargetType::ENEMY_SINGLE || targetType == TargetType::ENEMY_BACK_RANDOM ||
         targetType == TargetType::ATTACK_MYSELF_TARGET;
}

bool SkillTargeting::IsRowTarget(int targetType) {
  // The same types for which GetTargetsPos uses a row anchor; a new row type belongs in both
  // places.
  return targetType == TargetType::ENEMY_FRONT || targetType == TargetType::ENEMY_BACK ||
         targetType == TargetType::ENEMY_ROW_RANDOM || targetType == TargetType::FRIEND_FRONT ||
         targetType == TargetType::FRIEND_BACK;
}

bool SkillTargeting::IsColTarget(int targetType) {
  // Matches the column cases of GetTargetsPos, and likewise has to be kept in step with them.
  return targetType == TargetType::ENEMY_COLUMN || targetType == TargetType::ENEMY_COLUMN_RANDOM;
}

bool SkillTargeting::IsPureAOETarget(int targetType, const std::string& targetParam) {
  switch (targetType) {
    case TargetType::ENEMY_ALL:
    case TargetType::FRIEND_ALL:
    case TargetType::ALL:
    case TargetType::ALLEXCEPTSELF:
      return true;
    default:
      break;
  }
  // Counted types are area types only above one unit: "3" is, "1" or an empty parameter isn't. The
  // range check relies on the enemy and friendly ranking types standing together in the enum.
  if (targetType != TargetType::ENEMY_ALL_RANDOM_X &&
      !(targetType >= TargetType::ENEMY_HP_PERCENT_X_MIN && targetType <= TargetType::FRIEND_SPEED_X_MAX))
    return false;
  try {
    // CountX throws on unreadable text, and this call is outside Select, so it needs its own
    // handler.
    return CountX(targetParam) > 1;
  } catch (const BadParameter&) {
    engine::console::Error("目标参数格式错误: '" + targetParam + "'");
    return false;
  }
}

// ---- Conditions

bool SkillTargeting::IsSkillCondMeet(const Role& sender, const SkillModel& skillModel) {
  return IsSkillCondMeet(sender, skillModel.Conds);
}

bool SkillTargeting::IsSkillCondMeet(const Role& sender, const std::string& conds) {
  try {
    // The text is a logical expression; each single condition in it is judged by the callback. An
    // expression that can't be evaluated counts as not met, so the skill is held back.
    return Utils::CalculateLogicString(conds, [&](const std::string& atom) { return IsSkillSingleCondMeet(sender, atom); });
  } catch (const std::exception& e) {
    engine::console::Error("技能条件格式错误: '" + conds + "' " + e.what());
    return false;
  }
}

bool SkillTargeting::IsSkillSingleCondMeet(const Role& sender, const std::string& condParamStr) {
  // A single condition is a type number, an underscore and its argument, which for some types is a
  // comma-separated list.
  const auto items = engine::Split(condParamStr, '_');
  auto type = Utils::TryParseInt(items[0]);
  if (!type || items.size() < 2) {
    engine::console::Error("技能条件格式错误: '" + condParamStr + "'");
    return false;
  }
  std::vector<int> list;
  // Only the types in this range take a list, so they must stay consecutive in the enum; the HP
  // condition reads its number itself. One unreadable item makes the condition unmet, even for
  // those that ask for absence.
  if (*type >= SkillCondType::noSpeIdUnit && *type <= SkillCondType::noSpeTypeUnit) {
    for (const std::string& item : engine::Split(items[1], ',')) {
      auto value = Utils::TryParseInt(item);
      if (!value) {
        engine::console::Error("技能条件格式错误: '" + condParamStr + "'");
        return false;
      }
      list.push_back(*value);
    }
  }
  auto units = BattleUnitMgr::gi();
  const Roles all = units ? units->GetAllRole(true, static_cast<int>(RoleCamp::FRIENDLY)) : Roles{};
  switch (*type) {
    case SkillCondType::noSpeIdUnit:
      // Met when none of the listed units is alive; one that isn't found counts as gone. With
      // "205,206" either of them alive is enough to fail it.
      for (int id : list) {
        const Role* role = units ? units->GetRoleById(id) : nullptr;
        if (role && !role->isDie()) return false;
      }
      return true;
    case SkillCondType::hasSpeTypeUnit:
      // One living enemy of any listed type is enough. The sender doesn't count, so a unit can't
      // meet the condition by itself.
      for (int npcType : list)
        for (const Role* role : all)
          if (role != &sender && role->Camp == RoleCamp::ENEMY && !role->isDie() && role->NpcCfg &&
              NpcType(*role) == npcType)
            return true;
      return false;
    case SkillCondType::noSpeTypeUnit:
      // Unlike the check above, the sender counts here too if it is an enemy of a listed type.
      for (int npcType : list)
        for (const Role* role : all)
          if (role->Camp == RoleCamp::ENEMY && !role->isDie() && role->NpcCfg && NpcType(*role) == npcType) return false;
      return true;
    case SkillCondType::selfCurHpLower: {
      auto n = Utils::TryParseInt(items[1]);
      if (!n) {
        engine::console::Error("技能条件格式错误: '" + condParamStr + "'");
        return false;
      }
      const float ratio = static_cast<float>(sender.CurHp()) / static_cast<float>(sender.GetAtt(UnitAtt::Hp, false));
      // The limit is in ten-thousandths and strict: with 3000, 299 of 1000 HP meets it and 300 of
      // 1000 doesn't.
      return ratio < static_cast<float>(*n) / 10000.0f;
    }
    default:
      // An unknown type is never met and isn't logged.
      return false;
  }
}

int SkillTargeting::BuffCount(const Role& role) {
  auto* go = role.gameObject();
  if (!go) return 0;
  int count = 0;
  // A destroyed buff may still be attached to the object, so it is found here but adds 0.
  for (const BuffHandler* buff : BuffsOn<BuffHandler>(*go)) count += !buff->isDestroy;
  return count;
}

}  // namespace varel::game
