/*
 * Gives the control tests a common fixture: an engine with a UI screen.
 */
#pragma once
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_fixture.h"

namespace uicontrols_test {
class ControlsTest : public varel::testing::UiScreen<varel::testing::EngineTest> {};
}  // namespace uicontrols_test
