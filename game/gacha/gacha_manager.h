#pragma once
// Gacha screens.
#include "core/singleton.h"

namespace varel::game {

class GachaManager : public SingleMonoBehaviour<GachaManager> {};

}  // namespace varel::game
