#pragma once
// The result of one damage computation.
namespace varel::game {

enum DamageInfo : int { Hurt = 1, Miss = 2, Crit = 4, Absorbed = 8, Invincible = 16, Conversion = 32 };

struct DamageModel {
  int TotalDamage = 0;
  int info = 0;  // DamageInfo flags
  bool Has(DamageInfo flag) const { return (info & flag) != 0; }
};

}  // namespace varel::game
