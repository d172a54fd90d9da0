#pragma once
// Outfit tips.
#include "core/singleton.h"

namespace varel::game {

class ClothingTipsManager : public SingleMonoBehaviour<ClothingTipsManager> {};

}  // namespace varel::game
