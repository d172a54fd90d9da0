// Walks over a level table at the numbers a server may send: the table's own range, its edges and the int's.
#include "config/level_walk.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace varel::game::level_walk_tests {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct Row {
  int level = 0, need = 0;
};
using Rows = std::vector<std::shared_ptr<Row>>;

// Levels 1..3 needing 10, 20 and 30, listed out of order with a hole, as a table may come.
Rows Table() {
  return {std::make_shared<Row>(Row{3, 30}), nullptr, std::make_shared<Row>(Row{1, 10}),
          std::make_shared<Row>(Row{2, 20})};
}
// LevelOf and NeedOf take a reference, so a walk has to test a row's pointer for null before
// calling them.
int LevelOf(const Row& r) { return r.level; }
int NeedOf(const Row& r) { return r.need; }

TEST(LevelWalkTest, ClampHoldsANamedLevelToTheTable) {
  const int top = game::level_walk::Top(Table(), LevelOf);
  EXPECT_EQ(top, 3);
  struct Case {
    int level, want;
  };
  // The floor is 1 whatever number is sent: 0, -1 and INT_MIN come out as 1, and INT_MAX comes
  // down to the top level, 3.
  for (auto t : {Case{kMax, 3}, Case{kMin, 1}, Case{-1, 1}, Case{0, 1}, Case{3, 3}, Case{2, 2}})
    EXPECT_EQ(game::level_walk::Clamp(t.level, top), t.want) << t.level;
  // With a top of 0 the floor still wins.
  EXPECT_EQ(game::level_walk::Clamp(kMax, 0), 1) << "an empty table";
}

TEST(LevelWalkTest, NeedBeforeSumsOnlyTheTablesLevelsBelow) {
  struct Case {
    int level;
    int64_t want;
  };
  // Only levels strictly below the asked one count: level 3 gives 10 + 20 = 30, while 4 and
  // INT_MAX both give the whole 60.
  for (auto t : {Case{kMax, 60}, Case{kMin, 0}, Case{-1, 0}, Case{0, 0}, Case{3, 30}, Case{4, 60}})
    EXPECT_EQ(game::level_walk::NeedBefore(Table(), t.level, LevelOf, NeedOf), t.want) << t.level;
  // Needs at the int's top add up past it.
  Rows big = {std::make_shared<Row>(Row{1, kMax}), std::make_shared<Row>(Row{2, kMax})};
  EXPECT_EQ(game::level_walk::NeedBefore(big, kMax, LevelOf, NeedOf), 2 * int64_t{kMax});
}

TEST(LevelWalkTest, PlusStepsAServersNumberWithoutWrapping) {
  struct Case {
    int value;
    int64_t step;
    int want;
  };
  // Plus stops at the int's ends but is exact in between: INT_MAX + INT_MIN is -1. The step is 64
  // bits wide, so it may itself lie outside the int range, as 2 * INT_MAX does.
  for (auto t :
       {Case{kMax, 1, kMax}, Case{kMin, -1, kMin}, Case{kMin, 1, kMin + 1}, Case{-1, 1, 0}, Case{0, -1, -1},
        Case{5, 1, 6}, Case{kMax, kMin, -1}, Case{kMin, kMax, -1}, Case{kMax, 2 * int64_t{kMax}, kMax}})
    EXPECT_EQ(game::level_walk::Plus(t.value, t.step), t.want) << t.value << " + " << t.step;
  EXPECT_EQ(game::level_walk::ToInt(-int64_t{kMin}), kMax) << "a negated INT_MIN";
  // A 64-bit time or total.
  constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max(),
                    kMin64 = std::numeric_limits<int64_t>::min();
  // With a 64-bit value Plus stops at the 64-bit ends instead, so INT_MAX + 1 comes out as
  // 2147483648 here.
  struct Wide {
    int64_t value, step, want;
  };
  for (auto t : {Wide{kMax64, 1, kMax64}, Wide{kMin64, -1, kMin64}, Wide{kMax64, kMin64, -1}, Wide{-1, 1, 0},
                 Wide{0, 0, 0}, Wide{int64_t{kMax}, 1, int64_t{kMax} + 1}, Wide{kMin64, kMax64, -1}})
    EXPECT_EQ(game::level_walk::Plus(t.value, t.step), t.want) << t.value << " + " << t.step;
}

TEST(LevelWalkTest, ItemsForCoversANeedWithWholeItems) {
  struct Case {
    int64_t need, each;
    int want;
  };
  // The count rounds up: 61 by 10 takes 7 items. A need or an item's worth of 0 or less gives 0,
  // and a count past the int stops at INT_MAX. INT64_MAX by 3 rules out rounding up by adding each
  // - 1 to the need, which would overflow.
  for (auto t :
       {Case{60, 10, 6}, Case{61, 10, 7}, Case{1, 10, 1}, Case{0, 10, 0}, Case{-1, 10, 0},
        Case{int64_t{kMin}, 10, 0}, Case{int64_t{kMax}, 1, kMax}, Case{int64_t{kMax}, kMax, 1},
        Case{int64_t{kMax} - int64_t{kMin}, 1, kMax}, Case{std::numeric_limits<int64_t>::max(), 3, kMax},
        Case{60, 0, 0}, Case{60, -1, 0}, Case{60, kMin, 0}})
    EXPECT_EQ(game::level_walk::ItemsFor(t.need, t.each), t.want) << t.need << " by " << t.each;
}

TEST(LevelWalkTest, LevelReachedWalksTheTotalUpTheLevels) {
  struct Case {
    int64_t total;
    int want;
  };
  // Needs add up level by level: 10 leaves level 1 and 10 + 20 = 30 leaves level 2. Level 3 is the
  // last, so 60 and more stay there.
  for (auto t : {Case{kMax, 3}, Case{kMin, 1}, Case{-1, 1}, Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{29, 2},
                 Case{30, 3}, Case{59, 3}, Case{60, 3}, Case{int64_t{kMax} + 1, 3}})
    EXPECT_EQ(game::level_walk::LevelReached(Table(), t.total, LevelOf, NeedOf), t.want) << t.total;
  EXPECT_EQ(game::level_walk::LevelReached(Rows{}, kMax, LevelOf, NeedOf), 1) << "an empty table";
  // Needs at the int's top: a sum in 32 bits would wrap below the total and reach the top too early.
  Rows big = {std::make_shared<Row>(Row{1, kMax}), std::make_shared<Row>(Row{2, kMax}),
              std::make_shared<Row>(Row{3, 1})};
  EXPECT_EQ(game::level_walk::LevelReached(big, kMax, LevelOf, NeedOf), 2);
  EXPECT_EQ(game::level_walk::LevelReached(big, 2 * int64_t{kMax}, LevelOf, NeedOf), 3);
}

TEST(LevelWalkTest, KeyNeverWrapsOntoAnotherRow) {
  struct Case {
    int high, low;
    int64_t want;
  };
  // The key is high * 100 + low worked out in 64 bits: 30102 and 5 make 3010205, and INT_MAX with
  // 0 makes 214748364700.
  for (auto t : {Case{30102, 5, 3010205}, Case{30102, kMax, 3010200 + int64_t{kMax}},
                 Case{kMax, 0, int64_t{kMax} * 100}, Case{kMin, kMin, int64_t{kMin} * 100 + kMin},
                 Case{-1, -1, -101}, Case{0, 0, 0}})
    EXPECT_EQ(game::level_walk::Key(t.high, 100, t.low), t.want) << t.high << "/" << t.low;
}

}  // namespace
}  // namespace varel::game::level_walk_tests
