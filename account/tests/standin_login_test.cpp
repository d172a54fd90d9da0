// A whole login of the real client against the stand-in servers, ending with the player's state held.
#include "account/account_data_service.h"
#include "engine/platform/prefs.h"
#include "net/initial_inventory.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::game {
namespace {

class StandInLoginTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    standIn->logic.pageSize = 2;
    AccountDataService::Create();

    // The start-up steps as the services take them: account data and inventory, then the roster.
    auto& hooks = NetJoins::Get();
    joins.Replace(hooks.startAccountServices, [this](const void* parsed, CallBack<> afterInventory) {
      AccountDataService::gi()->InitializeData(*static_cast<const l2c_initialize*>(parsed));
      // Each answer reports its end, failed or not, so that the login never waits on a lost one.
      auto both = [this, afterInventory] {
        if (++answers == 2) afterInventory();
      };
      RequestInitialInventory(CallBack<std::optional<std::vector<InitialCloth>>>([this, both](auto got) {
                                clothes = std::move(got);
                                both();
                              }),
                              CallBack<std::optional<std::vector<InitialItem>>>([this, both](auto got) {
                                items = std::move(got);
                                both();
                              }));
    });
    joins.Replace(hooks.startCharacters, [this](CallBack<> afterCharacters) {
      net->SendPktWithCallback(LOGIC_MSG_C2L_INITIALIZE_CHARACTER, c2l_initialize_character(),
                               LOGIC_MSG_L2C_INITIALIZE_CHARACTER,
                               NetworkManager::Handler([this, afterCharacters](TcpClientEventArgs args) {
                                 if (args.hasErrors || !roster.ParseFromString(args.msg)) return;
                                 afterCharacters();
                               }));
    });
    joins.Replace(hooks.startModules, [this](const void*) { modulesStarted = true; });
  }

  std::optional<std::vector<InitialCloth>> clothes;
  std::optional<std::vector<InitialItem>> items;
  l2c_initialize_character roster;
  bool modulesStarted = false;
  int answers = 0;
};

TEST_F(StandInLoginTest, TheClientHoldsThePlayersStateFromTheAccountFile) {
  // The account is registered by the first login; its player state then comes from the file's record.
  ASSERT_TRUE(AddAccount("ann", R"({
    "initialize": {"name": "Ann", "vitality": 42, "coolDown": 120, "maxnomal": 1003, "maxdiffcult": 2001,
                   "createTime": "1690000000", "money": "5000", "diamond": 120, "freeDiamond": 30,
                   "nationExp": [{"id": 2, "exp": 15, "level": 3}]},
    "characters": [{"id": 1, "level": 12, "relation": "CHARACTER_RELATION_BOSOM", "secondCape": 3005}],
    "items": [{"id": 10001, "count": 3}, {"id": 10002, "count": 1}, {"id": 10003, "count": 9}],
    "equipments": [{"id": 31101, "level": 2, "stars": 1, "stage": 1, "count": 1}]})"));

  ASSERT_TRUE(LogIn("ann", [&] { return modulesStarted; })) << "the start-up reached the modules";

  const AccountData& held = AccountDataService::gi()->getAccountData();
  EXPECT_EQ(held.name, "Ann");
  EXPECT_EQ(held.vitality, 42);
  EXPECT_EQ(held.vitalityCooldown, 120);
  EXPECT_EQ(held.maxNormal, 1003);
  EXPECT_EQ(held.maxDifficult, 2001);
  EXPECT_EQ(held.createTime, 1690000000);
  EXPECT_EQ(engine::Prefs::GetString("PlayerName"), "Ann");
  // Two pages of items, joined in order; one page of clothes.
  ASSERT_TRUE(items && clothes);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ(items->back(), (InitialItem{10003, 9}));
  EXPECT_EQ(clothes.value(), (std::vector<InitialCloth>{{31101, 2, 0, 1, 1, 1}}));
  ASSERT_EQ(roster.characters_size(), 1);
  EXPECT_EQ(roster.characters(0).level(), 12);
  EXPECT_EQ(roster.characters(0).second_cape(), 3005);
  EXPECT_EQ(roster.characters(0).relation(), CHARACTER_RELATION_BOSOM);
}

TEST_F(StandInLoginTest, ALogonThatAnotherDeviceDisplacesSaysSo) {
  ASSERT_TRUE(AddAccount("ann"));
  net->ConnectAuth_Login("ann", "pw");
  // The auth logon is through; the logic logon has not started.
  ASSERT_TRUE(Pump([&] { return net->state == NET_STATE_LOGIC_CONNECTING; }));
  // Another device logs on to the account meanwhile: the auth server keeps that logon's session instead.
  const auto account = standIn->accounts.Find("ann");
  ASSERT_TRUE(account);
  standIn->sessions.Put(account->id, {account->name, game::Bytes(40, 0x5a)});
  ASSERT_TRUE(Pump([&] { return !dialogs.empty(); })) << "the refused logon ended nowhere";
  EXPECT_EQ(dialogs.back().text, LogicProcessor::kLoggedInElsewhere);
  EXPECT_TRUE(dialogs.back().middleOnly);
  EXPECT_FALSE(modulesStarted);
}

}  // namespace
}  // namespace varel::game
