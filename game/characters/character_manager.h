#pragma once
// Character screens.
#include "core/singleton.h"

namespace varel::game {

class CharacterManager : public SingleMonoBehaviour<CharacterManager> {};

}  // namespace varel::game
