#pragma once
// Outfit decompose.
#include "core/singleton.h"

namespace varel::game {

class DecomposeManager : public SingleMonoBehaviour<DecomposeManager> {};

}  // namespace varel::game
