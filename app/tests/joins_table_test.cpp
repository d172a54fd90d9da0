#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/join.h"
#include "gtest/gtest.h"
#include "tests/support/wired_joins.h"

namespace {

constexpr const char* kHead =
    "# Joins\n\n"
    "Generated from the wired client: every join, whether the client needs it filled, the file that declares it\n"
    "and the wiring function that fills it. Hooks that only tests and the headless run's driver set are test\n"
    "seams (engine/base/test_seam.h), not joins, and are not listed. Do not edit; regenerate with\n"
    "`VAREL_WRITE_JOINS=1 build/test/app/app_tests --gtest_filter=JoinsTable.*` (the test fails while this\n"
    "file differs from the program).\n\n";

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(JoinsTable, TheDocsTableIsTheWiredProgramsList) {
  const std::string table = varel::testing::JoinsAsWired();
  ASSERT_FALSE(table.empty()) << "the wiring step ran before the tests";
  const std::string path = std::string(VAREL_SOURCE_DIR) + "/docs/JOINS.md";
  const std::string wanted = kHead + table;
  if (std::getenv("VAREL_WRITE_JOINS")) {
    std::ofstream(path) << wanted;
    return;
  }
  EXPECT_EQ(Read(path), wanted) << "docs/JOINS.md is not the program's joins; regenerate it with\n"
                                << "  VAREL_WRITE_JOINS=1 " << ::testing::internal::GetArgvs()[0]
                                << " --gtest_filter=JoinsTable.*";
}

TEST(JoinsTable, EveryFilledJoinIsFilledByAWiringFunction) {
  EXPECT_EQ(varel::testing::JoinsFilledOutsideTheWiring(), std::vector<std::string>{});
}

// A join the wiring leaves empty answers nothing in the client: it is a test seam, or it goes.
TEST(JoinsTable, EveryJoinIsFilledByTheWiring) {
  std::vector<std::string> unfilled;
  for (const engine::JoinBase* join : engine::joins::All())
    if (join->filledBy().empty()) unfilled.push_back(join->name());
  EXPECT_EQ(unfilled, std::vector<std::string>{});
}

}  // namespace
