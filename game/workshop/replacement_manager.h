#pragma once
// Outfit replacement.
#include "core/singleton.h"

namespace varel::game {

class ReplacementManager : public SingleMonoBehaviour<ReplacementManager> {};

}  // namespace varel::game
