#pragma once
// What buffs ask of the running battle beyond its buff seam: HP and power changes with their log records,
// escapes, and the numbers floating over the units. The skill system fills the joins with the battle flow's
// and the battle view's; empty, HP and power change on the fighter directly, an escape marks the fighter and
// nothing floats.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/join.h"

namespace varel::game {

class ActionOrder;
class Buff;
class Role;

class BuffBattle {
 public:
  static engine::RequiredJoin<void(Role* sender, Role& target, int delta, float animTime)> UpdateHp;
  static engine::RequiredJoin<void(Role& target, int delta, bool pureAdd)> UpdatePower;
  static engine::RequiredJoin<int()> CurActionId;
  // The running battle's action queue; null (or unset) without one.
  static engine::RequiredJoin<ActionOrder*()> Order;
  static engine::RequiredJoin<void(Role& escaping)> RecordRoundEscapeRole;
  static engine::RequiredJoin<void(Role& target, int title, int amount)> ShowBuffDamage;
  static engine::RequiredJoin<void(Role& target, int amount)> ShowCure;
  static engine::RequiredJoin<void(Role& target, bool crit, int element, int amount)> ShowDamage;
  // Energy orbs dropped at the unit: by orb kind, or as (big flag, power) lists.
  static engine::RequiredJoin<void(Role& at, const std::vector<int>& kinds)> DropOrbKinds;
  static engine::RequiredJoin<void(Role& at, const std::vector<std::vector<int>>& orbs)> DropOrbs;

  // Kept within 0 and max HP, at 1 or more while the fighter intervenes.
  static void ChangeHp(Role* sender, Role& target, int delta, float animTime = 1.0f);
  // Added without the power-gain bonus; fighters out of battle or without an ultimate are left alone.
  static void ChangePower(Role& target, int delta);
  // The buff's HP record in the round log: its bearer as target, its giver as sender.
  static void Record(const Buff& buff, int deltaHp);
  static void Escape(Role& escaping);
  static int PublicRound();
  // The action time of a controlled action: the integer text, or the constant "ControlST" when empty.
  static int ControlST(const std::string& parm);
};

// A buff row's number parameter; a bad one is logged with the buff's id and reads as none.
std::optional<int> BuffParmInt(const Buff& buff, const std::string& text);
std::optional<float> BuffParmFloat(const Buff& buff, const std::string& text);

}  // namespace varel::game
