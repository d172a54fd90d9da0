#pragma once
// What a reset puts back to a run's start in the resources library: the resource roots and the game settings.
// AddResourcesResetHandlers registers them, once (calling again changes nothing); AddAppResetHandlers calls
// it in the wiring, and the environments of the test executables that link the resources library call it
// before their tests.
namespace varel::game {

void AddResourcesResetHandlers();

namespace resets {
// Each registers one file's handler; only AddResourcesResetHandlers calls them.
void ResourceRoots();
void GameSettings();
}  // namespace resets

}  // namespace varel::game
