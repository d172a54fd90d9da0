// The mini-games' own joins, wired before the tests as the client wires them (the dress-up's rescoring, the
// story's mini-game facts), and the items' answers of what the player holds, which the claw store's prices
// read.
#include "game/items/items_joins.h"
#include "game/minigames/minigames_joins.h"
#include "tests/support/wiring_environment.h"

[[maybe_unused]] static ::testing::Environment* const kMinigamesWired =
    varel::testing::WiredBefore<&varel::game::WireItemsJoins, &varel::game::WireMinigamesJoins>();
