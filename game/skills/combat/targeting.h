#pragma once
// Which units a skill or a buff acts on: the side of a target type, the selection by type and parameter
// over the battle's units (friendly ones first), the placement anchor of a group hit, the classification
// of target types, and a skill's condition expression. Random picks draw the battle's random source.
#include <functional>
#include <string>
#include <vector>


namespace engine {
class Transform;
}

namespace varel::game {

class Role;
struct SkillModel;
enum class RoleCamp;
enum class MemberRow;
enum class MemberColumn;

struct TargetType {
  enum : int {
    NONE = 0, ENEMY_FRONT_RANDOM = 1, ENEMY_FRONT = 2, ENEMY_ALL = 3, FRIEND_ALL = 4, MY_SEFT = 5, ENEMY_BACK = 6,
    ENEMY_SINGLE = 7, ENEMY_COLUMN = 8, ENEMY_BACK_RANDOM = 9, ENEMY_ALL_RANDOM_X = 10, ENEMY_COLUMN_RANDOM = 11,
    ENEMY_ROW_RANDOM = 12, FRIEND_FRONT = 13, FRIEND_BACK = 14, ENEMY_HP_PERCENT_X_MIN = 15,
    ENEMY_HP_PERCENT_X_MAX = 16, ENEMY_ATTACK_X_MIN = 17, ENEMY_ATTACK_X_MAX = 18, ENEMY_PHYSICS_DEF_X_MIN = 19,
    ENEMY_PHYSICS_DEF_X_MAX = 20, ENEMY_MAGIC_DEF_X_MIN = 21, ENEMY_MAGIC_DEF_X_MAX = 22, ENEMY_SPEED_X_MIN = 23,
    ENEMY_SPEED_X_MAX = 24, FRIEND_HP_PERCENT_X_MIN = 25, FRIEND_HP_PERCENT_X_MAX = 26, FRIEND_ATTACK_X_MIN = 27,
    FRIEND_ATTACK_X_MAX = 28, FRIEND_PHYSICS_DEF_X_MIN = 29, FRIEND_PHYSICS_DEF_X_MAX = 30,
    FRIEND_MAGIC_DEF_X_MIN = 31, FRIEND_MAGIC_DEF_X_MAX = 32, FRIEND_SPEED_X_MIN = 33, FRIEND_SPEED_X_MAX = 34,
    ATTACK_MYSELF_TARGET = 35, ENEMY_AVERAGE = 36, FRIEND_RANDOM_NUM = 37, EMPTY = 38, SPECIALID = 39, ALL = 40,
    ALLEXCEPTSELF = 41, SPETYPE = 42,
  };
};

struct SkillCondType {
  enum : int { noSpeIdUnit = 1, hasSpeTypeUnit = 2, noSpeTypeUnit = 3, selfCurHpLower = 4 };
};

class SkillTargeting {
 public:
  using Roles = std::vector<Role*>;
  // Every unit of the battle (fallen and escaped ones too, friendly first), filtered and adjusted by buffs
  // (SkillsJoins::beforeSelectRoles, afterSelectRoles).
  static Roles GetTargets(Role& selfRole, int targetType, const std::string& targetParam, Role* fireTarget);
  // The same without the buffs' hooks.
  static Roles GetTargetsInAll(Role& selfRole, int targetType, const std::string& targetParam, Role* fireTarget);
  // The same over the caller's candidates. A malformed parameter is logged and selects nobody.
  static Roles GetTargets(const Roles& targetRoles, Role& selfRole, int targetType, const std::string& targetParam,
                          Role* fireTarget);

  static RoleCamp GetTargetTypeTargetCamp(RoleCamp selfCamp, int targetType);
  // Where a group effect stands: an anchor under "BattleHolder/RoleM" or "RoleE", or the first target's own
  // object; "AllHitPos" when there is no target. Null when the battle holder is not there.
  static engine::Transform* GetTargetsPos(const Role& sender, const Roles& targets, int targetType);
  // Degrees between the start's up direction and the way to the target; negative to the right.
  static float Get2DUpRotateAngle(const engine::Transform& start, const engine::Transform& target);

  static bool IsPureAOETarget(int targetType, const std::string& targetParam);
  static bool IsColTarget(int targetType);
  static bool IsRowTarget(int targetType);
  static bool IsSingleTarget(int targetType);

  // The skill's `Conds`; an empty expression holds. A malformed one is logged and does not hold.
  static bool IsSkillCondMeet(const Role& sender, const SkillModel& skillModel);
  static bool IsSkillCondMeet(const Role& sender, const std::string& conds);
  static bool IsSkillSingleCondMeet(const Role& sender, const std::string& condParamStr);

  // Buffs on a unit that have not ended.
  static int BuffCount(const Role& role);

  // Row and column selections over (candidates, side); `dieOrDied` picks the life test.
  static Roles GetAllRolesFromRow(const Roles& roles, RoleCamp camp, MemberRow row, bool dieOrDied);
  static Roles GetAllRolesFromColumn(const Roles& roles, RoleCamp camp, MemberColumn column, bool dieOrDied);
  static Roles GetAllRolesFromRowExShift(const Roles& roles, RoleCamp camp, MemberRow row, bool dieOrDied);
  static Roles GetAllRolesFromColumnExShift(const Roles& roles, RoleCamp camp, MemberColumn column, bool dieOrDied);
  static Roles GetAllRolesFromRandomRow(const Roles& roles, RoleCamp camp, bool dieOrDied);
  static Roles GetAllRolesFromRandomColumn(const Roles& roles, RoleCamp camp, bool dieOrDied);
  static Roles GetRandomRolesFromRow(const Roles& roles, RoleCamp camp, MemberRow row, int num, bool dieOrDied);
  static Roles GetRandomRolesFromRowExShift(const Roles& roles, RoleCamp camp, MemberRow row, int num, bool dieOrDied);
  static bool RowIsEmpty(const Roles& roles, RoleCamp camp, MemberRow row, bool dieOrDied);
  static bool ColIsEmpty(const Roles& roles, RoleCamp camp, MemberColumn column, bool dieOrDied);
  static Roles GetRoleByHPPercent(const Roles& roles, RoleCamp camp, int num, bool max, bool dieOrDied);
  static Roles GetRolesByProperty(const Roles& roles, RoleCamp camp, int attType, int num, bool max, bool dieOrDied);
  static Roles AverageRoles(const Roles& roles, RoleCamp camp, int totalCount, bool dieOrDied);

 private:
  static Roles Select(const Roles& candidates, bool dieOrDied, Role& selfRole, int targetType,
                      const std::string& targetParam, Role* fireTarget);
};

}  // namespace varel::game
