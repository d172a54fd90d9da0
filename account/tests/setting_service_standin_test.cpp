// The settings service's requests through the real client against the stand-in logic server, which
// answers every request with an empty reply: an empty options record, and changes it does not grant.
#include <filesystem>
#include <fstream>

#include "account/account_data_service.h"
#include "account/setting_service.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "net/auth_processor.h"
#include "net/initial_inventory.h"
#include "net/logic_processor.h"
#include "net/srp6.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "tools/standin/servers.h"

namespace varel::game {
namespace {

const char* const kN = "0FFF86573BB7A41D55C4E7BD3EFEAB7A3A713B76028DA1A991EF846C907B82ADB";

class SettingServiceStandInTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    scene = "Login";
    SRP6::SetGroup(SRP6::MakeGroup(kN, 2));
    standIn = std::make_unique<standin::StandIn>("", SRP6::Group());
    standIn->Start();
    const std::string root = DataPath() + "/BuiltIn";
    std::filesystem::create_directories(root + "/ScriptableObjects");
    std::ofstream(root + "/ScriptableObjects/GameSetting.asset")
        << R"({"$type": "GameSetting", "ip": "127.0.0.1", "port": )" << standIn->auth.Port()
        << R"(, "loginStartupTimeoutSeconds": 30, "srpG": 2, "srpN": ")" << kN << R"("})";
    engine::resources::SetRoot(root);
    AuthProcessor::Init();
    LogicProcessor::Init();
    AccountDataService::Create();
    SettingService::Create();
    auto& hooks = NetHooks::Get();
    hooks.startAccountServices = [this](const void* parsed, CallBack<> afterInventory) {
      AccountDataService::gi()->InitializeData(*static_cast<const l2c_initialize*>(parsed));
      afterInventory();
    };
    hooks.startCharacters = [](CallBack<> afterCharacters) { afterCharacters(); };
    hooks.startModules = [](const void*) { SettingService::gi()->InitializeData(); };
    Messenger::AddEventListener(Notif::MODULE_INIT_FINISHED, CallBack<>([this] { ++initialised; }));
    Messenger::AddEventListener(Notif::SETTING_AVATAR_SELECT, CallBack<int>([this](int id) { avatarEvents.push_back(id); }));
  }
  void TearDown() override {
    standIn->Stop();
    SRP6::ClearGroup();
    NetTest::TearDown();
  }

  std::unique_ptr<standin::StandIn> standIn;
  int initialised = 0;
  std::vector<int> avatarEvents;
};

TEST_F(SettingServiceStandInTest, TheOptionsArriveAtLoginAndAnUngrantedChangeGoesBack) {
  const auto reg = SRP6::Register(SRP6::Group(), "pw");
  ASSERT_TRUE(standIn->accounts.Add("ann", reg.salt, reg.verifier));
  ASSERT_TRUE(standIn->accounts.SetPlayer("ann", R"({"initialize": {"name": "Ann"}})"));
  net->ConnectAuth_Login("ann", "pw");
  ASSERT_TRUE(Pump([&] { return initialised == 1; }, 10000)) << "the options reply counted the module";
  auto settings = SettingService::gi();
  EXPECT_TRUE(settings->GetOwnedAvatarList()->empty());
  EXPECT_EQ(settings->GetCurHeadImageID(), 0);

  settings->ChangeAvatar(12);
  ASSERT_TRUE(Pump([&] { return !avatarEvents.empty(); }, 5000));
  EXPECT_EQ(avatarEvents, std::vector<int>{0}) << "the refused pick is raised back as the avatar that stays";
  EXPECT_EQ(settings->GetCurHeadImageID(), 0);
}

}  // namespace
}  // namespace varel::game
