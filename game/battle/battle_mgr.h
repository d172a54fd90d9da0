#pragma once
// Sets battles up and enters them.
#include "core/singleton.h"

namespace varel::game {

class BattleMgr : public SingleMonoBehaviour<BattleMgr> {};

}  // namespace varel::game
