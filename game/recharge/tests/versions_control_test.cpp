// The price region: the location lookup against a stand-in service, the SDK type's rules and the prices.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/tables/recharge_tables.h"
#include "game/recharge/versions_control.h"
#include "tests/support/game_fixture.h"
#include "tools/content_host.h"
#include "tools/waits.h"

namespace varel::game {
namespace {

class RegionTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    hostRoot = DataPath() + "/ip";
    std::filesystem::create_directories(hostRoot + "/location");
    host = std::make_unique<tools::ContentHost>(hostRoot);
    host->Start();
    asset = std::make_shared<VersionsControl>();
    asset->locationHost = host->Url();
    asset->locationKey = "k3y0123456789abcdef0123456789abc";
    asset->locationTimeoutSeconds = 0.5f;
    VersionsControl::tempVersionsControl = asset;
    VersionsControl::countryCode.clear();
    sdk = SDKManager::Create(true);
    RechargeDB::Create();
    RechargeDB::gi()->Init(nlohmann::json{
        {"Recharge", {{{"Id", 1}, {"Price", 6}, {"TWD", 30}, {"PriceHKD", 8}, {"PriceMOP", 8.5}}}}});
  }
  void TearDown() override {
    host->Stop();
    VersionsControl::tempVersionsControl.reset();
    VersionsControl::countryCode.clear();
    GameTest::TearDown();
  }
  void Answer(const std::string& body) { std::ofstream(hostRoot + "/location/ip", std::ios::binary) << body; }
  void Lookup() {
    VersionsControl::InitCountryCode();
    for (const auto end = std::chrono::steady_clock::now() + varel::testing::kMustCome;
         VersionsControl::LookupRunning() && std::chrono::steady_clock::now() < end;) {
      driver.StepDelta(0.01f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(VersionsControl::LookupRunning());
  }
  std::string hostRoot;
  std::unique_ptr<tools::ContentHost> host;
  std::shared_ptr<VersionsControl> asset;
  decltype(SDKManager::Create(true)) sdk;
};

TEST_F(RegionTest, TheLookupAndTheSdkRuleFixTheRegion) {
  enum Served { Body, Missing, Fail, Stall };
  struct Case {
    const char* name;
    SDKType type;
    std::string kept;
    Served served;
    std::string body;
    std::string region, symbol;
    float price;
  };
  const std::vector<Case> cases = {
      {"oversea, CN becomes TW", SDKType::VarelOversea, "", Body, R"({"address":"CN|x|y"})", "TW", "NT$", 30},
      {"oversea, HK", SDKType::VarelOversea, "", Body, R"({"address":"hk|Hong Kong"})", "HK", "HK$", 8},
      {"native whatever comes", SDKType::Native, "", Body, R"({"address":"HK|"})", "CN", "¥", 6},
      {"none on a failure", SDKType::None, "MO", Fail, "", "CN", "¥", 6},
      {"oversea failure, nothing kept", SDKType::Oversea, "", Fail, "", "TW", "NT$", 30},
      {"oversea failure keeps MOP", SDKType::Oversea, "MOP", Fail, "", "MO", "MOP$", 8.5f},
      {"empty body keeps", SDKType::VarelOversea, "HKD", Body, "", "HK", "HK$", 8},
      {"not JSON keeps", SDKType::VarelOversea, "HK", Body, "<html>", "HK", "HK$", 8},
      {"no address keeps", SDKType::Oversea, "MO", Body, R"({"status":0})", "MO", "MOP$", 8.5f},
      {"no answer file keeps", SDKType::Oversea, "HK", Missing, "", "HK", "HK$", 8},
      {"silence ends by the time-out", SDKType::VarelOversea, "", Stall, "", "TW", "NT$", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk->SDKParams.SDKType = c.type;
    VersionsControl::countryCode = c.kept;
    std::filesystem::remove(hostRoot + "/location/ip");
    host->SetFault("/location/ip", c.served == Fail    ? tools::ContentHost::Fault::ServerError
                                   : c.served == Stall ? tools::ContentHost::Fault::Stall
                                                       : tools::ContentHost::Fault::None);
    if (c.served == Body) Answer(c.body);
    log.Clear();
    Lookup();
    EXPECT_EQ(VersionsControl::GetLocationCountry(), c.region);
    EXPECT_EQ(VersionsControl::GetPriceSymbol(), c.symbol);
    EXPECT_FLOAT_EQ(VersionsControl::GetPrice(1), c.price);
    EXPECT_EQ(VersionsControl::GetPrice(2), 0) << "no row";
    EXPECT_TRUE(log.Contains("CountryCode:" + VersionsControl::countryCode));
  }
  host->SetFault("/location/ip", tools::ContentHost::Fault::None);
  auto asked = host->Log().back().target;
  EXPECT_EQ(asked, "/location/ip?ak=" + asset->locationKey + "&coor=bd09ll");
  for (const auto& line : log.Entries()) EXPECT_EQ(line.text.find(asset->locationKey), std::string::npos) << line.text;
}

TEST_F(RegionTest, CodesMapExactlyAndTheAssetSeedsTheFirstLogin) {
  for (auto [code, region] : std::vector<std::pair<std::string, std::string>>{
           {"CNY", "CN"}, {"TWD", "TW"}, {"HKD", "HK"}, {"MOP", "MO"}, {"hk", "TW"}, {"", "TW"}, {"JP", "TW"}}) {
    VersionsControl::countryCode = code;
    EXPECT_EQ(VersionsControl::GetLocationCountry(), region) << code;
  }
  VersionsControl::countryCode.clear();
  asset->CountryCode = "HKD";
  sdk->SDKParams.SDKType = SDKType::Oversea;
  host->SetFault("/location/ip", tools::ContentHost::Fault::ServerError);
  Lookup();
  EXPECT_EQ(VersionsControl::GetLocationCountry(), "HK");
}

}  // namespace
}  // namespace varel::game
