#pragma once
// Outfits worn.
#include "core/singleton.h"

namespace varel::game {

class ClothService : public BaseService<ClothService> {};

}  // namespace varel::game
