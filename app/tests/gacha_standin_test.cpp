// The gacha through the real login on the stand-in: the pool list arrives as a login step, tickets are
// bought and ten cards drawn, and the pushes sent ahead of each reply keep the tickets and the pool current.
#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "app/start/login_steps.h"
#include "app/tests/login_services_support.h"
#include "config/tables/gacha_tables.h"
#include "config/tables/item_tables.h"
#include "core/messenger.h"
#include "game/characters/character_service.h"
#include "game/gacha/gacha_service.h"
#include "game/items/inventory_service.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class GachaStandInTest : public varel::testing::LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    GachaService::Create();
    PopupMessageManager::needShows.clear();
    GachaPoolInfoDB::Create();
    GachaPoolInfoDB::gi()->Init(json{{"GachaPoolInfo", {{{"Id", 1}, {"PoolType", 1}, {"ItemId", 10003}, {"ExtraGet", "1_10001_1"}},
                                                        {{"Id", 2}, {"PoolType", 2}, {"ItemId", 10003}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 10003}, {"Type", 4}, {"Parm1", 20}}, {{"Id", 10001}, {"Type", 4}}}}});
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
  PopupMessageManager::needShows.clear();

  std::vector<int> ticketEvents;
  Messenger::AddEventListener("TICKETUPD", CallBack<int>([&](int id) { ticketEvents.push_back(id); }));
  bool bought = false, drawn = false;
  std::vector<std::string> failures;
  auto fail = CallBack<std::string>([&](std::string text) { failures.push_back(text); });
  gacha->BuyTicket(1, 7, CallBack<>([&] { bought = true; }), fail);
  ASSERT_TRUE(Pump([&] { return bought; }));
  EXPECT_EQ(model.GetPool(1)->amount, 10) << "the inventory push came first";
  EXPECT_EQ(ticketEvents, (std::vector<int>{2, 1}));

  gacha->shownPool = [] { return std::optional<int>(1); };
  gacha->Gacha(1, 10, CallBack<>([&] { drawn = true; }), fail);
  ASSERT_TRUE(Pump([&] { return drawn; }));
  EXPECT_TRUE(failures.empty());
  ASSERT_EQ(gacha->viewModel->currentGacha.size(), 10u);
  EXPECT_TRUE(gacha->viewModel->currentGacha[0].isNew);
  EXPECT_EQ(gacha->viewModel->currentGacha[9].item.nID, 30101);
  EXPECT_EQ(gacha->viewModel->GetPool(1)->drawCount, 13) << "the pool push came first";
  EXPECT_EQ(gacha->viewModel->GetPool(1)->amount, 0);
  ASSERT_FALSE(PopupMessageManager::needShows.empty());
  EXPECT_EQ(PopupMessageManager::needShows.back()->type, PanelType::GaChaCouponTips);
  EXPECT_EQ(*PopupMessageManager::needShows.back()->Get<int>(1), 10);
}

}  // namespace
}  // namespace varel::game
