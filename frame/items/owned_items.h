#pragma once
// What the layers below the inventory read of the player's possessions. The inventory fills the answers in
// the client's wiring step; unset (a test without the inventory), every count reads 0.
#include <cstdint>

#include "engine/base/join.h"

namespace varel::game {

struct OwnedItems {
  // The owned count of any item (clothes included), 0 without an Item row.
  engine::RequiredJoin<int64_t(int itemId)> itemNum{"OwnedItems::itemNum"};
  engine::RequiredJoin<int64_t()> gold{"OwnedItems::gold"};
  engine::RequiredJoin<int32_t()> diamond{"OwnedItems::diamond"};

  static OwnedItems& Get();
  static int64_t ItemNum(int itemId) { return Get().itemNum ? Get().itemNum(itemId) : 0; }
  static int64_t Gold() { return Get().gold ? Get().gold() : 0; }
  static int32_t Diamond() { return Get().diamond ? Get().diamond() : 0; }
};

}  // namespace varel::game
