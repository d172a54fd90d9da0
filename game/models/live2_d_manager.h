#pragma once
// Runs the layered character models.
#include "core/singleton.h"

namespace varel::game {

class Live2DManager : public SingleMonoBehaviour<Live2DManager> {};

}  // namespace varel::game
