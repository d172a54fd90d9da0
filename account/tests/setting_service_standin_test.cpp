// The settings service's requests through the real client against the stand-in logic server, which
// answers every request with an empty reply: an empty options record, and changes it does not grant.
#include "account/account_data_service.h"
#include "account/setting_service.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "net/initial_inventory.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::game {
namespace {

class SettingServiceStandInTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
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

  int initialised = 0;
  std::vector<int> avatarEvents;
};

TEST_F(SettingServiceStandInTest, TheOptionsArriveAtLoginAndAnUngrantedChangeGoesBack) {
  ASSERT_TRUE(AddAccount("ann", R"({"initialize": {"name": "Ann"}})"));
  ASSERT_TRUE(LogIn("ann", [&] { return initialised == 1; })) << "the options reply counted the module";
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
