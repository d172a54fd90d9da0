// The libraries below the top fill each other's joins as the client does: core reads the tables, loads its
// assets, deciphers config texts and hands the time scale to the client through them.
#include "config/config_joins.h"
#include "net/net_joins.h"
#include "resources/resources_joins.h"
#include "tests/support/wiring_environment.h"

[[maybe_unused]] static ::testing::Environment* const kWired =
    varel::testing::WiredBefore<&varel::game::WireConfigJoins, &varel::game::WireResourcesJoins,
                                &varel::game::WireNetJoins>();
