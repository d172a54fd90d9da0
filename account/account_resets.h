#pragma once
// What a reset puts back to a run's start in the account library: the back key's taken frame and the version
// check. AddAccountResetHandlers registers them, once (calling again changes nothing); AddAppResetHandlers
// calls it in the wiring, and the environments of the test executables that link the account library call it
// before their tests.
namespace varel::game {

void AddAccountResetHandlers();

namespace resets {
// Each registers one file's handler; only AddAccountResetHandlers calls them.
void EscTaken();
void VersionCheck();
}  // namespace resets

}  // namespace varel::game
