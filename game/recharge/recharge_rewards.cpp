/*
 * Turns reward configuration into what the offer screens show. A reward group id is resolved to
 * Reward rows, and such rows then feed the rest: filling a cell, opening a detail view, or working
 * out the outfit a character preview wears. No rows are kept here between calls; they are looked
 * up in the config tables each time. A missing group, item or equipment row gives an empty result,
 * blank content or quality 0.
 */
#include "game/recharge/recharge_rewards.h"

#include <charconv>

#include "config/tables/outfit_tables.h"
#include "config/tables/reward_tables.h"
#include "config/texts.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/render/sprite.h"
#include "frame/items/resource.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/recharge/recharge_parts.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/ui_item_view.h"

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
  // Ids are separated by '|': "101|x|103" gives rows 101 and 103 when both exist, and a repeated
  // id gives its row twice.
  for (const std::string& piece : engine::Split(group->RewardId, '|')) {
    int id = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
    // from_chars stops at the first character that is no digit, so without the end check "12a"
    // would pass as 12.
    if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size()) continue;
    if (auto row = rewards->GetDataById(id)) rows.push_back(row);
  }
  return rows;
}

void FillRewardCell(engine::Transform* cell, const RewardModel& reward, const std::string& iconPath,
                    const std::string& qualityFolder, const std::function<std::string(const std::string&)>& cutName) {
  // Stays 0 when no row is found, so the quality picture asked for below is then "0.png" in the
  // folder.
  int quality = 0;
  std::string name;
  if (reward.Type == recharge::kItemReward) {
    auto item = recharge::ItemRow(reward.ItemId);
    recharge::SetImage(recharge::Part(cell, iconPath), item ? SpriteLoader::loadItemIconSpriteByIconId(item->Icon) : nullptr);
    quality = item ? item->Quality : 0;
    name = item ? TextById(item->Name) : std::string();
  } else {
    recharge::SetImage(recharge::Part(cell, iconPath), SpriteLoader::LoadResourceIcon(reward.Type, -1));
    auto kind = Resource(static_cast<ResourceType>(reward.Type), 0).EnumLocalData();
    quality = kind ? kind->Quality : 0;
    name = kind ? TextById(kind->Name) : std::string();
  }
  auto resources = ResourceManager::gi();
  recharge::SetImage(recharge::Part(cell, "quality"),
                     resources ? resources->LoadResources<engine::Sprite>(qualityFolder + std::to_string(quality) + ".png") : nullptr);
  recharge::Write(recharge::Part(cell, "name"), cutName ? cutName(name) : name);
  // A count below 2 writes an empty text instead of skipping the label, so a refilled cell doesn't
  // keep its former amount.
  recharge::Write(recharge::Part(cell, "Amount"), reward.Num < 2 ? std::string() : std::to_string(reward.Num));
}

void ShowRewardDetail(const RewardModel& reward, int itemCount) {
  auto item = recharge::ItemRow(reward.ItemId);
  if (item && item->Type == recharge::kClothItem) {
    if (engine::GameObject* tips = ViewMgr::ShowView(ViewMap::ClothingTipsView)) tips->SendMessage("Init", reward.ItemId);
    return;
  }
  auto* view = ViewMgr::ShowView<ui::UIItemView>();
  if (!view) return;
  if (item) view->UpdateSimpleUI(reward.ItemId, ResourceType::TOOL, itemCount);
  else view->UpdateSimpleUI(0, static_cast<ResourceType>(reward.Type), -1);
}

std::optional<OutfitPreview> OutfitPreview::Of(const std::vector<std::shared_ptr<RewardModel>>& rewards,
                                               size_t roleIndex) {
  auto equips = ItemEquipDB::gi();
  // The index check also covers an empty list, since 0 >= 0 already returns none.
  if (!equips || roleIndex >= rewards.size()) return std::nullopt;
  auto first = equips->GetDataById(rewards[roleIndex]->ItemId);
  if (!first || first->RoleId < 1 || first->RoleId > 8) return std::nullopt;
  OutfitPreview preview;
  preview.role = first->RoleId;
  // Goes over the whole list, including rewards before `roleIndex`. Pieces of another role are
  // passed over, and of two pieces for one position the later wins. Entries must not be null,
  // which holds for the rows RewardRowsOf returns.
  for (const auto& reward : rewards) {
    auto equip = equips->GetDataById(reward->ItemId);
    // Positions count from 1 and the array from 0: position 6 lands in items[5], and anything
    // outside 1..6 would write past the array.
    if (equip && equip->RoleId == preview.role && equip->Position >= 1 && equip->Position <= 6)
      preview.items[equip->Position - 1] = reward->ItemId;
  }
  return preview;
}

}  // namespace varel::game
