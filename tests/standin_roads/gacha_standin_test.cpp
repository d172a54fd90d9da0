// The gacha through the real login on the stand-in: the pool list arrives as a login step, tickets are
// bought and ten cards drawn, and the pushes sent ahead of each reply keep the tickets and the pool current.
#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "app/home/main_view.h"
#include "app/start/login_steps.h"
#include "config/tables/gacha_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/gacha/gacha_effect_controller.h"
#include "game/gacha/gacha_pop_ups.h"
#include "game/gacha/gacha_progress.h"
#include "game/gacha/gacha_service.h"
#include "game/gacha/gacha_view.h"
#include "game/items/inventory_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/login_services_support.h"
#include "tests/support/standin_session.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/view_holders.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Takes one account, gia, through draws at three depths: plain service calls, the gacha screen's
// prefab, and the road from the home screen. The base fixture creates the service and tables and
// logs in within SetUp, so the tests start with the pools loaded and 3 tickets in hand. Two pieces
// of shared state are watched: the pools in the service's viewModel, whose ticket counts follow
// server pushes, and the static popup list PopupMessageManager::needShows, which is cleared before
// new popups are looked for.
class GachaStandInTest : public varel::testing::LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    GachaService::Create();
    // The list is static and outlives a fixture, so it is emptied here and in TearDown; a leftover
    // entry would be taken for one of this login's popups.
    PopupMessageManager::needShows.clear();
    GachaPoolInfoDB::Create();
    // Both pools name item 10003 as their ticket, so one change to that item concerns both of
    // them.
    GachaPoolInfoDB::gi()->Init(json{{"GachaPoolInfo", {{{"Id", 1}, {"PoolType", 1}, {"ItemId", 10003}, {"ExtraGet", "1_10001_1"}},
                                                        {{"Id", 2}, {"PoolType", 2}, {"ItemId", 10003}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 10003}, {"Type", 4}, {"Parm1", 20}}, {{"Id", 10001}, {"Type", 4}},
                                      {{"Id", 30101}, {"Type", 1}, {"Quality", 4}}}}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 30101}, {"RoleId", 1}, {"Position", 3}, {"Quality", 4}}}}});
    // At a cost of 20 a ticket, the 140 diamonds are exactly the price of the 7 tickets missing
    // for a draw of ten: 7 x 20 = 140. The account owns no outfit, so a drawn 30101 counts as new.
    ASSERT_TRUE(AddAccount("gia", R"({
      "initialize": {"name": "Gia", "money": "100", "diamond": 140},
      "characters": [{"id": 1, "level": 1, "relation": "CHARACTER_RELATION_BOSOM", "inphalanx": true}],
      "items": [{"id": 10003, "count": 3}]})"));
    ASSERT_TRUE(LogIn("gia", [&] { return completed == 1; }));
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    LoginServicesTest::TearDown();
  }
};

TEST_F(GachaStandInTest, TheLoginLoadsThePoolsAndATenDrawBuysItsMissingTicketsFirst) {
  auto gacha = GachaService::gi();
  auto& model = *gacha->viewModel;
  ASSERT_EQ(model.activePools, (std::vector<int>{2, 1})) << "the higher type first";
  EXPECT_EQ(model.GetPool(1)->amount, 3);
  EXPECT_EQ(model.GetPool(1)->cost, 20);
  // Pool 2 is not of type 1 and was never seen: offered once per check.
  ASSERT_FALSE(PopupMessageManager::needShows.empty());
  EXPECT_EQ(PopupMessageManager::needShows[0]->type, PanelType::NewGacha);
  // Dropped so that the last entry checked after the draw can only come from the steps below.
  PopupMessageManager::needShows.clear();

  std::vector<int> ticketEvents;
  Messenger::AddEventListener("TICKETUPD", CallBack<int>([&](int id) { ticketEvents.push_back(id); }));
  bool bought = false, drawn = false;
  std::vector<std::string> failures;
  // Purchase and draw share this callback, so the later check that failures is empty covers both.
  auto fail = CallBack<std::string>([&](std::string text) { failures.push_back(text); });
  gacha->BuyTicket(1, 7, CallBack<>([&] { bought = true; }), fail);
  ASSERT_TRUE(Pump([&] { return bought; }));
  // 3 + 7 = 10, read as soon as the purchase callback has run, with no more pumping: a push
  // arriving after the reply would fail here.
  EXPECT_EQ(model.GetPool(1)->amount, 10) << "the inventory push came first";
  // One event for each pool that uses the ticket, in the order of activePools.
  EXPECT_EQ(ticketEvents, (std::vector<int>{2, 1}));

  // This test has no gacha screen, so it answers for itself that pool 1 is the one shown.
  gacha->shownPool = [] { return std::optional<int>(1); };
  gacha->Gacha(1, 10, CallBack<>([&] { drawn = true; }), fail);
  ASSERT_TRUE(Pump([&] { return drawn; }));
  EXPECT_TRUE(failures.empty());
  ASSERT_EQ(gacha->viewModel->currentGacha.size(), 10u);
  EXPECT_TRUE(gacha->viewModel->currentGacha[0].isNew);
  EXPECT_EQ(gacha->viewModel->currentGacha[9].item.nID, 30101);
  EXPECT_EQ(gacha->viewModel->GetPool(1)->drawCount, 13) << "the pool push came first";
  EXPECT_EQ(gacha->viewModel->GetPool(1)->amount, 0);
  // Must be fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(PopupMessageManager::needShows.empty());
  EXPECT_EQ(PopupMessageManager::needShows.back()->type, PanelType::GaChaCouponTips);
  EXPECT_EQ(*PopupMessageManager::needShows.back()->Get<int>(1), 10);
}

// The same draw from the gacha screen: its confirmation offers the missing tickets, the presentation runs
// on the effect scene (dial, skip mode, the new piece's showcase, the summary), and only then do the popups
// held during the draw come out, with the guide's trigger.
class GachaScreenStandInTest : public varel::testing::UiScreen<GachaStandInTest> {};

TEST_F(GachaScreenStandInTest, ATenDrawFromTheScreenBuysTheMissingTicketsAndThePresentationReleasesTheHeldTips) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  PopupMessageManager::needShows.clear();
  std::vector<std::string> triggers;
  Messenger::AddEventListener("MESSAGE_TRIGGER_GUIDE", CallBack<std::string>([&](std::string t) { triggers.push_back(t); }));
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/GachaView");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
  copy->SetActive(true);
  auto* view = copy->GetComponent<GachaView>();
  ASSERT_NE(view, nullptr);
  // Pool 1 is picked explicitly; the active list starts with pool 2.
  view->SetEnterPage(1);
  ASSERT_EQ(view->currentPool(), 1);

  // With too few tickets the button does not draw yet, it only opens the offer.
  view->Btn_Gacha(10);
  ASSERT_TRUE(view->popups && view->popups->Dialog()->activeSelf()) << "3 of 10 tickets: the offer of 7";
  view->popups->Confirm();
  // The single Confirm leads to the purchase and then the draw. progress may still be null while
  // the replies are on their way, so it is tested before its queue.
  ASSERT_TRUE(Pump([&] { return view->progress && !view->progress->queue.empty(); }));
  GachaProgress& shown = *view->progress;
  // 3 held + 7 bought - 10 drawn = 0.
  EXPECT_EQ(GachaService::gi()->viewModel->GetPool(1)->amount, 0);
  EXPECT_TRUE(PopupMessageManager::GetSwitch(PanelType::GaChaCouponTips)) << "held while the presentation runs";
  // Gives null for an empty queue, where front() would be undefined; the dynamic_cast checks below
  // then simply fail to match.
  auto front = [&] { return shown.queue.empty() ? nullptr : shown.queue.front().get(); };
  // The presentation runs on game time alone: frames of 0.1 s.
  auto within = [&](float seconds, const std::function<bool()>& done) {
    // One frame per tenth of a second, so within(5, ...) runs at most 50 frames and stops early
    // once done() holds. The call after the loop also counts a condition met on the very last
    // frame.
    for (int i = 0; i < static_cast<int>(seconds * 10) && !done(); ++i) Seconds(0.1f);
    return done();
  };

  ASSERT_TRUE(shown.effectController);
  shown.effectController->Finish();  // the dial turned
  shown.Skip();
  // The step at the head of the queue is recognised by its class, so these waits also check that
  // the showcase comes before the summary.
  ASSERT_TRUE(within(60, [&] { return dynamic_cast<GachaStep_3*>(front()) != nullptr; })) << "the new piece's showcase";
  Seconds(2.5f);
  shown.Skip();
  ASSERT_TRUE(within(5, [&] { return dynamic_cast<GachaStep_4*>(front()) != nullptr; })) << "the summary";
  EXPECT_TRUE(PopupMessageManager::GetSwitch(PanelType::GaChaCouponTips));
  // No further Skip is given: the summary has to end and empty the queue on its own.
  ASSERT_TRUE(within(10, [&] { return shown.queue.empty(); }));
  EXPECT_FALSE(PopupMessageManager::GetSwitch(PanelType::GaChaCouponTips)) << "given back after the summary";
  // The listener collects each trigger sent since the start of the test, so equality also shows
  // that the finish was announced once and nothing else was.
  EXPECT_EQ(triggers, std::vector<std::string>{"GACHA_PROGRESS_FINISH"});
  EXPECT_FALSE(view->btnLock);
}

// The home screen's gacha button on the shipped templates: the screen opens on the first active pool's
// page in place of the home screen, and a draw the server refuses leads back home with the held tips free.
class GachaHomeStandInTest : public GachaStandInTest {
 protected:
  void SetUp() override {
    GachaStandInTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    // An existing manager is kept; a new one is made only when there is none.
    if (!ResourceManager::gi()) ResourceManager::Create(true);
    FunctionService::Create();
    varel::testing::MakeViewHolders();
  }
  static engine::Button* HomeButton(ui::MainView* home, const char* name) {
    // The first button of that name wins, and a null result is left to the caller to check.
    for (engine::Button* button : home->gameObject()->GetComponentsInChildren<engine::Button>(true))
      if (button->gameObject()->name() == name) return button;
    return nullptr;
  }
};

TEST_F(GachaHomeStandInTest, TheHomeButtonOpensTheFirstActivePoolAndARefusedDrawGoesBackHome) {
  auto* home = ViewMgr::ShowView<ui::MainView>();
  ASSERT_NE(home, nullptr);
  engine::Button* button = HomeButton(home, "gacha");
  ASSERT_NE(button, nullptr);
  button->Press();
  GachaView* gacha = nullptr;
  // The condition assigns gacha on each pass and tests it for null before use, so after success
  // the pointer is the open view.
  ASSERT_TRUE(Pump(
      [&] { return (gacha = ViewMgr::GetView<GachaView>()) && gacha->gameObject()->activeSelf(); }, 5000));
  EXPECT_FALSE(home->gameObject()->activeSelf()) << "the gacha screen replaces the home screen";
  EXPECT_EQ(gacha->currentPool(), 2) << "the first of the active pools";

  PopupMessageManager::needShows.clear();
  // Set before the button is pressed, so that the draw request meets the error. A draw of one with
  // 3 tickets needs no purchase, so no offer comes between.
  standIn->logic.script().Error(LOGIC_MSG_C2L_LOTTERY_COST);
  gacha->Btn_Gacha(1);
  // The view is switched off, not destroyed: its btnLock is still read below.
  ASSERT_TRUE(Pump([&] { return !gacha->gameObject()->activeSelf(); }))
      << "the refusal closes the screen";
  EXPECT_TRUE(home->gameObject()->activeSelf()) << "back home";
  EXPECT_FALSE(gacha->btnLock);
  EXPECT_FALSE(PopupMessageManager::GetSwitch(PanelType::GaChaCouponTips)) << "no tip kept held";
  EXPECT_TRUE(GachaService::gi()->viewModel->currentGacha.empty()) << "nothing drawn";
  // The client does not take a ticket off by itself when it asks for a draw, so the count stays at
  // 3.
  EXPECT_EQ(GachaService::gi()->viewModel->GetPool(2)->amount, 3) << "no ticket push came with the refusal";
}

}  // namespace
}  // namespace varel::game
