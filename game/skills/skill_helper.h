#pragma once
// Helpers of the skill node graphs.
#include "core/singleton.h"

namespace varel::game {

class SkillHelper : public SingleMonoBehaviour<SkillHelper> {};

}  // namespace varel::game
