#pragma once
// What a reset puts back to a run's start in the core library: the logger's switches, the shared helper
// values, the kept textures, the main thread's queue, a test's device clock and the event bus's listeners.
// AddCoreResetHandlers registers them, once (calling again changes nothing); AddAppResetHandlers calls it in
// the wiring, and the environments of the test executables that link the core library call it before their
// tests.
namespace varel::game {

void AddCoreResetHandlers();
// How many clears ResetSingletons (core/singleton.h) runs: 0 until the wiring registers them.
int SingletonResetCount();

namespace resets {
// Each registers one file's handler; only AddCoreResetHandlers calls them.
void Logger();
void Textures();
void SharedUtils();
void MainThreadQueue();
void TestClock();
void Bus();
}  // namespace resets

}  // namespace varel::game
