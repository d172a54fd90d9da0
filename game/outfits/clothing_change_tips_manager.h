#pragma once
// Outfit change tips.
#include "core/singleton.h"

namespace varel::game {

class ClothingChangeTipsManager : public SingleMonoBehaviour<ClothingChangeTipsManager> {};

}  // namespace varel::game
