#pragma once
// What a reset puts back to a run's start in the popups: the popup queue. AddPopupResetHandlers registers
// them, once (calling again changes nothing); AddAppResetHandlers calls it in the wiring, and the
// environments of the test executables that link the popups call it before their tests.
namespace varel::game {

void AddPopupResetHandlers();

namespace resets {
// Each registers one file's handler; only AddPopupResetHandlers calls them.
void PopupQueue();
}  // namespace resets

}  // namespace varel::game
