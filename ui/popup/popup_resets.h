#pragma once
// What a reset puts back to a run's start in the popups: the popup queue. AddPopupResetHandlers registers
// them; AddAppResetHandlers calls it in the wiring, and the environments of the test executables that link
// the popups before their tests, each through AddResetHandlersOnce (core/core_resets.h), so it runs once.
namespace varel::game {

void AddPopupResetHandlers();

namespace resets {
// Each registers one file's handler; only AddPopupResetHandlers calls them.
void PopupQueue();
}  // namespace resets

}  // namespace varel::game
