/*
 * Expands a reward group into entries through two table accessors, and merges entry lists by
 * searching the output for the same type and id. The overload for tagged lists runs the plain
 * merge once per tag, so equal rewards under different tags stay apart. Each search is linear, so
 * the cost grows with the square of the number of distinct rewards.
 */
#include "core/utils/rewards.h"

#include "core/core_joins.h"
#include "core/utils/cells.h"
#include "engine/base/text.h"
#include "engine/base/wrap.h"
#include "proto/logic.pb.h"

namespace varel::game::Utils {

std::vector<PTGameElement> DecodeRewardGroupID(int32_t rewardGroupID) {
  std::vector<PTGameElement> out;
  const CoreJoins& tables = CoreJoins::Get();
  // An unset accessor is treated like an unknown group, so the empty function is not called.
  std::optional<std::string> group = tables.rewardGroup ? tables.rewardGroup(rewardGroupID) : std::nullopt;
  if (!group) return out;
  for (const std::string& part : engine::Split(*group, '|')) {
    // Text that is no number becomes 0 and shares the skip for id 0: with reward rows 5 and 7,
    // "5|x|0|7" yields two entries.
    int32_t rewardId = TryParseInt(part).value_or(0);
    if (rewardId == 0) continue;
    auto reward = tables.reward ? tables.reward(rewardId) : std::nullopt;
    if (!reward) continue;
    PTGameElement e;
    e.set_etype(static_cast<GameElementType>(reward->type));
    e.set_nid(reward->itemId);
    e.set_ncount(reward->num);
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<PTGameElement> ConbineItems(const std::vector<PTGameElement>& items) {
  std::vector<PTGameElement> out;
  for (const PTGameElement& item : items) {
    // Looked up afresh for each item, because push_back may move the elements of out.
    PTGameElement* same = nullptr;
    for (PTGameElement& r : out)
      if (r.etype() == item.etype() && r.nid() == item.nid()) {
        same = &r;
        break;
      }
    if (same)
      same->set_ncount(engine::wrap::Add(same->ncount(), item.ncount()));
    else
      out.push_back(item);
  }
  return out;
}

std::vector<std::pair<int32_t, std::vector<PTGameElement>>> ConbineItems(
    const std::vector<std::pair<int32_t, std::vector<PTGameElement>>>& npcDrops) {
  std::vector<std::pair<int32_t, std::vector<PTGameElement>>> out;
  out.reserve(npcDrops.size());
  for (const auto& [tag, items] : npcDrops) out.emplace_back(tag, ConbineItems(items));
  return out;
}

std::vector<ExplorationInfo_ExplorationElement> ConbineExplorationItems(
    const std::vector<ExplorationInfo_ExplorationElement>& items) {
  std::vector<ExplorationInfo_ExplorationElement> out;
  for (const auto& item : items) {
    ExplorationInfo_ExplorationElement* same = nullptr;
    for (auto& r : out)
      if (r.etype() == item.etype() && r.nid() == item.nid()) {
        same = &r;
        break;
      }
    if (same) {
      // Both counts are summed separately: 2 with 1 extra, met by 3 with 4 extra, becomes 5 with 5
      // extra.
      same->set_ncount(engine::wrap::Add(same->ncount(), item.ncount()));
      same->set_nextracount(engine::wrap::Add(same->nextracount(), item.nextracount()));
    } else {
      out.push_back(item);
    }
  }
  return out;
}

}  // namespace varel::game::Utils
