#pragma once
// What a reset puts back to a run's start in the guide: the loaded guides. AddGuideResetHandlers registers
// them; AddAppResetHandlers calls it in the wiring, and the environments of the test executables that link
// the guide before their tests, each through AddResetHandlersOnce (core/core_resets.h), so it runs once.
namespace varel::game {

void AddGuideResetHandlers();

namespace resets {
// Each registers one file's handler; only AddGuideResetHandlers calls them.
void Guides();
}  // namespace resets

}  // namespace varel::game
