#pragma once
// Helpers of the skill node graphs.
#include <functional>
#include <string>

#include "core/singleton.h"

namespace varel::game {

class Role;
struct SkillModel;

class SkillHelper : public SingleMonoBehaviour<SkillHelper> {
 public:
  // Reads a skill's condition expression for a caster; the skill system installs it. Until then only a
  // skill without conditions has them met.
  static inline std::function<bool(const Role& sender, const std::string& conds)> CondEvaluator;

  // Whether the skill's `Conds` hold for the caster; an empty expression always holds.
  static bool IsSkillCondMeet(const Role& sender, const std::string& conds) {
    if (conds.empty()) return true;
    return CondEvaluator ? CondEvaluator(sender, conds) : false;
  }
};

}  // namespace varel::game
