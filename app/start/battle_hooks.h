#pragma once

namespace varel::game {

// Registers the battle starts of the features that own stages and are built (the main map's stages).
// Done once at start-up; calling it again puts them back.
void InstallBattleStarts();

}  // namespace varel::game
