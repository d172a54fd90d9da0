/*
 * Tests the vitality purchase panel and the smaller add-vitality panel against a fake purchase
 * service plugged in through PopupJoins. Tests set account, inventory and price state, open a
 * panel, call its handlers or dispatch a Messenger event, then read labels, button states and the
 * requests the fake recorded. The fake has no events of its own, so after changing its values a
 * test must trigger a redraw or reopen the panel before reading labels. Countdown tests also count
 * the running loops, because closing and reopening a panel must not leave an extra one behind.
 */
#include <limits>

#include "account/account_data_service.h"
#include "config/constant_db.h"
#include "config/item_db.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "game/items/inventory_service.h"
#include "frame/items/materials.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/buy_vitality_and_gold_panel.h"
#include "ui/popup/multi_items_select_control.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

using game::AccountDataService;
using game::InventoryService;
// Stands in for the purchase service above the popups, recording what they ask of it.
struct FakePurchase {
  int curVitalityPrice = 0;
  int curVitalityCanBuyTimes = 0;
  int vitalityBuyRequests = 0;
  // One element per use, holding the quantity. A value of {2} therefore means a single use of two
  // items, while {1, 1} would mean two separate uses.
  std::vector<int> usedSmall, usedBig;
};
using game::ui::BuyVitalityAndGoldPanel;

// Ids for the small and big vitality items. SetUp registers them as constants and gives them gains
// of 60 and 120 through Parm1.
constexpr int kSmall = 901, kBig = 902;

class VitalityTest : public PopupTest {
 protected:
  // Tables, services and hooks are all in place before OpenView. The starting state is 30 of 120
  // vitality, 500 diamonds, a price of 50 and three purchases left, and the expected numbers in
  // the tests are worked out from it.
  void SetUp() override {
    PopupTest::SetUp();
    game::TextDB::gi()->Reset();
    game::TextDB::Create();
    game::TextDB::gi()->Init(nlohmann::json{{"Text",
                                             {{{"Id", 2639}, {"Text", "pick"}},
                                              {{"Id", 2354}, {"Text", "short"}},
                                              {{"Id", 2064}, {"Text", "none left"}},
                                              {{"Id", 230}, {"Text", "left"}},
                                              {{"Id", 2076}, {"Text", "+"}}}}});
    game::ConstantDB::Create();
    game::ConstantDB::gi()->Init(nlohmann::json{
        {"Constant", {{{"Id", "VitalityItemId"}, {"Value", kSmall}}, {{"Id", "VitalityItemIdBig"}, {"Value", kBig}}}}});
    game::ItemDB::Create();
    game::ItemDB::gi()->Init(nlohmann::json{{"Item", {{{"Id", kSmall}, {"Parm1", 60}}, {{"Id", kBig}, {"Parm1", 120}}}}});
    AccountDataService::Create();
    account = AccountDataService::gi();
    InventoryService::Create();
    inventory = InventoryService::gi();
    purchase = std::make_shared<FakePurchase>();
    auto& hooks = game::PopupJoins::Get();
    // The hooks capture the shared pointer by value, so the fake stays alive for as long as a hook
    // can be called. They read its fields at call time, which lets a test change a price or count
    // later.
    joins.Replace(hooks.vitalityPrice, [p = purchase] { return p->curVitalityPrice; });
    joins.Replace(hooks.vitalityCanBuyTimes, [p = purchase] { return p->curVitalityCanBuyTimes; });
    joins.Replace(hooks.buyVitality, [p = purchase] { ++p->vitalityBuyRequests; });
    joins.Replace(hooks.useSmallVitality, [p = purchase](int n) {
      // Calls with a count of zero are dropped, so an empty vector means that no item was used,
      // whether or not the hook was called.
      if (n > 0) p->usedSmall.push_back(n);
    });
    joins.Replace(hooks.useBigVitality, [p = purchase](int n) {
      if (n > 0) p->usedBig.push_back(n);
    });
    account->MaxVitality = 120;
    account->getAccountData().vitality = 30;
    purchase->curVitalityPrice = 50;
    purchase->curVitalityCanBuyTimes = 3;
    inventory->Diamond(500);
    OpenView();
    panel = view->m_buyVitalityAndGoldPanel.get();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can use
    // panel without checking it.
    ASSERT_NE(panel, nullptr);
  }
  // Opens the purchase panel through the manager and needs one step for it to appear. The
  // assertion returns from this helper alone; a failed open is reported, but the calling test goes
  // on.
  void Open() {
    PopupMessageManager::ShowAddVitality();
    driver.Step();
    ASSERT_TRUE(Active(view->BuyVitalityAndGoldTrans.get()));
  }
  // A missing label yields a marker text, so it shows up as a failed comparison rather than a null
  // access.
  static std::string T(const engine::Ref<engine::Text>& label) { return label ? label->text() : "<none>"; }

  std::shared_ptr<AccountDataService> account;
  std::shared_ptr<InventoryService> inventory;
  void TearDown() override { PopupTest::TearDown(); }

  std::shared_ptr<FakePurchase> purchase;
  BuyVitalityAndGoldPanel* panel = nullptr;
};

TEST_F(VitalityTest, TimeTextIsMinutesAndSecondsNeverNegative) {
  // Minutes are not carried into hours: 3725 seconds is 62 * 60 + 5, shown as 62:05. Negative
  // input is held at zero.
  for (auto [seconds, text] : {std::pair{125, "02:05"}, {3725, "62:05"}, {0, "00:00"}, {-7, "00:00"}, {300, "05:00"}})
    EXPECT_EQ(BuyVitalityAndGoldPanel::buildText(seconds), text) << seconds;
}

TEST_F(VitalityTest, ModeFollowsWhatThePlayerOwns) {
  Open();  // nothing owned: diamond mode only
  EXPECT_FALSE(Active(panel->UseSwitch.get()));
  EXPECT_FALSE(panel->showingUseItemPanel);
  EXPECT_TRUE(Active(panel->useDiamond.get()));
  EXPECT_FALSE(Active(panel->useCookie.get()));
  // 500 diamonds less the price of 50. The vitality target below is 130 because a diamond purchase
  // adds 100 to the current 30, and it is allowed to pass the maximum of 120.
  EXPECT_EQ(T(panel->VitalityDiamondTragetText), "450");
  EXPECT_EQ(T(panel->VitalityCanBuyCountText), "left: 3");
  EXPECT_EQ(T(panel->TargetVitalityText), "130");

  view->CloseBuyVitalityAndGold();
  // Written straight into the inventory while the panel is closed, so the next Open has to pick
  // the mode from the new counts.
  game::InventoryService::MaterialInventory[kBig] = 2;  // only big items
  Open();
  EXPECT_TRUE(Active(panel->UseSwitch.get()));
  EXPECT_TRUE(Active(panel->useCookie.get()));
  EXPECT_FALSE(Active(panel->cookie1.get()));
  EXPECT_EQ(T(panel->cookie1CurLeftText), "0");
  EXPECT_TRUE(Active(panel->cookie2.get()));
  EXPECT_EQ(T(panel->cookie2CurLeftText), "2");
  // In item mode the target stays blank until an item is chosen.
  EXPECT_EQ(T(panel->TargetVitalityText), "");

  // Losing the last item forces diamond mode.
  game::InventoryService::MaterialInventory.Erase(kBig);
  game::Messenger::DispatchEvent<std::shared_ptr<game::Materials>, std::shared_ptr<game::Materials>>(
      "ITEM_INFO_UPDATED", std::make_shared<game::Materials>(kBig, 2), std::make_shared<game::Materials>(kBig, 0));
  EXPECT_FALSE(panel->showingUseItemPanel);
  EXPECT_FALSE(Active(panel->UseSwitch.get()));
}

TEST_F(VitalityTest, ChoosingItemsMovesTheTargetAndConfirmUsesThem) {
  game::InventoryService::MaterialInventory[kSmall] = 3;
  Open();
  panel->cookie1Click();
  panel->cookie1Click();
  // Two small items give 30 + 2 * 60 = 150. As with diamonds, the target isn't cut off at the
  // maximum.
  EXPECT_EQ(T(panel->TargetVitalityText), "150");
  EXPECT_EQ(T(panel->cookie1CurLeftText), "1");
  EXPECT_EQ(T(panel->cookie1ToUseNumText), "2");
  EXPECT_FALSE(Active(panel->cookie1NotSelectingGroup.get()));
  auto* minus = panel->cookie1SelectingGroup->transform()->Find("Minus")->GetComponent<engine::Button>();
  EXPECT_TRUE(minus->interactable());
  // Three minus calls against two chosen items. The third must change nothing, so the number left
  // returns to the owned 3 and doesn't reach 4.
  panel->cookie1Minus();
  panel->cookie1Minus();
  panel->cookie1Minus();  // nothing more to give back
  EXPECT_EQ(T(panel->TargetVitalityText), "");
  EXPECT_EQ(panel->cookie1leftcache, 3);
  EXPECT_TRUE(Active(panel->cookie1NotSelectingGroup.get()));
  EXPECT_FALSE(minus->interactable()) << "nothing chosen to take back";

  // Confirming with nothing chosen queues the hint from text 2639 and uses no item.
  panel->VitalityComfirmbtn();  // nothing chosen
  EXPECT_EQ(Queued(), std::vector<std::string>{"pick"});
  EXPECT_TRUE(purchase->usedSmall.empty());

  panel->cookie1Click();
  panel->cookie1Click();
  panel->VitalityComfirmbtn();
  panel->VitalityComfirmbtn();  // the counts were cleared by the first: nothing used twice
  EXPECT_EQ(purchase->usedSmall, std::vector<int>{2});
  EXPECT_TRUE(purchase->usedBig.empty());
  EXPECT_EQ(panel->cookie1usecache, 0);
}

TEST_F(VitalityTest, DiamondPurchaseChecksPriceAndPurchasesLeft) {
  // 20 diamonds don't cover the price of 50. The remainder label then shows a message instead of a
  // negative number, the price turns red and the grey button appears.
  inventory->Diamond(20);
  Open();
  EXPECT_EQ(T(panel->VitalityDiamondTragetText), "short");
  EXPECT_EQ(panel->VitalityDiamondOrgText->color().r, 1);
  EXPECT_EQ(panel->VitalityDiamondOrgText->color().g, 0);
  EXPECT_TRUE(Active(panel->GrayVitBtn.get()));
  panel->VitalityComfirmbtn();
  EXPECT_EQ(Queued().back(), "short");

  // The purchase count is set before the diamonds because changing the diamonds is what causes the
  // redraw. In the other order the labels would be drawn with the old count.
  purchase->curVitalityCanBuyTimes = 0;
  inventory->Diamond(500);  // the refresh redraws the diamond labels
  EXPECT_EQ(T(panel->VitalityDiamondTragetText), "");
  EXPECT_TRUE(Active(panel->GrayVitBtn.get()));
  panel->VitalityComfirmbtn();
  // The player can afford the price again, so this refusal comes from the purchase count alone.
  EXPECT_EQ(Queued().back(), "none left");
  EXPECT_EQ(purchase->vitalityBuyRequests, 0);

  // A double tap asks for one offer; the offer's arrival lets the player ask again.
  purchase->curVitalityCanBuyTimes = 2;
  // Selecting diamond mode again redraws the button with the new count, since changing the fake
  // notifies nobody.
  panel->VitalityUseDiamond();
  EXPECT_TRUE(Active(panel->NormalVitBtn.get()));
  panel->VitalityComfirmbtn();
  panel->VitalityComfirmbtn();
  EXPECT_EQ(purchase->vitalityBuyRequests, 1);
  PopupMessageManager::ShowResourcePurchase(7, 100, 4, 50, true);
  driver.Step();
  panel->VitalityComfirmbtn();
  EXPECT_EQ(purchase->vitalityBuyRequests, 2);
}

TEST_F(VitalityTest, CountDownShowsTheRemainderAndStopsAtTheCap) {
  const int now = static_cast<int>(engine::Time::realtimeSinceStartup());
  account->getAccountData().vitalityCooldown = 600;
  account->getAccountData().vitalityRefreshTime = now + 10;  // far from a second's edge
  Open();
  // The remainder is the refresh time plus the cooldown less the current time: 10 + 600 = 610
  // seconds.
  EXPECT_EQ(T(panel->VitalityCoundDownText), BuyVitalityAndGoldPanel::buildText(610));
  // Now the same sum is 600 - 1000 = -400, shown as 00:00. The loop keeps running because vitality
  // is still below the maximum.
  account->getAccountData().vitalityRefreshTime = now - 1000;  // overdue
  driver.Step();
  EXPECT_EQ(T(panel->VitalityCoundDownText), "00:00");
  EXPECT_EQ(panel->RunningCountDowns(), 1);

  // At the maximum there is nothing to wait for: the loop ends and the label rests on the full
  // cooldown, 300 seconds or 05:00.
  account->getAccountData().vitality = 120;
  account->getAccountData().vitalityCooldown = 300;
  driver.Step(2);
  EXPECT_EQ(T(panel->VitalityCoundDownText), "05:00");
  EXPECT_FALSE(panel->isTimerOn);
  EXPECT_EQ(panel->RunningCountDowns(), 0);
}

// The cooldown is the server's and the refresh moment its arrival: at either end of the int the remainder is
// held to the int, never wrapped onto the other sign (the sanitizer build stops at a wrapped sum).
TEST_F(VitalityTest, CountDownAtTheIntsEndsShowsTheRemainderHeld) {
  const int now = static_cast<int>(engine::Time::realtimeSinceStartup());
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const std::string longest = BuyVitalityAndGoldPanel::buildText(kMax);
  // 35791394 * 60 + 7 is 2147483647, the largest int.
  EXPECT_EQ(longest, "35791394:07");
  const struct {
    int cooldown, refreshedAt;
    std::string shown;
  } cases[] = {
      {kMax, now, longest}, {kMax, kMax, longest}, {600, kMax, longest},  {kMin, now, "00:00"},
      {kMin, kMin, "00:00"}, {kMax, kMin, "00:00"}, {kMin, kMax, "00:00"}, {600, kMin, "00:00"},
  };
  Open();
  for (const auto& c : cases) {
    account->getAccountData().vitalityCooldown = c.cooldown;
    account->getAccountData().vitalityRefreshTime = c.refreshedAt;
    // The panel stays open for all rows, so each step has the same running loop pick up the new
    // values. The final count shows that no row stopped it or started another.
    driver.Step();
    EXPECT_EQ(T(panel->VitalityCoundDownText), c.shown) << c.cooldown << " from " << c.refreshedAt;
  }
  EXPECT_EQ(panel->RunningCountDowns(), 1);
}

// The diamond tab's targets sum the server's vitality, diamonds and price: at the int's ends they are held to
// it, never wrapped onto the other sign (the sanitizer build stops at a wrapped sum).
TEST_F(VitalityTest, DiamondTabAtTheIntsEndsShowsTheTargetsHeld) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const struct {
    int vitality, diamonds, price;
    std::string target, left;
  } cases[] = {
      {kMax, 500, 50, "2147483647", "450"},
      {kMax - 60, 500, 50, "2147483647", "450"},
      {kMin, 500, 50, "-2147483548", "450"},
      {30, kMax, -1, "130", "2147483647"},
      {30, 0, kMin, "130", "2147483647"},
      {30, kMax, kMin, "130", "2147483647"},
      {30, kMax, kMax, "130", "0"},
  };
  for (const auto& c : cases) {
    account->getAccountData().vitality = c.vitality;
    inventory->Diamond(c.diamonds);
    purchase->curVitalityPrice = c.price;
    Open();
    panel->VitalityUseDiamond();
    EXPECT_EQ(T(panel->TargetVitalityText), c.target) << c.vitality;
    EXPECT_EQ(T(panel->VitalityDiamondTragetText), c.left) << c.diamonds << " less " << c.price;
    // The change event recalculates the target by itself, so the limit has to hold on that path as
    // well as when the panel opens.
    game::Messenger::DispatchEvent("VITALITY_CHANGED");
    EXPECT_EQ(T(panel->TargetVitalityText), c.target) << c.vitality << ", changed";
    view->CloseBuyVitalityAndGold();
  }
}

// Builds a display record by hand so that a test can pass it to DoStartShow directly. Going
// through the manager would need a step, and that step would let the old countdown resume before
// the panel reopens.
PanelTipInfoPtr Record(PanelType type) {
  auto record = std::make_shared<game::PanelTipInfo>();
  record->type = type;
  record->isShowImmediately = true;
  record->param = {0};
  return record;
}

TEST_F(VitalityTest, CloseAndReopenInOneFrameLeavesOneCountDown) {
  Open();
  // Three loops are replaced before any of them can resume. Once stepped, the old ones must notice
  // that they are outdated and finish, even though the panel is open again and its timer is on.
  for (int i = 0; i < 3; ++i) {
    view->CloseBuyVitalityAndGold();
    view->DoStartShow(Record(PanelType::BuyVitalityAndGold));  // before the old loop resumes
  }
  driver.Step(3);
  EXPECT_EQ(panel->RunningCountDowns(), 1);
  EXPECT_TRUE(panel->isTimerOn);
  view->CloseBuyVitalityAndGold();
  driver.Step(2);
  EXPECT_EQ(panel->RunningCountDowns(), 0);
}

TEST_F(VitalityTest, AddVitalityPanelButtonsFollowCountsAndPurchasesLeft) {
  // Four small items, no big ones and no purchases left, so of the three buttons only the small
  // item's is enabled and the other two are covered by their blocks.
  game::InventoryService::MaterialInventory[kSmall] = 4;
  purchase->curVitalityCanBuyTimes = 0;
  PopupMessageManager::ShowInfoImmediately(PanelType::AddVitality, {});
  driver.Step();
  ASSERT_TRUE(Active(view->AddVitalityTrans.get()));
  EXPECT_EQ(T(view->CurrVitalityText), "30/ 120");
  // The gain comes from the small item's Parm1 in the item table.
  EXPECT_EQ(T(view->GainText), "60");
  EXPECT_EQ(T(view->VitalityItemCurHaveText), "4");
  EXPECT_EQ(T(view->DiamondCanBuyText), "(0/10)");
  EXPECT_TRUE(view->UseItemBtn->interactable());
  EXPECT_FALSE(Active(view->UseItemBlock.get()));
  EXPECT_FALSE(view->UseItemBtnBig->interactable());
  EXPECT_TRUE(Active(view->UseItemBlockBig.get()));
  EXPECT_FALSE(view->UseDiamondBtn->interactable());
  EXPECT_TRUE(Active(view->UseDiamondBlock.get()));
  EXPECT_NE(view->GainTextBig->material(), nullptr);

  // The item button offers up to the owned count; the choice is used.
  Click(view->UseItemBtn.get());
  driver.Step();
  auto* selector = view->m_multiItemsSelectControl.get();
  ASSERT_TRUE(selector && Active(selector->gameObject()));
  EXPECT_EQ(selector->_max, 4);
  // The selector starts at one, so a single plus followed by confirm uses two items in one call.
  selector->OnPlusBtnClicked();
  selector->OnConfirmBtnClicked();
  EXPECT_EQ(purchase->usedSmall, std::vector<int>{2});

  // The count changes first and the event then makes the open panel read it, enabling the diamond
  // button without reopening.
  purchase->curVitalityCanBuyTimes = 5;
  game::Messenger::DispatchEvent("VITALITY_CANBUYTIMES_UPDATE");
  EXPECT_TRUE(view->UseDiamondBtn->interactable());
  EXPECT_EQ(T(view->DiamondCanBuyText), "(5/10)");
  account->getAccountData().vitality = 90;
  game::Messenger::DispatchEvent("VITALITY_CHANGED");
  EXPECT_EQ(T(view->CurrVitalityText), "90/ 120");

  // This panel's countdown belongs to the view and is counted apart from the purchase panel's, so
  // it gets its own check for closing and reopening within a frame.
  for (int i = 0; i < 2; ++i) {
    view->CloseAddVitality();
    view->DoStartShow(Record(PanelType::AddVitality));
  }
  driver.Step(2);
  EXPECT_EQ(view->RunningCountDowns(), 1);
}

}  // namespace
}  // namespace varel::testing
