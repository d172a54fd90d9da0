// The tables' readers in core (texts, rewards) reach the tables through the joins this library fills, as
// the client fills them.
#include "config/config_joins.h"
#include "tests/support/wiring_environment.h"

[[maybe_unused]] static ::testing::Environment* const kWired =
    varel::testing::WiredBefore<&varel::game::WireConfigJoins>();
