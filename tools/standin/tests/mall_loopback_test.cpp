// The mall's answers on the stand-in: stores cut to those asked, a purchase answered then its goods pushed,
// a gift bag then its package push, a refresh then the store's new state, the fund state.
#include <optional>

#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"

namespace varel::standin {
namespace {

using game::NetworkManager;
using game::TcpClientEventArgs;

// Pushes pile up over the whole test and nothing clears them, so the indices and totals below
// count from the log-in, not from the latest request.
class MallLoopback : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(AddAccount("ada"));
    ASSERT_TRUE(LogInWithoutServices("ada")) << "logged on";
    for (int id : {LOGIC_MSG_L2C_STORE_GOODS_UPD, LOGIC_MSG_L2C_STORE_PACKAGE_UPD, LOGIC_MSG_L2C_STORE_UPD})
      net->RegisterMsgHandler(static_cast<LogicMsgID>(id),
                              NetworkManager::Handler([this](TcpClientEventArgs a) { pushes.push_back(a); }));
  }
  template <class M>
  std::optional<M> Ask(int request, const google::protobuf::Message& message, int reply) {
    std::optional<TcpClientEventArgs> got;
    net->SendPktWithCallback(request, message, reply, NetworkManager::Handler([&](TcpClientEventArgs a) { got = a; }));
    // The reply may come before its pushes, so with a total set the wait ends only when both are
    // in: for the first purchase, the answer and one push. Waiting on the reply alone could leave
    // the size checks one short.
    Pump([&] { return got.has_value() && (pushesWanted == 0 || pushes.size() >= pushesWanted); });
    // No reply and a reply with errors both come back as nullopt, which is what the refused
    // purchases below look for.
    if (!got || got->hasErrors) return std::nullopt;
    M m;
    EXPECT_TRUE(m.ParseFromString(got->msg));
    return m;
  }
  // Reads push i as an M without looking at its msgId, so the caller must name the type that push
  // has; an index past the end throws from at().
  template <class M>
  M Pushed(size_t i) const {
    M m;
    EXPECT_TRUE(m.ParseFromString(pushes.at(i).msg));
    return m;
  }

  // A running total, not a number per request, and to be set before Ask is called; 0 waits for the
  // reply alone.
  size_t pushesWanted = 0;
  std::vector<TcpClientEventArgs> pushes;
};

TEST_F(MallLoopback, StoresPurchasesRefreshesAndTheFund) {
  c2l_store_init ask;
  ask.add_store_ids(1);
  ask.add_store_ids(3);
  auto stores = Ask<l2c_store_init>(LOGIC_MSG_C2L_STORE_INIT, ask, LOGIC_MSG_L2C_STORE_INIT);
  ASSERT_TRUE(stores);
  ASSERT_EQ(stores->infos_size(), 2) << "cut to the stores asked for";
  EXPECT_EQ(stores->infos(0).goods(0).count(), 5);
  EXPECT_EQ(stores->infos(1).packages_size(), 3);

  c2l_store_buy buy;
  buy.set_store_id(1);
  buy.set_content_id(101);
  buy.set_num(2);
  pushesWanted = 1;
  auto bought = Ask<l2c_store_buy>(LOGIC_MSG_C2L_STORE_BUY, buy, LOGIC_MSG_L2C_STORE_BUY);
  ASSERT_TRUE(bought);
  EXPECT_TRUE(bought->result());
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].msgId, LOGIC_MSG_L2C_STORE_GOODS_UPD);
  // Five were on offer and two were bought, which leaves 3.
  EXPECT_EQ(Pushed<l2c_store_goods_upd>(0).goods().count(), 3);

  c2l_store_buy bag;
  bag.set_store_id(3);
  bag.set_content_id(101);
  bag.set_num(1);
  // The goods push still sits at index 0, so one more push makes two and the bag's own is at index
  // 1.
  pushesWanted = 2;
  ASSERT_TRUE(Ask<l2c_store_buy>(LOGIC_MSG_C2L_STORE_BUY, bag, LOGIC_MSG_L2C_STORE_BUY));
  ASSERT_EQ(pushes.size(), 2u);
  EXPECT_EQ(Pushed<l2c_store_package_upd>(1).package().remain_cnts(), 2);

  // The free bag is sold once a day, as its row's limit says and the client shows it: the second is refused.
  bag.set_content_id(103);
  pushesWanted = 3;
  ASSERT_TRUE(Ask<l2c_store_buy>(LOGIC_MSG_C2L_STORE_BUY, bag, LOGIC_MSG_L2C_STORE_BUY));
  ASSERT_EQ(pushes.size(), 3u);
  EXPECT_EQ(Pushed<l2c_store_package_upd>(2).package().remain_cnts(), 0);
  pushesWanted = 0;
  EXPECT_FALSE(Ask<l2c_store_buy>(LOGIC_MSG_C2L_STORE_BUY, bag, LOGIC_MSG_L2C_STORE_BUY)) << "sold out";
  // Bag 101 still has two left, so asking for two is refused for the amount and not for want of
  // stock.
  bag.set_content_id(101);
  bag.set_num(2);
  EXPECT_FALSE(Ask<l2c_store_buy>(LOGIC_MSG_C2L_STORE_BUY, bag, LOGIC_MSG_L2C_STORE_BUY)) << "one bag at a time";
  ASSERT_EQ(pushes.size(), 3u) << "a refused purchase pushes nothing";

  c2l_store_refresh refresh;
  refresh.set_store_id(1);
  // Three pushes are already held; the refresh adds the fourth, at index 3.
  pushesWanted = 4;
  auto refreshed = Ask<l2c_store_refresh>(LOGIC_MSG_C2L_STORE_REFRESH, refresh, LOGIC_MSG_L2C_STORE_REFRESH);
  ASSERT_TRUE(refreshed);
  EXPECT_TRUE(refreshed->result());
  ASSERT_EQ(pushes.size(), 4u);
  EXPECT_EQ(Pushed<l2c_store_upd>(3).refresh_cnts(), 1) << "new goods, one refresh counted";

  pushesWanted = 0;
  auto fund = Ask<l2c_foundation_init>(LOGIC_MSG_C2L_FOUNDATION_INIT, c2l_foundation_init(), LOGIC_MSG_L2C_FOUNDATION_INIT);
  ASSERT_TRUE(fund);
  EXPECT_TRUE(fund->buy());
}

}  // namespace
}  // namespace varel::standin
