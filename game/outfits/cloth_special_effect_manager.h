#pragma once
// Special effects shown with outfits.
#include "core/singleton.h"

namespace varel::game {

class ClothSpecialEffectManager : public SingleMonoBehaviour<ClothSpecialEffectManager> {};

}  // namespace varel::game
