#pragma once
// Encyclopedia item info.
#include "core/singleton.h"

namespace varel::game {

class EncyclopediaItemInfoManager : public SingleMonoBehaviour<EncyclopediaItemInfoManager> {};

}  // namespace varel::game
