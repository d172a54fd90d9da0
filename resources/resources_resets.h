#pragma once
// What a reset puts back to a run's start in the resources library: the resource roots and the game settings.
// AddResourcesResetHandlers registers them; AddAppResetHandlers calls it in the wiring, and the environments
// of the test executables that link the resources library before their tests, each through
// AddResetHandlersOnce (core/core_resets.h), so it runs once.
namespace varel::game {

void AddResourcesResetHandlers();

namespace resets {
// Each registers one file's handler; only AddResourcesResetHandlers calls them.
void ResourceRoots();
void GameSettings();
}  // namespace resets

}  // namespace varel::game
