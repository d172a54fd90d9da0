#pragma once
// Fills the battle's joins with this library's behaviour: casts played by node trees, the condition reader
// and target selection of `SkillHelper`, the buff manager, and what casts and buffs ask of the running
// battle. The wiring step calls it once; calling it again (a test) changes nothing.
namespace varel::game {

void WireSkillsJoins();
// The node class of each skill action type, for building casts' node trees (WireSkillsJoins calls it).
void WireSkillNodes();

}  // namespace varel::game
