// Opening packages from the backpack: the set-up, the count entry and the confirmation.
#include "game/items/backpack_select_item_panel.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/text_db.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "game/items/inventory_service.h"
#include "game/items/items_joins.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// kChoice and kFixed are both Type 19 packages and differ in Kind, 2 against 3. kStone is Type 4,
// so the panel refuses it, and its id is also the reward inside the first entry of kChoice.
constexpr int kChoice = 7001, kFixed = 7002, kStone = 5001;

// Builds the panel by hand from bare game objects and swaps the join that opens packages for a
// recorder. A test then drives the panel's handlers directly and reads three things: the panel's
// fields, the last queued message and the requests in opened.
class SelectPanelTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The message queue is static and outlives a test, so a message left by an earlier one would
    // otherwise be what Last() returns.
    PopupMessageManager::needShows.clear();
    TextDB::Create();
    TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 2639}, {"Text", "pick one"}}, {{"Id", 2640}, {"Text", "pick a count"}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(nlohmann::json{{"Item",
                                       {{{"Id", kChoice}, {"Type", 19}, {"Kind", 2}},
                                        {{"Id", kFixed}, {"Type", 19}, {"Kind", 3}},
                                        {{"Id", kStone}, {"Type", 4}}}}});
    ItemPackageDB::Create();
    // Entries are split by | and their fields by _. Of the four entries of kChoice, 0_1_1 has type
    // 0 and 3_0 lacks a field, which leaves 1_5001_2 and 3_0_100 as cells.
    ItemPackageDB::gi()->Init(nlohmann::json{{"ItemPackage",
                                              {{{"Id", kChoice}, {"PackageReward", "1_5001_2|0_1_1|3_0|3_0_100"}},
                                               {{"Id", kFixed}, {"PackageReward", "3_0_500"}}}}});
    InventoryService::Create();
    auto* go = engine::GameObject::Create("Panel", true);
    panel = go->AddComponent<ui::BackpackSelectItemPanel>();
    panel->canvasGroup = go->AddComponent<engine::CanvasGroup>();
    panel->SelectedSlider = engine::GameObject::Create("Slider", true)->AddComponent<engine::Slider>();
    panel->ItemSelectedNum = engine::GameObject::Create("Count", true)->AddComponent<engine::InputField>();
    auto* content = engine::GameObject::Create("Content", true);
    panel->SelectItemListContent = content;
    auto* prefab = engine::GameObject::Create("Cell", true);
    prefab->AddComponent<SelectPanelItem>();
    prefab->SetActive(false);
    panel->SelectItemPrefab = prefab;
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }
  std::vector<SelectPanelItem*> Cells() const {
    return panel->SelectItemListContent->GetComponentsInChildren<SelectPanelItem>(true);
  }
  // The newest queued message, or an empty string when none was queued, so a missing message fails
  // the comparison instead of reading past an empty list.
  std::string Last() const {
    return PopupMessageManager::needShows.empty() ? "" : PopupMessageManager::needShows.back()->Text(0);
  }

  ui::BackpackSelectItemPanel* panel = nullptr;
  std::vector<std::array<int, 3>> opened;  // package, count, chosen item (-1: none)
  // Answers success at once with no rewards, so whatever the panel does on success has happened by
  // the time the confirm call returns. It is declared after opened, so it is destroyed before the
  // vector its lambda writes to.
  varel::testing::ReplaceJoin<decltype(ItemsJoins::UsePackageItem)> packages{
      ItemsJoins::Get().UsePackageItem,
      [this](int id, int count, const PTGameElement* element, CallBack<std::vector<PTGameElement>> ok,
             CallBack<>) {
        opened.push_back({id, count, element ? element->nid() : -1});
        if (ok) ok({});
      }};
};

TEST_F(SelectPanelTest, ACountIsChosenFromZeroToTheOwnedNumber) {
  InventoryService::MaterialInventory[kFixed] = 5;
  panel->ShowPanelAndInit(kFixed);
  EXPECT_EQ(panel->canvasGroup->alpha(), 1);
  EXPECT_EQ(panel->currentNum, 0);
  // One tap more than the five owned: the sixth must leave the count at 5.
  for (int i = 0; i < 6; ++i) panel->OnPlusBtnClicked();
  EXPECT_EQ(panel->currentNum, 5);
  EXPECT_EQ(panel->ItemSelectedNum->text(), "5");
  EXPECT_EQ(panel->SelectedSlider->value(), 5);
  // Each text goes through parse and clamp, and the field is rewritten with the result. So 12
  // becomes 5, -2 becomes 0, text without a number counts as 0, and a number too long for an int
  // still ends at the upper bound.
  for (auto [typed, count] : std::vector<std::pair<const char*, int>>{
           {"12", 5}, {"abc", 0}, {"3", 3}, {"-2", 0}, {"99999999999999", 5}, {"", 0}}) {
    panel->OnInputFiledValueChanged(typed);
    EXPECT_EQ(panel->currentNum, count) << typed;
    EXPECT_EQ(panel->ItemSelectedNum->text(), std::to_string(count)) << typed;
  }
  // The slider value is cut, not rounded: 2.7 gives 2. The huge value after it must be bounded
  // before it becomes an int, since C++ leaves an out-of-range float conversion undefined.
  panel->OnValueChanged(2.7f);
  EXPECT_EQ(panel->currentNum, 2);
  panel->OnValueChanged(1e12f);
  EXPECT_EQ(panel->currentNum, 5);
  for (int i = 0; i < 7; ++i) panel->OnMinusBtnClicked();
  EXPECT_EQ(panel->currentNum, 0);
}

TEST_F(SelectPanelTest, AFixedPackageSendsNoRewardAndAChoicePackageNeedsOne) {
  panel->ShowPanelAndInit(kFixed);  // none owned
  panel->OnPlusBtnClicked();
  EXPECT_EQ(panel->currentNum, 0);
  // With a count of 0 the confirmation raises text 2640 and sends nothing; the size of 1 checked
  // further down covers this call too.
  panel->OnComfirmBtnClick();
  EXPECT_EQ(Last(), "pick a count");

  InventoryService::MaterialInventory[kFixed] = 4;
  panel->ShowPanelAndInit(kFixed);
  panel->OnPlusBtnClicked();
  panel->OnPlusBtnClicked();
  panel->OnComfirmBtnClick();
  ASSERT_EQ(opened.size(), 1u);
  // The -1 stands for a null element: a package of Kind 3 is opened without naming a reward.
  EXPECT_EQ(opened[0], (std::array<int, 3>{kFixed, 2, -1}));
  EXPECT_EQ(panel->canvasGroup->alpha(), 0) << "hidden once opened";

  InventoryService::MaterialInventory[kChoice] = 3;
  panel->ShowPanelAndInit(kChoice);
  driver.Step();  // the earlier cells go
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 2u) << "type 0 and short entries are dropped";
  // The count is already 1 here, so the missing choice is the only thing that stops this
  // confirmation.
  panel->OnPlusBtnClicked();
  panel->OnComfirmBtnClick();
  EXPECT_EQ(Last(), "pick one");
  cells[0]->SelectAtSelect();
  EXPECT_TRUE(panel->_SelectedItem);
  // Brings the count above 0 first; otherwise the reset on the next selection could not be seen.
  panel->OnPlusBtnClicked();
  panel->OnPlusBtnClicked();
  panel->OnPlusBtnClicked();
  cells[1]->SelectAtSelect();
  EXPECT_EQ(panel->currentNum, 0) << "another reward resets the count";
  // Going back to the first cell starts from 0 again, so one tap gives the count of 1 in the
  // request, together with the id of the chosen reward.
  cells[0]->SelectAtSelect();
  panel->OnPlusBtnClicked();
  panel->OnComfirmBtnClick();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], (std::array<int, 3>{kChoice, 1, kStone}));
}

TEST_F(SelectPanelTest, ARefusedSetUpHidesThePanelRatherThanShowTheLastPackage) {
  InventoryService::MaterialInventory[kFixed] = 2;
  // A valid package comes first so that the panel is visible and filled when the refused one
  // arrives.
  panel->ShowPanelAndInit(kFixed);
  panel->ShowPanelAndInit(kStone);
  // The logged text says that a type other than 19 should not have got here.
  EXPECT_TRUE(log.Contains("type 不是19怎么到这里来了????有问题"));
  EXPECT_EQ(panel->canvasGroup->alpha(), 0);
  EXPECT_FALSE(panel->canvasGroup->interactable());
}

}  // namespace
}  // namespace varel::game
