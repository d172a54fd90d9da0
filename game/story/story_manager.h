#pragma once
// Story screens.
#include "core/singleton.h"

namespace varel::game {

class StoryManager : public SingleMonoBehaviour<StoryManager> {};

}  // namespace varel::game
