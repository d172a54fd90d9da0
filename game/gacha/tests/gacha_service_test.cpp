// Pools, draws, tickets and the exchange stores against the network manager.
#include "game/gacha/gacha_service.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/tables/gacha_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "frame/items/owned_items.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

using nlohmann::json;

class GachaTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 135}, {"Text", "short"}}}}});
    GachaPoolInfoDB::Create();
    GachaPoolInfoDB::gi()->Init(json{{"GachaPoolInfo", {{{"Id", 1}, {"ItemId", 900}}, {{"Id", 2}}, {{"Id", 3}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 900}, {"Parm1", 15}}}}});
    OwnedItems::Get().diamond = [this] { return diamonds; };
    GachaService::Create();
    gacha = GachaService::gi();
    Messenger::AddEventListener("MODULE_INIT_FINISHED", CallBack<>([this] { ++finished; }));
  }
  void TearDown() override {
    OwnedItems::Get().diamond = nullptr;
    NetTest::TearDown();
  }
  void Reply(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  static l2c_lottery_pool_upd Pool(int id, int endSecs, int64_t endTime) {
    l2c_lottery_pool_upd p;
    p.set_pool_id(id);
    p.set_end_secs(endSecs);
    p.set_end_time(endTime);
    return p;
  }

  int diamonds = 100;
  int finished = 0;
  std::shared_ptr<GachaService> gacha;
};

TEST_F(GachaTest, ThePoolListDropsClosedAndUnknownPoolsAndPushesKeepItCurrent) {
  gacha->InitializeData();
  l2c_lottery_pool_init init;
  *init.add_infos() = Pool(1, 500, 1900000000);
  *init.add_infos() = Pool(2, 0, 1900000000);  // closed
  *init.add_infos() = Pool(3, 0, 0);           // never closes
  *init.add_infos() = Pool(77, 10, 0);         // no pool row
  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_INIT, init);
  EXPECT_EQ(gacha->activePools, (std::vector<int>{1, 3}));
  EXPECT_EQ(finished, 1);

  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, Pool(1, 0, 1900000000));
  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, Pool(2, 40, 1900000000));
  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, Pool(3, 0, 0));
  EXPECT_EQ(gacha->activePools, (std::vector<int>{3, 2}));
}

TEST_F(GachaTest, AnErrorAnswerStillEndsTheInitialisationAndOpensThePush) {
  gacha->InitializeData();
  net->ReceiveError(LOGIC_MSG_C2L_LOTTERY_POOL_INIT);
  driver.Step();
  EXPECT_EQ(finished, 1);
  Reply(LOGIC_MSG_L2C_LOTTERY_POOL_UPD, Pool(3, 0, 0));
  EXPECT_EQ(gacha->activePools, std::vector<int>{3});
}

TEST_F(GachaTest, ADrawFillsTheLastDrawOnlyOnSuccess) {
  std::vector<std::string> failures;
  int successes = 0;
  auto draw = [&] {
    gacha->Gacha(1, 10, CallBack<>([&] { ++successes; }),
                 CallBack<std::string>([&](std::string text) { failures.push_back(text); }));
  };
  l2c_lottery_cost good;
  good.set_is_enable(true);
  good.set_result(1);
  for (int index : {4, 2}) {
    auto* card = good.add_results();
    card->set_index(index);
    card->mutable_items()->set_nid(index * 100);
    card->set_is_new(index == 2);
  }
  draw();
  Reply(LOGIC_MSG_L2C_LOTTERY_COST, good);
  ASSERT_EQ(gacha->currentGacha.size(), 2u);
  EXPECT_EQ(gacha->currentGacha.Find(4)->pieceId, 400);
  EXPECT_TRUE(gacha->currentGacha.Find(2)->isNew);

  l2c_lottery_cost closed = good;
  closed.set_is_enable(false);
  draw();
  Reply(LOGIC_MSG_L2C_LOTTERY_COST, closed);
  draw();
  net->ReceiveError(LOGIC_MSG_C2L_LOTTERY_COST);
  driver.Step();
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(gacha->currentGacha.size(), 2u) << "kept";

  l2c_lottery_cost empty;
  empty.set_is_enable(true);
  empty.set_result(1);
  draw();
  Reply(LOGIC_MSG_L2C_LOTTERY_COST, empty);
  EXPECT_EQ(gacha->currentGacha.size(), 0u) << "a successful draw of nothing";
}

TEST_F(GachaTest, TicketsAreCheckedAgainstTheDiamondsBeforeSending) {
  std::vector<std::string> failures;
  auto fail = CallBack<std::string>([&](std::string text) { failures.push_back(text); });
  gacha->BuyTicket(1, 7, {}, fail);  // 105 diamonds
  EXPECT_EQ(failures, std::vector<std::string>{"short"});
  EXPECT_TRUE(net->sentPackets.empty());
  gacha->BuyTicket(1, 6, {}, fail);
  ASSERT_EQ(net->sentPackets.size(), 1u);
  EXPECT_EQ(net->sentPackets[0].bytes, std::string("\x08\x01\x10\x06", 4));
}

TEST_F(GachaTest, ExchangeStoresRebuildFromTheReplyAndTakeTheirGoodsPushes) {
  gacha->RequestExchangeStores();
  l2c_store_init reply;
  auto* store = reply.add_infos();
  store->set_store_id(60);
  store->set_remaintimes(0);
  store->add_gachas()->set_good_id(601);
  Reply(LOGIC_MSG_L2C_STORE_INIT, reply);
  ASSERT_NE(gacha->FindExchangeStore(60), nullptr);
  EXPECT_TRUE(gacha->FindExchangeStore(60)->closed);
  StoreGacha added;
  added.set_good_id(602);
  gacha->OnExchangeGoods(60, added);
  gacha->OnExchangeGoods(61, added);
  EXPECT_EQ(gacha->FindExchangeStore(60)->goods.size(), 2u);
  EXPECT_EQ(gacha->FindExchangeStore(61), nullptr);
  gacha->RequestExchangeStores();
  Reply(LOGIC_MSG_L2C_STORE_INIT, l2c_store_init());
  EXPECT_TRUE(gacha->exchangeStores.empty());
}

}  // namespace
}  // namespace varel::game
