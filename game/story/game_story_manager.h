#pragma once
// Runs story assets.
#include "core/singleton.h"

namespace varel::game {

class GameStoryManager : public SingleClass<GameStoryManager> {};

}  // namespace varel::game
