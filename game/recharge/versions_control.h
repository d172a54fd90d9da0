#pragma once
// The price country of real-money goods and their regional prices. The location lookup is not made: a
// build answers as if it gave nothing, so the country follows the SDK type alone.
#include <string>

#include "core/singleton.h"

namespace varel::game {

class VersionsControl : public SingleClass<VersionsControl> {
 public:
  // The stored country code; empty until InitCountryCode ran.
  static inline std::string countryCode;

  // Sets the country code from the SDK type: "CN" for types 0 and 1, else "TW".
  static void InitCountryCode();
  // "CN", "TW", "HK" or "MO" for the stored code (with or without its currency form), "TW" otherwise.
  static std::string GetLocationCountry();
  // The price of a Recharge row in the price country; 0 without the row.
  static float GetPrice(int rechargeID);
  static std::string GetPriceSymbol();
};

}  // namespace varel::game
