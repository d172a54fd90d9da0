// The main of the test executables that link the whole client: the client's wiring step runs first, as the
// start-up runs it, so the tests find every join filled as the shipped client fills it.
#include "app/start/wiring.h"
#include "gtest/gtest.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  varel::game::WireJoins();
  return RUN_ALL_TESTS();
}
