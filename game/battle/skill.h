#pragma once
// One cast of a skill. The skill system makes the casts (it installs `BattleJoins::skillFactory` when it
// starts) and gives them the node graph that does their work; without it a cast has no nodes, nothing to run,
// and finishes on its first step.
#include <any>
#include <functional>
#include <memory>

#include "game/battle/battle_joins.h"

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

  // Made by the skill system's maker (BattleJoins::skillFactory); a maker that returns null falls back to a
  // cast without nodes.
  static std::shared_ptr<Skill> Create() {
    if (auto& factory = BattleJoins::Get().skillFactory)
      if (auto made = factory()) return made;
    return std::make_shared<Skill>();
  }
};

}  // namespace varel::game
