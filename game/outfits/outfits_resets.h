#pragma once
// What a reset puts back to a run's start in the outfits: the clothing records. AddOutfitsResetHandlers
// registers them; AddAppResetHandlers calls it in the wiring, and the environments of the test executables
// that link the outfits before their tests, each through AddResetHandlersOnce (core/core_resets.h), so it
// runs once.
namespace varel::game {

void AddOutfitsResetHandlers();

namespace resets {
// Each registers one file's handler; only AddOutfitsResetHandlers calls them.
void ClothingRecords();
}  // namespace resets

}  // namespace varel::game
