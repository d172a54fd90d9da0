/*
 * Answers rarity from the Item table and passes icon requests on to SpriteLoader, keeping no state
 * of its own.
 */
#include "game/items/item_service.h"

#include "config/item_db.h"
#include "core/logger.h"
#include "engine/base/log.h"
#include "resources/sprite_loader.h"

namespace varel::game {

int ItemService::GetRarityById(int itemId) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(itemId) : nullptr;
  if (!row) {
    engine::console::Error("不存在的道具配置");
    // Only the log tells this fallback from a real quality of 1.
    return 1;
  }
  return row->Quality;
}

engine::Sprite* ItemService::GetSpriteByIconId(int iconId) { return SpriteLoader::loadItemIconSpriteByIconId(iconId); }

engine::Sprite* ItemService::GetSpriteById(int itemId) { return SpriteLoader::loadItemIconSprite(itemId); }

}  // namespace varel::game

