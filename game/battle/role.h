#pragma once
// One fighter's state in a battle: who and where it is, its attributes, HP and power, its skills sorted by
// kind with their cooldowns, its queued actions and the skills it is running. A component on the fighter's
// unit object, initialised once by the unit.
#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "game/battle/fight_type.h"

namespace varel::game {

class BattleUnit;
class WaitRole;
class Skill;
class ParentSkill;
struct RoleModel;
struct NpcModel;
struct SkillModel;

enum class MemberRow { NONE = 0, FRONT = 1, BACK = 2 };
enum class MemberColumn { NONE = 0, LEFT = 1, MID = 2, RIGHT = 3 };

// Control flags put on by buffs, combined with bitwise or.
struct ControlInfo {
  enum : int { None = 0, Stun = 1, Crystal = 2, Mad = 4, Confusion = 8, Sleep = 16 };
};

// Attribute ids: the index into both attribute arrays. Percentages are in ten-thousandths.
struct UnitAtt {
 enum : int {
  Hp = 1, Attack = 2, PhysicalDef = 3, MagicDef = 4, Speed = 5, UltimateAddDamage = 6, UltimateAvoidDamage = 7,
  AddDamage = 8, AvoidDamage = 9, PhysicalDamage = 10, PhysicalAvoid = 11, MagicDamage = 12, MagicAvoid = 13,
  CritProbability = 14, CritResist = 15, CritDamage = 16, CritEndure = 17, HitProbability = 18,
  DodgeProbability = 19, TreatAddition = 20, BeTreatAddition = 21, BuffHit = 22, BuffResist = 23, HpPercent = 24,
  AttackPercent = 25, PhysicsDefPercent = 26, MagicDefPercent = 27, SpeedPercent = 28, PowerLimit = 29,
  InitPower = 30, PowerGetAddition = 31, LandEndure = 32, LightEndure = 33, ThunderEndure = 34, WindEndure = 35,
  IceEndure = 36, WoodEndure = 37, FireEndure = 38, LandAddDamage = 39, LightAddDamage = 40,
  ThunderAddDamage = 41, WindAddDamage = 42, IceAddDamage = 43, WoodAddDamage = 44, FireAddDamage = 45,
 };
};

struct SkillType {
  enum : int {
    NONE = 0, NORMAL = 1, TRIGGER = 2, SING = 3, UNIQUE = 4, COMBINED = 5, ORDER = 6, PASSIVE = 7,
    ATTACK_BACK = 8, SUMMON = 9,
  };
};

struct SkillStartBuff {
  int targetType = 0;
  std::string targetParam;
  int buffId = 0;
  bool operator==(const SkillStartBuff&) const = default;
};

class Role : public engine::Component {
 public:
  static constexpr int kAttCount = 46;
  using Attributes = std::array<int32_t, kAttCount>;

  engine::Ref<varel::game::BattleUnit> BattleUnit;
  RoleCamp Camp = RoleCamp::FRIENDLY;
  int32_t Id = 0;
  std::shared_ptr<RoleModel> RoleCfg;  // null for monsters
  std::shared_ptr<NpcModel> NpcCfg;    // null for the others
  int32_t PosIndex = 0;                // 1..6
  MemberRow Row = MemberRow::NONE;
  MemberColumn Col = MemberColumn::NONE;
  int32_t Level = 0;
  Attributes baseAttributes{};
  Attributes attributes{};
  bool IsSummon = false;
  bool isEscaped = false;
  bool isDied = false;  // the death sequence has started or the fighter escaped
  int ControlInfo = varel::game::ControlInfo::None;
  bool isIntervening = false;
  std::vector<std::shared_ptr<WaitRole>> waitRoles;
  int32_t NormalAtkSkillId = 0;
  int32_t ActiveSkillId = 0;
  int32_t CombinedSkillId = 0;
  std::vector<int32_t> triggerSkills;
  std::vector<int32_t> autoSkills;
  std::vector<SkillStartBuff> skillStartBuffs;
  std::map<int32_t, int32_t> skill_cd;
  std::vector<std::shared_ptr<Skill>> doingSkills;
  std::vector<std::shared_ptr<Skill>> completedSkills;

  int64_t Uid() const { return uid_; }
  void Uid(int64_t value) { uid_ = value; }
  int32_t CurHp() const { return curHp_; }
  void CurHp(int32_t value);
  int32_t CurPower() const { return curPower_; }
  void CurPower(int32_t value);
  bool isDie() const { return curHp_ < 1; }
  bool InBattle() const { return !isDie() && !isEscaped; }
  bool CannotAction() const { return ControlInfo != varel::game::ControlInfo::None; }
  bool hasCombinedSkill() const { return CombinedSkillId != 0; }

  static bool IsNpc(int id) { return id > 9999; }

  // -1 appends; an action already queued is left where it is.
  void AddWaitRole(std::shared_ptr<WaitRole> wRole, int index);
  // The first queued action that has not started, or null.
  std::shared_ptr<WaitRole> GetWaitRole() const;

  void InitRole(int id, int camp, int posIndex);
  void InitSkills();
  void AddSkillStartBuff(int skillId);
  void InitAttributes(int id, int level);
  void InitRoleCurHpPower();

  static int GetMonsterAttribute(int npcId, int attId);
  static int GetRoleAttribute(int roleId, int level, int attId, bool addFashionAtt);
  static int GetFashionAtt(int roleId, int attId);

  int GetAtt(int attType, bool isBase) const;
  float GetPercentAtt(int attType, bool isBase) const { return GetAtt(attType, isBase) / 10000.0f; }
  // Returns the attribute's new value; an id outside 1..45 changes nothing and reads 0.
  int ChangeAtt(int attType, int delta, bool isBase);
  float GetEndure(int type) const;
  float GetAddDamage(int type) const;

  void SendSkill(std::shared_ptr<WaitRole> wRole, int skillId, int curRound,
                 std::shared_ptr<ParentSkill> parentSkill = nullptr, std::any extendData = {});
  void UpdateCD(const SkillModel& curSkill);

  void OnFrame() override;
  void OnLateFrame() override;

 private:
  bool IsAssistant() const;
  void InitCommonSkills(const std::vector<int>& skills);

  int64_t uid_ = 0;
  int32_t curHp_ = -1;
  int32_t curPower_ = -1;
};

// One action's advance of a cooldown map (a fighter's own, or the copy an action predicts with): kind 0
// always advances, kind 1 when the used skill's conditions hold; a used skill at 0 restarts its interval.
void AdvanceCooldowns(std::map<int32_t, int32_t>& cds, const Role& fighter, const SkillModel* curSkill);

}  // namespace varel::game
