#pragma once

namespace varel::game {

// Registers the battle start of every fight type, each through the service of the feature that owns its
// stages. Done once at start-up, which then checks that no fight type is left without one; calling it again
// puts them back.
void WireBattleStarts();

}  // namespace varel::game
