#pragma once
// What a reset puts back to a run's start in the battle: the open battle screen. AddBattleResetHandlers
// registers them, once (calling again changes nothing); AddAppResetHandlers calls it in the wiring, and the
// environments of the test executables that link the battle call it before their tests.
namespace varel::game {

void AddBattleResetHandlers();

namespace resets {
// Each registers one file's handler; only AddBattleResetHandlers calls them.
void OpenBattleView();
}  // namespace resets

}  // namespace varel::game
