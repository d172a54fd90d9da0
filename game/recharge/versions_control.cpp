#include "game/recharge/versions_control.h"

#include "account/sdk_manager.h"
#include "config/tables/recharge_tables.h"
#include "engine/base/log.h"

namespace varel::game {

void VersionsControl::InitCountryCode() {
  auto sdk = SDKManager::gi();
  const auto type = sdk ? sdk->SDKParams.SDKType : SDKType::None;
  countryCode = type == SDKType::None || type == SDKType::Native ? "CN" : "TW";
  engine::console::Log("VersionsControl: price country " + countryCode);
}

std::string VersionsControl::GetLocationCountry() {
  if (countryCode == "CN" || countryCode == "CNY") return "CN";
  if (countryCode == "HK" || countryCode == "HKD") return "HK";
  if (countryCode == "MO" || countryCode == "MOP") return "MO";
  return "TW";
}

float VersionsControl::GetPrice(int rechargeID) {
  auto table = RechargeDB::gi();
  auto row = table ? table->GetDataById(rechargeID) : nullptr;
  if (!row) return 0;
  const auto country = GetLocationCountry();
  if (country == "CN") return row->Price;
  if (country == "HK") return row->PriceHKD;
  if (country == "MO") return row->PriceMOP;
  return row->TWD;
}

std::string VersionsControl::GetPriceSymbol() {
  const auto country = GetLocationCountry();
  if (country == "CN") return "¥";
  if (country == "HK") return "HK$";
  if (country == "MO") return "MOP$";
  return "NT$";
}

}  // namespace varel::game
