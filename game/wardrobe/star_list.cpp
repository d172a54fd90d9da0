/*
 * Builds the star-up panel's cells for the owned outfits of one part and fills five lines with the
 * icon, text and amount of each star's reward. SpawnBtn filters the inventory and hands the result
 * to instantiateBtns, which replaces the cells under the component's transform. InitRewardContent
 * walks stars 1 to 5, while StarRow and FirstReward resolve the config rows behind each line.
 * Where those rows are missing, a line falls back to the gold icon, an empty text and an amount of
 * 1.
 */
#include "game/wardrobe/star_list.h"

#include "config/level_walk.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/reward_tables.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/outfits/outfit_numbers.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

constexpr int kItemReward = 1, kGoldReward = 3, kFavourReward = 10;

// The row key is built from outfit id and star, then passed as a string because the table is keyed
// by text. Null when the table or the row is missing, which callers must check.
std::shared_ptr<EquipExtraAttributeModel> StarRow(int id, int star) {
  auto stars = EquipExtraAttributeDB::gi();
  return stars ? stars->GetDataById(std::to_string(level_walk::Key(id, 100, star))) : nullptr;
}

// The first reward of the star row's group; none for an empty, non-numeric or zero id, or a missing row.
std::shared_ptr<RewardModel> FirstReward(const EquipExtraAttributeModel& star) {
  // Two lookups: the star's Reward names a group, and the group's RewardId is a list split at '|'.
  // A list "12|15" gives reward 12; the rest is not looked at.
  auto groups = RewardGroupDB::gi();
  auto group = groups ? groups->GetDataById(star.Reward) : nullptr;
  if (!group) return nullptr;
  const auto ids = engine::Split(group->RewardId, '|');
  const int first = ids.empty() ? 0 : Utils::TryParseInt(ids.front()).value_or(0);
  if (first == 0) return nullptr;
  auto rewards = RewardDB::gi();
  auto reward = rewards ? rewards->GetDataById(first) : nullptr;
  if (!reward) engine::console::Error("Reward表里不存在id" + std::to_string(first));
  return reward;
}

}  // namespace

void StarDes::Init(engine::Sprite* icon, engine::Sprite* frame, const std::string& text, bool greyed, int amount) {
  // A null icon or frame leaves the sprite already on the line, so a caller without a frame for
  // the quality does not blank it.
  if (icon && avatar) avatar->sprite(icon);
  if (frame && avatarbg) avatarbg->sprite(frame);
  if (DescriptionText) DescriptionText->text(text);
  if (greyed)
    setGray();
  else
    setNormalColor();
  if (amount <= 1) {
    if (amountText) amountText->gameObject()->SetActive(false);
  } else if (amountText) {
    amountText->text(std::to_string(amount));
  }
}

void StarDes::setGray() {
  if (mark) mark->SetActive(false);
  if (Fade) Fade->alpha(0.5f);
  if (bg) bg->sprite(blueBg.get());
}

void StarDes::setNormalColor() {
  if (mark) mark->SetActive(true);
  if (Fade) Fade->alpha(1);
  if (bg) bg->sprite(yellowBg.get());
}

// The row's own display icon wins over the reward behind it. Without one, the first reward's Type
// picks the icon, and gold stands in for a missing row, a missing reward or a type not listed.
engine::Sprite* StarRewardContent::getTargetRewardAvatar(int id, int star) {
  auto row = StarRow(id, star);
  if (row && row->RewardDisplayIcon != 0) return SpriteLoader::loadRewardDisplayIcon(std::to_string(row->RewardDisplayIcon));
  auto reward = row ? FirstReward(*row) : nullptr;
  if (!reward) return SpriteLoader::loadGoldIcon();
  switch (reward->Type) {
    case kItemReward:
      return SpriteLoader::loadItemIconSpriteByIconId(reward->ItemId);
    case 4:
    case 5:
    case 6:
      return SpriteLoader::loadDiamondIcon();
    case kFavourReward: {
      auto kinds = ResourceEnumDB::gi();
      // This icon's name comes from the resource table, looked up by the reward type itself.
      auto kind = kinds ? kinds->GetDataById(kFavourReward) : nullptr;
      return kind ? SpriteLoader::loadItemIconSpriteByIconName(kind->Icon) : SpriteLoader::loadGoldIcon();
    }
    case kGoldReward:
    default:
      return SpriteLoader::loadGoldIcon();
  }
}

int StarRewardContent::getRewardItemAmount(int id, int star) {
  auto row = StarRow(id, star);
  // A star with its own display icon counts as 1 whatever its reward holds, and StarDes::Init
  // shows no number for 1.
  if (!row || row->RewardDisplayIcon != 0) return 1;
  auto reward = FirstReward(*row);
  return reward ? reward->Num : 1;
}

void StarRewardContent::InitRewardContent(const std::shared_ptr<EquipItem>& outfit) {
  if (!outfit) return;
  _equipItem = outfit;
  auto outfits = ItemEquipDB::gi();
  _itemEquipModel = outfits ? outfits->GetDataById(outfit->id) : nullptr;
  // Quality indexes avatarbgs directly. Without an outfit row it is -1, which fails the range
  // check and gives a null frame, as does a quality past the end of the list.
  const int quality = _itemEquipModel ? _itemEquipModel->Quality : -1;
  engine::Sprite* frame = quality >= 0 && quality < static_cast<int>(avatarbgs.size()) ? avatarbgs[quality].get() : nullptr;
  StarDes* lines[] = {starDes1.get(), starDes2.get(), starDes3.get(), starDes4.get(), starDes5.get()};
  for (int k = 1; k <= 5; ++k) {
    if (!lines[k - 1]) continue;
    auto row = StarRow(outfit->id, k);
    lines[k - 1]->Init(getTargetRewardAvatar(outfit->id, k), frame,
                       row ? outfit_text::TextOf(row->RewardDisplayText) : std::string(), outfit->star < k,
                       getRewardItemAmount(outfit->id, k));
  }
}

void StarSpawnItemBtn::clearCurrent() { UGUITools::ClearCurrentChildren(transform()); }

void StarSpawnItemBtn::SpawnBtn(int part) {
  std::vector<std::shared_ptr<EquipItem>> outfits;
  auto table = ItemEquipDB::gi();
  for (const auto& [id, record] : InventoryService::EquipItemInventory) {
    // The part is held by the config row, not by the inventory record, so a null record or an
    // outfit without a row is left out.
    auto row = record && table ? table->GetDataById(record->id) : nullptr;
    if (row && row->Position == part) outfits.push_back(record);
  }
  instantiateBtns(outfits);
}

void StarSpawnItemBtn::instantiateBtns(const std::vector<std::shared_ptr<EquipItem>>& outfits) {
  // Old cells go before the prefab check, so a missing prefab or an empty selection leaves an
  // empty list, not the previous part's cells.
  clearCurrent();
  engine::GameObject* prefab = _btnPrefab.get();
  if (!prefab) return;
  for (const auto& outfit : outfits) {
    engine::GameObject* cell = engine::Instantiate(prefab, transform());
    // Activated explicitly, so the cell shows even when the prefab is kept inactive.
    cell->SetActive(true);
    if (auto* button = cell->GetComponent<ItemBtn>()) button->InitAtStar(outfit, Stats.get(), Mats.get());
  }
}

}  // namespace varel::game

// Each string is separate from the member beside it: renaming a member does not change the name it
// is registered under.
ENGINE_REGISTER(varel::game::StarDes, engine::Component) {
  using T = varel::game::StarDes;
  t.Field("avatar", &T::avatar);
  t.Field("avatarbg", &T::avatarbg);
  t.Field("bg", &T::bg);
  t.Field("DescriptionText", &T::DescriptionText);
  t.Field("amountText", &T::amountText);
  t.Field("mark", &T::mark);
  t.Field("Fade", &T::Fade);
  t.Field("blueBg", &T::blueBg);
  t.Field("yellowBg", &T::yellowBg);
}
ENGINE_REGISTER(varel::game::StarRewardContent, engine::Component) {
  using T = varel::game::StarRewardContent;
  t.Field("starDes1", &T::starDes1);
  t.Field("starDes2", &T::starDes2);
  t.Field("starDes3", &T::starDes3);
  t.Field("starDes4", &T::starDes4);
  t.Field("starDes5", &T::starDes5);
  t.Field("avatarbgs", &T::avatarbgs);
}
ENGINE_REGISTER(varel::game::StarSpawnItemBtn, engine::Component) {
  using T = varel::game::StarSpawnItemBtn;
  t.Field("_btnPrefab", &T::_btnPrefab);
  t.Field("Stats", &T::Stats);
  t.Field("Mats", &T::Mats);
  t.Field("StarRewardContent", &T::StarRewardContent);
  // The one method registered here; clearing and instantiating run as its steps.
  t.Method("SpawnBtn", &T::SpawnBtn);
}
