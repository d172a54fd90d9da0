#pragma once
// The first-recharge offer.
#include "core/singleton.h"

namespace varel::game {

class FirstRechargeManager : public SingleMonoBehaviour<FirstRechargeManager> {};

}  // namespace varel::game
