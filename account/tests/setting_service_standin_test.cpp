// The settings service's requests through the real client against the stand-in logic server: the options
// record from the fixtures at login, and a change the server does not grant.
#include <algorithm>

#include "account/account_data_service.h"
#include "account/setting_service.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "net/initial_inventory.h"
#include "proto/logic.pb.h"
#include "resources/resources_joins.h"
#include "tests/support/standin_session.h"

namespace varel::game {
namespace {

class SettingServiceStandInTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    AccountDataService::Create();
    SettingService::Create();
    auto& hooks = NetJoins::Get();
    joins.Replace(hooks.startAccountServices, [this](const void* parsed, CallBack<> afterInventory) {
      AccountDataService::gi()->InitializeData(*static_cast<const l2c_initialize*>(parsed));
      afterInventory();
    });
    joins.Replace(hooks.startCharacters, [](CallBack<> afterCharacters) { afterCharacters(); });
    joins.Replace(hooks.startModules, [](const void*) { SettingService::gi()->InitializeData(); });
    Messenger::AddEventListener(Notif::MODULE_INIT_FINISHED, CallBack<>([this] { ++initialised; }));
    Messenger::AddEventListener(Notif::SETTING_AVATAR_SELECT, CallBack<int>([this](int id) { avatarEvents.push_back(id); }));
    joins.Replace(ResourcesJoins::Get().tip, [this](int id) { tips.push_back(id); });
  }

  int initialised = 0;
  std::vector<int> avatarEvents;
  std::vector<int> tips;
};

TEST_F(SettingServiceStandInTest, TheOptionsArriveAtLoginAndAnUngrantedChangeGoesBack) {
  ASSERT_TRUE(AddAccount("ann", R"({"initialize": {"name": "Ann"}})"));
  ASSERT_TRUE(LogIn("ann", [&] { return initialised == 1; })) << "the options reply counted the module";
  auto settings = SettingService::gi();
  // The fixtures' options: the sample avatars owned, the first worn.
  const auto owned = settings->GetOwnedAvatarList();
  ASSERT_TRUE(owned && !owned->empty());
  const int worn = settings->GetCurHeadImageID();
  EXPECT_EQ(worn, 1);
  ASSERT_EQ(std::count(owned->begin(), owned->end(), 12), 0) << "avatar 12 is not the account's";

  // The login's record raised the worn avatar already: only the answer's raise counts.
  avatarEvents.clear();
  settings->ChangeAvatar(12);
  ASSERT_TRUE(Pump([&] { return !avatarEvents.empty(); }));
  EXPECT_EQ(avatarEvents, std::vector<int>{worn}) << "the refused pick is raised back as the avatar that stays";
  EXPECT_EQ(settings->GetCurHeadImageID(), worn);
  EXPECT_EQ(tips, std::vector<int>{SettingService::kAvatarRefusedText}) << "the refusal is said";
}

}  // namespace
}  // namespace varel::game
