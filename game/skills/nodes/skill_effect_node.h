#pragma once
// The effect node's class, by which the step nodes find their own effect. The graph loader makes none
// until the effect node's behaviour is built, so for now no step node has one.
#include "game/skills/nodes/node.h"

namespace varel::game::node {

class SkillEffectNode : public FieldNode {};

}  // namespace varel::game::node
