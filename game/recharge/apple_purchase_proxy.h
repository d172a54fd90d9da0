#pragma once
// Purchases through the App Store.
#include "core/singleton.h"

namespace varel::game {

class ApplePurchaseProxy : public SingleClass<ApplePurchaseProxy> {};

}  // namespace varel::game
