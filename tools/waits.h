#pragma once
// How long a test waits for what must come: an answer, a push, a line, a file, a frame, a process's start, a
// port. A slow machine with every core busy, under the sanitizers, takes seconds over what a quick one does in
// milliseconds (a 4 MB state parsed, changed and checked took 3.3 s), and the wait ends as soon as the thing
// comes, so a passing run costs no more for it. No test asserts how fast something happens: the benchmarks
// under bench/ measure that. Only a wait that shows that nothing comes is short, and says so.
// Header-only and among the tools, which the tests, the stand-in's bare client and the benchmarks may all include
// (nothing outside a tests/ folder includes the top-level tests/).
// The scripts' one value is tests/support/waits.sh's.
#include <chrono>

namespace varel::testing {

inline constexpr std::chrono::seconds kMustCome{60};

}  // namespace varel::testing
