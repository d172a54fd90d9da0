#include <algorithm>
#include <string>

#include "engine/base/join.h"
#include "gtest/gtest.h"
#include "tests/support/replace_join.h"

namespace {

using engine::OptionalJoin;
using engine::RequiredJoin;

struct Table {
  RequiredJoin<int(int)> twice{"JoinTest::twice"};
  OptionalJoin<void()> notify{"JoinTest::notify"};
};

bool Lists(const std::string& name) {
  auto missing = engine::joins::MissingRequired();
  return std::find(missing.begin(), missing.end(), name) != missing.end();
}

TEST(JoinTest, RequiredJoinsAreMissingUntilFilledAndOptionalOnesNever) {
  Table table;
  EXPECT_TRUE(Lists("JoinTest::twice"));
  EXPECT_FALSE(Lists("JoinTest::notify"));
  table.twice = [](int v) { return 2 * v; };
  EXPECT_FALSE(Lists("JoinTest::twice"));
  EXPECT_EQ(table.twice(21), 42);
  table.twice = nullptr;
  EXPECT_TRUE(Lists("JoinTest::twice"));
}

TEST(JoinTest, CopiesCarryTheCallableButAreNoDeclarations) {
  const size_t before = engine::joins::All().size();
  Table table;
  EXPECT_EQ(engine::joins::All().size(), before + 2);
  table.twice = [](int v) { return v + 1; };
  {
    Table saved = table;
    EXPECT_EQ(engine::joins::All().size(), before + 2);
    table.twice = nullptr;
    table = saved;
  }
  EXPECT_EQ(table.twice(1), 2);
  EXPECT_EQ(engine::joins::All().size(), before + 2);
}

TEST(JoinTest, ReplaceJoinPutsTheCallableBack) {
  Table table;
  table.twice = [](int v) { return 2 * v; };
  {
    varel::testing::ReplaceJoin replaced(table.twice, [](int) { return 0; });
    EXPECT_EQ(table.twice(5), 0);
  }
  EXPECT_EQ(table.twice(5), 10);
  {
    varel::testing::ReplaceJoin emptied(table.twice, nullptr);
    EXPECT_FALSE(table.twice);
  }
  EXPECT_TRUE(table.twice);
}

}  // namespace
