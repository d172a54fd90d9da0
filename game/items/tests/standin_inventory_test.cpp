// The inventory of a whole login against the stand-in servers, its pushes, and a package opened there.
#include "account/account_data_service.h"
#include "core/messenger.h"
#include "game/items/inventory_service.h"
#include "game/shop/resource_purchase_service.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"
#include "tools/waits.h"

namespace varel::game {
namespace {

class StandInInventoryTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // Two entries a page makes the three equipments below arrive as 2 + 1, so the inventory has to
    // put pages together.
    standIn->logic.pageSize = 2;
    // The services must exist before the login, since the hook below reaches them through gi().
    AccountDataService::Create();
    InventoryService::Create();
    ResourcePurchaseService::Create();
    // The account and inventory step as the client installs it; the later steps are not this test's.
    auto& hooks = NetJoins::Get();
    joins.Replace(hooks.startAccountServices, [](const void* parsed, CallBack<> afterInventory) {
      // The hook receives an untyped pointer; the cast is valid only because this step is handed
      // an l2c_initialize.
      const auto& msg = *static_cast<const l2c_initialize*>(parsed);
      AccountDataService::gi()->InitializeData(msg);
      // afterInventory is passed on and not called here, so the login continues only when the
      // inventory reports that it has finished.
      InventoryService::gi()->InitializeData(msg, afterInventory);
    });
    // Reached once the inventory is complete. Its own callback is left uncalled, so the login goes
    // no further than this step.
    joins.Replace(hooks.startCharacters, [this](CallBack<>) { inventoryDone = true; });
  }

  bool inventoryDone = false;
};

TEST_F(StandInInventoryTest, TheLoginHoldsTheAccountsThingsAndFollowsItsPushes) {
  ASSERT_TRUE(AddAccount("ann", R"({
    "initialize": {"name": "Ann", "money": "5000", "diamond": 120, "freeDiamond": 30},
    "items": [{"id": 104001, "count": 3}, {"id": 10001, "count": 1}, {"id": 190002, "count": 2}],
    "equipments": [{"id": 31101, "level": 2, "stars": 1, "stage": 1, "count": 1},
                   {"id": 31102, "level": 1, "stage": 1, "count": 1},
                   {"id": 31103, "level": 5, "stars": 3, "stage": 2, "count": 1}]})"));

  ASSERT_TRUE(LogIn("ann", [&] { return inventoryDone; })) << "the inventory step completed";
  EXPECT_EQ(InventoryService::Gold(), 5000);
  // Paid and free diamonds are added: 120 + 30 = 150.
  EXPECT_EQ(InventoryService::Diamond(), 150);
  EXPECT_EQ(InventoryService::EquipItemInventory.Keys(), (std::vector<int>{31101, 31102, 31103})) << "two pages";
  EXPECT_EQ(InventoryService::EquipItemInventory[31103]->star, 3);
  EXPECT_EQ(InventoryService::MaterialInventory[104001], 3);
  EXPECT_EQ(InventoryService::MaterialInventory[190002], 2);

  int itemEvents = 0;
  // Registered after the login, so itemEvents counts only what the push causes.
  Messenger::AddEventListener("ITEM_INFO_UPDATED", CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(
                                                       [&](auto, auto) { ++itemEvents; }));
  l2c_upd_item push;
  push.set_id(190002);
  push.set_count(1);
  ASSERT_TRUE(standIn->logic.Push(LOGIC_MSG_L2C_UPD_ITEM, push.SerializeAsString()));
  ASSERT_TRUE(Pump([&] { return itemEvents == 1; }));
  // The pushed count is the new total, not an addition: 2 becomes 1, not 3.
  EXPECT_EQ(InventoryService::MaterialInventory[190002], 1);

  // A choice package opened on the server: its answer reaches the caller.
  l2c_open_package opened;
  auto* e = opened.add_element();
  e->set_etype(GAME_ELE_T_ITEM);
  e->set_nid(104002);
  e->set_ncount(2);
  // The reply is scripted before the request goes out, so the server has it ready when the package
  // is opened.
  standIn->logic.script().ReplyBody(LOGIC_MSG_L2C_OPEN_PACKAGE, opened.SerializeAsString());
  PTGameElement chosen = opened.element(0);
  std::vector<PTGameElement> got;
  bool answered = false;
  // The answer arrives during Pump, so got and answered must outlive the wait below; both are
  // captured by reference.
  ResourcePurchaseService::gi()->UsePackageItem(
      190002, 1, &chosen, CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> g) {
        got = std::move(g);
        answered = true;
      }),
      {});
  ASSERT_TRUE(Pump([&] { return answered; }));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].nid(), 104002);
  // Confirms that the answer belongs to a request that really reached the server.
  ASSERT_TRUE(standIn->logic.WaitForReceived(LOGIC_MSG_C2L_OPEN_PACKAGE, 1, varel::testing::kMustCome));
}

}  // namespace
}  // namespace varel::game
