#pragma once
// What a reset puts back to a run's start in the guide: the loaded guides. AddGuideResetHandlers registers
// them, once (calling again changes nothing); AddAppResetHandlers calls it in the wiring, and the
// environments of the test executables that link the guide call it before their tests.
namespace varel::game {

void AddGuideResetHandlers();

namespace resets {
// Each registers one file's handler; only AddGuideResetHandlers calls them.
void Guides();
}  // namespace resets

}  // namespace varel::game
