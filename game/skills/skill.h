#pragma once
// One cast of a skill. The node graph that does the skill's work comes with the skill system; a skill
// without nodes has nothing to run and finishes on its first step.
#include <any>
#include <memory>

namespace varel::game {

struct SkillModel;
class WaitRole;

// The skill that started a follow-up skill; the skill system derives what it passes down.
class ParentSkill {
 public:
  virtual ~ParentSkill() = default;
};

class Skill {
 public:
  virtual ~Skill() = default;

  std::shared_ptr<WaitRole> sender;
  int curRound = 0;  // the wave the skill was cast in
  std::shared_ptr<SkillModel> model;
  std::shared_ptr<ParentSkill> parentSkill;  // null for a top-level skill
  std::any extendData;                       // the target the player picked, if any
  bool passCurRound = false;
  bool isCompleted = false;

  virtual void Init() {}
  virtual void Execute() { isCompleted = true; }
};

}  // namespace varel::game
