/*
 * Derives region prices and a chapter number from a package row without keeping any state.
 */
#include "game/recharge/gift_bag_prices.h"

#include <charconv>

#include "config/tables/recharge_tables.h"
#include "config/tables/stage_tables.h"
#include "game/recharge/versions_control.h"

namespace varel::game {

GiftBagPrices GiftBagPrices::Of(const ValuePackageModel& row) {
  const std::string region = VersionsControl::GetLocationCountry();
  // The plain columns are the starting value, so a region needs a branch only if it has columns of
  // its own.
  GiftBagPrices p{VersionsControl::GetPriceSymbol(), row.TruePrice, row.InitialPrice};
  if (region == "HK") {
    p.truePrice = row.TruePriceHKD;
    p.initialPrice = row.InitialPriceHKD;
  } else if (region == "MO") {
    p.truePrice = row.TruePriceMOP;
    p.initialPrice = row.InitialPriceMOP;
  }
  return p;
}

int GiftBagPrices::ChapterOfLimit(const std::string& limit) {
  const size_t bar = limit.find('_');
  if (bar == std::string::npos) return 0;
  const size_t end = limit.find('_', bar + 1);
  // "stage_1203_x" and "stage_1203" both give "1203".
  const std::string piece = limit.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
  int stage = 0;
  auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), stage);
  // The whole piece must be a number: "12x" stops at the x and yields 0, not stage 12.
  if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size()) return 0;
  auto stages = StageDataDB::gi();
  auto row = stages ? stages->GetDataById(stage) : nullptr;
  return row ? row->Chapter : 0;
}

}  // namespace varel::game
