// The claw machine, the dress-up challenge and the speech game over the network manager's receive path.
#include <functional>

#include <nlohmann/json.hpp>

#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/ui/text.h"
#include "frame/view/base_view.h"
#include "game/minigames/jia_wawa_service.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "game/minigames/mini_game_cloth_change_view.h"
#include "game/minigames/minigames_joins.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tests/support/sent_frames.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Fixture for the tests here. Replies and refusals enter through the network manager as they would
// from the server, and the tests then look at callbacks, logged errors and the request frames held
// for sending.
class MiniGamesTest : public varel::testing::GameTest {
 protected:
  // The base set-up runs first, then the manager and the dispatcher are created anew, so no
  // request left waiting by one test is carried in `net` to the next.
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
  }
  // Serializes the message and hands over its bytes, so the reply goes through real parsing. The
  // step afterwards lets the driver run what the receipt queued, which is why tests can assert
  // straight after a Push.
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  // Takes the id of the request that was refused (a C2L id), whereas Push takes the id of the
  // reply (L2C).
  void Error(int requestId) {
    net->ReceiveError(requestId);
    driver.Step();
  }
  engine::Ref<NetworkManager> net;
};

// Builds a doll whose fields can be told apart: MakeDoll(1, 7) has element id 501, doll id 1 and
// index 7. The index separates two records of the same doll, as with (2, 8) and (2, 9) below.
Doll MakeDoll(int dollId, int index) {
  Doll doll;
  doll.set_type(GAME_ELE_T_ITEM);
  doll.set_id(500 + dollId);
  doll.set_count(1);
  doll.set_index(index);
  doll.set_doll_id(dollId);
  return doll;
}

TEST_F(MiniGamesTest, AClawGameReportsTheCaughtDollsAsReceivedUnknownFieldsAndAll) {
  JiaWawaService::Create();
  auto claw = JiaWawaService::gi();
  JiaWawaService::Dolls catchable, shown;
  int remain = 0;
  // The callback writes to locals by reference and runs only once the start reply is pushed, so
  // `remain` stays 0 until then.
  claw->StartGame(3, CallBack<int, JiaWawaService::Dolls, JiaWawaService::Dolls>(
                         [&](int time, JiaWawaService::Dolls a, JiaWawaService::Dolls b) {
                           remain = time;
                           catchable = a;
                           shown = b;
                         }));
  l2c_grab_doll_start start;
  start.set_remain_time(60);
  *start.add_success_doll_id() = MakeDoll(1, 7);
  *start.add_success_doll_id() = MakeDoll(2, 8);
  *start.add_show_doll_id() = MakeDoll(2, 9);  // also catchable by its id
  *start.add_show_doll_id() = MakeDoll(3, 10);
  // A field 9 the schema does not know inside the first catchable doll: the doll's record, then tag 0x48.
  const std::string unknown("\x48\x2a", 2);
  // Protobuf keeps fields it does not know when parsing and writes them out again. Tag 0x48 is
  // field 9 as a varint (9 << 3 | 0) and 0x2a is its value, 42, so `first` carries two extra bytes
  // through each later copy.
  Doll first;
  ASSERT_TRUE(first.ParseFromString(MakeDoll(1, 7).SerializeAsString() + unknown));
  *start.mutable_success_doll_id(0) = first;
  Push(LOGIC_MSG_L2C_GRAB_DOLL_START, start);
  EXPECT_EQ(remain, 60);
  // Fatal on failure, because the dolls are indexed by position below.
  ASSERT_EQ(catchable.size(), 2u);
  EXPECT_EQ(shown.size(), 2u);

  std::vector<int> awards;
  // Passes the first doll twice, so a service that dropped duplicates or looked dolls up by id
  // would send something other than three records.
  claw->EndGame(3, {catchable[0], catchable[1], catchable[0]},
                CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement> got) {
                  awards.push_back(static_cast<int>(got.size()));
                }));
  c2l_grab_doll_result sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_GRAB_DOLL_RESULT)));
  ASSERT_EQ(sent.grabbed_doll_id_size(), 3);
  // Comparing serialized bytes catches a doll rebuilt from its known fields, which would lose
  // field 9. The next check makes sure the extra bytes were there to lose.
  EXPECT_EQ(sent.grabbed_doll_id(0).SerializeAsString(), first.SerializeAsString());  // with its unknown field
  EXPECT_NE(first.SerializeAsString().find(unknown), std::string::npos);
  EXPECT_EQ(sent.grabbed_doll_id(2).index(), 7);  // the same record twice
  EXPECT_EQ(sent.machine_id(), 3);
  Push(LOGIC_MSG_L2C_GRAB_DOLL_RESULT, l2c_grab_doll_result());
  // One entry of 0 means called once with an empty list; an empty vector would mean never called.
  EXPECT_EQ(awards, (std::vector<int>{0})) << "called back with the reply's awards, none";

  // A game with no catch sends the machine alone.
  claw->StartGame(3, {});
  Push(LOGIC_MSG_L2C_GRAB_DOLL_START, l2c_grab_doll_start());
  claw->EndGame(3, {});
  // The whole frame is two bytes: tag 0x10 is field 2 as a varint, and 3 is the machine. Any doll
  // record would make it longer.
  EXPECT_EQ(varel::testing::LastHeld(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), std::string("\x10\x03", 2));
}

TEST_F(MiniGamesTest, ClawErrorsAreLoggedAndGoNoFurther) {
  JiaWawaService::Create();
  auto claw = JiaWawaService::gi();
  int started = 0, bought = 0;
  engine::LogCapture log;
  claw->StartGame(1, CallBack<int, JiaWawaService::Dolls, JiaWawaService::Dolls>(
                         [&](int, JiaWawaService::Dolls, JiaWawaService::Dolls) { ++started; }));
  Error(LOGIC_MSG_C2L_GRAB_DOLL_START);
  claw->BuyJiaWawaTicket({}, CallBack<>([&] { ++bought; }));
  Error(LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET);
  // The sum is zero only if neither callback ran, since both counters only go up.
  EXPECT_EQ(started + bought, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "夹娃娃开始回调错误"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "购买夹娃娃门票回调错误"));
  // The refusal above has to release the purchase, or this second request would not go out and its
  // reply would find no callback.
  claw->BuyJiaWawaTicket({}, CallBack<>([&] { ++bought; }));
  Push(LOGIC_MSG_L2C_BUY_GRAB_DOLL_TICKET, l2c_buy_grab_doll_ticket());
  EXPECT_EQ(bought, 1) << "without an awards callback the coin still goes in";
}

// One claw game at a time, from its start's sending to its end's answer: asked again meanwhile, the start
// sends nothing; the end goes once, and only for a game whose start the server accepted (it refuses any
// other); a refusal of either leaves no game open.
TEST_F(MiniGamesTest, AClawGameIsOneAtATimeFromItsStartToItsEndsAnswer) {
  JiaWawaService::Create();
  auto claw = JiaWawaService::gi();
  int started = 0;
  auto start = CallBack<int, JiaWawaService::Dolls, JiaWawaService::Dolls>(
      [&](int, JiaWawaService::Dolls, JiaWawaService::Dolls) { ++started; });
  auto sent = [](int id) { return varel::testing::HeldCount(id); };
  // Tries one start and two ends without stepping the driver, so no answer arrives in between.
  // `starts` and `ends` are running totals since the test began, not counts for this call: an
  // unchanged number means nothing new was sent.
  auto both = [&](int starts, int ends, const char* when) {
    claw->StartGame(1, start);
    claw->EndGame(1, {});
    claw->EndGame(1, {});
    EXPECT_EQ(sent(LOGIC_MSG_C2L_GRAB_DOLL_START), starts) << when;
    EXPECT_EQ(sent(LOGIC_MSG_C2L_GRAB_DOLL_RESULT), ends) << when;
  };
  both(1, 0, "no game yet: the start goes, the end has nothing to end");
  both(1, 0, "the start awaited");
  Error(LOGIC_MSG_C2L_GRAB_DOLL_START);
  EXPECT_FALSE(claw->GameOpen()) << "a start refused opens no game";
  both(2, 0, "after the refusal, a start again");
  Push(LOGIC_MSG_L2C_GRAB_DOLL_START, l2c_grab_doll_start());
  EXPECT_EQ(started, 1);
  // The total of ends rises by one although two were asked for, so the second was held back while
  // the first awaited its answer.
  both(2, 1, "the game under way: no second start, one end");
  both(2, 1, "the end awaited");
  Push(LOGIC_MSG_L2C_GRAB_DOLL_RESULT, l2c_grab_doll_result());
  EXPECT_FALSE(claw->GameOpen());
  both(3, 1, "the end answered: a new game, and nothing of the last one to end");
  Push(LOGIC_MSG_L2C_GRAB_DOLL_START, l2c_grab_doll_start());
  // This end brings the total to 2, which is why the last call below expects 2 ends although its
  // own two send nothing.
  claw->EndGame(1, {});
  Error(LOGIC_MSG_C2L_GRAB_DOLL_RESULT);
  EXPECT_FALSE(claw->GameOpen()) << "an end refused closes the game too";
  both(4, 2, "after the refused end, a new game");
}

// The claw's ticket and store purchases, like its start, go once until their answer or refusal.
TEST_F(MiniGamesTest, AClawPurchaseIsAskedOnceWhileItWaits) {
  JiaWawaService::Create();
  auto claw = JiaWawaService::gi();
  struct Case {
    const char* what;
    int request, reply;
    std::function<void()> tap;
  };
  const Case cases[] = {
      {"ticket", LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET, LOGIC_MSG_L2C_BUY_GRAB_DOLL_TICKET,
       [claw] { claw->BuyJiaWawaTicket({}, {}); }},
      {"doll", LOGIC_MSG_C2L_STORE_BUY, LOGIC_MSG_L2C_STORE_BUY, [claw] { claw->DollStoreBuy(7, 1); }},
  };
  // Both purchases run on the same service, so the ticket must be settled before the doll case
  // begins.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    varel::testing::ExpectOneRequestUntilAnswered(*net, [this] { driver.Step(); }, c.request, c.reply, c.tap);
  }
}

TEST_F(MiniGamesTest, TheDollStoreKeepsTheLastReplyOnTheLocalClockAndABuyChangesNothing) {
  JiaWawaService::Create();
  auto claw = JiaWawaService::gi();
  // Freezes the device clock, so the time the service reads on the reply and the one read below
  // are the same and the expiry can be compared exactly.
  Utils::SetDeviceClockForTesting([] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)); });
  int refreshed = 0;
  Messenger::AddEventListener("DOLL_STORE_REFRESHED", CallBack<>([&] { ++refreshed; }));
  claw->DollStoreInit();
  c2l_store_init asked;
  ASSERT_TRUE(asked.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STORE_INIT)));
  EXPECT_EQ(std::vector<int>(asked.store_ids().begin(), asked.store_ids().end()), (std::vector<int>{2}));
  l2c_store_init reply;
  auto* store = reply.add_infos();
  store->set_store_id(2);
  store->set_remaintimes(90);
  // The second good has a count of 0 and must still appear in the kept list. `{8, 0}` takes its
  // type from the pair before it.
  for (auto [id, count] : {std::pair{7, 1}, {8, 0}}) {
    auto* goods = store->add_goods();
    goods->set_good_id(id);
    goods->set_count(count);
  }
  Push(LOGIC_MSG_L2C_STORE_INIT, reply);
  ASSERT_EQ(claw->StoreItems.size(), 2u);
  EXPECT_EQ(claw->StoreItems[1]->good_id(), 8);
  // Converted the same way as a local time, so the check holds in whatever zone the test runs.
  const int64_t local = static_cast<int64_t>(Utils::ConvertDateTimeInt(DateTime::Now()));
  EXPECT_EQ(claw->StoreItemExpireTime, local + 90);
  EXPECT_EQ(refreshed, 1);

  claw->DollStoreInit();
  Push(LOGIC_MSG_L2C_STORE_INIT, l2c_store_init());  // no store listed: nothing changes
  claw->DollStoreInit();
  Error(LOGIC_MSG_C2L_STORE_INIT);
  EXPECT_EQ(claw->StoreItems.size(), 2u);
  // Three store requests were made, but only the first reply listed a store, so one refresh is
  // announced and the two goods stay.
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "夹娃娃商店初始化错误"));

  claw->DollStoreBuy(7, 1);
  c2l_store_buy buy;
  ASSERT_TRUE(buy.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_STORE_BUY)));
  EXPECT_EQ(buy.store_id(), 2);
  EXPECT_EQ(buy.content_id(), 7);
  EXPECT_EQ(buy.num(), 1);
  Push(LOGIC_MSG_L2C_STORE_BUY, l2c_store_buy());
  // Buying one of good 7 would leave 0 if the service counted down by itself; it stays at 1.
  EXPECT_EQ(claw->StoreItems[0]->count(), 1) << "the counts follow the next store request";
  claw->DollStoreBuy(7, 1);
  Error(LOGIC_MSG_C2L_STORE_BUY);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "夹娃娃商店购买错误"));
  // The clock override is static and would outlast this test, so it is replaced before leaving.
  Utils::SetDeviceClockForTesting({});
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

// The challenge's screen as a story opens it: the hint panel, and which way out tells the story what.
TEST_F(MiniGamesTest, TheChallengeScreenShowsTheRecapAndTellsHowItWasLeft) {
  auto* root = engine::GameObject::Create("MiniGameClothChangeView");
  auto* view = root->AddComponent<MiniGameClothChangeView>();
  // The view's text fields are filled by hand here, before LoadHintText writes to them.
  view->StoryReviewTitleText = engine::GameObject::Create("Title")->AddComponent<engine::Text>();
  view->StoryReviewContentText = engine::GameObject::Create("Text")->AddComponent<engine::Text>();
  view->LoadHintText("Stage 3", {{"Ellen", "hi"}, {"Mika", "bye"}});
  EXPECT_EQ(view->StoryReviewTitleText->text(), "Stage 3");
  // Each pair becomes a name, a full-width colon, the words and a newline, the last line included.
  EXPECT_EQ(view->StoryReviewContentText->text(), "Ellen：hi\nMika：bye\n");
  auto model = std::make_shared<MiniGameClothChangeViewModel>();
  model->miniGameID = 4;
  view->SetData(model);
  EXPECT_EQ(view->miniGameID, 4);

  std::vector<bool> told;
  {
    // The replacement lives as long as this block, so every way out is taken inside it.
    varel::testing::ReplaceJoin telling(MinigamesJoins::Get().clothChangeClosing,
                                        [&](bool byBack) { told.push_back(byBack); });
    view->OnResultPanelConfirmBtnClick();
    view->OnBackBtnClick();
    // A fresh view with no texts or data set still reports its closing.
    engine::GameObject::Create("MiniGameClothChangeView")
        ->AddComponent<MiniGameClothChangeView>()
        ->OnResultPanelConfirmBtnClick();
  }
  // In order: confirm tells false, back tells true, and confirm on the fresh view tells false.
  EXPECT_EQ(told, (std::vector<bool>{false, true, false}));

}

}  // namespace
}  // namespace varel::game
