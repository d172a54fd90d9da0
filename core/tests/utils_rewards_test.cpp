/*
 * Checks how reward groups expand into elements and how equal elements are merged. Expansion goes
 * from a group id to a cell of reward ids and from there to the reward rows, so the tests load
 * both tables first. Merging needs no tables and returns new lists. Results are flattened to plain
 * numbers, which lets one comparison cover content and order together.
 */
#include "core/utils/rewards.h"

#include <gtest/gtest.h>

#include <climits>

#include "config/reward_db.h"
#include "config/reward_group_db.h"
#include "core/tests/utils_support.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using Entry = std::vector<int32_t>;  // type, id, amount

PTGameElement E(int32_t type, int32_t id, int32_t count) {
  PTGameElement e;
  e.set_etype(static_cast<GameElementType>(type));
  e.set_nid(id);
  e.set_ncount(count);
  return e;
}

// Vectors of integers compare and print directly in gtest, so a failure shows the differing
// numbers. The list order is kept, because the tests check it.
std::vector<Entry> Flat(const std::vector<PTGameElement>& list) {
  std::vector<Entry> out;
  for (const auto& e : list) out.push_back({static_cast<int32_t>(e.etype()), e.nid(), e.ncount()});
  return out;
}

using RewardGroupTest = varel::testing::GameTest;

TEST_F(RewardGroupTest, GroupExpandsToItsRewardRowsInCellOrder) {
  using varel::testing::LoadTable;
  // Reward 102 stands before 101 in the cell, so the expected result can't come from sorting by
  // id. Reward 103, named by group 10, has no row.
  LoadTable<RewardGroupDB>("RewardGroup", {{{"Id", 9}, {"RewardId", "102|0|abc|101"}},
                                           {{"Id", 10}, {"RewardId", "101|103"}}});
  LoadTable<RewardDB>("Reward", {{{"Id", 101}, {"Type", 1}, {"ItemId", 20001}, {"Num", 2}},
                                 {{"Id", 102}, {"Type", 3}, {"ItemId", 0}, {"Num", 500}}});

  EXPECT_EQ(Flat(Utils::DecodeRewardGroupID(9)), (std::vector<Entry>{{3, 0, 500}, {1, 20001, 2}}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);  // 0 and non-numbers are skipped quietly

  // The missing reward is logged and left out, and the rest of its group is still returned.
  EXPECT_EQ(Flat(Utils::DecodeRewardGroupID(10)), (std::vector<Entry>{{1, 20001, 2}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RewardModel没有找到Key: 103"));

  EXPECT_TRUE(Utils::DecodeRewardGroupID(77).empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RewardGroupModel没有找到Key: 77"));
  log.Clear();
  // Id 0 gives an empty list like the unknown 77 but logs nothing; the log is cleared first so
  // that the count covers this call alone.
  EXPECT_TRUE(Utils::DecodeRewardGroupID(0).empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST(RewardMerge, SameTypeAndIdMergeInFirstOccurrenceOrder) {
  const std::vector<PTGameElement> items{E(1, 5, 2), E(3, 0, 100), E(1, 5, 3), E(3, 5, 1), E(1, 0, 4)};
  // Both type and id must match: the two (1, 5) entries become 2 + 3 = 5, while (3, 5) and (1, 0)
  // each share just one part with them and stay separate.
  EXPECT_EQ(Flat(Utils::ConbineItems(items)), (std::vector<Entry>{{1, 5, 5}, {3, 0, 100}, {3, 5, 1}, {1, 0, 4}}));
  // The input is untouched: the first occurrence was copied before amounts were added.
  EXPECT_EQ(Flat(items), (std::vector<Entry>{{1, 5, 2}, {3, 0, 100}, {1, 5, 3}, {3, 5, 1}, {1, 0, 4}}));
  EXPECT_TRUE(Utils::ConbineItems(std::vector<PTGameElement>{}).empty());
  // Amounts add as 32-bit integers.
  EXPECT_EQ(Flat(Utils::ConbineItems({E(1, 1, INT32_MAX), E(1, 1, 1)})), (std::vector<Entry>{{1, 1, INT32_MIN}}));
}

TEST(RewardMerge, PerTagListsKeepTheirTags) {
  std::vector<std::pair<int32_t, std::vector<PTGameElement>>> drops{{7, {E(1, 1, 1), E(1, 1, 1)}}, {8, {}}};
  auto merged = Utils::ConbineItems(drops);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].first, 7);
  EXPECT_EQ(Flat(merged[0].second), (std::vector<Entry>{{1, 1, 2}}));
  // A tag with an empty list keeps its entry instead of being dropped.
  EXPECT_EQ(merged[1].first, 8);
  EXPECT_TRUE(merged[1].second.empty());
  EXPECT_EQ(drops[0].second.size(), 2u);
}

TEST(RewardMerge, ExplorationEntriesSumBothAmounts) {
  auto X = [](int32_t type, int32_t id, int32_t count, int32_t extra) {
    ExplorationInfo_ExplorationElement e;
    e.set_etype(static_cast<GameElementType>(type));
    e.set_nid(id);
    e.set_ncount(count);
    e.set_nextracount(extra);
    return e;
  };
  const std::vector<ExplorationInfo_ExplorationElement> items{X(1, 5, 2, 1), X(3, 0, 10, 0), X(1, 5, 3, 4)};
  auto merged = Utils::ConbineExplorationItems(items);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].nid(), 5);
  // The two amounts are summed apart: 2 + 3 = 5 for the count and 1 + 4 = 5 for the extra count.
  EXPECT_EQ(merged[0].ncount(), 5);
  EXPECT_EQ(merged[0].nextracount(), 5);
  EXPECT_EQ(merged[1].etype(), GAME_ELE_T_COIN);
  EXPECT_EQ(merged[1].ncount(), 10);
  // The source entry still holds its own amounts, so the sums were built in a copy.
  EXPECT_EQ(items[0].ncount(), 2);
  EXPECT_EQ(items[0].nextracount(), 1);
}

}  // namespace
}  // namespace varel::game
