#pragma once
// What a reset puts back to a run's start in the widgets: the notch offset. AddWidgetsResetHandlers registers
// them; AddAppResetHandlers calls it in the wiring, and the environments of the test executables that link
// the widgets before their tests, each through AddResetHandlersOnce (core/core_resets.h), so it runs once.
namespace varel::game {

void AddWidgetsResetHandlers();

namespace resets {
// Each registers one file's handler; only AddWidgetsResetHandlers calls them.
void NotchOffset();
}  // namespace resets

}  // namespace varel::game
