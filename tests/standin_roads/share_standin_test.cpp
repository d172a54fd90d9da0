// Sharing and the local notifications after the real login on the stand-in: a share goes through the
// bridge (204), its reward request (54905) is answered and the reward panel follows with the share spent;
// a pause clears the phone's notifications (701) and registers them again (702).
#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "config/tables/text_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/sign_in_tables.h"
#include "core/timer_manager.h"
#include "engine/platform/app.h"
#include "engine/platform/host.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "game/notices/notification_service.h"
#include "game/notices/share_panel.h"
#include "game/notices/share_service.h"
#include "game/notices/tests/screen_support.h"
#include "proto/logic.pb.h"
#include "tests/standin_roads/bulletin_standin_support.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class ShareStandInTest : public testing::NoticesStandInTest {
 protected:
  void SetUp() override {
    NoticesStandInTest::SetUp();
    NativeDataManager::Create();  // the login opens the account's store in it
    host = engine::host::InstallTestHost();
    engine::AppSettings s = engine::app::Settings();
    s.platform = "Android";
    engine::app::Configure(s);
    sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = SDKType::Native;
    // The host's answers reach the bridge by its name, as its start-up sets.
    engine::host::SetSdkReceiver(sdk->gameObject()->name(), "OnResult");
    FunctionService::Create();
    FunctionService::gi()->ServerFunctionStatus[FunctionService::FunctionType::Share] = true;
    ShareDB::Create();
    ShareDB::gi()->Init(json{{"Share", {{{"Id", 1}, {"FunctionId", "3|4"}}}}});
    ShareService::Create();
    NotificationService::Create();
  }
  void TearDown() override {
    // The list is static and outlives the fixture, so a tip left here would be counted by the next
    // test.
    PopupMessageManager::needShows.clear();
    engine::host::Install(nullptr);
    NoticesStandInTest::TearDown();
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> out;
    // The code is the call's first argument, kept as text and in call order. An SdkCall without
    // arguments would read past the end here.
    for (const auto& call : host->CallsNamed("SdkCall")) out.push_back(call.args[0]);
    return out;
  }
  size_t RewardPanels() const {
    size_t n = 0;
    for (const auto& tip : PopupMessageManager::needShows) n += tip->type == PanelType::RewardPanel;
    return n;
  }

  std::shared_ptr<engine::TestHost> host;
  engine::Ref<SDKManager> sdk;
};

TEST_F(ShareStandInTest, AShareThroughTheBridgeIsRewardedAndThenSpent) {
  auto share = ShareService::gi();
  // The login waits until share 3 is open. The same status must later turn false, which proves
  // nothing unless it was true first.
  ASSERT_TRUE(LogInNew("sha", [&] { return share->GetShareStatus(3); }));
  testing::MakeScreenRoot();
  TimerManager::Create(true);
  PopupMessageManager::needShows.clear();
  host->ClearCalls();
  // Queued before the panel shares, so the answer is ready when the 204 call is made.
  host->QueueSdkAnswer(204, R"({"msgID":204,"state":1})");
  SharePanel* panel = share->Share(ShareService::ShareSource::GACHA, {});
  ASSERT_NE(panel, nullptr);
  panel->Share(static_cast<int>(ShareType::QQ));
  // Both conditions must hold in the same pass, so a second reward panel would not count as
  // success.
  ASSERT_TRUE(Pump([&] { return RewardPanels() == 1 && !share->GetShareStatus(3); }));
  EXPECT_EQ(Codes(), std::vector<std::string>{"204"});
}

TEST_F(ShareStandInTest, APauseClearsThePhonesNotificationsAndRegistersThemAgain) {
  ASSERT_TRUE(LogInNew("pau"));
  EXPECT_EQ(Codes(), std::vector<std::string>{"701"}) << "the login clears what the app registered before";
  host->ClearCalls();
  ResourceRuleDB::Create();
  ResourceRuleDB::gi()->Init(json{{"ResourceRule", {{{"Id", 1}, {"CoolDown", 300}}}}});
  ConstantDB::Create();
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "DailyVitalityMorning"}, {"ValueStr", "8_12"}},
                                            {{"Id", "DailyVitalityAfternoon"}, {"ValueStr", "18_20"}}}}});
  auto account = AccountDataService::gi();
  account->MaxVitality = 120;
  account->getAccountData().vitality = 80;
  auto store = NativeDataManager::gi();
  ASSERT_NE(store, nullptr);
  // Only a missing store is filled with an empty object; one opened by the login keeps its data.
  if (!store->Data) store->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
  store->OnApplicationPause();
  const auto codes = Codes();
  // Stops the test before front() could read an empty list. One clear and at least one
  // registration are needed: 701, 702, 702 passes, 702, 701 does not.
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes.front(), "701");
  for (size_t i = 1; i < codes.size(); ++i) EXPECT_EQ(codes[i], "702");
}

}  // namespace
}  // namespace varel::game
