#pragma once
// What a reset puts back to a run's start in the recharge: the versions lookup. AddRechargeResetHandlers
// registers them; AddAppResetHandlers calls it in the wiring, and the environments of the test executables
// that link the recharge before their tests, each through AddResetHandlersOnce (core/core_resets.h), so it
// runs once.
namespace varel::game {

void AddRechargeResetHandlers();

namespace resets {
// Each registers one file's handler; only AddRechargeResetHandlers calls them.
void VersionsLookup();
}  // namespace resets

}  // namespace varel::game
