/*
 * Turns the sweep replies into one result per sweep and adds those up for the view. Each reply
 * form is reduced to a plain list of reward elements, which a single shared Init sorts into gold,
 * experience, favour and drops. The same merge serves the drops of one result and the drops of all
 * results together. Totals are worked out from the results at each call, so there is no stored sum
 * to keep in step.
 */
#include "game/stages/sweep_response.h"

#include <limits>
#include <utility>

#include "engine/base/ordered_map.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// The type fills the upper 32 bits and the id the lower. Going through uint32_t keeps a negative
// id from spreading its sign bits over the type's half.
struct DropKeyHash {
  size_t operator()(const std::pair<int, int>& k) const {
    return std::hash<int64_t>()((static_cast<int64_t>(k.first) << 32) ^ static_cast<uint32_t>(k.second));
  }
};

// Merges by (type, id): an item and a character sharing an id stay apart, and the currencies (id 0) too.
template <class Visit>
std::vector<SweepDropItem> Merge(Visit&& each) {
  engine::OrderedMap<std::pair<int, int>, SweepDropItem, DropKeyHash> merged;
  each([&](const SweepDropItem& drop) {
    auto& entry = merged[{drop.type, drop.id}];
    entry.type = drop.type;
    entry.id = drop.id;
    entry.amount = SaturatedAdd(entry.amount, drop.amount);
  });
  // The merged list is built apart from its source: ItemCollect visits drops and replaces it only
  // once this returns.
  std::vector<SweepDropItem> out;
  out.reserve(merged.size());
  for (auto& [key, drop] : merged) out.push_back(drop);
  return out;
}

}  // namespace

int64_t SaturatedAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
  // which limit was crossed.
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return sum;
}

SweepResponseResult& SweepResponseResult::Init(const l2c_story_reward& reward) {
  return Init(std::vector<PTGameElement>(reward.elements().begin(), reward.elements().end()));
}

SweepResponseResult& SweepResponseResult::Init(const l2c_daily_result& reward) {
  std::vector<PTGameElement> all;
  for (const auto& npc : reward.npc_element()) all.insert(all.end(), npc.reward().begin(), npc.reward().end());
  return Init(all);
}

// Starts from empty, so a result can be filled again without the earlier reward adding to it.
SweepResponseResult& SweepResponseResult::Init(const std::vector<PTGameElement>& elements) {
  exp = 0;
  gold = 0;
  favourites.clear();
  drops.clear();
  for (const auto& e : elements) {
    switch (e.etype()) {
      case GAME_ELE_T_COIN: gold = SaturatedAdd(gold, e.ncount()); break;
      case GAME_ELE_T_PROTAGONIST_EXP: exp = SaturatedAdd(exp, e.ncount()); break;
      case GAME_ELE_T_FAVOURITE: favourites[e.nid()] = SaturatedAdd(favourites[e.nid()], e.ncount()); break;
      default: drops.push_back({static_cast<int>(e.etype()), e.nid(), e.ncount()}); break;
    }
  }
  ItemCollect();
  return *this;
}

void SweepResponseResult::ItemCollect() {
  drops = Merge([this](auto&& add) {
    for (const auto& drop : drops) add(drop);
  });
}

SweepResponseData& SweepResponseData::Init(const l2c_story_fast& reply) {
  results.clear();
  for (const auto& reward : reply.elements()) results.emplace_back().Init(reward);
  return *this;
}

SweepResponseData& SweepResponseData::Init(const l2c_activity_story_fast& reply) {
  results.clear();
  for (const auto& reward : reply.reward()) results.emplace_back().Init(reward);
  return *this;
}

SweepResponseData& SweepResponseData::Init(const l2c_daily_fast& reply) {
  results.clear();
  for (const auto& reward : reply.elements()) results.emplace_back().Init(reward);
  return *this;
}

int64_t SweepResponseData::GetAllGold() const {
  int64_t sum = 0;
  for (const auto& r : results) sum = SaturatedAdd(sum, r.gold);
  return sum;
}

int64_t SweepResponseData::GetAllExp() const {
  int64_t sum = 0;
  for (const auto& r : results) sum = SaturatedAdd(sum, r.exp);
  return sum;
}

std::vector<SweepDropItem> SweepResponseData::GetAllDropItems() const {
  return Merge([this](auto&& add) {
    for (const auto& r : results)
      for (const auto& drop : r.drops) add(drop);
  });
}

}  // namespace varel::game
