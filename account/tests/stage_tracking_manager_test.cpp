/*
 * Checks which tracking calls StageTrackingManager hands to the native SDK, for different
 * editions, platforms and passed stages. Run sets the platform, rebuilds SDKManager with an
 * edition and fires the four direct events; Sent then reads the calls back from the test host as
 * an id followed by its JSON. Edition and platform together decide whether anything is sent, and
 * the platform also picks the token. The host's call list is cleared before each part that is
 * asserted.
 */
#include "account/stage_tracking_manager.h"

#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/stage_data_db.h"
#include "config/tables/profile_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/base/log.h"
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
  // Can be called repeatedly within a test. The tracking manager made in SetUp is kept throughout,
  // so it has to follow the changed platform and edition by itself.
  void Run(SDKType type, const std::string& platform) {
    engine::AppSettings s = engine::app::Settings();
    s.platform = platform;
    engine::app::Configure(s);
    // The old component's object is destroyed and the static holder cleared before Create, so each
    // run starts from a new SDKManager and not from the previous edition's state.
    if (auto old = SDKManager::gi()) engine::Object::DestroyImmediate(old->gameObject());
    SDKManager::Clear();
    auto sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = type;
    sdk->Init();
    // Init may make host calls of its own; dropping them leaves only what the four events below
    // send.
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
  // The two that remain are the 601 calls for the level and the tutorial; both 602 calls are gone
  // because they need a token.
  EXPECT_EQ(Sent().size(), 2u);
  // The first two pairs use a phone with another edition, the third uses the right edition in the
  // editor. Either condition alone is enough to silence all four events.
  for (auto [type, platform] : {std::pair{SDKType::Native, "Android"}, {SDKType::Oversea, "iOS"},
                                {SDKType::VarelOversea, "WindowsEditor"}}) {
    Run(type, platform);
    EXPECT_TRUE(Sent().empty()) << platform;
  }
}

TEST_F(StageTrackingTest, AFirstPassOfATrackedStageSendsItsTokenThenItsSocialEvent) {
  StageTrackingDB::Create();
  // Stages 2, 13 and 5 have tokens and 99 has none. The stage name comes through two more tables:
  // stage 13 has Title 901, whose text is "2-5", and stage 2 has Title 900, giving "1-2".
  StageTrackingDB::gi()->Init(nlohmann::json{{"StageTracking",
                                             {{{"Id", 2}, {"ADGP", "gp0002"}, {"ADios", "io0002"}},
                                              {{"Id", 13}, {"ADGP", "gp0013"}, {"ADios", "io0013"}},
                                              {{"Id", 5}, {"ADGP", "gp0005"}, {"ADios", "io0005"}}}}});
  StageDataDB::Create();
  StageDataDB::gi()->Init(nlohmann::json{{"StageData", {{{"Id", 2}, {"Title", 900}}, {{"Id", 13}, {"Title", 901}}}}});
  TextDB::Create();
  TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 900}, {"Text", "1-2"}}, {{"Id", 901}, {"Text", "2-5"}}}}});

  Run(SDKType::VarelOversea, "Android");
  host->ClearCalls();
  auto tracking = StageTrackingManager::gi();
  // The price must read "4.99" in the JSON, not the longer decimal expansion a float shows when
  // widened to double.
  tracking->ReportOrder(4.99f, "USD", "pack_1", "MC0001");
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        R"(603 {"price":"4.99","currency":"USD","productID":"pack_1","orderID":"MC0001"})"}));
  host->ClearCalls();
  tracking->OnStagePassed(13, true);
  tracking->OnStagePassed(2, true);
  tracking->OnStagePassed(5, false);  // passed before: the stage map's replay
  tracking->OnStagePassed(99, true);  // no row: nothing at all
  // Stage 2 is reported as the completed tutorial and 13 as a level reached. In both cases the
  // token call comes before the social one.
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        R"(602 {"evnetToken":"gp0013"})",
                        R"(601 {"level":"2-5","type":"1"})",
                        R"(602 {"evnetToken":"gp0002"})",
                        R"(601 {"contentData":"CompletedTutorial","contentId":"1-2","success":"1","type":"2"})",
                    }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "---StageTrackingDB-chapterID--error"));

  // The event is followed only by a manager made while active.
  const size_t before = Messenger::ListenerCount(StageTrackingManager::kPassedStageNode);
  StageTrackingManager::Clear();
  // SDKManager is already set to the overseas edition on Android here, so this new manager
  // subscribes and adds one listener.
  StageTrackingManager::Create();
  EXPECT_EQ(Messenger::ListenerCount(StageTrackingManager::kPassedStageNode), before + 1);
  host->ClearCalls();
  const size_t errors = log.Count(engine::LogLevel::Error);
  Messenger::DispatchEvent(StageTrackingManager::kPassedStageNode, std::shared_ptr<StageData>(), true);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), errors + 1) << "heard: stage 0 has no row";
  // A manager gone leaves a listener that does nothing.
  StageTrackingManager::Clear();
  SDKManager::gi()->SDKParams.SDKType = SDKType::Native;
  StageTrackingManager::Create();
  // The count stays at before + 1: the cleared manager's listener is still registered, and the one
  // made under the Native edition adds none.
  EXPECT_EQ(Messenger::ListenerCount(StageTrackingManager::kPassedStageNode), before + 1);
  Messenger::DispatchEvent(StageTrackingManager::kPassedStageNode, std::shared_ptr<StageData>(), true);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace varel::game
