#pragma once
// Avatar and frame screens.
#include "core/singleton.h"

namespace varel::game {

class AvatarSetManager : public SingleMonoBehaviour<AvatarSetManager> {};

}  // namespace varel::game
