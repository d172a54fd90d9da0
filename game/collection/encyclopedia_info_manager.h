#pragma once
// Encyclopedia entry info.
#include "core/singleton.h"

namespace varel::game {

class EncyclopediaInfoManager : public SingleMonoBehaviour<EncyclopediaInfoManager> {};

}  // namespace varel::game
