/*
 * Checks joins, which are named slots for a callable that one part of the program declares and
 * another fills. A declared join is listed in a registry shared by the whole program, which
 * reports the required ones still empty and who filled each. Wiring steps are scope objects: while
 * one lives, fills are recorded under its name and a fill by a different step is refused. Counts
 * are therefore taken relative to what was registered before the test.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/base/join.h"
#include "gtest/gtest.h"
#include "tools/replace_join.h"

namespace {

using engine::OptionalJoin;
using engine::RequiredJoin;

// Constructing one declares both joins under fixed names, which the tests then look up in the
// registry.
struct Table {
  RequiredJoin<int(int)> twice{"JoinTest::twice"};
  OptionalJoin<void()> notify{"JoinTest::notify"};
};

// True while a required join of this name is empty.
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
  // Two more entries, one for each join in the table.
  EXPECT_EQ(engine::joins::All().size(), before + 2);
  table.twice = [](int v) { return v + 1; };
  {
    // The copy takes the callable along without registering again, and its end must not remove the
    // original's entries, hence the count after the block.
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
    // A null replacement empties the join for the length of the block; the callable comes back
    // afterwards.
    varel::testing::ReplaceJoin emptied(table.twice, nullptr);
    EXPECT_FALSE(table.twice);
  }
  EXPECT_TRUE(table.twice);
}

TEST(JoinTest, AWiringStepRecordsItselfAsTheFillerAndASecondStepFillingTheJoinFails) {
  Table table;
  {
    engine::joins::WiringStep step("WireFirst");
    table.twice = [](int v) { return 2 * v; };
    table.notify = nullptr;  // emptying fills nothing
  }
  EXPECT_EQ(table.twice.filledBy(), "WireFirst");
  EXPECT_EQ(table.notify.filledBy(), "");
  {
    // Both steps are alive at once, to show which of them a fill is credited to.
    engine::joins::WiringStep outer("WireOuter");
    engine::joins::WiringStep inner("WireInner");
    try {
      table.twice = [](int v) { return v; };
      // Reached only if the assignment did not throw.
      ADD_FAILURE() << "a second step filled a filled join";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "join JoinTest::twice is filled twice: by WireFirst and by WireInner");
    }
    // WireFirst only emptied this join, so it has no filler yet and the inner step may fill it.
    table.notify = [] {};
  }
  EXPECT_EQ(table.twice(4), 8) << "the refused fill left the first one";
  EXPECT_EQ(table.notify.filledBy(), "WireInner") << "the innermost step fills";
  {
    // The filler is matched by name, so a new step object called WireFirst may replace what the
    // earlier one put in.
    engine::joins::WiringStep again("WireFirst");
    table.twice = [](int v) { return 3 * v; };  // the same step wiring again, as a test re-running it does
  }
  EXPECT_EQ(table.twice(4), 12);
  // Outside the wiring a fill is a test's own and records nothing.
  {
    varel::testing::ReplaceJoin replaced(table.twice, [](int) { return 0; });
    EXPECT_EQ(table.twice.filledBy(), "WireFirst");
  }
  EXPECT_EQ(table.twice(1), 3);
}

TEST(JoinTest, TheTableListsEachJoinWithItsNeedDeclarationAndFiller) {
  Table table;
  {
    engine::joins::WiringStep step("WireTable");
    table.twice = [](int v) { return v; };
  }
  // The path is written out here and in the rows below, so moving or renaming this file means
  // changing them too.
  EXPECT_EQ(table.twice.declaredIn(), "engine/tests/base_join_test.cpp");
  const std::string listed = engine::joins::Table();
  // Searching backwards from position 0 can match only at the start, which makes this a test for
  // the prefix.
  EXPECT_EQ(listed.rfind("| Join | Need | Declared in | Filled by |\n|---|---|---|---|\n", 0), 0u);
  EXPECT_NE(listed.find("| `JoinTest::twice` | required | engine/tests/base_join_test.cpp | `WireTable` |\n"),
            std::string::npos);
  EXPECT_NE(listed.find("| `JoinTest::notify` | optional | engine/tests/base_join_test.cpp | - |\n"),
            std::string::npos);
  EXPECT_LT(listed.find("JoinTest::notify"), listed.find("JoinTest::twice")) << "sorted by name";
}

}  // namespace
