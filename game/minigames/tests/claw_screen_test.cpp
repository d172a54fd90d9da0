// The claw machine screen: the coin slot and ticket purchase, leaving, and the doll store's list and time.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/anim/timeline.h"
#include "engine/object/transform.h"
#include "resources/resource_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/items/inventory_service.h"
#include "game/minigames/jia_wawa_game_controller.h"
#include "game/minigames/jia_wawa_service.h"
#include "game/minigames/jia_wawa_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

// The change to days is strict: 86400 seconds still read as 24:00:00 and 86401 as 1 day. Days are
// cut, not rounded, so 200000 / 86400 = 2.3 gives 2. At 0 even the prefix is dropped.
TEST(ClawStoreTime, DaysPastADayElseHoursMinutesSecondsAfterThePrefix) {
  // The colon before the hours belongs to the time text, not to the prefix: 3661 = 3600 + 60 + 1
  // becomes ":01:01:01".
  const std::pair<int64_t, const char*> cases[] = {
      {86401, "Left 1 days"}, {86400, "Left :24:00:00"}, {3661, "Left :01:01:01"}, {5, "Left :00:00:05"},
      {200000, "Left 2 days"}, {0, ""}};
  for (auto [left, text] : cases) EXPECT_EQ(JiaWawaView::TimeLeftText(left, "Left ", " days"), text) << left;
}

// Builds the claw screen by hand with small item and store tables. Tests act through the view's
// click methods, count the requests held by the network double, and feed replies back with
// StoreReply or Answer.
class ClawScreenTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The inventory is static and outlives a test, so it is cleared here and again in TearDown.
    InventoryService::MaterialInventory.Clear();
    // The clock reads the fixture's now at each call, so a test moves time on by adding to that
    // field.
    Utils::SetDeviceClockForTesting([this] { return std::chrono::system_clock::time_point(std::chrono::seconds(now)); });
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    JiaWawaService::Create();
    ItemDB::Create();
    // 108201 is the claw ticket, and its Parm1 of 50 is the price in gold. 108202 is the medal
    // most goods are priced in, and 10003 another currency. 601 has the Type that counts as a
    // cloth and 602 does not.
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 108201}, {"Parm1", 50}}, {{"Id", 108202}}, {{"Id", 10003}},
                                      {{"Id", 601}, {"Type", 1}, {"Name", 1}}, {{"Id", 602}, {"Type", 2}, {"Name", 1}}}}});
    StoreGoodsDB::Create();
    // The arguments are the goods id, sort weight, item id, amount per purchase, purchase limit,
    // the item paid with and the price.
    auto goods = [](int id, int weight, int goodsId, int num, int times, int costId, int cost) {
      return json{{"Id", id},           {"SortWeight", weight}, {"GoodsType", 1}, {"GoodsId", goodsId}, {"GoodsNum", num},
                  {"PurchaseTimes", times}, {"CostType", 1},     {"CostId", costId}, {"CostNum", cost}};
    };
    // The weights run against the ids so that sorting shows: goods 2, 3 and 1 weigh 1, 2 and 3.
    // Goods 4 names item 999, which has no Item row on purpose, and goods 5 is priced in 10003
    // instead of medals.
    StoreGoodsDB::gi()->Init(json{{"StoreGoods",
                                   {goods(1, 3, 602, 2, 5, 108202, 10), goods(2, 1, 601, 1, 1, 108202, 30),
                                    goods(3, 2, 602, 1, 1, 108202, 5), goods(4, 4, 999, 3, 1, 108202, 7),
                                    goods(5, 5, 602, 1, 3, 10003, 1)}}});
    auto* root = engine::GameObject::Create("JiaWawaView", true);
    // The root stays inactive while its fields are filled and is switched on at the end of SetUp,
    // so whatever the view does on being enabled finds its parts bound.
    root->SetActive(false);
    view = root->AddComponent<JiaWawaView>();
    auto* machine = engine::GameObject::Create("Machine", true);
    machine->transform()->SetParent(root->transform(), false);
    view->m_JiaWawaGameController = machine->AddComponent<JiaWawaGameController>();
    view->m_JiaWawaGameController->m_JiaWawaView = view;
    // The loop runs over the addresses of the view's fields, so the assignment through part fills
    // the field itself with a new child object.
    for (auto* part : {&view->Store, &view->ComfirmObj, &view->BuyTicketText, &view->BuyItemText, &view->QuitConfirmText,
                       &view->StoreEntranceButton}) {
      auto* obj = engine::GameObject::Create("Part", true);
      obj->transform()->SetParent(root->transform(), false);
      *part = obj;
    }
    auto* content = engine::GameObject::Create("Content", true);
    content->transform()->SetParent(view->Store->transform(), false);
    view->StoreItemListSVContent = content->transform();
    auto* cell = engine::GameObject::Create("Cell", true);
    // The template cell is inactive, while the cells drawn from it are expected to be active.
    cell->SetActive(false);
    cell->AddComponent<StoreItemPrefab>();
    view->StoreItemPrefab = cell;
    view->StoreTimeLeftText = Label("TimeLeft");
    view->BuyItemNameAndCountText = Label("Name");
    root->SetActive(true);
  }
  void TearDown() override {
    // The clock function captures this fixture, so it must be taken out before the fixture is
    // destroyed.
    Utils::SetDeviceClockForTesting({});
    InventoryService::MaterialInventory.Clear();
    GameTest::TearDown();
  }
  // Needs view to be set already, since the label is parented to it.
  engine::Text* Label(const std::string& name) {
    auto* obj = engine::GameObject::Create(name, true);
    obj->transform()->SetParent(view->transform(), false);
    return obj->AddComponent<engine::Text>();
  }
  // Sends a reply with a single store. A pair is a goods id and the purchases left, where 0 means
  // sold out; remain is the store's time in seconds. The driver step gives the main thread its
  // turn to handle the reply, so the result can be checked on return.
  void StoreReply(std::vector<std::pair<int, int>> goods, int remain) {
    l2c_store_init reply;
    auto* store = reply.add_infos();
    store->set_remaintimes(remain);
    for (auto [id, count] : goods) {
      auto* g = store->add_goods();
      g->set_good_id(id);
      g->set_count(count);
    }
    net->Receive(LOGIC_MSG_L2C_STORE_INIT, reply.SerializeAsString());
    driver.Step();
  }
  // Reads the cells in child order with their active flag. Hidden cells are listed too, with the
  // goods id they last showed, which is how reuse can be told from destruction.
  std::vector<std::pair<int, bool>> Cells() {
    std::vector<std::pair<int, bool>> out;
    for (int i = 0; i < view->StoreItemListSVContent->childCount(); ++i) {
      auto* cell = view->StoreItemListSVContent->GetChild(i)->gameObject();
      out.emplace_back(cell->GetComponent<StoreItemPrefab>()->m_storeGoodsID, cell->activeSelf());
    }
    return out;
  }
  // The coin and end timelines the template plays: the game is starting, then ending, while they run.
  void GiveTimelines() {
    auto controller = view->m_JiaWawaGameController;
    engine::GameObject* machine = controller->gameObject();
    machine->SetActive(false);  // the controller takes up its timelines' stops when enabled
    auto timeline = [machine](const char* name, const char* asset) {
      auto* obj = engine::GameObject::Create(name, true);
      obj->transform()->SetParent(machine->transform(), false);
      auto* player = obj->AddComponent<engine::TimelinePlayer>();
      // Otherwise the timelines would start when the machine is enabled again below, before any
      // coin has gone in.
      player->playOnAwake(false);
      player->asset(engine::TimelineAsset::FromJson(asset));
      return player;
    };
    controller->ToubiTimeline = timeline("Coin", R"({"duration": 1.2})");
    controller->GameEndTimeLine = timeline("GameEnd", R"({"duration": 1.5})");
    machine->SetActive(true);
  }
  // The counterpart of StoreReply for other messages: it receives the reply and runs one frame so
  // that the handlers have run on return.
  void Answer(int id, const google::protobuf::Message& reply) {
    net->Receive(id, reply.SerializeAsString());
    driver.Step();
  }
  // The count is a running total for the test and does not drop when a reply comes in, so
  // expectations grow: 1, 2, 3.
  static int Sent(int id) { return varel::testing::HeldCount(id); }
  // Any moment would do; the tests use differences from it only.
  int64_t now = 1'700'000'000;
  engine::Ref<NetworkManager> net;
  engine::Ref<JiaWawaView> view;
};

TEST_F(ClawScreenTest, OpeningAnExpiredStoreAsksOnceAndTheAnswerDrawsTheListInWeightOrder) {
  view->SetMachineID(3);
  EXPECT_EQ(view->MachineID(), 3);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORE_INIT), 1);
  view->ShowStore();  // never fetched: expiry 0, to be asked for, but the machine's ask is still out
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORE_INIT), 1) << "one ask while it is out";
  EXPECT_TRUE(Cells().empty());
  StoreReply({{1, 4}, {2, 0}, {3, 1}, {9, 1}}, 90000);  // 9 has no row: left out
  EXPECT_EQ(Cells(), (std::vector<std::pair<int, bool>>{{2, true}, {3, true}, {1, true}}));
  // Child 0 is goods 2, the lightest, which the reply gave a count of 0: sold out goods are still
  // drawn.
  auto* soldOut = view->StoreItemListSVContent->GetChild(0)->gameObject()->GetComponent<StoreItemPrefab>();
  EXPECT_EQ(soldOut->m_dollCount, 0);
  int clicked = 0;
  Messenger::AddEventListener("DOLL_STORE_ITEMCLICKED", CallBack<int>([&](int) { ++clicked; }));
  soldOut->OnThisClick();
  EXPECT_EQ(clicked, 0) << "a sold-out cell ignores clicks";
  driver.Step();
  // The reply left 90000 seconds, more than a day, so the text is a count of days: 90000 / 86400
  // cut to 1.
  EXPECT_EQ(view->StoreTimeLeftText->text(), "1");  // the text table is not loaded: empty prefix and word
  JiaWawaService::gi()->DollStoreInit();
  // The first of the three old cells now shows goods 1. The other two are hidden and keep their
  // old ids, 3 and 1.
  StoreReply({{1, 4}}, 30);
  EXPECT_EQ(Cells(), (std::vector<std::pair<int, bool>>{{1, true}, {3, false}, {1, false}})) << "reused, not destroyed";
  // One second past the 30 the last reply gave.
  now += 31;
  driver.Step();
  driver.Step();
  // The three are the opening of the machine, the DollStoreInit call and the expiry. The second
  // frame after the expiry adds none, as that request is still out.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORE_INIT), 3) << "one request at expiry, not one a frame";
}

// The store list is a read asked at each opening of the machine: the machine left and opened again while the
// first ask is out sends nothing more, and the one answer draws the store of the opening shown now.
TEST_F(ClawScreenTest, TheMachineOpenedAgainWhileItsStoreIsAskedForAsksOnce) {
  view->SetMachineID(3);
  // Closing the screen does not forget the request that is out, so the opening below must not send
  // a second.
  view->gameObject()->SetActive(false);
  view->gameObject()->SetActive(true);
  view->SetMachineID(3);
  view->ShowStore();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_STORE_INIT), 1);
  StoreReply({{1, 4}}, 90000);
  EXPECT_EQ(Cells(), (std::vector<std::pair<int, bool>>{{1, true}}));
  view->HideStore();
  view->ShowStore();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_STORE_INIT), 1) << "the answer's goods are in time: drawn, not asked for";
}

TEST_F(ClawScreenTest, GoodsAlreadyOutOfTimeAreAskedForAgainOnlyWhenTheStoreIsReopened) {
  view->SetMachineID(3);
  // A remaining time of 0 means the goods are expired on arrival. Asking again at each such answer
  // would loop between client and server without end.
  StoreReply({{1, 1}}, 0);
  view->ShowStore();  // expired: asked again
  StoreReply({{1, 1}}, 0);
  driver.Step(5);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORE_INIT), 2) << "not one request per answer";
  view->HideStore();
  view->ShowStore();
  // The opening of the machine, the first ShowStore and this one make three.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORE_INIT), 3);
}

TEST_F(ClawScreenTest, MedalsBuyGoodsAndTooFewShowATip) {
  view->SetMachineID(3);
  // Goods 1 cost 10 medals: holding exactly the price is enough.
  InventoryService::MaterialInventory[108202] = 10;
  view->ShowBuyItemComfirmWindow(1);
  EXPECT_TRUE(view->ComfirmObj->activeSelf());
  EXPECT_TRUE(view->BuyItemText->activeSelf());
  EXPECT_FALSE(view->BuyTicketText->activeSelf());
  view->ComfirmWindowComfirm();
  c2l_store_buy buy;
  ASSERT_TRUE(buy.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STORE_BUY)));
  // The request carries the id of the store row, not that of the item it sells, 602.
  EXPECT_EQ(buy.content_id(), 1);
  // Each purchase is sent only when the player holds what its row is priced in; otherwise a tip.
  struct Case {
    int goods, medals, tickets;
    bool sent;
    const char* why;
  };
  // Starts at 1 for the purchase sent above, as the held requests add up over the test.
  int held = 1;
  for (auto c : {Case{3, 4, 0, false, "4 medals for a price of 5"},
                 Case{5, 10, 0, false, "priced in a ticket: the medals do not pay for it"},
                 Case{5, 10, 1, true, "a ticket for a price of 1 ticket"}}) {
    InventoryService::MaterialInventory[108202] = c.medals;
    InventoryService::MaterialInventory[10003] = c.tickets;
    // The queue of tips is static, so it is emptied before each case; the size then counts this
    // case's tip alone.
    PopupMessageManager::needShows.clear();
    view->ShowBuyItemComfirmWindow(c.goods);
    view->ComfirmWindowComfirm();
    // The flag adds 1 when the case expects a request and 0 when it expects a tip.
    held += c.sent;
    EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_STORE_BUY), held) << c.why;
    EXPECT_EQ(PopupMessageManager::needShows.size(), c.sent ? 0u : 1u) << c.why;
  }
}

TEST_F(ClawScreenTest, GoodsAndTicketsWithoutAnItemRowShowNoClothTipNoNameAndNoPrice) {
  view->SetMachineID(3);
  // Init reads the ticket's price from the Item row, so it runs again below once the constant has
  // changed the ticket's id.
  view->Init();
  EXPECT_EQ(view->TicketPrice, 50);
  view->ShowBuyItemComfirmWindow(2);  // a cloth: its tip, not the confirm window
  EXPECT_FALSE(view->ComfirmObj->activeSelf());
  view->ShowBuyItemComfirmWindow(4);  // goods 999 have no Item row
  EXPECT_TRUE(view->ComfirmObj->activeSelf()) << "no cloth tip";
  EXPECT_TRUE(view->BuyItemText->activeSelf());
  // Item 999 has no name to show, so only the amount of goods 4 is left: "X" and 3.
  EXPECT_EQ(view->BuyItemNameAndCountText->text(), "X3") << "an empty name";
  ConstantDB::Create();
  // The constant replaces the ticket item 108201 by 999. With no Item row there is no price to
  // read, and it becomes 0, not the 50 of before.
  ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "ClawMachineCostItemId"}, {"Value", 999}}}}});
  view->Init();
  EXPECT_EQ(view->TicketItemID, 999);
  EXPECT_EQ(view->TicketPrice, 0);
}

TEST_F(ClawScreenTest, TheCoinSlotBuysATicketWithExactlyEnoughGoldAndLeavingMidGameAsksFirst) {
  view->SetMachineID(3);
  // The ticket costs 50, so this tests the edge where the gold just suffices. The inventory was
  // cleared, so no ticket is held.
  InventoryService::Gold(50);
  view->OnTouBiKowClick();  // no ticket: the buy window
  EXPECT_TRUE(view->BuyTicketText->activeSelf());
  view->ComfirmWindowComfirm();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET), 1);
  net->Receive(LOGIC_MSG_L2C_BUY_GRAB_DOLL_TICKET, l2c_buy_grab_doll_ticket().SerializeAsString());
  driver.Step();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_GRAB_DOLL_START), 1) << "a bought ticket goes in at once";
  // The entrance was created active, so it has been hidden by the coin going in: the store cannot
  // be opened over a starting game.
  EXPECT_FALSE(view->StoreEntranceButton->activeSelf());
  l2c_grab_doll_start start;
  net->Receive(LOGIC_MSG_L2C_GRAB_DOLL_START, start.SerializeAsString());
  driver.Step();
  view->QuitJiaWawa();
  EXPECT_TRUE(view->QuitConfirmText->activeSelf()) << "in a game: confirm first";
  // Cancelling must leave the game running, so no result is sent yet, and quitting again has to
  // ask again.
  view->ComfirmWindowCancel();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 0);
  view->QuitJiaWawa();
  // The same confirm call bought the ticket above. What it does depends on the window that is
  // open; here it ends the game and reports it.
  view->ComfirmWindowComfirm();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 1);
}

// One game at a time. While a ticket or a start is awaited, and through the coin timeline, the game and
// the end timeline, the coin slot (a ticket held or not) and a buy window left open start nothing and buy
// nothing; once the end timeline has stopped, the next coin starts a game.
TEST_F(ClawScreenTest, NoCoinNorTicketStartsASecondGameUntilTheFirstIsBackToItsParade) {
  GiveTimelines();
  view->SetMachineID(3);
  InventoryService::Gold(50);
  auto controller = view->m_JiaWawaGameController;
  // Tries both ways into a second game, the coin slot and a buy window left open, and expects the
  // two request counts to stay as they were. It is called once in each phase of the game.
  auto nothingMore = [&](const char* when) {
    SCOPED_TRACE(when);
    const int starts = Sent(LOGIC_MSG_C2L_GRAB_DOLL_START), tickets = Sent(LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET);
    for (int owned : {1, 0}) {  // a ticket held goes straight in; none opens the buy window
      InventoryService::MaterialInventory[108201] = owned;
      // Closes a window left from before, so that the check below sees only what this click
      // opened.
      view->ComfirmWindowCancel();
      view->OnTouBiKowClick();
      EXPECT_FALSE(view->ComfirmObj->activeSelf()) << owned << " ticket(s): no buy window";
    }
    view->ShowBuyTicketWindow();  // opened before, confirmed now
    view->ComfirmWindowComfirm();
    EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_START), starts);
    EXPECT_EQ(Sent(LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET), tickets);
    InventoryService::MaterialInventory[108201] = 0;
  };
  view->OnTouBiKowClick();
  view->ComfirmWindowComfirm();
  ASSERT_EQ(Sent(LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET), 1);
  nothingMore("a ticket being bought");
  Answer(LOGIC_MSG_L2C_BUY_GRAB_DOLL_TICKET, l2c_buy_grab_doll_ticket());
  ASSERT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_START), 1) << "the ticket bought goes in";
  nothingMore("the start awaited");
  Answer(LOGIC_MSG_L2C_GRAB_DOLL_START, l2c_grab_doll_start());
  ASSERT_TRUE(controller->InGame());
  // The two differ: InGame() is true from the answered start on, while the inGame field waits for
  // the coin timeline to stop.
  ASSERT_FALSE(controller->inGame);
  nothingMore("the coin timeline");
  // Longer than the coin timeline's 1.2 seconds.
  driver.StepSeconds(1.5f);
  ASSERT_TRUE(controller->inGame);
  nothingMore("the game");
  // The bound of 700 frames, 70 seconds, keeps the test from hanging should the game's time not
  // run out.
  for (int i = 0; i < 700 && controller->InGame(); ++i) driver.StepDelta(0.1f);
  ASSERT_FALSE(controller->InGame()) << "the time is up";
  ASSERT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 1);
  nothingMore("the end timeline, the end awaited");
  Answer(LOGIC_MSG_L2C_GRAB_DOLL_RESULT, l2c_grab_doll_result());
  nothingMore("the end timeline, the end answered");
  // Past the end timeline's 1.5 seconds. InGame() has been false since the time ran out, yet a
  // coin was still refused until this timeline stopped.
  driver.StepSeconds(1.6f);
  InventoryService::MaterialInventory[108201] = 1;
  view->OnTouBiKowClick();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_START), 2) << "back to the parade: a new game";
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET), 1);
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 1);
}

// A coin tapped during a game, then the game left: one report, and no late start answer ends another.
TEST_F(ClawScreenTest, LeavingAGameWithACoinTappedInItReportsItOnce) {
  view->SetMachineID(3);
  InventoryService::MaterialInventory[108201] = 1;
  view->OnTouBiKowClick();
  Answer(LOGIC_MSG_L2C_GRAB_DOLL_START, l2c_grab_doll_start());
  auto controller = view->m_JiaWawaGameController;
  // No timelines are bound in this test, so the answered start goes straight into play.
  ASSERT_TRUE(controller->inGame);
  InventoryService::MaterialInventory[108201] = 1;  // a second ticket held
  view->OnTouBiKowClick();
  view->QuitJiaWawa();
  view->ComfirmWindowComfirm();
  ASSERT_FALSE(view->gameObject()->activeInHierarchy());
  // An answer nobody waits for, then a direct GameEnd: the game was reported on leaving, so
  // neither may send a second result.
  Answer(LOGIC_MSG_L2C_GRAB_DOLL_START, l2c_grab_doll_start());
  controller->GameEnd();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_START), 1);
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 1);
}

// The screen taken away over a game (a scene change clears it, not the player's Back): the game still ends
// once, or the server would keep it open and the machine take no coin again.
TEST_F(ClawScreenTest, AScreenTakenAwayOverAGameEndsItOnce) {
  view->SetMachineID(3);
  InventoryService::MaterialInventory[108201] = 1;
  view->OnTouBiKowClick();
  Answer(LOGIC_MSG_L2C_GRAB_DOLL_START, l2c_grab_doll_start());
  ASSERT_TRUE(view->m_JiaWawaGameController->InGame());
  view->gameObject()->SetActive(false);
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 1);
  view->gameObject()->SetActive(true);
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 1) << "shown again: nothing more to end";
  // The machine takes the next coin only after the result has been answered, so this reply must
  // come before the click below.
  Answer(LOGIC_MSG_L2C_GRAB_DOLL_RESULT, l2c_grab_doll_result());
  view->SetMachineID(3);
  InventoryService::MaterialInventory[108201] = 1;
  view->OnTouBiKowClick();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_START), 2) << "the end answered: a new game";
}

// The player leaves while a request of the coin slot is still out: nothing starts on the closed screen.
TEST_F(ClawScreenTest, AnswersThatComeAfterThePlayerLeftStartNoGame) {
  view->SetMachineID(3);
  InventoryService::Gold(50);
  view->OnTouBiKowClick();
  view->ComfirmWindowComfirm();
  // The ticket request is out but no game has begun, so there is nothing to confirm.
  view->QuitJiaWawa();
  ASSERT_FALSE(view->gameObject()->activeInHierarchy()) << "no game yet: it closes at once";
  net->Receive(LOGIC_MSG_L2C_BUY_GRAB_DOLL_TICKET, l2c_buy_grab_doll_ticket().SerializeAsString());
  driver.Step();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_GRAB_DOLL_START), 0) << "the bought ticket stays held";

  view->gameObject()->SetActive(true);
  // The ticket is set once for the rest of the test: no reply below takes it away, so the later
  // coins find it too.
  InventoryService::MaterialInventory[108201] = 1;
  view->OnTouBiKowClick();
  ASSERT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_GRAB_DOLL_START), 1);
  view->QuitJiaWawa();
  ASSERT_FALSE(view->gameObject()->activeInHierarchy()) << "the start is not answered yet: it closes at once";
  net->Receive(LOGIC_MSG_L2C_GRAB_DOLL_START, l2c_grab_doll_start().SerializeAsString());
  driver.Step();
  EXPECT_FALSE(view->m_JiaWawaGameController->InGame());
  ASSERT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 1) << "the server's game is ended, once";
  c2l_grab_doll_result result;
  ASSERT_TRUE(result.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_GRAB_DOLL_RESULT)));
  // The result sent for a game nobody played still names the machine it was started on, with an
  // empty list of dolls.
  EXPECT_EQ(result.machine_id(), 3);
  EXPECT_EQ(result.grabbed_doll_id_size(), 0);
  Answer(LOGIC_MSG_L2C_GRAB_DOLL_RESULT, l2c_grab_doll_result());

  // Left, and the machine opened anew before the answer: the start was the visit left, and ends as it did.
  view->gameObject()->SetActive(true);
  view->SetMachineID(3);
  view->OnTouBiKowClick();
  ASSERT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_START), 2);
  view->QuitJiaWawa();
  view->gameObject()->SetActive(true);
  view->SetMachineID(3);
  // The screen is open again on the same machine, yet this start belongs to the visit before. It
  // must not open a game here; it is ended with a second result.
  Answer(LOGIC_MSG_L2C_GRAB_DOLL_START, l2c_grab_doll_start());
  EXPECT_FALSE(view->m_JiaWawaGameController->InGame());
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), 2);
  view->OnTouBiKowClick();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_START), 2) << "the end awaited";
  Answer(LOGIC_MSG_L2C_GRAB_DOLL_RESULT, l2c_grab_doll_result());
  view->OnTouBiKowClick();
  EXPECT_EQ(Sent(LOGIC_MSG_C2L_GRAB_DOLL_START), 3) << "the end answered: the next coin starts a game";
}

TEST_F(ClawScreenTest, TheScreenTemplateBindsTheMachineTheStoreAndTheConfirmWindow) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  ResourceManager::Create(true);
  auto* source = ResourceManager::gi()->LoadResources<engine::GameObject>("Prefabs/UI/MVCUI/JiaWawaView.prefab");
  ASSERT_NE(source, nullptr);
  auto* copy = engine::Instantiate(source);
  // This local hides the fixture's view of the same name: the checks below concern the copy made
  // from the template.
  auto* view = copy->GetComponent<JiaWawaView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->m_JiaWawaGameController);
  EXPECT_EQ(view->m_JiaWawaGameController->DollPrefabList->childCount(), 6);
  EXPECT_TRUE(view->m_JiaWawaGameController->m_clawMove->joystick);
  // These references are filled by loading the template. In SetUp they are set by hand or left
  // out, so the other tests would not notice a broken binding.
  EXPECT_TRUE(view->StoreItemPrefab->GetComponent<StoreItemPrefab>()->ballpart);
  EXPECT_TRUE(view->BuyItemNameAndCountText);
  EXPECT_EQ(view->m_JiaWawaGameController->m_JiaWawaView.get(), view) << "the controller knows its screen";
  view->SetMachineID(2);
  EXPECT_EQ(view->MachineID(), 2);
}

}  // namespace
}  // namespace varel::game::ui
