#include "ui/popup/vitality_purchase.h"

namespace varel::game {

VitalityPurchase& VitalityPurchase::Get() {
  static VitalityPurchase hooks;
  return hooks;
}

}  // namespace varel::game
