#include "game/recharge/total_credits_view_model.h"

#include "game/recharge/qiafan_service.h"

namespace varel::game {

bool TotalCreditsViewModel::NeedRedDot() {
  auto hub = QiafanService::gi();
  const auto* record = hub ? hub->CurrentActivity() : nullptr;
  return record && !record->can_reward.empty();
}

}  // namespace varel::game
