#pragma once
// What a reset puts back to a run's start in the account library: the back key's taken frame and the version
// check. AddAccountResetHandlers registers them; AddAppResetHandlers calls it in the wiring, and the
// environments of the test executables that link the account library before their tests, each through
// AddResetHandlersOnce (core/core_resets.h), so it runs once.
namespace varel::game {

void AddAccountResetHandlers();

namespace resets {
// Each registers one file's handler; only AddAccountResetHandlers calls them.
void EscTaken();
void VersionCheck();
}  // namespace resets

}  // namespace varel::game
