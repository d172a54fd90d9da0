#pragma once
// Item use and rewards.
#include "core/singleton.h"

namespace varel::game {

class ItemService : public SingleMonoBehaviour<ItemService> {};

}  // namespace varel::game
