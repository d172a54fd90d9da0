/*
 * Combines the UI screen and game fixtures for UI tests.
 */
#pragma once
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
class UiTest : public UiScreen<GameTest> {};
}  // namespace varel::testing
