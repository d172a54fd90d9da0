#pragma once

namespace varel::game {
// The client's one wiring step: every library fills the joins it answers for the layers below it, lowest
// first, and then the top fills the rest, feature by feature. The start-up runs it from its creation list,
// before checking that no required join is left empty; tests that run the client run it first.
void WireJoins();
// Fails (throws, naming each) when a required join is still empty.
void RequireJoins();
}  // namespace varel::game
