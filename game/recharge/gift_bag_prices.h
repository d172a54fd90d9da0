#pragma once
// What the package screens share of a ValuePackage row: the price columns of the player's region and the
// chapter of the stage the row's Limit names.
#include <string>

namespace varel::game {

struct ValuePackageModel;

struct GiftBagPrices {
  std::string symbol;
  std::string truePrice;
  std::string initialPrice;

  // The region's true and initial price columns ("HK" and "MO" their own, any other the plain ones).
  static GiftBagPrices Of(const ValuePackageModel& row);
  // The Chapter of the stage in the second "_" piece of `limit`; 0 without one or for a stage not in the
  // table.
  static int ChapterOfLimit(const std::string& limit);
};

}  // namespace varel::game
