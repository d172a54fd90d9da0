#pragma once
// Item rarity and icons by item or icon id.
#include "core/singleton.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace varel::game {

class ItemService : public SingleMonoBehaviour<ItemService> {
 public:
  // The Item row's quality; 1 (logged) without a row.
  static int GetRarityById(int itemId);
  static engine::Sprite* GetSpriteByIconId(int iconId);
  static engine::Sprite* GetSpriteById(int itemId);
};

}  // namespace varel::game
