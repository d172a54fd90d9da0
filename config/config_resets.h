#pragma once
// What a reset puts back to a run's start in the config library: the tables' parse run.
// AddConfigResetHandlers registers them; AddAppResetHandlers calls it in the wiring, and the environments of
// the test executables that link the config library before their tests, each through AddResetHandlersOnce
// (core/core_resets.h), so it runs once.
namespace varel::game {

void AddConfigResetHandlers();

namespace resets {
// Each registers one file's handler; only AddConfigResetHandlers calls them.
void DataConfigRun();
}  // namespace resets

}  // namespace varel::game
