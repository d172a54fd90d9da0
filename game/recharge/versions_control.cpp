/*
 * Decides which region's prices apply and reads prices and symbols for it. InitCountryCode takes
 * the starting code from the settings asset and starts an HTTP lookup, Poll watches it on each
 * frame, and Finish stores the code it gave after ApplySdkRule. GetPrice and GetPriceSymbol go
 * through GetLocationCountry, so they follow `countryCode` as soon as it changes. The code, the
 * loaded asset and the running lookup are static state shared by all callers.
 */
#include "game/recharge/versions_control.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/tables/recharge_tables.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/net/http.h"
#include "engine/reflect/register.h"
#include "game/recharge/recharge_resets.h"

// Only the asset's own settings are registered; countryCode and tempVersionsControl are static
// runtime state.
ENGINE_REGISTER(varel::game::VersionsControl, void) {
  t.Field("type", &varel::game::VersionsControl::type);
  t.Field("CountryCode", &varel::game::VersionsControl::CountryCode);
  t.Field("locationHost", &varel::game::VersionsControl::locationHost);
  t.Field("locationKey", &varel::game::VersionsControl::locationKey);
  t.Field("locationTimeoutSeconds", &varel::game::VersionsControl::locationTimeoutSeconds);
}

namespace varel::game {
namespace {

std::shared_ptr<VersionsControl>& Loaded() { return VersionsControl::tempVersionsControl; }
// True once the asset's starting code has been considered, so later logins keep the code in force
// until their lookup ends.
bool g_seeded = false;

// The lookup under way; polled each frame until it ends.
struct Lookup {
  std::shared_ptr<engine::http::Request> request;
  std::string maskedUrl;
};
std::shared_ptr<Lookup> g_lookup;
int g_pollHandler = -1;

// Aborts a running request before dropping it, and lets the next InitCountryCode load the asset
// and seed again. The frame handler stays registered; Poll does nothing while g_lookup is null.
const auto kResetHandler = [] {
  Loaded().reset();
  if (g_lookup && g_lookup->request) g_lookup->request->Abort();
  g_lookup.reset();
  g_seeded = false;
};

// Percent-encodes a query value byte by byte: a space becomes %20, and each byte of a multi-byte
// character gets its own triplet. The unsigned char keeps bytes above 127 valid for isalnum and
// two digits long in hex.
std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the terminating zero.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

void Finish(const engine::http::Response& response, const std::string& maskedUrl) {
  std::string received;
  if (!response.ok()) {
    // Logs the masked URL because the real one carries the access key.
    engine::console::Log("VersionsControl: the location lookup " + maskedUrl + " failed: " +
                         (response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error));
  } else {
    received = VersionsControl::CodeOfAnswer(response.body);
  }
  // A failed lookup or an answer without a code leaves the earlier code in place. The SDK rule
  // below still runs over it, so the result is settled either way.
  if (!received.empty()) VersionsControl::countryCode = received;
  VersionsControl::countryCode = VersionsControl::ApplySdkRule(VersionsControl::countryCode);
  engine::console::Log("CountryCode:" + VersionsControl::countryCode);
}

void Poll() {
  if (!g_lookup || !g_lookup->request->isDone()) return;
  // Takes the lookup out of g_lookup before finishing it, so LookupRunning is already false while
  // the result is applied.
  auto lookup = std::move(g_lookup);
  g_lookup.reset();
  Finish(lookup->request->result(), lookup->maskedUrl);
}

}  // namespace

std::shared_ptr<VersionsControl> VersionsControl::versionsControl() {
  if (!Loaded()) {
    // Resources load by their path without the extension.
    const std::string name = std::string(path).substr(0, std::string(path).rfind(".asset"));
    if (auto* asset = engine::resources::Load<engine::DataAsset>(name)) Loaded() = asset->As<VersionsControl>();
  }
  return Loaded();
}

std::string VersionsControl::CodeOfAnswer(const std::string& body) {
  if (body.empty()) return {};
  // The last argument turns parse exceptions off; malformed text comes back as a discarded value
  // and is tested below.
  auto answer = nlohmann::json::parse(body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) return {};
  auto address = answer.find("address");
  if (address == answer.end() || !address->is_string()) return {};
  const std::string text = address->get<std::string>();
  // An address "cn|a|b" gives "CN". Without a bar, find returns npos and the whole text is the
  // code; a leading bar gives an empty one.
  std::string code = text.substr(0, text.find('|'));
  for (auto& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code;
}

std::string VersionsControl::ApplySdkRule(const std::string& code) {
  auto sdk = SDKManager::gi();
  // A missing SDK manager counts as type None and so gives "CN". For VarelOversea an empty code or
  // "CN" becomes "TW", while "HK" stays "HK".
  const auto kind = sdk ? sdk->SDKParams.SDKType : SDKType::None;
  switch (kind) {
    case SDKType::None:
    case SDKType::Native:
      return "CN";
    case SDKType::VarelOversea:
      return code.empty() || code == "CN" ? "TW" : code;
    default:
      return code;
  }
}

void VersionsControl::InitCountryCode() {
  auto asset = versionsControl();
  if (!g_seeded) {
    g_seeded = true;
    if (asset && countryCode.empty()) countryCode = asset->CountryCode;
  }
  if (g_lookup) {
    // A lookup still under way answers this login as well.
    return;
  }
  const std::string host = asset ? asset->locationHost : std::string();
  const std::string key = asset ? asset->locationKey : std::string();
  const std::string url = host + "/location/ip?ak=" + Escape(key) + "&coor=bd09ll";
  if (host.empty()) engine::console::Log(std::string("VersionsControl: no location host in ") + path);
  // A missing asset or a time-out of zero or less falls back to 10 seconds.
  const double timeout = asset && asset->locationTimeoutSeconds > 0 ? asset->locationTimeoutSeconds : 10.0;
  auto lookup = std::make_shared<Lookup>();
  lookup->maskedUrl = engine::http::MaskedUrl(url);
  lookup->request = engine::http::Get(url, timeout);
  g_lookup = lookup;
  // Registered once and kept for later lookups; a second registration would poll twice per frame.
  if (g_pollHandler < 0) g_pollHandler = engine::loop::AddPhaseHandler(engine::Phase::Frame, Poll);
  // Picks up a request that is already done without waiting for the next frame.
  Poll();
}

bool VersionsControl::LookupRunning() { return g_lookup != nullptr; }

std::string VersionsControl::GetLocationCountry() {
  // GetPrice and GetPriceSymbol compare against exactly these results and treat the rest as "TW".
  // A new region has to be added in all three, or the symbol and the amount will disagree.
  if (countryCode == "CN" || countryCode == "CNY") return "CN";
  if (countryCode == "TW" || countryCode == "TWD") return "TW";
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

namespace varel::game::resets {
void VersionsLookup() { engine::loop::AddResetHandler(kResetHandler); }
}  // namespace varel::game::resets
