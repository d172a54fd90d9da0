#pragma once

namespace varel::game {
// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireStagesJoins();
}  // namespace varel::game
