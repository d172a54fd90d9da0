#pragma once
// Fills the battle's skill seam with this library's behaviour: casts played by node trees, and the
// condition reader and target selection of `SkillHelper`. The start-up calls it once; calling it again
// changes nothing.
namespace varel::game {

void InstallSkillSystem();

}  // namespace varel::game
