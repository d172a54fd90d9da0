#pragma once
// What the layers below the inventory read of the player's possessions. The inventory installs the answers
// when it starts; unset, every count reads 0.
#include <cstdint>
#include <functional>

namespace varel::game {

struct OwnedItems {
  // The owned count of any item (clothes included), 0 without an Item row.
  std::function<int64_t(int itemId)> itemNum;
  std::function<int64_t()> gold;
  std::function<int32_t()> diamond;

  static OwnedItems& Get();
  static int64_t ItemNum(int itemId) { return Get().itemNum ? Get().itemNum(itemId) : 0; }
  static int64_t Gold() { return Get().gold ? Get().gold() : 0; }
  static int32_t Diamond() { return Get().diamond ? Get().diamond() : 0; }
};

}  // namespace varel::game
