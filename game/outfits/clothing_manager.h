#pragma once
// The wardrobe screens.
#include "core/singleton.h"

namespace varel::game {

class ClothingManager : public SingleMonoBehaviour<ClothingManager> {};

}  // namespace varel::game
