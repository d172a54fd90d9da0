#pragma once
// The rewards of a sweep reply: one result per sweep (protagonist experience, gold, favour per character and
// the other drops), and their totals. Sums are 64-bit and stop at the type's limits.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "proto/logic_fwd.h"

namespace varel::game {

struct SweepDropItem {
  int type = 0;  // GameElementType number
  int id = 0;
  int64_t amount = 0;
};

class SweepResponseResult {
 public:
  int64_t exp = 0;   // GAME_ELE_T_PROTAGONIST_EXP entries
  int64_t gold = 0;  // GAME_ELE_T_COIN entries
  std::map<int, int64_t> favourites;  // character id to favour, from GAME_ELE_T_FAVOURITE entries
  std::vector<SweepDropItem> drops;   // every other entry, one per (type, id) in order of first appearance

  SweepResponseResult& Init(const l2c_story_reward& reward);
  SweepResponseResult& Init(const l2c_daily_result& reward);  // all NPC entries' rewards together
  SweepResponseResult& Init(const std::vector<PTGameElement>& elements);
  void ItemCollect();
};

class SweepResponseData {
 public:
  std::vector<SweepResponseResult> results;  // one per sweep, in the reply's order

  SweepResponseData& Init(const l2c_story_fast& reply);
  SweepResponseData& Init(const l2c_activity_story_fast& reply);
  SweepResponseData& Init(const l2c_daily_fast& reply);

  int64_t GetAllGold() const;
  int64_t GetAllExp() const;
  // The drops of all results merged by (type, id), in order of first appearance.
  std::vector<SweepDropItem> GetAllDropItems() const;
};

// a + b, held at the limits of int64_t.
int64_t SaturatedAdd(int64_t a, int64_t b);

}  // namespace varel::game
