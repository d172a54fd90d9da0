#pragma once
// Outfit star-up.
#include "core/singleton.h"

namespace varel::game {

class StarManager : public SingleMonoBehaviour<StarManager> {};

}  // namespace varel::game
