#pragma once
// The dress-up challenge.
#include "core/singleton.h"

namespace varel::game {

class MiniGameClothChangeManager : public SingleMonoBehaviour<MiniGameClothChangeManager> {};

}  // namespace varel::game
