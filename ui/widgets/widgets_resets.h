#pragma once
// What a reset puts back to a run's start in the widgets: the notch offset. AddWidgetsResetHandlers registers
// them, once (calling again changes nothing); AddAppResetHandlers calls it in the wiring, and the
// environments of the test executables that link the widgets call it before their tests.
namespace varel::game {

void AddWidgetsResetHandlers();

namespace resets {
// Each registers one file's handler; only AddWidgetsResetHandlers calls them.
void NotchOffset();
}  // namespace resets

}  // namespace varel::game
