#pragma once
namespace varel::game {

// The node class of each skill action type, for building casts' node trees (WireSkillsJoins calls it).
void WireSkillNodes();

}  // namespace varel::game
