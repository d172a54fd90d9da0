// The main of the test executables that link the whole client: the client's wiring step runs first, as the
// start-up runs it, so the tests find every join filled as the shipped client fills it.
#include "app/start/wiring.h"
#include "engine/base/join.h"
#include "gtest/gtest.h"
#include "tests/support/wired_joins.h"

namespace {
std::string g_wired;
std::vector<std::string> g_outside;
}  // namespace

const std::string& varel::testing::JoinsAsWired() { return g_wired; }
const std::vector<std::string>& varel::testing::JoinsFilledOutsideTheWiring() { return g_outside; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  varel::game::WireJoins();
  g_wired = engine::joins::Table();
  for (const engine::JoinBase* join : engine::joins::All())
    if (join->filled() && join->filledBy().empty()) g_outside.push_back(join->name());
  return RUN_ALL_TESTS();
}
