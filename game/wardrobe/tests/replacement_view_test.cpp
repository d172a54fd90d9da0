// The replacement screen on its template: recipe variants and the filtered lists, the second picker's
// candidates, the fee, the checks before the exchange, and one request at a time.
#include "game/wardrobe/replacement_view.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/main_thread_dispatcher.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/items/equip_item.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"
#include "game/workshop/replacement_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Recipe 1: 2301 normal, 2302 perfect, 2303 accident (character 2, part 3); recipe 2 lacks an accident
// outcome; recipe 3 shares 2303 and names 2304 as its perfect result.
constexpr int kNormal = 2301, kPerfect = 2302, kAccident = 2303, kLate = 2304, kNoAccident = 2311, kHat = 3101;

// Runs the screen against small tables, with an owned list and a gold amount that a test can
// change. The choices live on the manager and the panels on the view: tests write the selected ids
// in place of tapping a cell, then call the view's handlers. Requests are counted among the held
// frames, and answers can be fed in through net.
class ReplacementViewTest : public varel::testing::PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    OpenView();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ClothService::Create();
    ItemEquipDB::Create();
    // Five outfits share character 2 and part 3, so among them only quality decides the list order
    // and the fee row; the hat is the one piece of another character and part.
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", kNormal}, {"RoleId", 2}, {"Position", 3}, {"Quality", 3}},
                                   {{"Id", kPerfect}, {"RoleId", 2}, {"Position", 3}, {"Quality", 4}},
                                   {{"Id", kAccident}, {"RoleId", 2}, {"Position", 3}, {"Quality", 2}},
                                   {{"Id", kLate}, {"RoleId", 2}, {"Position", 3}, {"Quality", 4}},
                                   {{"Id", kNoAccident}, {"RoleId", 2}, {"Position", 3}, {"Quality", 3}},
                                   {{"Id", kHat}, {"RoleId", 3}, {"Position", 1}, {"Quality", 3}}}}});
    ItemDB::Create();
    json items = json::array();
    for (int id : {kNormal, kPerfect, kAccident, kLate, kNoAccident, kHat}) items.push_back({{"Id", id}, {"Type", 1}, {"Name", 111}});
    ItemDB::gi()->Init(json{{"Item", items}});
    EquipSyntheticDB::Create();
    // Recipe 2 has no accident id and so makes no variants. Recipe 3 comes after recipe 1 and
    // overwrites the entry for 2303, whose perfect result changes from 2302 to 2304.
    EquipSyntheticDB::gi()->Init(json{{"EquipSynthetic",
                                       {{{"Id", 1}, {"BaseEquipId", kNormal}, {"SuccessId", kPerfect}, {"AccidentId", kAccident}},
                                        {{"Id", 2}, {"BaseEquipId", kNoAccident}, {"SuccessId", 2312}, {"AccidentId", 0}},
                                        {{"Id", 3}, {"BaseEquipId", 9999}, {"SuccessId", kLate}, {"AccidentId", kAccident}}}}});
    EquipDisplaceCostDB::Create();
    // Rows 1 and 2 both match quality 3 and part 3, and the later one sets the fee: 500 rather
    // than 300. Row 3, for quality 4, is not paid in gold and leaves the fee as it was.
    EquipDisplaceCostDB::gi()->Init(json{{"EquipDisplaceCost",
                                          {{{"Id", 1}, {"Quality", 3}, {"Position", 3}, {"Cost", "3_0_300"}},
                                           {{"Id", 2}, {"Quality", 3}, {"Position", 3}, {"Cost", "3_0_500"}},
                                           {{"Id", 3}, {"Quality", 4}, {"Position", 3}, {"Cost", "1_102001_5"}}}}});
    json texts = json::array();
    // Each text spells its own id, so a queued message shows which check refused the exchange.
    for (int id : {111, 128, 2768, 2795}) texts.push_back({{"Id", id}, {"Text", "t" + std::to_string(id)}});
    TextDB::gi()->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", texts}});
    InventoryService::Create();
    // Levels 3 and 7 and stars 1 and 2 differ so that the exchange can be seen in the preview.
    // Neither 2303 nor 2304 is owned.
    owned = {Piece(kNormal, 3, 1), Piece(kPerfect, 7, 2), Piece(kNoAccident, 4, 1), Piece(kHat, 2, 1)};
    // The inventory holds the same objects as the owned list, so a test that swaps a piece has to
    // replace it in both.
    for (const auto& r : owned) InventoryService::EquipItemInventory[r->id] = r;
    joins.Replace(OutfitsJoins::Get().ownedOutfits, [this] { return owned; });
    joins.Replace(FrameJoins::Get().gold, [this] { return gold; });
    view = ViewMgr::ShowView<ReplacementView>();
    driver.Step();
    if (!view)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    ASSERT_NE(view, nullptr);
    // Taken after ShowView, and again after a reopening, since a pointer kept from an earlier
    // opening may no longer be the current manager.
    manager = ReplacementManager::gi().get();
  }
  void TearDown() override {
    // The inventory is static and outlives the fixture, so pieces left in it would reach the next
    // test.
    InventoryService::EquipItemInventory.Clear();
    PopupTest::TearDown();
  }
  static std::shared_ptr<EquipItem> Piece(int id, int level, int star) {
    return std::make_shared<EquipItem>(id, level, star, 1, level * 10, 1);
  }
  // Ids in list order for one character and part; 0 means no filter on either.
  std::vector<int> List(int role, int part) const {
    std::vector<int> ids;
    for (const auto& [id, count] : manager->ClothLists[role][part]) ids.push_back(id);
    return ids;
  }
  // Goes through the first picker with the id set directly. Set the second outfit only after this,
  // because choosing a new first one clears it.
  void ChooseFirst(int id) {
    view->ShowSelect1Panel();
    manager->selected1ClothID = id;
    view->Select1Confirm();
  }

  engine::Ref<NetworkManager> net;
  std::vector<std::shared_ptr<EquipItem>> owned;
  int64_t gold = 1000;
  ReplacementView* view = nullptr;
  ReplacementManager* manager = nullptr;
};

TEST_F(ReplacementViewTest, OnlyFullRecipesMakeVariantsAndTheLaterRecipeWinsASharedOutcome) {
  EXPECT_EQ(manager->CNPARelation.Find(kNoAccident), nullptr);
  ASSERT_NE(manager->CNPARelation.Find(kAccident), nullptr);
  EXPECT_EQ(manager->CNPARelation.Find(kAccident)->PerfectID, kLate);
  EXPECT_EQ(manager->CNPARelation.Find(kNormal)->PerfectID, kPerfect);
  EXPECT_EQ(List(0, 0), (std::vector<int>{kPerfect, kNormal})) << "quality descending";
  EXPECT_EQ(List(2, 3), List(0, 0));
  EXPECT_TRUE(List(3, 0).empty()) << "a piece of no recipe is never offered";
  // The hat is owned and belongs to character 3 but is in no recipe, so this filter leaves nothing
  // to list.
  view->SetClothRoleID(3);
  EXPECT_TRUE(view->NoClothTips->activeSelf());
}

TEST_F(ReplacementViewTest, TheSecondPickerOffersOwnedVariantsAndTheFeeFollowsTheFirst) {
  ChooseFirst(kPerfect);
  EXPECT_TRUE(view->Item1Select->activeSelf());
  EXPECT_EQ(view->currentCost, 0) << "a non-gold fee row keeps the previous fee";
  ChooseFirst(kNormal);
  EXPECT_EQ(view->currentCost, 500) << "the last matching row";
  EXPECT_EQ(view->CostText->text(), "500");
  view->ShowSelect2Panel();
  // With 2301 first, the candidates are its perfect result 2302 and its accident 2303; an item is
  // shown or hidden through its parent object.
  EXPECT_TRUE(view->Select2Item1->transform()->parent()->gameObject()->activeSelf()) << "the perfect result is owned";
  EXPECT_FALSE(view->Select2Item2->transform()->parent()->gameObject()->activeSelf()) << "the accident is not";
  EXPECT_FALSE(view->Select2NoClothTips->activeSelf());
  manager->selected2ClothID = kPerfect;
  view->Select2Confirm();
  EXPECT_TRUE(view->Item2Select->activeSelf());
  ChooseFirst(kPerfect);
  EXPECT_EQ(manager->selected2ClothID, 0) << "a new first outfit clears the second";
  EXPECT_EQ(view->currentCost, 500);
}

TEST_F(ReplacementViewTest, TheExchangeIsCheckedThenSentOnceUntilItsAnswer) {
  view->ReplacementBtnClicked();
  EXPECT_EQ(Queued(), std::vector<std::string>{"t111"});
  ChooseFirst(kNormal);
  manager->selected2ClothID = kPerfect;
  view->Select2Confirm();
  // One below the fee of 500, the closest amount that is still refused.
  gold = 499;
  view->ReplacementBtnClicked();
  EXPECT_EQ(Queued().back(), "t128");
  gold = 1000;
  view->ReplacementBtnClicked();
  ASSERT_TRUE(view->ResultConfirmPanel->activeSelf());
  // The preview has the first outfit's id with the second's level and star: 2301 at level 7, star
  // 2, where the owned piece has level 3, star 1.
  auto* preview = view->ReplacementResultItem1.get();
  EXPECT_EQ(preview->_equipItem->id, kNormal);
  EXPECT_EQ(preview->_equipItem->level, 7) << "the first outfit takes the second's level";
  EXPECT_EQ(preview->_equipItem->star, 2);

  view->ResultConfirmPanelConfirmBtnClicked();
  view->ResultConfirmPanelConfirmBtnClicked();
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_REPLACEMENT), 1) << "a second exchange would swap back";
  c2l_equip_replacement sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_EQUIP_REPLACEMENT)));
  EXPECT_EQ(sent.equip_first_id(), kNormal);
  EXPECT_EQ(sent.equip_second_id(), kPerfect);
  view->ReplacementSuccessCallback();
  EXPECT_TRUE(view->ClickBlock->activeSelf());
  // The success callback blocks clicks for a short while, which 0.6 seconds outlasts.
  driver.StepSeconds(0.6f);
  EXPECT_FALSE(view->ClickBlock->activeSelf());
  EXPECT_EQ(manager->selected1ClothID, 0);
  EXPECT_FALSE(view->requesting);
}

// The screen closed and opened again before the exchange's answer: the answer is the earlier opening's. The
// choice made since stays on screen, and the confirm it could not send meanwhile works once the answer is in.
TEST_F(ReplacementViewTest, AnAnswerToAnEarlierOpeningLeavesTheScreenShownNowAsItIs) {
  // Reads view and manager through this, so after a reopening it acts on the new ones. A failed
  // ASSERT inside leaves only the lambda, not the test.
  auto choose = [this] {
    ChooseFirst(kNormal);
    manager->selected2ClothID = kPerfect;
    view->Select2Confirm();
    view->ReplacementBtnClicked();
    ASSERT_TRUE(view->ResultConfirmPanel->activeSelf());
  };
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "exchanged");
    // Held frames add up over both rounds, so each round counts from its own start: 0, 1, 1, 2 in
    // the first, then 2, 3, 3, 4.
    const int sent = varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_REPLACEMENT);
    choose();
    view->ResultConfirmPanelConfirmBtnClicked();
    ASSERT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_REPLACEMENT), sent + 1);
    ViewMgr::CloseView(view->transform());
    view = ViewMgr::ShowView<ReplacementView>();
    ASSERT_NE(view, nullptr);
    manager = ReplacementManager::gi().get();
    driver.Step();
    choose();
    view->ResultConfirmPanelConfirmBtnClicked();  // the earlier exchange is still awaited: nothing goes
    ASSERT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_REPLACEMENT), sent + 1);

    if (refused) net->ReceiveError(LOGIC_MSG_C2L_EQUIP_REPLACEMENT);
    else net->Receive(LOGIC_MSG_L2C_EQUIP_REPLACEMENT, "");
    // Long enough for the success path's click block to end, so a late reset of the new screen
    // would show up here.
    driver.StepSeconds(0.6f);
    EXPECT_TRUE(view->ResultConfirmPanel->activeSelf()) << "the confirm panel of the screen shown now";
    EXPECT_FALSE(view->ClickBlock->activeSelf());
    EXPECT_EQ(manager->selected1ClothID, kNormal) << "the choice made since";
    EXPECT_FALSE(view->requesting);
    view->ResultConfirmPanelConfirmBtnClicked();
    EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_EQUIP_REPLACEMENT), sent + 2);
    // This refusal ends the request just sent; without it the next round's first confirm would
    // still be waiting and send nothing.
    net->ReceiveError(LOGIC_MSG_C2L_EQUIP_REPLACEMENT);
    driver.Step();
  }
}

TEST_F(ReplacementViewTest, EqualLevelsCannotBeExchanged) {
  // Level 3 equals the normal outfit's while star 4 differs from its 1, so it is the level alone
  // that stops the exchange.
  owned[1] = Piece(kPerfect, 3, 4);
  InventoryService::EquipItemInventory[kPerfect] = owned[1];
  ChooseFirst(kNormal);
  manager->selected2ClothID = kPerfect;
  view->ReplacementBtnClicked();
  EXPECT_EQ(Queued(), std::vector<std::string>{"t2795"});
  EXPECT_FALSE(view->ResultConfirmPanel->activeSelf());
}

}  // namespace
}  // namespace varel::game
