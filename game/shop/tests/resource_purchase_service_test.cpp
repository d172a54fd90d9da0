// Vitality and gold purchases, vitality items, items and packages through the logic server.
#include "game/shop/resource_purchase_service.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "config/constant_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "game/items/inventory_service.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// Runs the purchase service against a recording network. A test calls the service, reads the last
// packet sent, feeds in a reply and steps the driver, then checks the prices, panels and tips that
// follow. Panels arrive through an event and collect in `shown`, while tips are read from the
// static `needShows` queue, which outlives a test and is therefore cleared before and after it.
// Price replies name no resource kind here, so when two prices are awaited they must be answered
// in the order they were asked.
class PurchaseTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    PopupMessageManager::needShows.clear();
    TextDB::Create();
    // These words are what the tests compare with. A purchase tip reads "bought！", so the
    // full-width mark is added to the text outside this table.
    TextDB::gi()->Init(nlohmann::json{
        {"Text", {{{"Id", 2112}, {"Text", "bought"}}, {{"Id", 2794}, {"Text", "used"}}, {{"Id", 2517}, {"Text", "no gold left"}}}}});
    ConstantDB::Create();
    ConstantDB::gi()->Init(nlohmann::json{
        {"Constant", {{{"Id", "VitalityItemId"}, {"Value", 108101}}, {{"Id", "VitalityItemIdBig"}, {"Value", 108102}}}}});
    InventoryService::Create();
    // 100 diamonds put the offers of 20 and 50 within reach and the offer of 150 out of it.
    InventoryService::Diamond(100);
    ResourcePurchaseService::Create();
    purchase = ResourcePurchaseService::gi();
    Messenger::AddEventListener("POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([this](PanelTipInfoPtr info) {
                                  shown.push_back(info);
                                }));
    Messenger::AddEventListener("VITALITY_CANBUYTIMES_UPDATE", CallBack<>([this] { ++countUpdates; }));
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    NetTest::TearDown();
  }
  // Reads the last packet sent, so call it before anything else goes out. The checks do not stop
  // the test: a wrong `proto` is reported, yet the bytes are still parsed as M.
  template <class M>
  M Sent(int proto) {
    M msg;
    EXPECT_FALSE(net->sentPackets.empty());
    // `back()` on an empty container is undefined, so a default message is returned once the
    // failure is recorded.
    if (net->sentPackets.empty()) return msg;
    EXPECT_EQ(net->sentPackets.back().proto, proto);
    msg.ParseFromString(net->sentPackets.back().bytes);
    return msg;
  }
  // Answers the oldest price request still awaited. `left` travels as `res_num` and comes back as
  // the purchases left: Price(60, 50, 4) makes GetCurVitalityCanBuyTimes() return 4.
  void Price(int resourceNum, int cost, int left) {
    l2c_resource_purchase_init reply;
    reply.set_resource_num(resourceNum);
    reply.set_cost(cost);
    reply.set_res_num(left);
    net->Receive(LOGIC_MSG_L2C_RESOURCE_PURCHASE_INIT, reply.SerializeAsString());
    driver.Step();
  }
  void Reply(int proto, const google::protobuf::Message& msg) {
    net->Receive(proto, msg.SerializeAsString());
    driver.Step();
  }
  // Nothing drains the queue during a test, so tips add up. Later checks therefore compare the
  // size or look at the last tip.
  std::vector<std::string> Tips() const {
    std::vector<std::string> out;
    for (const auto& r : PopupMessageManager::needShows) out.push_back(r->Text(0));
    return out;
  }

  std::shared_ptr<ResourcePurchaseService> purchase;
  std::vector<PanelTipInfoPtr> shown;
  int countUpdates = 0;
};

TEST_F(PurchaseTest, TheFirstInitialisationAsksThePriceOnce) {
  // Before a price has arrived the service reports 20 purchases left; the reply below replaces
  // that with 4.
  EXPECT_EQ(purchase->GetCurVitalityCanBuyTimes(), 20);
  purchase->InitializeData();
  // The second call comes while the first request is unanswered and must add no packet.
  purchase->InitializeData();
  ASSERT_EQ(net->sentPackets.size(), 1u);
  EXPECT_EQ(Sent<c2l_resource_purchase_init>(LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT).type_id(), GAME_ELE_T_VITALITY);
  Price(60, 50, 4);
  EXPECT_EQ(purchase->GetCurVitalityPrice(), 50);
  EXPECT_EQ(purchase->GetCurVitalityCanBuyTimes(), 4);
  // A price asked by initialisation opens no panel, unlike the same price asked by a tap.
  EXPECT_TRUE(shown.empty());
}

TEST_F(PurchaseTest, VitalityConfirmationShowsWhateverIsLeftAndGreysWhenUnaffordable) {
  purchase->WTBVitality();
  // The kind being bought is set by the tap itself, before the price is known.
  EXPECT_EQ(purchase->curBuying, 7);
  // Nothing left still opens the vitality panel, whereas gold is refused in that case.
  Price(60, 150, 0);
  EXPECT_EQ(countUpdates, 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->type, PanelType::ResourcePurchase);
  EXPECT_EQ(shown[0]->Int(0), 7);
  EXPECT_EQ(shown[0]->Int(1), 60);
  EXPECT_EQ(shown[0]->Int(2), 4);
  EXPECT_EQ(shown[0]->Int(3), 150);
  EXPECT_FALSE(shown[0]->Bool(4)) << "150 diamonds asked, 100 owned";

  // Asks for the same vitality price, but its answer opens another type of panel.
  purchase->WTAddVitality();
  Price(60, 50, 3);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1]->type, PanelType::BuyVitalityAndGold);
  EXPECT_EQ(purchase->GetCurVitalityCanBuyTimes(), 3);
}

TEST_F(PurchaseTest, GoldWithNothingLeftIsRefusedWithoutAConfirmation) {
  purchase->WTBGold();
  EXPECT_EQ(Sent<c2l_resource_purchase_init>(LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT).type_id(), GAME_ELE_T_COIN);
  // With 0 left, the answer queues text 2517 as a tip in place of a panel.
  Price(1000, 20, 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Tips(), std::vector<std::string>{"no gold left"});
  purchase->WTBGold();
  Price(1000, 20, 2);
  ASSERT_EQ(shown.size(), 1u);
  // Parameter 4 tells whether the price can be paid: 20 diamonds asked, 100 owned.
  EXPECT_TRUE(shown[0]->Bool(4));
}

TEST_F(PurchaseTest, TheConfirmationBuysWhatItOfferedThenRefreshesThePrice) {
  purchase->InitializeData();
  Price(60, 50, 4);
  purchase->WTBVitality();
  purchase->WTBGold();  // a later offer does not change what the first confirmation buys
  // The replies follow the order of the taps: vitality first, then gold.
  Price(60, 50, 4);
  Price(1000, 20, 2);
  ASSERT_EQ(shown.size(), 2u) << "both offers shown";
  // The event carries the kind to buy, 7 for vitality, so the gold offer made later does not
  // redirect it.
  Messenger::DispatchEvent<int>("RESOURCE_PURCHASE_CONFIRM", 7);
  EXPECT_EQ(Sent<c2l_resource_purchase_buy>(LOGIC_MSG_C2L_RESOURCE_PURCHASE_BUY).type_id(), GAME_ELE_T_VITALITY);
  l2c_resource_purchase_buy bought;
  bought.set_success_flag(1);
  Reply(LOGIC_MSG_L2C_RESOURCE_PURCHASE_BUY, bought);
  EXPECT_EQ(Tips(), std::vector<std::string>{"bought！"});
  EXPECT_EQ(purchase->curBuying, 0);
  // The answer to the purchase triggers a new price request by itself, and that is now the last
  // packet.
  EXPECT_EQ(Sent<c2l_resource_purchase_init>(LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT).type_id(), GAME_ELE_T_VITALITY);
  Price(60, 70, 3);
  EXPECT_EQ(purchase->GetCurVitalityCanBuyTimes(), 3);

  const size_t before = net->sentPackets.size();
  Messenger::DispatchEvent<int>("RESOURCE_PURCHASE_CONFIRM", 4);  // not a purchasable kind
  EXPECT_EQ(net->sentPackets.size(), before);

  Messenger::DispatchEvent<int>("RESOURCE_PURCHASE_CONFIRM", 3);
  // The success flag is left unset, which marks the purchase as refused.
  l2c_resource_purchase_buy refused;  // no tip, still a refresh
  Reply(LOGIC_MSG_L2C_RESOURCE_PURCHASE_BUY, refused);
  EXPECT_EQ(Tips().size(), 1u);
  EXPECT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT);
}

TEST_F(PurchaseTest, ItemsAndVitalityItemsNeedACountOfOne) {
  purchase->UseVitalityItems(0);
  purchase->UseItem(5001, -1);
  purchase->UsePackageItem(6001, 0, nullptr, {}, {});
  // Counts of 0 and -1 are dropped before anything is sent, for all three calls.
  EXPECT_TRUE(net->sentPackets.empty());

  purchase->UseVitalityItemsBig(2);
  auto vit = Sent<c2l_use_vit_prop>(LOGIC_MSG_C2L_USE_VIT_PROP);
  EXPECT_EQ(vit.cost_type(), GAME_ELE_T_ITEM);
  // The big variant takes its item id from the VitalityItemIdBig constant set in SetUp.
  EXPECT_EQ(vit.cost_id(), 108102);
  EXPECT_EQ(vit.cost_num(), 2);
  l2c_use_vit_prop used;
  Reply(LOGIC_MSG_L2C_USE_VIT_PROP, used);
  EXPECT_EQ(Tips(), std::vector<std::string>{"Unknown Error"}) << "an empty body is a failure";

  purchase->UseItem(5001, 3);
  auto item = Sent<c2l_use_item>(LOGIC_MSG_C2L_USE_ITEM);
  EXPECT_EQ(item.item_id(), 5001);
  EXPECT_EQ(item.count(), 3);
  // An empty reply counts as success here and gives text 2794, unlike the vitality item's empty
  // reply above.
  Reply(LOGIC_MSG_L2C_USE_ITEM, l2c_use_item());
  EXPECT_EQ(Tips().back(), "used");
  purchase->UseItem(5001, 1);
  // The refusal is reported under the request's id, not the reply's. It is logged with the item
  // id, which the service must still know by then.
  net->ReceiveError(LOGIC_MSG_C2L_USE_ITEM);
  driver.Step();
  EXPECT_TRUE(log.Contains("使用道具错误,道具id5001"));
}

TEST_F(PurchaseTest, PackagesSendTheChosenRewardOnlyWhenGiven) {
  std::vector<std::vector<PTGameElement>> got;
  int errors = 0;
  auto onGot = CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> e) { got.push_back(e); });
  auto onError = CallBack<>([&] { ++errors; });
  purchase->UsePackageItem(6001, 2, nullptr, onGot, onError);
  auto plain = Sent<c2l_open_package>(LOGIC_MSG_C2L_OPEN_PACKAGE);
  EXPECT_EQ(plain.package_id(), 6001);
  EXPECT_EQ(plain.count(), 2);
  // A null choice leaves the field unset rather than sending an empty element.
  EXPECT_FALSE(plain.has_element());
  l2c_open_package opened;
  auto* e = opened.add_element();
  e->set_etype(GAME_ELE_T_COIN);
  e->set_ncount(500);
  Reply(LOGIC_MSG_L2C_OPEN_PACKAGE, opened);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 1u);
  EXPECT_EQ(got[0][0].ncount(), 500);

  PTGameElement chosen;
  chosen.set_etype(GAME_ELE_T_ITEM);
  chosen.set_nid(104002);
  chosen.set_ncount(1);
  purchase->UsePackageItem(6002, 1, &chosen, onGot, onError);
  EXPECT_EQ(Sent<c2l_open_package>(LOGIC_MSG_C2L_OPEN_PACKAGE).element().nid(), 104002);
  // A refusal runs the error callback alone: `got` stays at the one entry from the first package.
  net->ReceiveError(LOGIC_MSG_C2L_OPEN_PACKAGE);
  driver.Step();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(log.Contains("使用礼包错误"));
}

// A purchase, an item's use and a package's opening each go once until their answer: a double tap is one
// request; the answer or a refusal lets the next one through.
TEST_F(PurchaseTest, EachPurchaseOrUseIsAwaitedOnceAndItsAnswerOrRefusalLetsTheNextGo) {
  struct Case {
    const char* what;
    int request, reply;
    std::function<void()> tap;
  };
  // Pairs each tap with the request it sends and the reply that releases it. `what` names the case
  // in a failure.
  const Case cases[] = {
      {"vitality purchase", LOGIC_MSG_C2L_RESOURCE_PURCHASE_BUY, LOGIC_MSG_L2C_RESOURCE_PURCHASE_BUY,
       [] { Messenger::DispatchEvent<int>("RESOURCE_PURCHASE_CONFIRM", 7); }},
      {"vitality item", LOGIC_MSG_C2L_USE_VIT_PROP, LOGIC_MSG_L2C_USE_VIT_PROP, [this] { purchase->UseVitalityItems(1); }},
      {"item", LOGIC_MSG_C2L_USE_ITEM, LOGIC_MSG_L2C_USE_ITEM, [this] { purchase->UseItem(5001, 1); }},
      {"package", LOGIC_MSG_C2L_OPEN_PACKAGE, LOGIC_MSG_L2C_OPEN_PACKAGE,
       [this] { purchase->UsePackageItem(6001, 1, nullptr, CallBack<std::vector<PTGameElement>>([](auto) {}), CallBack<>([] {})); }},
  };
  // Asking and answering the first price up front leaves no price request pending when the
  // confirmation case starts.
  purchase->InitializeData();
  Price(60, 50, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    varel::testing::ExpectOneRequestUntilAnswered(*net, [this] { driver.Step(); }, c.request, c.reply, c.tap);
  }
}

// The price behind "more gold", "buy vitality" and "add vitality" is asked once a tap's worth: a double tap
// while the first awaits its answer sends nothing more.
TEST_F(PurchaseTest, EachPriceTapIsAskedOnceUntilItsAnswerOrRefusal) {
  const std::pair<const char*, std::function<void()>> taps[] = {
      {"more gold", [this] { purchase->WTBGold(); }},
      {"buy vitality", [this] { purchase->WTBVitality(); }},
      {"add vitality", [this] { purchase->WTAddVitality(); }},
  };
  // The taps share one service, so a price must be settled before the next tap. Otherwise "add
  // vitality" would join the request of "buy vitality" and send nothing of its own.
  for (const auto& [what, tap] : taps) {
    SCOPED_TRACE(what);
    varel::testing::ExpectOneRequestUntilAnswered(*net, [this] { driver.Step(); }, LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT,
                                                  LOGIC_MSG_L2C_RESOURCE_PURCHASE_INIT, tap);
  }
}

// Another panel's tap, or the refresh after a purchase, while a price of the same kind is awaited rides on
// that request: one answer opens each panel once, and no request goes out twice with the same body.
TEST_F(PurchaseTest, APriceAwaitedServesEveryPanelAskedForMeanwhileEachOnce) {
  purchase->InitializeData();
  purchase->WTBVitality();
  purchase->WTAddVitality();
  purchase->WTBVitality();
  purchase->WTBGold();
  // Five calls give two packets: the four for vitality share the first, and gold needs its own.
  ASSERT_EQ(net->sentPackets.size(), 2u);
  EXPECT_EQ(Sent<c2l_resource_purchase_init>(LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT).type_id(), GAME_ELE_T_COIN);
  Price(60, 50, 4);  // vitality's, the older
  std::vector<PanelType> panels;
  for (const auto& info : shown) panels.push_back(info->type);
  // The repeated buy tap adds no second panel, and the panels open in the order they were first
  // asked for.
  EXPECT_EQ(panels, (std::vector<PanelType>{PanelType::ResourcePurchase, PanelType::BuyVitalityAndGold}));
  EXPECT_EQ(countUpdates, 1);
  EXPECT_EQ(purchase->GetCurVitalityCanBuyTimes(), 4);
  Price(1000, 20, 2);
  EXPECT_EQ(shown.size(), 3u);

  // The refresh after a purchase joins a tap's price of vitality under way.
  Messenger::DispatchEvent<int>("RESOURCE_PURCHASE_CONFIRM", 3);
  purchase->WTAddVitality();
  // Counted after the tap, so the tap's own vitality request is already included.
  const int asked = varel::testing::HeldCount(LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT);
  l2c_resource_purchase_buy bought;
  bought.set_success_flag(1);
  Reply(LOGIC_MSG_L2C_RESOURCE_PURCHASE_BUY, bought);
  // The purchase was of gold, yet its refresh asks the vitality price. One is already awaited, so
  // the count stays the same.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT), asked);
  Price(60, 70, 2);
  EXPECT_EQ(shown.size(), 4u);
  // The gold price received in between raised no vitality update: the two come from the two
  // vitality answers.
  EXPECT_EQ(countUpdates, 2);
  EXPECT_EQ(purchase->GetCurVitalityCanBuyTimes(), 2);

  // A new session forgets the request the log-out dropped.
  purchase->WTBGold();
  Messenger::DispatchEvent(Notif::LOG_OUT);
  purchase->WTBGold();
  // Both gold taps went out, hence two more. Had the service still held the first as awaited after
  // the log-out, the second would have waited on an answer that never comes.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT), asked + 2);
}

}  // namespace
}  // namespace varel::game
