// Core's text and reward helpers read the config tables through joins the config library fills; the tests
// load tables and read them through core, so the tables are wired first, as the client wires them.
#include "config/config_joins.h"
#include "tests/support/wiring_environment.h"

[[maybe_unused]] static ::testing::Environment* const kWired =
    varel::testing::WiredBefore<&varel::game::WireConfigJoins>();
