#pragma once
// Small helpers the tower screens share: click sounds, a rectangle's height, and the config rows the cells
// read.
#include <exception>
#include <memory>
#include <string>

#include "config/item_db.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/tower_tables.h"
#include "core/audio_manager.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/ui/rect_util.h"
#include "resources/sprite_loader.h"

namespace varel::game::ui {

inline void TowerSound(const char* clip) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(clip);
}

inline float TowerRectHeight(const engine::RectTransform* rect) {
  return rect ? engine::RectTransformUtil::GetRect(rect).height : 0.0f;
}

// The item's icon under "Icons/Icon/"; null, logged, without its row.
inline engine::Sprite* TowerItemIcon(int itemId) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(itemId) : nullptr;
  if (!row) {
    engine::console::Error("ItemDB 缺少物品: " + std::to_string(itemId));
    return nullptr;
  }
  return SpriteLoader::LoadIcon("Icons/Icon/", std::to_string(row->Icon));
}

// The skill a multi-tower cloth gives; null, logged, without its rows.
inline std::shared_ptr<DeepDreamEquipBuffModel> TowerClothSkillRow(int clothId) {
  auto equips = ItemEquipDB::gi();
  auto equip = equips ? equips->GetDataById(clothId) : nullptr;
  auto buffs = DeepDreamEquipBuffDB::gi();
  auto row = equip && buffs ? buffs->GetDataById(equip->DeepDreamEquipBuff) : nullptr;
  if (!row) engine::console::Error("DeepDreamEquipBuffDB 缺少服装技能: " + std::to_string(clothId));
  return row;
}

// Whether a wish's or clothing skill's parameter text names one character the player picks: its first
// "_"-separated number is 1. A bad text names none.
inline bool TowerTargetsOneRole(const std::string& parm) {
  try {
    auto values = Utils::ParseEncodedIntArray(parm, '_');
    return !values.empty() && values[0] == 1;
  } catch (const std::exception& e) {
    engine::console::Error("多人塔参数格式错误 \"" + parm + "\": " + e.what());
    return false;
  }
}

}  // namespace varel::game::ui
