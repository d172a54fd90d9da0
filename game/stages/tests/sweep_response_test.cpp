// Sweep replies as per-sweep results and totals.
#include <limits>

#include "game/stages/sweep_response.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Feeds hand-built server rewards to the sweep results and checks how they are sorted, merged and
// summed. E makes one reward element and Of flattens drops into tuples that compare and print
// easily. SweepResponseResult sorts the elements of one sweep into gold, experience, favour and
// drops; SweepResponseData holds one result per sweep and adds them up on request.
PTGameElement E(GameElementType type, int id, int count) {
  PTGameElement e;
  e.set_etype(type);
  e.set_nid(id);
  e.set_ncount(count);
  return e;
}

using Drops = std::vector<std::tuple<int, int, int64_t>>;
// Keeps the order of the drops, so the comparisons below check the order as well as the amounts.
Drops Of(const std::vector<SweepDropItem>& drops) {
  Drops out;
  for (const auto& d : drops) out.emplace_back(d.type, d.id, d.amount);
  return out;
}

TEST(SweepResponseTest, OneRewardListSplitsIntoExpGoldFavourAndMergedDrops) {
  SweepResponseResult result;
  // Item 7 comes as 2 and 1 and merges to 3; favourite 3 comes as 5 and 1 and merges to 6. Gold
  // and experience stay out of the drops.
  result.Init({E(GAME_ELE_T_COIN, 0, 100), E(GAME_ELE_T_PROTAGONIST_EXP, 0, 20), E(GAME_ELE_T_ITEM, 7, 2),
               E(GAME_ELE_T_FAVOURITE, 3, 5), E(GAME_ELE_T_ITEM, 7, 1), E(GAME_ELE_T_FAVOURITE, 3, 1)});
  EXPECT_EQ(result.gold, 100);
  EXPECT_EQ(result.exp, 20);
  EXPECT_EQ(result.favourites, (std::map<int, int64_t>{{3, 6}}));
  EXPECT_EQ(Of(result.drops), (Drops{{GAME_ELE_T_ITEM, 7, 3}}));
}

TEST(SweepResponseTest, DropsMergeByKindAndIdAndTotalsKeepTheKind) {
  l2c_story_fast reply;
  auto* first = reply.add_elements();
  // The item and the nation experience share id 101, so merging by id alone would wrongly join
  // them.
  for (auto e : {E(GAME_ELE_T_ITEM, 101, 1), E(GAME_ELE_T_DIAMOND, 0, 5), E(GAME_ELE_T_NATION_EXP, 101, 1)})
    *first->add_elements() = e;
  auto* second = reply.add_elements();
  for (auto e : {E(GAME_ELE_T_ITEM, 102, 1), E(GAME_ELE_T_ITEM, 101, 2), E(GAME_ELE_T_DIAMOND, 0, 5),
                 E(GAME_ELE_T_COIN, 0, 20)})
    *second->add_elements() = e;
  SweepResponseData data;
  data.Init(reply);
  ASSERT_EQ(data.results.size(), 2u);
  EXPECT_EQ(Of(data.results[0].drops),
            (Drops{{GAME_ELE_T_ITEM, 101, 1}, {GAME_ELE_T_DIAMOND, 0, 5}, {GAME_ELE_T_NATION_EXP, 101, 1}}));
  // Totals stand in the order of first appearance: item 101 grows to 1 + 2 = 3 in its first place,
  // and 102, new in the second sweep, goes last.
  EXPECT_EQ(Of(data.GetAllDropItems()), (Drops{{GAME_ELE_T_ITEM, 101, 3}, {GAME_ELE_T_DIAMOND, 0, 10},
                                               {GAME_ELE_T_NATION_EXP, 101, 1}, {GAME_ELE_T_ITEM, 102, 1}}));
  // Gold came in the second sweep alone and is absent from the drops above.
  EXPECT_EQ(data.GetAllGold(), 20);
  EXPECT_EQ(data.GetAllExp(), 0);
}

TEST(SweepResponseTest, ADailyResultSumsAllItsNpcEntriesAndActivityRepliesReadTheirOwnField) {
  l2c_daily_fast daily;
  auto* sweep = daily.add_elements();
  auto* npc = sweep->add_npc_element();
  *npc->add_reward() = E(GAME_ELE_T_COIN, 0, 10);
  npc = sweep->add_npc_element();
  *npc->add_reward() = E(GAME_ELE_T_COIN, 0, 15);
  *npc->add_reward() = E(GAME_ELE_T_ITEM, 5, 1);
  SweepResponseData data;
  data.Init(daily);
  ASSERT_EQ(data.results.size(), 1u);
  // Two NPC entries of one sweep give 10 + 15 in a single result, not two results.
  EXPECT_EQ(data.results[0].gold, 25);
  EXPECT_EQ(Of(data.results[0].drops), (Drops{{GAME_ELE_T_ITEM, 5, 1}}));

  l2c_activity_story_fast activity;
  *activity.add_reward()->add_elements() = E(GAME_ELE_T_PROTAGONIST_EXP, 0, 7);
  // Reuses the filled object: the daily result is replaced rather than added to, so there is one
  // result again.
  data.Init(activity);
  ASSERT_EQ(data.results.size(), 1u);
  EXPECT_EQ(data.GetAllExp(), 7);
}

TEST(SweepResponseTest, SumsAreSixtyFourBitAndStopAtTheLimits) {
  constexpr int kMax32 = std::numeric_limits<int32_t>::max();
  SweepResponseResult result;
  // Twice 2147483647 is 4294967294, which a 32-bit sum could not hold.
  result.Init({E(GAME_ELE_T_COIN, 0, kMax32), E(GAME_ELE_T_COIN, 0, kMax32), E(GAME_ELE_T_ITEM, 1, kMax32),
               E(GAME_ELE_T_ITEM, 1, kMax32)});
  EXPECT_EQ(result.gold, int64_t{kMax32} * 2);
  EXPECT_EQ(result.drops[0].amount, int64_t{kMax32} * 2);
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(SaturatedAdd(kMax - 1, 5), kMax);
  // The lower end holds as well: four below the minimum stays at the minimum instead of wrapping
  // to a positive number.
  EXPECT_EQ(SaturatedAdd(std::numeric_limits<int64_t>::min() + 1, -5), std::numeric_limits<int64_t>::min());
  SweepResponseData data;
  // Filled by hand, because a reward element's count is a 32-bit number and could not reach this
  // limit in a few entries.
  data.results.resize(2);
  data.results[0].gold = kMax;
  data.results[1].gold = 1;
  // The total across sweeps stops at the limit too, so one more coin does not turn it negative.
  EXPECT_EQ(data.GetAllGold(), kMax);
}

}  // namespace
}  // namespace varel::game
