#pragma once
// Public opinion per nation.
#include "core/singleton.h"

namespace varel::game {

class PublicOpinionManager : public SingleMonoBehaviour<PublicOpinionManager> {};

}  // namespace varel::game
