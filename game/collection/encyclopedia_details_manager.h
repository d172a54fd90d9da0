#pragma once
// Encyclopedia entry details.
#include "core/singleton.h"

namespace varel::game {

class EncyclopediaDetailsManager : public SingleMonoBehaviour<EncyclopediaDetailsManager> {};

}  // namespace varel::game
