#pragma once
// What a reset puts back to a run's start in the items: the inventory and the screens' hand-over values.
// AddItemsResetHandlers registers them; AddAppResetHandlers calls it in the wiring, and the environments of
// the test executables that link the items before their tests, each through AddResetHandlersOnce
// (core/core_resets.h), so it runs once.
namespace varel::game {

void AddItemsResetHandlers();

namespace resets {
// Each registers one file's handler; only AddItemsResetHandlers calls them.
void Inventory();
void HandOver();
}  // namespace resets

}  // namespace varel::game
