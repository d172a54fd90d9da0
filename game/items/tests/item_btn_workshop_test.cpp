// Workshop cells on the real cell template: upgrade badges, tags and red dots, tailoring's selection,
// decompose counts and the replacement choice.
#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/tables/workshop_tables.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/outfits/cloth_equipping.h"
#include "game/workshop/replacement_manager.h"
#include "game/workshop/workshop_panels.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Fills cells from the real prefab for the upgrade, star-up, tailoring, decompose and replacement
// screens, taps them, and checks both the cell and the panel or controller behind it. What is
// being edited or chosen lives outside the cells, which is how a tap on one can clear another and
// how a refilled cell gets its state back. For that reason the tests set the controller or recipe
// up before filling any cell. The outfit inventory is static and is cleared after each test.
constexpr int kCoat = 3031, kHat = 3011, kOther = 4011;

class WorkshopCellTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", kCoat}, {"Quality", 4}}, {{"Id", kHat}, {"Quality", 2}}, {{"Id", kOther}, {"Quality", 1}}}}});
    ItemEquipDB::Create();
    // Coat and hat belong to character 3 at positions 3 and 1, and kOther to character 4. The
    // coat's quality of 4 is what gives it the SSR label.
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", kCoat}, {"RoleId", 3}, {"Position", 3}, {"Quality", 4}},
                                                {{"Id", kHat}, {"RoleId", 3}, {"Position", 1}, {"Quality", 2}},
                                                {{"Id", kOther}, {"RoleId", 4}, {"Position", 1}, {"Quality", 1}}}}});
    ClothEquipping::Create();
    InventoryService::Create();
    cellTemplate = engine::templates::LoadFile(
        std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Prefabs/UI/Common/ItemBtn.prefab", nullptr);
    ASSERT_NE(cellTemplate, nullptr);
    list = engine::GameObject::Create("List", true);
  }
  void TearDown() override {
    // Records left in the static map would carry over into the next test.
    InventoryService::EquipItemInventory.Clear();
    GameTest::TearDown();
  }
  // Cells go under the shared list unless a parent is given; the replacement test needs rows in
  // between.
  ItemBtn* NewCell(engine::GameObject* parent = nullptr) {
    return engine::Instantiate(cellTemplate, (parent ? parent : list)->transform())->GetComponent<ItemBtn>();
  }
  // Level 4 and two stars, which the tests read back from the cells. The amount includes the copy
  // that must be kept, so 2 means one spare.
  static std::shared_ptr<EquipItem> Piece(int id, int amount = 1, int skill = 1) {
    return std::make_shared<EquipItem>(id, 4, 2, amount, 0, skill);
  }
  // A part that is not set reads as hidden.
  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

  engine::GameObject* cellTemplate = nullptr;
  engine::GameObject* list = nullptr;
};

TEST_F(WorkshopCellTest, UpgradeListBadgesWearingTagAndTheEditedPieceSelected) {
  auto controller = UpgradeController::Create(true);
  controller->SelectedRoleID = 0;  // the all-characters filter shows each cell's character tag
  auto coat = Piece(kCoat), hat = Piece(kHat);
  // A copy in the slot for character 3, position 3. The tag has to appear although the slot and
  // the list hold different objects, so matching by pointer would fail here.
  ClothEquipping::gi()->roleEquipping[3][3] = std::make_shared<EquipItem>(*coat);
  controller->m_equipItem = hat;
  auto* spawn = list->AddComponent<UpgradeSpawnItemBtn>();
  // The list gets its records before the loop below, since each cell is given only an index into
  // it.
  spawn->showingList = {coat, hat};
  ItemBtn* cells[] = {NewCell(), NewCell()};
  for (int i = 0; i < 2; ++i) cells[i]->loopInitAtUpgradeAndStarUp(i);
  EXPECT_TRUE(Shown(cells[0]->_wearingTag));
  EXPECT_FALSE(Shown(cells[1]->_wearingTag));
  EXPECT_TRUE(Shown(cells[1]->_itemSelected));
  EXPECT_EQ(controller->EdittingItemBtn.get(), cells[1]->gameObject());
  EXPECT_TRUE(cells[0]->RoleBelongTag->gameObject()->activeSelf());
  EXPECT_EQ(cells[0]->RoleBelongTag->transform()->localPosition(), engine::Vector3(-54, -17, 0));
  EXPECT_EQ(cells[0]->_levelText->text(), "4");
  EXPECT_TRUE(Shown(cells[0]->star2));
  EXPECT_FALSE(Shown(cells[0]->star3));

  controller->SelectedRoleID = 3;
  // The filter is read while a cell is being filled, so a new filter value takes a refill to show.
  cells[0]->loopInitAtUpgradeAndStarUp(0);
  EXPECT_FALSE(cells[0]->RoleBelongTag->gameObject()->activeSelf());

  // The cell keeps the list's record: a change the screen makes shows at the next display call.
  coat->level = 9;
  cells[0]->UpdateUpgradeBtn(coat);
  EXPECT_EQ(cells[0]->_levelText->text(), "9");

  cells[0]->SelectToUpgradeOrStar();
  EXPECT_EQ(controller->m_equipItem, coat);
  EXPECT_TRUE(Shown(cells[0]->_itemSelected));
  // Selecting one cell also clears the frame of the piece edited before.
  EXPECT_FALSE(Shown(cells[1]->_itemSelected));
}

TEST_F(WorkshopCellTest, SkillRedDotNeedsTheFlagAStageBelowFiveAndASpareCopy) {
  auto controller = UpgradeController::Create(true);
  struct Case {
    bool flag;
    int skill, amount;
    bool dot;
  };
  ItemBtn* cell = NewCell();
  auto* dots = controller->gameObject()->AddComponent<SkillLevelUpRedDotControl>();
  controller->m_skillLevelUpRedDotControl = dots;
  // The first case meets every condition and each of the others breaks just one: stage 5, a single
  // copy, or the flag off.
  for (const Case& c : {Case{true, 4, 2, true}, Case{true, 5, 2, false}, Case{true, 4, 1, false}, Case{false, 4, 2, false}}) {
    SCOPED_TRACE(::testing::Message() << c.flag << c.skill << c.amount);
    dots->NeedShowItemBtnRedDot = c.flag;
    // The same cell is refilled each time, so the dot lit by the first case must also be switched
    // off again.
    cell->InitAtUpgradeAndStarUp(Piece(kCoat, c.amount, c.skill));
    EXPECT_EQ(Shown(cell->SkillLevelRedDot), c.dot);
  }
}

TEST_F(WorkshopCellTest, StarUpAndUpgradeTapsFillTheirPanelsAndThePreview) {
  auto controller = UpgradeController::Create(true);
  auto preview = UpgradeLive2DControl::Create(true);
  auto* stats = engine::GameObject::Create("Stats", true);
  // Both stats components sit on the one object handed to the cell: a star-up tap reaches this
  // one, an upgrade tap the other.
  auto* starStats = stats->AddComponent<StarItemStatsControl>();
  auto* upgradeStats = stats->AddComponent<ItemStatsControl>();
  auto* materials = engine::GameObject::Create("Materials", true)->AddComponent<StarUpMaterialControl>();
  auto coat = Piece(kCoat);
  ItemBtn* cell = NewCell();
  cell->InitAtStar(coat, stats, materials->gameObject());
  cell->SelectToStarUp();
  EXPECT_EQ(starStats->_equipItem, coat);
  EXPECT_EQ(materials->_equipItem, coat);
  // The preview counts characters from zero, so the coat's character 3 has index 2.
  EXPECT_EQ(preview->CurrentActingRoleIndex, 2);
  EXPECT_EQ(preview->_equipItemID, kCoat);
  EXPECT_EQ(controller->EdittingItemBtn.get(), cell->gameObject());
  cell->SelectToUpgrade();
  EXPECT_EQ(upgradeStats->_equipItem, coat);
}

TEST_F(WorkshopCellTest, TailorListShowsTheRecipePieceAtFullOpacityUntilATailoringFinishes) {
  EquipSyntheticDB::Create();
  EquipSyntheticDB::gi()->Init(nlohmann::json{
      {"EquipSynthetic", {{{"Id", kCoat}, {"BaseEquipId", kCoat}}, {{"Id", kHat}, {"BaseEquipId", kHat}}}}});
  auto* recipeHolder = engine::GameObject::Create("Recipe", true);
  auto* recipe = recipeHolder->AddComponent<TailorRecipeControl>();
  // A different object from the one cell 1 is given, with the same id, so the cell has to
  // recognise the recipe's piece by id.
  recipe->_equipItem = Piece(kHat);
  ItemBtn* cells[] = {NewCell(), NewCell()};
  cells[0]->InitAtTailor(Piece(kCoat), nullptr, recipeHolder);
  cells[1]->InitAtTailor(Piece(kHat), nullptr, recipeHolder);
  EXPECT_FLOAT_EQ(cells[0]->canvasGroup->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(cells[1]->canvasGroup->alpha(), 1);
  EXPECT_FALSE(cells[1]->_levelBg->gameObject()->activeSelf());

  // Once a tailoring finishes every cell dims, including the one the recipe still points to.
  Messenger::DispatchEvent("TAILFINISH");
  for (auto* cell : cells) EXPECT_FLOAT_EQ(cell->canvasGroup->alpha(), 0.5f);

  cells[0]->SelectToTailor();
  // The recipe takes over the cell's own record and not a copy of it.
  EXPECT_EQ(recipe->_equipItem, cells[0]->_equipItem);
  EXPECT_FLOAT_EQ(cells[0]->canvasGroup->alpha(), 1);
  EXPECT_FLOAT_EQ(cells[1]->canvasGroup->alpha(), 0.5f);
  // A refilled cell listens once.
  cells[0]->InitAtTailor(Piece(kCoat), nullptr, recipeHolder);
  // Two cells were filled three times in all, and each counts once.
  EXPECT_EQ(Messenger::ListenerCount("TAILFINISH"), 2u);
}

TEST_F(WorkshopCellTest, DecomposeCountsKeepOneCopyAndSurviveARefill) {
  auto* popUpHolder = engine::GameObject::Create("PopUp", true);
  auto* popUp = popUpHolder->AddComponent<DecomposePopUpWindowControl>();
  ItemBtn* cell = NewCell();
  auto coat = Piece(kCoat, 3);
  InventoryService::EquipItemInventory[kCoat] = coat;  // the picker counts what the inventory holds
  cell->InitAtDecompose(coat, popUpHolder);
  // Three copies with one kept back leave 2 to choose from.
  EXPECT_EQ(cell->DecomposeSelectedText->text(), "0/2");
  // The test creates no controller itself, so one must exist by the time the cell has been filled.
  ASSERT_TRUE(DecomposeController::gi());

  cell->SelectToDecompose();
  EXPECT_EQ(popUp->_equipItem, coat);
  popUp->OnInputFiledValueChanged("3");  // more than may go: held at the spare copies
  EXPECT_EQ(popUp->currentNum, 2);
  popUp->OnConfirmBtnClicked();
  EXPECT_EQ(cell->DecomposeSelectedText->text(), "2/2");
  EXPECT_EQ(DecomposeController::gi()->selected, 2);

  // A new cell has no count of its own, so the 2 it shows must come from the choice kept outside
  // the cells.
  ItemBtn* refilled = NewCell();
  refilled->InitAtDecompose(coat, popUpHolder);
  EXPECT_EQ(refilled->decomposeCurrentSelected, 2);
  EXPECT_EQ(refilled->DecomposeSelectedText->text(), "2/2");
}

TEST_F(WorkshopCellTest, ReplacementChoiceSelectsExactlyOneCellUnderTheGrandparent) {
  auto manager = ReplacementManager::Create(true);
  // The lists below carry an id and a count only, so the level a cell shows comes from these
  // records.
  for (int id : {kCoat, kHat, kOther}) InventoryService::EquipItemInventory[id] = Piece(id, 2);
  manager->ClothLists[0][0] = {{kCoat, 2}, {kHat, 2}, {kOther, 2}};
  // Chosen before the cells are filled, so the second cell comes up with its frame on.
  manager->selected1ClothID = kHat;
  // With two cells in one row and the third in another, clearing the old choice has to reach past
  // a cell's direct siblings.
  auto* rowA = engine::GameObject::Create("RowA", true);
  auto* rowB = engine::GameObject::Create("RowB", true);
  rowA->transform()->SetParent(list->transform(), false);
  rowB->transform()->SetParent(list->transform(), false);
  ItemBtn* cells[] = {NewCell(rowA), NewCell(rowA), NewCell(rowB)};
  for (int i = 0; i < 3; ++i) cells[i]->InitAtReplacementItem(i);
  cells[2]->InitAtReplacementItem(7);  // past the list: nothing changes
  EXPECT_EQ(cells[2]->_replaceClothID, kOther);
  EXPECT_TRUE(Shown(cells[1]->_itemSelected));
  EXPECT_TRUE(cells[0]->RoleBelongTag->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(cells[0]->SSRLabel));
  // Level 4 is read from the inventory's record, as the list entry has no level.
  EXPECT_EQ(cells[0]->_levelText->text(), "4");

  std::vector<int> chosen;
  Messenger::AddEventListener("REPLACEMENT_SELECT_ONE_CLOTH_SELECT", CallBack<int>([&](int id) { chosen.push_back(id); }));
  cells[2]->ClickReplacementItemSelect1Btn();
  // Every dispatched id is collected, so an event sent twice for one tap would fail here.
  EXPECT_EQ(chosen, std::vector<int>{kOther});
  int selected = 0;
  for (auto* cell : cells) selected += Shown(cell->_itemSelected);
  // The choice moves from RowA to RowB: the second cell's frame must go off as the third one's
  // comes on.
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(Shown(cells[2]->_itemSelected));

  // A piece without an Item row keeps the cell's look and is logged.
  cells[0]->setReplacementItem(999);
  EXPECT_TRUE(Shown(cells[0]->SSRLabel));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ID为999的时装道具,未在道具表配置"));
}

}  // namespace
}  // namespace varel::game
