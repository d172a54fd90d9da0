/*
 * Shows the date picture of an outfit's date group and four reward lines, with a mask on those
 * still locked. InitJibanReward sets m_model and engagID and, by the type of the group's row, runs
 * FixedDate, where the outfit's own stars decide the locks, or SceneDate, where EngagementManager
 * answers for each line through a callback. Both set the picture through ShowPicture, whose stored
 * path is what the next picture change unloads. engagID also tells late answers from current ones,
 * so it must be set before the questions go out.
 */
#include "game/wardrobe/star_rewards.h"

#include <array>

#include "config/level_walk.h"
#include "config/tables/character_tables.h"
#include "config/tables/engagement_tables.h"
#include "config/tables/outfit_tables.h"
#include "core/callback.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/engagement/engagement_manager.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/outfit_numbers.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

constexpr int kUnlockedPrefix = 2505, kLockedPrefix = 2506;
constexpr int kConstDate = 1, kSceneDate = 2;
constexpr const char* kClothingStar = "3";

// Scans the whole table for the first row of the group, since the lookup is by GroupId and not by
// row id. Null when no row belongs to it.
std::shared_ptr<EngagementModel> KindRow(int group) {
  auto dates = EngagementDB::gi();
  if (!dates) return nullptr;
  for (const auto& row : dates->GetAllData())
    if (row && row->GroupId == group) return row;
  return nullptr;
}

}  // namespace

void UpgradeStarJibanReward::InitJibanReward(const std::shared_ptr<EquipItem>& equipItem) {
  if (!equipItem) return;
  auto outfits = ItemEquipDB::gi();
  m_model = outfits ? outfits->GetDataById(equipItem->id) : nullptr;
  // Written even when it becomes 0, which makes answers still under way for an earlier group
  // stale. A missing outfit row also gives 0 and returns below, so FixedDate and SceneDate can use
  // m_model without a check.
  engagID = m_model ? m_model->EngagementId : 0;
  if (engagID == 0) return;
  auto kind = KindRow(engagID);
  if (!kind) {
    engine::console::Error("服装表engagementID未配置正确, 服装ID:" + std::to_string(equipItem->id));
    return;
  }
  if (kind->Type == kConstDate)
    FixedDate(*equipItem);
  else if (kind->Type == kSceneDate)
    SceneDate();
}

void UpgradeStarJibanReward::ShowPicture(engine::Sprite* sprite, const std::string& path) {
  if (engine::Image* image = CGImage.get()) image->sprite(sprite);
  // Remembered for the next change of picture; an empty path means there is nothing to unload.
  lastCGPath = path;
}

void UpgradeStarJibanReward::FixedDate(const EquipItem& item) {
  if (!lastCGPath.empty())
    if (auto resources = ResourceManager::gi()) resources->UnloadResource(lastCGPath);
  // For this type CGId is itself the full path of the picture, whereas SceneDate reads the same
  // column as a list of ids.
  ShowPicture(SpriteLoader::LoadSpriteWithFullPath(m_model->CGId), m_model->CGId);
  auto stars = EquipExtraAttributeDB::gi();
  for (int k = 1; k <= 4; ++k) {
    auto row = stars ? stars->GetDataById(std::to_string(level_walk::Key(item.id, 100, k))) : nullptr;
    const std::string reward = row ? outfit_text::TextOf(row->RewardDisplayText) : std::string();
    ShowLine(k, "<color=#fafafa>" + reward + "</color>", item.star < k);
  }
}

void UpgradeStarJibanReward::SceneDate() {
  // An entry that is not a number is skipped, not a failed parse.
  std::vector<int32_t> ids;
  for (const std::string& part : engine::Split(m_model->CGId, '|'))
    if (auto id = Utils::TryParseInt(part)) ids.push_back(*id);
  // Checked before the unload below, so a row without a usable id leaves the current picture
  // loaded and shown.
  if (ids.empty()) {
    engine::console::Error("UpgradeStarJibanReward: no CG id in \"" + m_model->CGId + "\"");
    return;
  }
  if (!lastCGPath.empty())
    if (auto resources = ResourceManager::gi()) resources->UnloadResource(lastCGPath);
  auto pictures = CGListDB::gi();
  // Only the first id is shown: "x|12|15" parses to 12 and 15, and row 12 is used.
  cGListModel = pictures ? pictures->GetDataById(ids.front()) : nullptr;
  if (!cGListModel) {
    engine::console::Error("UpgradeStarJibanReward: no CG row " + std::to_string(ids.front()));
    // The old picture has been unloaded by now, so the image is emptied and the stored path
    // cleared with it.
    ShowPicture(nullptr, "");
  } else {
    ShowPicture(SpriteLoader::loadCGContentSprite(*cGListModel),
                std::string(CGCONTENTPATH) + cGListModel->Image + ".jpg");
  }
  auto dates = EngagementManager::gi();
  if (!dates) {
    engine::console::Error("UpgradeStarJibanReward: no dates to ask about");
    return;
  }
  // The answer may arrive after this opening has ended, so the callback holds a handle it can test
  // instead of a bare this.
  Opening<UpgradeStarJibanReward> self = this;
  const int group = engagID;
  for (int line = 1; line <= 4; ++line) {
    const int date = group * 10 + line + 1;
    dates->IsUnLock(date, CallBack<bool>([self, group, line, date](bool unlocked) {
      // An answer for an opening ended or since given another date group is stale.
      if (!self || self->engagID != group) return;
      // Either source opens the line: the manager's answer or an owned outfit with enough stars.
      // The second is looked up only when the first says no.
      const bool locked = !unlocked && !self->checkClothingStarUnlock(date);
      auto table = EngagementDB::gi();
      auto row = table ? table->GetDataById(date) : nullptr;
      const std::string title = row ? outfit_text::TextOf(row->Title) : std::string();
      self->ShowLine(line, outfit_text::TextOf(locked ? kLockedPrefix : kUnlockedPrefix) + ":  <color=#fafafa>" +
                               title + "</color>",
                     locked);
    }));
  }
}

void UpgradeStarJibanReward::ShowLine(int line, const std::string& text, bool locked) {
  const std::array<engine::Text*, 4> texts{Lock1Text.get(), Lock2Text.get(), Lock3Text.get(), Lock4Text.get()};
  const std::array<engine::GameObject*, 4> masks{Lock1Mask.get(), Lock2Mask.get(), Lock3Mask.get(), Lock4Mask.get()};
  // Lines count from 1 while the arrays count from 0; this check keeps line - 1 inside them.
  if (line < 1 || line > 4) return;
  if (texts[line - 1]) texts[line - 1]->text(text);
  if (masks[line - 1]) masks[line - 1]->SetActive(locked);
}

bool UpgradeStarJibanReward::checkClothingStarUnlock(int engagementID) const {
  auto table = EngagementDB::gi();
  auto row = table ? table->GetDataById(engagementID) : nullptr;
  if (!row) return false;
  // Conditions are split at '|' and their parts at '_', as kind, outfit id, star. "3_1201_2|5_9"
  // is met by an owned outfit 1201 with star 2 or more; the second entry has two parts and is
  // skipped. One met entry is enough.
  for (const std::string& entry : engine::Split(row->Limit, '|')) {
    const auto parts = engine::Split(entry, '_');
    if (parts.size() != 3 || parts[0] != kClothingStar) continue;
    const int id = Utils::TryParseInt(parts[1]).value_or(0);
    const int star = Utils::TryParseInt(parts[2]).value_or(0);
    auto owned = OutfitsJoins::Get().OwnedOutfit(id);
    if (owned && owned->star >= star) return true;
  }
  return false;
}

void UpgradeStarJibanReward::OnGoToJibanBtnClick() {
  if (!m_model) return;
  // The group's row supplies the character to open the dating view for. Without that row or the
  // manager the click does nothing.
  auto kind = KindRow(m_model->EngagementId);
  auto dates = EngagementManager::gi();
  if (!kind || !dates) return;
  dates->EnterEngagementViewWithCG(ViewMgr::GetView("UpgradeView"), kind->RoleId, m_model->EngagementId);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UpgradeStarJibanReward, varel::game::UpgradeStarJibanRewardBase) {
  using T = varel::game::UpgradeStarJibanReward;
  t.Field("CGImage", &T::CGImage);
  t.Field("Lock1Text", &T::Lock1Text);
  t.Field("Lock2Text", &T::Lock2Text);
  t.Field("Lock3Text", &T::Lock3Text);
  t.Field("Lock4Text", &T::Lock4Text);
  t.Field("Lock1Mask", &T::Lock1Mask);
  t.Field("Lock2Mask", &T::Lock2Mask);
  t.Field("Lock3Mask", &T::Lock3Mask);
  t.Field("Lock4Mask", &T::Lock4Mask);
  // The button handler is registered by name; nothing in this class calls it.
  t.Method("OnGoToJibanBtnClick", &T::OnGoToJibanBtnClick);
}
