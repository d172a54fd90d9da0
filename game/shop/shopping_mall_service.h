#pragma once
// Stores.
#include "core/singleton.h"

namespace varel::game {

class ShoppingMallService : public BaseService<ShoppingMallService> {};

}  // namespace varel::game
