// The backpack screen from its own template: opening, tabs and filters, the cells its lists fill, the taps
// of those cells and the refresh after item pushes.
#include "game/items/backpack_view.h"

#include <nlohmann/json.hpp>

#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "core/time_service.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/items/backpack_manager.h"
#include "game/items/backpack_select_item_panel.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/items/items_joins.h"
#include "game/outfits/collection_clothing_tips.h"
#include "game/workshop/upgrade_bottom_btn_highlight.h"
#include "tools/replace_join.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/loop_scroll_list.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

// The ids double as cell labels, since the fixture gives each item except the keepsake a name made
// of i and its id. The three packs share Type 19 and differ in Kind: 1, 2 and 4.
constexpr int kSmallVit = 101, kBigVit = 102, kRandomPack = 201, kChoicePack = 202, kOddPack = 203;
constexpr int kUsable = 301, kKeepsake = 302, kTailor = 401, kStar = 402, kCloth32 = 3021, kCloth53 = 5031;

// Fills the config tables and the static inventory maps, then opens the real view through ViewMgr.
// Tests change the view by its methods or by button clicks and compare the shown cells, the state
// held in BackpackManager and the popups collected in raised.
class BackpackViewTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    g::ConstantDB::Create();
    g::ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "VitalityItemId"}, {"Value", kSmallVit}},
                                                 {{"Id", "VitalityItemIdBig"}, {"Value", kBigVit}}}}});
    json items = json::array(), texts = json::array();
    // id, ShowType, Type, Kind, IsUsed, Quality, CornerSign
    for (auto [id, show, type, kind, used, quality, corner] : std::vector<std::array<int, 7>>{
             {kSmallVit, 1, 7, 0, 1, 1, 0}, {kBigVit, 1, 7, 0, 1, 2, 0}, {kRandomPack, 1, 19, 1, 1, 3, 0},
             {kChoicePack, 1, 19, 2, 1, 3, 1}, {kOddPack, 1, 19, 4, 1, 3, 0}, {kUsable, 1, 5, 0, 1, 2, 0},
             {kKeepsake, 1, 5, 0, 0, 4, 2}, {kTailor, 2, 2, 0, 0, 1, 0}, {kStar, 2, 4, 0, 0, 1, 0},
             {kCloth32, 0, 8, 0, 0, 2, 0}, {kCloth53, 0, 8, 0, 0, 3, 0}}) {
      // Name holds the item's own id, and the text row of that id supplies the label. A cell's
      // text therefore tells which item fills it. The keepsake gets a longer text to show how a
      // name is shortened.
      items.push_back({{"Id", id}, {"Name", id}, {"ShowType", show}, {"Type", type}, {"Kind", kind}, {"IsUsed", used},
                       {"Quality", quality}, {"CornerSign", corner}});
      texts.push_back({{"Id", id}, {"Text", id == kKeepsake ? "keepsake box" : "i" + std::to_string(id)}});
    }
    // Index 6 is the keepsake's place in the table above, so a row inserted before it would move
    // the expiry to another item. 90000 seconds are 1 day and 1 hour.
    items[6]["DeadTime"] = kNow + 90000;
    texts.push_back({{"Id", 2045}, {"Text", "use how many?"}});
    texts.push_back({{"Id", 2793}, {"Text", "use it"}});
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text", texts}});
    g::ItemDB::Create();
    g::ItemDB::gi()->Init(json{{"Item", items}});
    g::ItemEquipDB::Create();
    // The outfits have ShowType 0 and get their place in the grid from these rows: kCloth32
    // belongs to role 3 at position 2, kCloth53 to role 5 at position 3.
    g::ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", kCloth32}, {"RoleId", 3}, {"Position", 2}, {"Quality", 2}},
                                                   {{"Id", kCloth53}, {"RoleId", 5}, {"Position", 3}, {"Quality", 3}}}}});
    g::TimeService::Create();
    // A fixed server time makes the keepsake's remaining time exactly 90000, whatever the clock of
    // the machine says.
    g::TimeService::gi()->SetServerTime(kNow);
    g::InventoryService::Create();
    for (int id : {kSmallVit, kBigVit, kRandomPack, kChoicePack, kOddPack, kKeepsake, kTailor, kStar})
      g::InventoryService::MaterialInventory[id] = 2;
    // A single piece, unlike the two of the other items: its cell shows no count, and its selector
    // runs from 1 to 1.
    g::InventoryService::MaterialInventory[kUsable] = 1;
    g::InventoryService::EquipItemInventory[kCloth32] = std::make_shared<g::EquipItem>(kCloth32, 1, 0, 1, 0, 1);
    g::InventoryService::EquipItemInventory[kCloth53] = std::make_shared<g::EquipItem>(kCloth53, 1, 0, 2, 0, 1);
    // Created once the tables and the stock are in place. The manager keeps lists of its own,
    // which do not follow a later write to the inventory maps until they are rebuilt.
    g::BackpackManager::Create(true);
    OpenView();
  }
  void TearDown() override {
    // These maps are static, so their stock would otherwise carry over into the next test.
    g::InventoryService::MaterialInventory.Clear();
    g::InventoryService::EquipItemInventory.Clear();
    PopupTest::TearDown();
  }

  // Shows the view and runs one frame. When no view comes back, the logged entries are added as
  // failures to show the cause; the caller must still check for null before using the result.
  g::ui::BackpackView* Open() {
    auto* backpack = g::ViewMgr::ShowView<g::ui::BackpackView>();
    driver.Step();
    if (!backpack)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    return backpack;
  }
  // The ids the shown cells of a list carry, in row order.
  static std::vector<std::string> Names(g::ui::LoopScrollList* list) {
    std::vector<std::string> names;
    for (auto* cell : list->ShownCells()) names.push_back(cell->GetComponent<g::ItemBtn>()->_itemName->text());
    return names;
  }
  // Rows count from 0 among the shown cells. A row that does not exist throws from at() instead of
  // reading a stray pointer.
  static g::ItemBtn* Cell(g::ui::LoopScrollList* list, int row) {
    return list->ShownCells().at(row)->GetComponent<g::ItemBtn>();
  }
  // Fires the click event itself, not through Press(), so this checks what the handler does and
  // not whether the button accepts a tap.
  static void Tap(g::ItemBtn* cell) { cell->GetComponent<engine::Button>()->onClick.Invoke(); }

  static constexpr int64_t kNow = 1'700'000'000;
  // Stands in for the character roster: role 2 is listed but cannot battle, and role 7 is not
  // listed at all.
  ReplaceJoin<decltype(g::ItemsJoins::RoleButtonStates)> roles{
      g::ItemsJoins::Get().RoleButtonStates, [] {
        return std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {3, true}, {4, true},
                                                 {5, true}, {6, true},  {8, true}};
      }};
};

TEST_F(BackpackViewTest, OpensOnTheItemsTabWithItsCellsFilledInOrder) {
  auto* backpack = Open();
  ASSERT_NE(backpack, nullptr);
  EXPECT_TRUE(backpack->WupinPanel->activeSelf());
  EXPECT_FALSE(backpack->CailiaoPanel->activeSelf());
  EXPECT_FALSE(backpack->ClothPanel->activeSelf());
  EXPECT_TRUE(backpack->SwitchWupinBtn->highlighted);
  EXPECT_FALSE(backpack->SwitchClothBtn->highlighted);
  EXPECT_FALSE(backpack->NoWupinTips->activeSelf());
  // Vitality items first, then usable ones by quality; the unusable keepsake last.
  EXPECT_EQ(Names(backpack->WupinScrollView.get()),
            (std::vector<std::string>{"i101", "i102", "i201", "i202", "i203", "i301", "keeps..."}));

  // Counts come from the inventory: 1 shows nothing. The keepsake expires in 25 hours and has a corner sign
  // other than 1.
  g::ItemBtn* usable = Cell(backpack->WupinScrollView.get(), 5);
  EXPECT_EQ(usable->CountText->text(), "");
  // Quality 2 lights the R label; the keepsake's quality 4 lights the SSR one below.
  EXPECT_TRUE(usable->RLabel->activeSelf());
  // This item has no DeadTime, so its countdown stays hidden.
  EXPECT_FALSE(usable->CountDownText->gameObject()->activeSelf());
  g::ItemBtn* keepsake = Cell(backpack->WupinScrollView.get(), 6);
  EXPECT_EQ(keepsake->CountText->text(), "2");
  EXPECT_TRUE(keepsake->SSRLabel->activeSelf());
  EXPECT_TRUE(keepsake->CountDownText->gameObject()->activeSelf());
  EXPECT_EQ(keepsake->CountDownText->text(), g::Utils::SecondsToDayHourMin(90000));
  // The sign's parent object is on for any sign the item has, here 2, while ConerSign1 stays off
  // because it belongs to sign 1.
  EXPECT_TRUE(keepsake->ConerSigns->activeSelf());
  EXPECT_FALSE(keepsake->ConerSign1->activeSelf());
}

TEST_F(BackpackViewTest, RoleButtonsFollowTheRosterAndTheFilterDimsAllButTheChosenOneWhichTakesNoTap) {
  auto* backpack = Open();
  ASSERT_NE(backpack, nullptr);
  // The array is indexed by role id, and index 0 is the button for all roles.
  EXPECT_FALSE(backpack->RoleBtns[2]->gameObject()->activeSelf());  // can't battle
  EXPECT_TRUE(backpack->RoleBtns[3]->gameObject()->activeSelf());
  // The view opens with role filter 0, so button 0 starts out as the chosen one: full alpha and
  // not interactable.
  EXPECT_FLOAT_EQ(backpack->RoleBtns[0]->alpha(), 1);
  EXPECT_FLOAT_EQ(backpack->RoleBtns[5]->alpha(), 0.5f);
  EXPECT_FALSE(backpack->RoleBtns[0]->interactable());
  backpack->SetClothRoleID(5);
  EXPECT_FLOAT_EQ(backpack->RoleBtns[0]->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(backpack->RoleBtns[5]->alpha(), 1);
  // The chosen role takes no tap; the others do.
  EXPECT_TRUE(backpack->RoleBtns[0]->interactable());
  EXPECT_FALSE(backpack->RoleBtns[5]->interactable());
}

TEST_F(BackpackViewTest, ClothFiltersPickTheGridCellAndReopeningResetsThem) {
  auto* backpack = Open();
  ASSERT_NE(backpack, nullptr);
  backpack->ShowClothPanel();
  auto* list = backpack->ClothScrollView.get();
  // Role 0 and position 0 both mean no restriction, so both outfits are listed.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"i3021", "i5031"}));
  // All characters: each cell carries its character's badge.
  EXPECT_TRUE(Cell(list, 0)->RoleBelongTag->gameObject()->activeSelf());

  backpack->SetClothRoleID(5);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"i5031"}));
  // With one role chosen the badge is switched off, even though the same cell object may have
  // shown it before.
  EXPECT_FALSE(Cell(list, 0)->RoleBelongTag->gameObject()->activeSelf());
  EXPECT_EQ(Cell(list, 0)->CountText->text(), "2");
  // The two filters are combined: kCloth32 has position 2 but role 3, kCloth53 has role 5 but
  // position 3, so no outfit matches role 5 with position 2.
  backpack->SetClothPosition(2);
  EXPECT_TRUE(list->ShownCells().empty());
  EXPECT_TRUE(backpack->NoClothTips->activeSelf());

  // Outside the grid: refused, the filter stays.
  backpack->SetClothRoleID(9);
  backpack->SetClothPosition(-1);
  EXPECT_EQ(g::BackpackManager::gi()->selectedRoleID, 5);
  EXPECT_EQ(g::BackpackManager::gi()->selectedPosition, 2);

  backpack->Close(false);
  // The pointer is taken anew, since the view was closed in between.
  backpack = Open();
  ASSERT_NE(backpack, nullptr);
  EXPECT_TRUE(backpack->WupinPanel->activeSelf());
  // The role filter is kept both in the view and in the manager. Both must go back to 0, or the
  // marked button and the listed outfits would disagree.
  EXPECT_EQ(backpack->selectedRoleID, 0);
  EXPECT_EQ(g::BackpackManager::gi()->selectedRoleID, 0);
  EXPECT_EQ(g::BackpackManager::gi()->selectedPosition, 0);
  // Two cells again: the manager's old filter of role 5 and position 2 would have left the list
  // empty.
  backpack->ShowClothPanel();
  EXPECT_EQ(backpack->ClothScrollView->ShownCells().size(), 2u);
}

// A filter button's tap marks it as the chosen one of its row, so the player sees which filter holds.
TEST_F(BackpackViewTest, ATappedFilterButtonTakesItsRowsMark) {
  auto* backpack = Open();
  ASSERT_NE(backpack, nullptr);
  backpack->ShowClothPanel();
  // Looks a button up by its path in the template and tells whether its Select child is on. A path
  // that finds nothing counts as unmarked.
  auto mark = [&](const std::string& button) {
    engine::Transform* go = backpack->transform()->Find(button);
    return go && go->Find("Select")->gameObject()->activeSelf();
  };
  // Before any tap the mark sits on the button for all positions, in line with position filter 0.
  EXPECT_TRUE(mark("Content/ClothPanel/Positions/allpositionBtn"));
  struct Case {
    std::string row, tapped, other;
  };
  // The cases share one view and build on each other: the second moves the mark back from
  // Position3 to allpositionBtn, and the third works on the materials row.
  for (const Case& c : std::vector<Case>{{"Content/ClothPanel/Positions/", "Position3", "allpositionBtn"},
                                         {"Content/ClothPanel/Positions/", "allpositionBtn", "Position3"},
                                         {"Content/CailiaoPanel/Types/", "starCailiaoBtn", "tailorCailiaoBtn"}}) {
    SCOPED_TRACE(c.tapped);
    if (c.row.find("Cailiao") != std::string::npos) backpack->ShowCailiaoPanel();
    // The click goes through the template's own button, so this also covers the wiring from the
    // button to its filter, which a direct call of the setter would pass over.
    backpack->transform()->Find(c.row + c.tapped)->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(mark(c.row + c.tapped));
    EXPECT_FALSE(mark(c.row + c.other));
  }
  // The last position tapped was the one for all, hence 0; starCailiaoBtn stands for material type
  // 4.
  EXPECT_EQ(g::BackpackManager::gi()->selectedPosition, 0);
  EXPECT_EQ(g::BackpackManager::gi()->selectedCailiaoType, 4);
}

TEST_F(BackpackViewTest, MaterialsFilterSwitchesBetweenTailoringAndStarUpLists) {
  auto* backpack = Open();
  ASSERT_NE(backpack, nullptr);
  backpack->ShowCailiaoPanel();
  EXPECT_TRUE(backpack->CailiaoPanel->activeSelf());
  EXPECT_TRUE(backpack->SwitchCailiaoBtn->highlighted);
  // The tab opens on the tailoring list, which holds the Type 2 item; filter 4 below picks the
  // Type 4 item.
  EXPECT_EQ(Names(backpack->CailiaoScrollView.get()), std::vector<std::string>{"i401"});
  backpack->SetCailiaoType(4);
  EXPECT_EQ(Names(backpack->CailiaoScrollView.get()), std::vector<std::string>{"i402"});
  g::InventoryService::MaterialInventory[kStar] = 0;
  // Writing to the inventory map raises no event, so the lists have to be rebuilt by hand here.
  g::BackpackManager::gi()->InitBackpack();
  // kTailor is still owned, so the empty-list tips also show that an unknown type does not fall
  // back to the tailoring list.
  backpack->SetCailiaoType(7);
  EXPECT_TRUE(backpack->NoCailiaoTips->activeSelf());
}

TEST_F(BackpackViewTest, TapsOpenTheOutfitTipsTheSelectPanelOrACountSelector) {
  auto* backpack = Open();
  ASSERT_NE(backpack, nullptr);
  auto* items = backpack->WupinScrollView.get();
  std::vector<int> selectPanelAsked;
  // A choice package announces itself by this event with its id and raises no popup. The ids are
  // gathered over the whole loop and compared after it.
  g::Messenger::AddEventListener("BACKPACK_SHOW_SELECT_PANEL",
                                 g::CallBack<int>([&](int id) { selectPanelAsked.push_back(id); }));
  struct Case {
    int row;
    const char* title;  // null: no selector
    int min, max;
  };
  // Vitality items and random packages ask with 2045, other usable items with 2793; choice and unknown
  // packages ask nothing.
  for (const Case& c : {Case{0, "use how many?", 1, 2}, Case{2, "use how many?", 1, 2}, Case{3, nullptr, 0, 0},
                        Case{4, nullptr, 0, 0}, Case{5, "use it", 1, 1}}) {
    SCOPED_TRACE(c.row);
    // Cleared for each case so that the size below counts the popups of this tap alone.
    raised.clear();
    Tap(Cell(items, c.row));
    if (!c.title) {
      EXPECT_TRUE(raised.empty());
      continue;
    }
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0]->type, PanelType::MultiItemsSelect);
    EXPECT_EQ(*raised[0]->Get<std::string>(0), c.title);
    // Arguments 3 and 4 carry the selector's bounds; the lower one is 1, so the player cannot ask
    // to use none.
    EXPECT_EQ(*raised[0]->Get<int>(3), c.min);
    EXPECT_EQ(*raised[0]->Get<int>(4), c.max);
  }
  // Exactly one id: the package of Kind 4 in row 4 asks for neither a selector nor this panel.
  EXPECT_EQ(selectPanelAsked, std::vector<int>{kChoicePack});

  backpack->ShowClothPanel();
  // Row 1 is kCloth53, as the outfit list shows i3021 before i5031.
  Tap(Cell(backpack->ClothScrollView.get(), 1));
  EXPECT_TRUE(backpack->ClothingTipsPanel->activeSelf());
  EXPECT_EQ(backpack->m_CollectionClothingTips->resData.id, kCloth53);
  // Its dimmed ground is the way back to the list.
  engine::Transform* ground = backpack->ClothingTipsPanel->transform()->Find("BlackBg");
  ASSERT_NE(ground, nullptr);
  auto* mask = ground->GetComponent<engine::Button>();
  ASSERT_NE(mask, nullptr) << "nothing closes the tips";
  // Uses Press() and checks its result, so the mask must really accept the tap and not merely have
  // a handler.
  ASSERT_TRUE(mask->Press());
  EXPECT_FALSE(backpack->ClothingTipsPanel->activeSelf());
  // A different outfit this time, to show that closing by the mask leaves the list's cells and the
  // panel usable.
  Tap(Cell(backpack->ClothScrollView.get(), 0));
  EXPECT_TRUE(backpack->ClothingTipsPanel->activeSelf()) << "and it opens again";
}

TEST_F(BackpackViewTest, SeveralItemPushesInOneFrameRebuildTheListsOnceAFrameLater) {
  auto* backpack = Open();
  ASSERT_NE(backpack, nullptr);
  // Taken before the pushes, because the cell's row is gone once the lists are rebuilt.
  g::ItemBtn* usable = Cell(backpack->WupinScrollView.get(), 5);
  // The maps are changed first and the events follow, so whoever reads the inventory on an event
  // already finds the new counts.
  g::InventoryService::MaterialInventory[kUsable] = 0;
  g::InventoryService::MaterialInventory[kTailor] = 0;
  // Three equal pushes in one frame; the first is enough to mark a refresh as due.
  for (int i = 0; i < 3; ++i) 
    g::Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::make_shared<g::Materials>(kUsable, 1),
                                std::make_shared<g::Materials>(kUsable, 0));
  // The cell follows its own item at once; the lists wait for the frame's pushes.
  EXPECT_EQ(usable->CountText->text(), "0");
  EXPECT_TRUE(backpack->refreshing);
  // The manager's list still has all seven items at this point; the rebuild on the next frame
  // drops the used-up one.
  EXPECT_EQ(g::BackpackManager::gi()->WupinList.size(), 7u);
  driver.Step();
  EXPECT_FALSE(backpack->refreshing);
  EXPECT_EQ(g::BackpackManager::gi()->WupinList.size(), 6u);
  EXPECT_EQ(backpack->WupinScrollView->ShownCells().size(), 6u);
  // No event named kTailor, yet its list is empty as well: the refresh rebuilds from the whole
  // inventory and not just from the pushed item.
  EXPECT_TRUE(g::BackpackManager::gi()->TailorCailiaoList.empty());
}

TEST_F(BackpackViewTest, AnItemPushWhileTheBackpackIsHiddenWaitsForItsReturn) {
  auto* backpack = Open();
  ASSERT_NE(backpack, nullptr);
  backpack->gameObject()->SetActive(false);
  // Emptied so that the error count below covers only the push and the frame after it.
  log.Clear();
  g::InventoryService::MaterialInventory[kUsable] = 0;
  g::Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::make_shared<g::Materials>(kUsable, 1),
                              std::make_shared<g::Materials>(kUsable, 0));
  driver.Step();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  // The push must not leave the flag set while hidden; a flag nobody clears would make later
  // pushes look as if a refresh were already under way.
  EXPECT_FALSE(backpack->refreshing);
  backpack->gameObject()->SetActive(true);
  driver.Step();
  // Six cells although no further push came: the return itself brings the list up to date.
  EXPECT_EQ(backpack->WupinScrollView->ShownCells().size(), 6u) << "the list is rebuilt on the way back";
}

}  // namespace
}  // namespace varel::testing
