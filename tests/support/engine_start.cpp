// Every test executable that links the engine installs its modules as the client's start does, before the
// first test; the fixtures' engine resets keep them.
#include "engine/runtime/runtime.h"
#include "tests/support/wiring_environment.h"

[[maybe_unused]] static ::testing::Environment* const kEngineStarted =
    varel::testing::WiredBefore<&engine::InstallModules>();
