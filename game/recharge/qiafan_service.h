#pragma once
// Recharge offers.
#include "core/singleton.h"

namespace varel::game {

class QiafanService : public BaseService<QiafanService> {};

}  // namespace varel::game
