#pragma once
// The price region of real-money goods ("CN", "TW", "HK" or "MO") and the regional prices. The region
// comes from an IP-location lookup at every login and the SDK type's rules; the settings asset
// "ScriptableObjects/VersionsControl.asset" holds the starting code and the lookup's host and key.
#include <memory>
#include <string>

#include "engine/reflect/reflect.h"

namespace varel::game {

class VersionsControl : public engine::Reflected {
 public:
  static constexpr const char* path = "ScriptableObjects/VersionsControl.asset";
  enum class VersionType { TaiWang = 0, Mainland = 1 };

  // ---- the asset
  int type = 0;  // VersionType; the region logic does not read it
  std::string CountryCode;
  // The IP-location service: host with its scheme ("https://name"), its access key, the lookup's time-out.
  std::string locationHost;
  std::string locationKey;
  float locationTimeoutSeconds = 10;

  // The asset, loaded on first use and kept; null when missing (the next call looks again).
  static std::shared_ptr<VersionsControl> versionsControl();
  static inline std::shared_ptr<VersionsControl> tempVersionsControl;

  // The code in force; the asset's until the first lookup ends.
  static inline std::string countryCode;

  // Starts the lookup; the code changes when it ends, by answer or time-out, the SDK type's rule applied.
  static void InitCountryCode();
  static bool LookupRunning();
  // The region of `countryCode`: its currency form counts too; anything else is "TW".
  static std::string GetLocationCountry();
  // The price of a Recharge row in the region's column; 0 without the row.
  static float GetPrice(int rechargeID);
  static std::string GetPriceSymbol();
  // The code an answer body gives (first part of "address", upper-cased); empty when it gives none.
  static std::string CodeOfAnswer(const std::string& body);
  // The SDK type's rule over a received (or kept) code.
  static std::string ApplySdkRule(const std::string& code);
};

}  // namespace varel::game
