#pragma once
// What a reset puts back to a run's start in the recharge: the versions lookup. AddRechargeResetHandlers
// registers them, once (calling again changes nothing); AddAppResetHandlers calls it in the wiring, and the
// environments of the test executables that link the recharge call it before their tests.
namespace varel::game {

void AddRechargeResetHandlers();

namespace resets {
// Each registers one file's handler; only AddRechargeResetHandlers calls them.
void VersionsLookup();
}  // namespace resets

}  // namespace varel::game
