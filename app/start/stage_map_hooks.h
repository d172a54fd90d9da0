#pragma once

namespace varel::game {

// Answers the stage maps' questions to the battle, story and pre-battle features. Done once at start-up.
void WireStageMapHooks();

}  // namespace varel::game
