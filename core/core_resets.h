#pragma once
// What a reset puts back to a run's start in the core library: the logger's switches, the shared helper
// values, the kept textures, the main thread's queue, a test's device clock, the event bus's listeners and
// the singletons' instances.
// AddCoreResetHandlers registers them; AddAppResetHandlers calls it in the wiring, and the environments of
// the test executables that link the core library before their tests, each through AddResetHandlersOnce
// (below), so it runs once.
#include <initializer_list>

namespace varel::game {

// A library's reset adder (Add<Name>ResetHandlers).
using ResetAdder = void (*)();
// Runs each adder that has not run in this process, in order: the wiring and a test executable's environment
// may both ask for a library's handlers, and each is registered once however often it is asked for.
void AddResetHandlersOnce(std::initializer_list<ResetAdder> adders);

void AddCoreResetHandlers();
// How many singleton types have made an instance (core/singleton.h): none while the program loads.
int SingletonTypesMade();

namespace resets {
// Each registers one file's handler; only AddCoreResetHandlers calls them.
void Logger();
void Textures();
void SharedUtils();
void MainThreadQueue();
void TestClock();
void Bus();
void Singletons();
}  // namespace resets

}  // namespace varel::game
