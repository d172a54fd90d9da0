#pragma once
// Picture guides for new players.
#include "core/singleton.h"

namespace varel::game {

class NewBirdManager : public SingleMonoBehaviour<NewBirdManager> {};

}  // namespace varel::game
