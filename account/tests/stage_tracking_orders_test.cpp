/*
 * Checks that top-up orders received from the server are reported to the native SDK as purchases.
 * Init asks for the open orders, the reply's list is reported in order, and an order pushed later
 * goes the same way. The fixture sets the overseas edition on Android first, because other
 * editions ask for nothing.
 */
#include <string>
#include <vector>

#include "account/sdk_manager.h"
#include "account/stage_tracking_manager.h"
#include "engine/platform/app.h"
#include "engine/platform/host.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

class StageTrackingOrdersTest : public varel::testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    host = engine::host::InstallTestHost();
    engine::AppSettings s = engine::app::Settings();
    s.platform = "Android";
    engine::app::Configure(s);
    // The edition is set before the tracking manager is created, as whether it takes part can
    // depend on the edition at that moment.
    auto sdk = SDKManager::Create(true);
    sdk->SDKParams.SDKType = SDKType::VarelOversea;
    sdk->Init();
    StageTrackingManager::Create();
    host->ClearCalls();
  }
  // Keeps only the SDK calls with id 603, so other tracking calls cannot disturb the comparison.
  std::vector<std::string> Purchases() const {
    std::vector<std::string> out;
    for (auto& c : host->CallsNamed("SdkCall"))
      if (c.args[0] == "603") out.push_back(c.args[1]);
    return out;
  }
  // The product id is built from the order number, A1 giving "pack_A1", so a mix-up of fields
  // between two orders would show.
  static l2c_recharge_mycard_info Order(const std::string& no, float price) {
    l2c_recharge_mycard_info order;
    order.set_plat_order_no(no);
    order.set_price(price);
    order.set_currency("TWD");
    order.set_product_id("pack_" + no);
    return order;
  }
  std::shared_ptr<engine::TestHost> host;
};

TEST_F(StageTrackingOrdersTest, OpenOrdersThenPushedOnesReportAsPurchases) {
  StageTrackingManager::gi()->Init();
  ASSERT_FALSE(net->sentPackets.empty());
  EXPECT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_RECHARGE_MYCARD_INIT);

  l2c_recharge_mycard_init reply;
  *reply.add_orders() = Order("A1", 150);
  *reply.add_orders() = Order("A2", 4.5f);
  net->Receive(LOGIC_MSG_L2C_RECHARGE_MYCARD_INIT, reply.SerializeAsString());
  driver.Step();
  // A pushed order is a single message rather than a list and arrives without a request before it.
  net->Receive(LOGIC_MSG_L2C_RECHARGE_MYCARD_INFO, Order("B7", 30).SerializeAsString());
  driver.Step();
  EXPECT_EQ(Purchases(), (std::vector<std::string>{
                             R"({"price":"150","currency":"TWD","productID":"pack_A1","orderID":"A1"})",
                             R"({"price":"4.5","currency":"TWD","productID":"pack_A2","orderID":"A2"})",
                             R"({"price":"30","currency":"TWD","productID":"pack_B7","orderID":"B7"})"}));
}

TEST_F(StageTrackingOrdersTest, AnotherEditionAsksForNothing) {
  // The manager was created under the overseas edition, so Init has to look at the current edition
  // again before it asks.
  SDKManager::gi()->SDKParams.SDKType = SDKType::Native;
  const size_t before = net->sentPackets.size();
  StageTrackingManager::gi()->Init();
  EXPECT_EQ(net->sentPackets.size(), before);
}

}  // namespace
}  // namespace varel::game
