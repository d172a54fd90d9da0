// The memory-force screen from its template: slots, totals, the select and unload panels, the bonus and
// cost texts, and which panels the service's events close.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/memory_power_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "game/characters/character_service.h"
#include "game/characters/memory_force_service.h"
#include "game/characters/memory_force_view.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/outfits/stats_bar.h"
#include "ui/widgets/panel_controller.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Drives the memory-force screen, loaded from its template, against small hand-built tables and
// service data filled in directly. SetUp creates the tables, then character 2's record, eight
// slots and one card, and only then instantiates the view and opens it for role 2. Slot 1 is open
// and empty, slot 2 holds card 11 and the rest are locked; the tests click slots, send events or
// press buttons, then read which objects are active and what the texts say.
class MemoryForceViewTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    CharacterService::Create();
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    TextDB::Create();
    // Rows 3003 to 3005 are reached through the Name cells of the attribute table below, while
    // 2494 is the word that joins two conditions in a locked slot's tip.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 3003}, {"Text", "Life"}}, {{"Id", 3004}, {"Text", "Attack"}},
                                      {{"Id", 3005}, {"Text", "Crit"}}, {{"Id", 2494}, {"Text", "and"}}}}});
    AttributeDB::Create();
    // IsPercent on attribute 3 makes its values print in hundredths with a percent sign, so 250
    // reads +2.5%, where attributes 1 and 2 print the plain number.
    AttributeDB::gi()->Init(json{{"Attribute", {{{"Id", 1}, {"Name", 3003}}, {{"Id", 2}, {"Name", 3004}},
                                                {{"Id", 3}, {"Name", 3005}, {"IsPercent", 1}}}}});
    MemoryPowerDB::Create();
    // Attr1 to Attr3 are the card's three options, each an attribute id and a base value joined by
    // an underscore; only the option chosen in the slot counts towards the totals.
    MemoryPowerDB::gi()->Init(json{{"MemoryPower", {{{"Id", 11}, {"RoleId", 2}, {"MaxLevel", 3}, {"CostRatio", 1},
                                                     {"Attr1", "1_10"}, {"Attr2", "2_5"}, {"Attr3", "3_150"}}}}});
    MemoryPowerLeverInfoDB::Create();
    // The Attr cell gives a factor for each attribute id, so at level 1 the base 10 of option 1
    // becomes 12.9.
    MemoryPowerLeverInfoDB::gi()->Init(json{{"MemoryPowerLeverInfo", {{{"Id", 1}, {"Exp", 100}, {"Attr", "1_1.29|2_2|3_1"}}}}});
    json positions = json::array();
    // Position p has row id 200 + p, the id its slot is built with below, and only position 1
    // carries a bonus of its own.
    for (int p = 1; p <= 8; ++p)
      positions.push_back({{"Id", 200 + p}, {"RoleId", 2}, {"Position", p}, {"ExtraAttr", p == 1 ? "1_20|3_250" : ""},
                           {"Limit", ""}});
    MemoryPowerPositionDB::Create();
    MemoryPowerPositionDB::gi()->Init(json{{"MemoryPowerPosition", positions}});
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "MemoryPowerDismountCost"}, {"ValueStr", "1_0_50"}}}}});
    auto record = std::make_shared<CharacterInfo>();
    record->Id(2);
    record->Ralation(CharacterRelation::Bosom);
    CharacterService::gi()->characterDatas.Set(2, record);

    MemoryForceService::Create();
    auto* service = MemoryForceService::gi().get();
    for (int p = 1; p <= 8; ++p)
      service->RoleMemoryForceSlots[2].Set(p, std::make_shared<MemoryForceSlot>(200 + p, 2, p, p <= 2, p == 2 ? 11 : 0, p == 2 ? 1 : 0));
    service->MemoryForceDic.Set(11, std::make_shared<MemoryForce>(11, 1, 0));

    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/MemoryForceView");
    ASSERT_NE(prefab, nullptr);
    if (!prefab)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
    copy->SetActive(true);
    view = copy->GetComponent<MemoryForceView>();
    view->InitMFView(2);
  }
  // Reads activeInHierarchy, so a panel under an inactive parent counts as closed, and so does a
  // missing one.
  static bool Shown(PanelController* panel) { return panel && panel->gameObject()->activeInHierarchy(); }
  // RoleSlots is indexed from zero, so role 2 has entry 1, but the child index is the position
  // itself: position 1 is the second child.
  MFSlotObj* Slot(int position) const {
    return view->RoleSlots[1]->transform()->GetChild(position)->GetComponent<MFSlotObj>();
  }

  MemoryForceView* view = nullptr;
};

TEST_F(MemoryForceViewTest, SlotsShowTheirStateAndTheTotalsTheirCards) {
  EXPECT_TRUE(view->RoleSlots[1]->activeSelf());
  EXPECT_FALSE(view->RoleSlots[0]->activeSelf());
  EXPECT_TRUE(Slot(1)->CanSelectPart->activeSelf());
  EXPECT_TRUE(Slot(2)->SelectedPart->activeSelf());
  EXPECT_TRUE(Slot(3)->UnlockPart->activeSelf());
  // Open slot 1's bonus, and card 11 in slot 2 with option 1 (10 x 1.29): 32.9 is cut to 32.
  engine::Transform* totals = view->TotalStatsContent.get();
  // Attributes 1 and 3 get a line each; attribute 2 gets none, because it is the card's second
  // option and the slot uses the first.
  ASSERT_EQ(totals->childCount(), 2);
  EXPECT_EQ(totals->GetChild(0)->GetComponent<StatsBar>()->_num->text(), "+32");
  EXPECT_EQ(totals->GetChild(1)->GetComponent<StatsBar>()->_num->text(), "+2.5%");
}

TEST_F(MemoryForceViewTest, BonusTextsNameEachAttributeOrSayNone) {
  // An empty cell gives the word for none, while attribute 0, which has no row, gives no text at
  // all. In the last cell 2_x keeps its attribute with the value 0, and the pieces with one or
  // three parts are dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"", "无"},
      {"1_20|3_250", "Life +20, Crit +2.5%"},
      {"0_5|0_6", ""},
      {"2_x|bad|1_2_3", "Attack +0"},
  };
  for (const auto& [cell, text] : cases) EXPECT_EQ(MemoryForceView::AttrStrToText(cell), text) << cell;
}

TEST_F(MemoryForceViewTest, AnEmptySlotOpensTheSelectPanelAndACardPickShowsItsOptions) {
  view->OnMemoryForceSlotClick(1);
  EXPECT_TRUE(Shown(view->MemorySelectPanel.get()));
  EXPECT_EQ(view->MSPDefaultAttrText->text(), "Life +20, Crit +2.5%");
  EXPECT_TRUE(view->TempNoCGText->activeSelf());  // card 11 sits in a slot: nothing to choose

  MemoryForceService::gi()->RoleMFList.Set(2, {11});
  view->OnMemoryForceSlotClick(1);
  EXPECT_FALSE(view->TempNoCGText->activeSelf());
  ASSERT_EQ(view->MFCardContent->childCount(), 1);
  view->MFCardContent->GetChild(0)->GetComponent<MemoryForceSelectCardPrefab>()->OnClickThisCard();
  EXPECT_EQ(view->MSPselectMfid, 11);
  EXPECT_TRUE(view->MSPSelectingwindow->activeSelf());
  // A picked card opens the options, but the upgrade button stays hidden until SelectAttr has
  // chosen one of them.
  EXPECT_FALSE(view->MSPUpgradeMemoryBtn->activeSelf());
  view->SelectAttr(2);
  EXPECT_TRUE(view->MSPUpgradeMemoryBtn->activeSelf());
  EXPECT_TRUE(view->Attr2Gou->activeSelf());
  EXPECT_FALSE(view->Attr1Gou->activeSelf());
  EXPECT_EQ(view->Attr2Text->color(), view->selectColor);
  EXPECT_EQ(view->Attr1Text->color(), view->unselectColor);
}

TEST_F(MemoryForceViewTest, AFilledSlotShowsItsCardAndTheRemovalCost) {
  view->OnMemoryForceSlotClick(2);
  EXPECT_TRUE(Shown(view->MemoryUnloadOrUpgradePanel.get()));
  EXPECT_EQ(view->MUUPLvlText->text(), "Lv.1");
  // Only position 1 has an ExtraAttr, so slot 2's own bonus reads as none even though its card
  // adds to the totals.
  EXPECT_EQ(view->MUUPDefaultAttrText->text(), "无");
  EXPECT_EQ(view->MUUPCostText->text(), "50");
  EXPECT_EQ(view->MUUPCostText2->text(), "50");

  // The row is changed in place and the next click reads it again. The cost is the third part of
  // the cell, 50 in 1_0_50; with two parts there is none to show and the text goes blank.
  ConstantDB::gi()->GetDataById(std::string("MemoryPowerDismountCost"))->ValueStr = "1_50";
  view->OnMemoryForceSlotClick(2);
  EXPECT_EQ(view->MUUPCostText->text(), "");
}

TEST_F(MemoryForceViewTest, ALockedSlotListsItsConditionsInsteadOfAPanel) {
  EXPECT_EQ(MemoryForceView::LockedSlotTip("bad|worse"),
            EncyclopediaManager::GetLimitTips("bad") + "and\n" + EncyclopediaManager::GetLimitTips("worse"));
  view->OnMemoryForceSlotClick(3);
  EXPECT_FALSE(Shown(view->MemorySelectPanel.get()));
  EXPECT_FALSE(Shown(view->MemoryUnloadOrUpgradePanel.get()));
}

TEST_F(MemoryForceViewTest, ACardPushLeavesTheUpgradePanelOpenAndASlotPushClosesIt) {
  // Both panels are asked for first, so that one event can be seen to close the unload panel and
  // spare the upgrade panel.
  view->ShowMFUpgradePanel(11);
  view->OnMemoryForceSlotClick(2);
  Messenger::DispatchEvent(Notif::MEMORYFORCE_CGINFO_UPDATE);
  EXPECT_TRUE(Shown(view->MFUpgradePanel.get()));
  EXPECT_FALSE(Shown(view->MemoryUnloadOrUpgradePanel.get()));
  Messenger::DispatchEvent(Notif::MEMORYFORCE_SLOT_UPDATE);
  EXPECT_FALSE(Shown(view->MFUpgradePanel.get()));
}

// The role chooser has no close of its own and the unload question no close either: the chooser's dimmed
// ground and the question's cancel are their ways out, and neither changes the role or the slot.
TEST_F(MemoryForceViewTest, TheRoleChooserAndTheUnloadQuestionCloseWithoutAChoice) {
  // The path is looked up from the view's root and out from the panel found there, so both depend
  // on the template's object names.
  struct Panel {
    std::string path, out;
    std::function<void()> open;
  };
  for (const Panel& p : std::vector<Panel>{
           {"RoleSelectPanel", "BlackBg", [this] { view->OnRoleSelectBtnClick(); }},
           {"MemoryUnloadConfirmPanel", "Window/Cancel", [this] { view->ShowMemoryUnloadConfirmPanel(); }}}) {
    SCOPED_TRACE(p.path);
    engine::Transform* panel = view->transform()->Find(p.path);
    ASSERT_NE(panel, nullptr);
    p.open();
    driver.StepSeconds(0.5f);
    ASSERT_TRUE(panel->gameObject()->activeInHierarchy());
    engine::Transform* out = panel->Find(p.out);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->gameObject()->GetComponent<engine::Button>()->Press());
    driver.StepSeconds(0.5f);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
    EXPECT_EQ(view->cur_role_id, 2);
    EXPECT_TRUE(Slot(2)->SelectedPart->activeSelf()) << "the card stays in its slot";
  }
}

TEST_F(MemoryForceViewTest, TheTipsGlowGoesOnceTheHelpWasSeen) {
  EXPECT_TRUE(view->BtnTipsGlow->activeSelf());
  NativeDataManager::gi()->SetBool("MemoryForceTipsView", true);
  // Turning the view off and on again makes it take up the stored flag.
  view->gameObject()->SetActive(false);
  view->gameObject()->SetActive(true);
  EXPECT_FALSE(view->BtnTipsGlow->activeSelf());
}

}  // namespace
}  // namespace varel::game
