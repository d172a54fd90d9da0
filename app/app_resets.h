#pragma once
// What a reset puts back to a run's start in the client: every library's reset handlers, then the top's own
// (the developer panels' picks, the start-up's trace). AddAppResetHandlers registers them, each library's
// through AddResetHandlersOnce (core/core_resets.h), so that none runs twice; the wiring step calls it first,
// so nothing is registered while the program loads.
namespace varel::game {

void AddAppResetHandlers();

namespace resets {
// Each registers one file's handler; only AddAppResetHandlers calls them.
void DevPanels();
void StartupTrace();
}  // namespace resets

}  // namespace varel::game
