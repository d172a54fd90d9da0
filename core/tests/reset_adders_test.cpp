// A library's reset handlers are asked for by the wiring and by a test executable's environment: each adder
// runs once however often and in whatever company it is asked for, in the order first asked.
#include <gtest/gtest.h>

#include <vector>

#include "core/core_resets.h"

namespace varel::game {
namespace {

std::vector<char> ran;
void AddA() { ran.push_back('a'); }
void AddB() { ran.push_back('b'); }
void AddC() { ran.push_back('c'); }

TEST(ResetHandlersOnce, EachAdderRunsOnceInTheOrderFirstAskedFor) {
  AddResetHandlersOnce({&AddB, &AddA, &AddB});
  AddResetHandlersOnce({&AddA, &AddC, &AddB});
  AddResetHandlersOnce({&AddC});
  EXPECT_EQ(ran, (std::vector<char>{'b', 'a', 'c'}));
}

}  // namespace
}  // namespace varel::game
