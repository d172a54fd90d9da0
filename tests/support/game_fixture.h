#pragma once
// A clean engine and no program singletons, for tests of the game's own code: the engine's reset forgets the
// singletons' instances too (core's reset handler), which the executable's environment or wiring registers.
#include "tests/support/engine_fixture.h"

namespace varel::testing {

class GameTest : public EngineTest {};

}  // namespace varel::testing
