/*
 * Builds the start-up lines from the live recharge state: the hub's flags and running activity
 * first, then the top-up products, then the packages. Without the hub the result is empty; without
 * the gift-bag manager just the package lines are left out. The call also refreshes the package
 * list, so it does more than read.
 */
#include "game/recharge/recharge_summary.h"

#include "engine/base/math.h"
#include "engine/base/text.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/purchase_view.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/versions_control.h"

namespace varel::game {

std::vector<std::string> RechargeLoginSummary() {
  std::vector<std::string> lines;
  auto hub = QiafanService::gi();
  if (!hub) return lines;
  // "open" follows the hub's firstCanCollect flag, independent of isCost, so "paid before" and
  // "open" can appear together.
  std::string state = std::string("recharge: ") + (hub->isCost ? "paid before" : "never paid") + ", first recharge " +
                      (hub->IsFirstRechargeOpen() ? "open" : "closed");
  if (const ReChargeActivityInfo* activity = hub->CurrentActivity())
    state += ", accumulated activity " + std::to_string(activity->id) + " at " + std::to_string(activity->sumMoney) +
             " points, " + std::to_string(activity->can_reward.size()) + " tiers to claim";
  else
    state += ", no accumulated activity";
  lines.push_back(state);
  const std::string symbol = VersionsControl::GetPriceSymbol();
  for (const auto& cell : PurchaseViewModel(hub->doubleGoods).data) {
    std::string line = "top-up " + std::to_string(cell.id) + ": " + symbol +
                       engine::FormatNumber(VersionsControl::GetPrice(cell.id)) + ", " + std::to_string(cell.diamond) +
                       " diamonds";
    // With 60 diamonds and 6 extra the line reads "60 diamonds +6".
    if (cell.extraDiamond > 0) line += " +" + std::to_string(cell.extraDiamond);
    if (cell.isDouble) line += ", doubled";
    lines.push_back(line);
  }
  if (auto packages = GiftBagCollectionManager::gi()) {
    // Runs before `infos` is read, so the lines describe the list as the refresh left it.
    packages->Refresh();
    for (const auto& info : *packages->infos)
      lines.push_back("package " + std::to_string(info.id) + ": kind " +
                      std::to_string(static_cast<int>(info.type)) + ", " + info.priceWhitoutFlag + ", " +
                      std::to_string(engine::mathf::TruncToInt(info.countTime)) + " s left");
  }
  return lines;
}

}  // namespace varel::game
