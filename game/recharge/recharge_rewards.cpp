#include "game/recharge/recharge_rewards.h"

#include <charconv>

#include "config/tables/outfit_tables.h"
#include "config/tables/reward_tables.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace varel::game {

std::vector<std::shared_ptr<RewardModel>> RewardRowsOf(int rewardGroupId) {
  std::vector<std::shared_ptr<RewardModel>> rows;
  auto groups = RewardGroupDB::gi();
  auto rewards = RewardDB::gi();
  auto group = groups ? groups->GetDataById(rewardGroupId) : nullptr;
  if (!group || !rewards) {
    engine::console::Error("Recharge: no reward group " + std::to_string(rewardGroupId));
    return rows;
  }
  for (const std::string& piece : engine::Split(group->RewardId, '|')) {
    int id = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
    if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size()) continue;
    if (auto row = rewards->GetDataById(id)) rows.push_back(row);
  }
  return rows;
}

std::optional<OutfitPreview> OutfitPreview::Of(const std::vector<std::shared_ptr<RewardModel>>& rewards,
                                               size_t roleIndex) {
  auto equips = ItemEquipDB::gi();
  if (!equips || roleIndex >= rewards.size()) return std::nullopt;
  auto first = equips->GetDataById(rewards[roleIndex]->ItemId);
  if (!first || first->RoleId < 1 || first->RoleId > 8) return std::nullopt;
  OutfitPreview preview;
  preview.role = first->RoleId;
  for (const auto& reward : rewards) {
    auto equip = equips->GetDataById(reward->ItemId);
    if (equip && equip->RoleId == preview.role && equip->Position >= 1 && equip->Position <= 6)
      preview.items[equip->Position - 1] = reward->ItemId;
  }
  return preview;
}

}  // namespace varel::game
