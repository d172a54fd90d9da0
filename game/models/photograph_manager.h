#pragma once
// Photo mode.
#include "core/singleton.h"

namespace varel::game {

class PhotographManager : public SingleMonoBehaviour<PhotographManager> {};

}  // namespace varel::game
