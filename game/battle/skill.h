#pragma once
// One cast of a skill. The skill system makes the casts (it installs `Skill::Factory` when it starts) and
// gives them the node graph that does their work; without it a cast has no nodes, nothing to run, and
// finishes on its first step.
#include <any>
#include <functional>
#include <memory>

#include "engine/base/join.h"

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

  // Builds the node graph from the skill's template.
  virtual void Init() {}
  // Advances the graph; called once a frame until `isCompleted`.
  virtual void Execute() { isCompleted = true; }

  // The skill system's maker of casts; a maker that returns null falls back to a cast without nodes.
  static inline engine::RequiredJoin<std::shared_ptr<Skill>()> Factory{"Skill::Factory"};
  static std::shared_ptr<Skill> Create() {
    if (Factory)
      if (auto made = Factory()) return made;
    return std::make_shared<Skill>();
  }
};

}  // namespace varel::game
