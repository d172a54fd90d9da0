#pragma once
// Outfit crafting screens.
#include "core/singleton.h"

namespace varel::game {

class ClothingCraftManager : public SingleMonoBehaviour<ClothingCraftManager> {};

}  // namespace varel::game
