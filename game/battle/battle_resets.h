#pragma once
// What a reset puts back to a run's start in the battle: the open battle screen. AddBattleResetHandlers
// registers them; AddAppResetHandlers calls it in the wiring, and the environments of the test executables
// that link the battle before their tests, each through AddResetHandlersOnce (core/core_resets.h), so it runs
// once.
namespace varel::game {

void AddBattleResetHandlers();

namespace resets {
// Each registers one file's handler; only AddBattleResetHandlers calls them.
void OpenBattleView();
}  // namespace resets

}  // namespace varel::game
