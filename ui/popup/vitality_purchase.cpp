#include "ui/popup/vitality_purchase.h"

namespace varel::game {
namespace {
// Built before the ordinary static initialisers whatever the link order, so that none finds it unbuilt.
VitalityPurchase vitalityPurchase;
}  // namespace

VitalityPurchase& VitalityPurchase::Get() { return vitalityPurchase; }

}  // namespace varel::game
