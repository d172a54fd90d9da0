#pragma once
// How buffs act on the running battle beyond its buff seam: HP and power changes with their log records and
// escapes go through SkillsJoins; empty, HP and power change on the fighter directly and an escape marks the
// fighter.
#include <optional>
#include <string>

namespace varel::game {

class ActionOrder;
class Buff;
class Role;

class BuffBattle {
 public:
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
