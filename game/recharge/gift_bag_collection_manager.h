#pragma once
// Time-limited gift bags.
#include "core/singleton.h"

namespace varel::game {

class GiftBagCollectionManager : public SingleMonoBehaviour<GiftBagCollectionManager> {};

}  // namespace varel::game
