// The inventory of a whole login against the stand-in servers, its pushes, and a package opened there.
#include <filesystem>
#include <fstream>

#include "account/account_data_service.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "game/items/inventory_service.h"
#include "game/shop/resource_purchase_service.h"
#include "net/auth_processor.h"
#include "net/logic_processor.h"
#include "net/srp6.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "tools/standin/servers.h"

namespace varel::game {
namespace {

const char* const kN = "0FFF86573BB7A41D55C4E7BD3EFEAB7A3A713B76028DA1A991EF846C907B82ADB";

class StandInInventoryTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    scene = "Login";
    SRP6::SetGroup(SRP6::MakeGroup(kN, 2));
    standIn = std::make_unique<standin::StandIn>("", SRP6::Group());
    standIn->logic.pageSize = 2;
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
    InventoryService::Create();
    ResourcePurchaseService::Create();
    // The account and inventory step as the client installs it; the later steps are not this test's.
    auto& hooks = NetHooks::Get();
    hooks.startAccountServices = [](const void* parsed, CallBack<> afterInventory) {
      const auto& msg = *static_cast<const l2c_initialize*>(parsed);
      AccountDataService::gi()->InitializeData(msg);
      InventoryService::gi()->InitializeData(msg, afterInventory);
    };
    hooks.startCharacters = [this](CallBack<>) { inventoryDone = true; };
  }
  void TearDown() override {
    standIn->Stop();
    SRP6::ClearGroup();
    NetTest::TearDown();
  }

  std::unique_ptr<standin::StandIn> standIn;
  bool inventoryDone = false;
};

TEST_F(StandInInventoryTest, TheLoginHoldsTheAccountsThingsAndFollowsItsPushes) {
  const auto reg = SRP6::Register(SRP6::Group(), "pw");
  ASSERT_TRUE(standIn->accounts.Add("ann", reg.salt, reg.verifier));
  ASSERT_TRUE(standIn->accounts.SetPlayer("ann", R"({
    "initialize": {"name": "Ann", "money": "5000", "diamond": 120, "freeDiamond": 30},
    "items": [{"id": 104001, "count": 3}, {"id": 10001, "count": 1}, {"id": 190002, "count": 2}],
    "equipments": [{"id": 3001, "level": 2, "stars": 1, "stage": 1, "count": 1},
                   {"id": 3002, "level": 1, "stage": 1, "count": 1},
                   {"id": 3003, "level": 5, "stars": 3, "stage": 2, "count": 1}]})"));

  net->ConnectAuth_Login("ann", "pw");
  ASSERT_TRUE(Pump([&] { return inventoryDone; }, 10000)) << "the inventory step completed";
  EXPECT_EQ(InventoryService::Gold(), 5000);
  EXPECT_EQ(InventoryService::Diamond(), 150);
  EXPECT_EQ(InventoryService::EquipItemInventory.Keys(), (std::vector<int>{3001, 3002, 3003})) << "two pages";
  EXPECT_EQ(InventoryService::EquipItemInventory[3003]->star, 3);
  EXPECT_EQ(InventoryService::MaterialInventory[104001], 3);
  EXPECT_EQ(InventoryService::MaterialInventory[190002], 2);

  int itemEvents = 0;
  Messenger::AddEventListener("ITEM_INFO_UPDATED", CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
                                                       [&](auto, auto) { ++itemEvents; }));
  l2c_upd_item push;
  push.set_id(190002);
  push.set_count(1);
  ASSERT_TRUE(standIn->logic.Push(LOGIC_MSG_L2C_UPD_ITEM, push.SerializeAsString()));
  ASSERT_TRUE(Pump([&] { return itemEvents == 1; }));
  EXPECT_EQ(InventoryService::MaterialInventory[190002], 1);

  // A choice package opened on the server: its answer reaches the caller.
  l2c_open_package opened;
  auto* e = opened.add_element();
  e->set_etype(GAME_ELE_T_ITEM);
  e->set_nid(104002);
  e->set_ncount(2);
  standIn->logic.script().ReplyBody(LOGIC_MSG_L2C_OPEN_PACKAGE, opened.SerializeAsString());
  PTGameElement chosen = opened.element(0);
  std::vector<PTGameElement> got;
  bool answered = false;
  ResourcePurchaseService::gi()->UsePackageItem(
      190002, 1, &chosen, CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> g) {
        got = std::move(g);
        answered = true;
      }),
      {});
  ASSERT_TRUE(Pump([&] { return answered; }));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].nid(), 104002);
  ASSERT_TRUE(standIn->logic.WaitForReceived(LOGIC_MSG_C2L_OPEN_PACKAGE, 1, standin::Millis(1000)));
}

}  // namespace
}  // namespace varel::game
