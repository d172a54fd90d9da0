#include "account/stage_tracking_manager.h"

#include "account/sdk_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class StageTrackingTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    host = engine::host::InstallTestHost();
    StageTrackingManager::Create();
  }
  void Run(SDKType type, const std::string& platform) {
    engine::AppSettings s = engine::app::Settings();
    s.platform = platform;
    engine::app::Configure(s);
    if (auto old = SDKManager::gi()) engine::Object::DestroyImmediate(old->gameObject());
    SDKManager::Clear();
    auto sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = type;
    sdk->Init();
    host->ClearCalls();
    auto tracking = StageTrackingManager::gi();
    tracking->ADLogin1Event();
    tracking->ADNameCompletedEvent();
    tracking->FBAchieveLevelEvent("Stage 13");
    tracking->FBCompleteTutorialEvent("CompletedTutorial", "Stage 2", "1");
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (auto& c : host->CallsNamed("SdkCall")) out.push_back(c.args[0] + " " + c.args[1]);
    return out;
  }
  std::shared_ptr<engine::TestHost> host;
};

TEST_F(StageTrackingTest, OnlyTheOverseasEditionOnAPhoneReports) {
  Run(SDKType::VarelOversea, "Android");
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        R"(602 {"evnetToken":"k7tw3m"})",
                        R"(602 {"evnetToken":"u5vbnx"})",
                        R"(601 {"level":"Stage 13","type":"1"})",
                        R"(601 {"contentData":"CompletedTutorial","contentId":"Stage 2","success":"1","type":"2"})",
                    }));
  Run(SDKType::VarelOversea, "iOS");
  ASSERT_EQ(Sent().size(), 4u);
  EXPECT_EQ(Sent()[0], R"(602 {"evnetToken":"h2vds8"})");
  EXPECT_EQ(Sent()[1], R"(602 {"evnetToken":"s8dmqh"})");

  // Off the phones the login-time tokens have no platform; the social events still go.
  Run(SDKType::VarelOversea, "Linux");
  EXPECT_EQ(Sent().size(), 2u);
  for (auto [type, platform] : {std::pair{SDKType::Native, "Android"}, {SDKType::Oversea, "iOS"},
                                {SDKType::VarelOversea, "WindowsEditor"}}) {
    Run(type, platform);
    EXPECT_TRUE(Sent().empty()) << platform;
  }
}

}  // namespace
}  // namespace varel::game
