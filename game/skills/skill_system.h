#pragma once
// Fills the battle's skill seam with this library's behaviour: casts played by node trees, and the
// condition reader and target selection of `SkillHelper`, and the buff manager. The start-up calls it once; calling it again
// changes nothing.
namespace varel::game {

void InstallSkillSystem();
// The node class of each skill action type, for building casts' node trees (InstallSkillSystem calls it).
void WireSkillNodes();

}  // namespace varel::game
