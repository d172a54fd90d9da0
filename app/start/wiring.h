#pragma once

namespace varel::game {
// The client's one wiring step: every library fills the joins it answers for the layers below it, lowest
// first, and then the top fills the rest, feature by feature, each in its own `Wire*` function (the filler the
// joins table names). Nothing else fills a join. The start-up runs it first and checks at once that no
// required join is left empty; tests that run the client run it first.
void WireJoins();
// Fails (throws, naming each) when a required join is still empty.
void RequireJoins();
}  // namespace varel::game
