#pragma once

namespace varel::game {
// The client's one wiring step: every library fills the joins it answers for the layers below it, lowest
// first, and then the top fills the rest, feature by feature, each in its own `Wire*` function (the filler the
// joins table names). Nothing else fills a join. The start-up runs it first and checks at once that no
// required join is left empty; tests that run the client run it first.
void WireJoins();
// Registers the reflected types of the client's libraries, the engine's and the app's among them, each once
// (its walker is written by the build, cmake/Varel.cmake): `main` calls it right after the engine's start,
// before the first scene names a type, and the wiring step first of all.
void RegisterAppTypes();
// Fails (throws, naming each) when a required join is still empty.
void RequireJoins();
}  // namespace varel::game
