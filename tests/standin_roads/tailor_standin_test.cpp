// The workshop's screens against the stand-in. A craft on the tailoring screen: the listed recipe opened from
// its button, the request sent once, two seconds after the tap, the server's outcome on the result panel, and
// the inventory changed by the server's pushes alone (the client spending too would count the cost twice).
// The craft hall to the workshop: a refused level-up rebuilds the panel with no success shown; a level-up to
// the cap shows the success overlay, then the outfit as pushed, on the star-up panel.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "config/item_equip_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/function_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/workshop_tables.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "game/notices/tests/screen_support.h"
#include "game/outfits/cloth_service.h"
#include "game/wardrobe/tailor_panels.h"
#include "game/wardrobe/craft_views.h"
#include "game/wardrobe/tailor_view.h"
#include "game/wardrobe/upgrade_view.h"
#include "game/workshop/level_up.h"
#include "game/workshop/star_up.h"
#include "game/workshop/workshop_panels.h"
#include "game/workshop/tailor_recipe.h"
#include "proto/logic.pb.h"
#include "tests/support/login_services_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

// The sample tables' recipe 11 makes outfit 11 (12 on a perfect outcome); its formula is item 110011.
constexpr int kRecipe = 11, kFormula = 110011;

json SampleTable(const std::string& name) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  return json::parse(in);
}

class TailorStandInTest : public testing::LoginServicesTest {
 protected:
  // The account's scripted tailoring outcomes, as the stand-in reads them.
  virtual const char* Outcomes() const { return "[]"; }
  // More of the account's state, as JSON members.
  virtual const char* More() const { return ""; }
  void SetUp() override {
    LoginServicesTest::SetUp();
    ClothService::Create();
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(SampleTable("ItemEquip"));
    EquipSyntheticDB::Create();
    EquipSyntheticDB::gi()->Init(SampleTable("EquipSynthetic"));
    if (auto loaded = ItemDB::gi()) loaded->Reset();
    ItemDB::Create();
    ItemDB::gi()->Init(SampleTable("Item"));
    if (auto loaded = TextDB::gi()) loaded->Reset();
    TextDB::Create();
    TextDB::gi()->Init(SampleTable("Text"));
    ASSERT_TRUE(AddAccount("tess", std::string(R"({
      "initialize": {"name": "Tess", "money": "5000"},
      "characters": [{"id": 1, "level": 12, "relation": "CHARACTER_RELATION_BOSOM", "inphalanx": true},
                     {"id": 2, "level": 5, "relation": "CHARACTER_RELATION_BOSOM"}],
      "items": [{"id": 102001, "count": 10}, {"id": 102002, "count": 2}, {"id": 110011, "count": 1}],
      "tailorOutcomes": )") + Outcomes() + More() + "}"));
    ASSERT_TRUE(LogIn("tess", [&] { return completed == 1 && InventoryService::MaterialInventory.Find(kFormula); }));
    testing::MakeScreenRoot();
  }

  // Opens the screen, taps the listed recipe and crafts; the result panel once the outcome is in.
  TailorSuccessPanel* Craft() {
    auto* view = ViewMgr::ShowView<TailorView>();
    EXPECT_NE(view, nullptr);
    if (!view) return nullptr;
    Seconds(0.5f);
    engine::Transform* list = view->_tailorSpawnItemBtn->transform();
    engine::Button* button = nullptr;
    for (int k = 0; k < list->childCount(); ++k)
      if (list->GetChild(k)->gameObject()->name() == std::to_string(kRecipe))
        button = list->GetChild(k)->gameObject()->GetComponent<engine::Button>();
    EXPECT_NE(button, nullptr) << "the recipe whose formula is held is listed";
    if (!button) return nullptr;
    button->onClick.Invoke();
    recipe = view->_tailorRecipeControl.get();
    EXPECT_NE(recipe->_equipItem, nullptr);
    EXPECT_TRUE(recipe->hasFormula && recipe->enoughMats && recipe->enoughGold);
    recipe->craftBtn->onClick.Invoke();
    Seconds(2.2f);
    auto* result = view->GetComponentInChildren<TailorSuccessPanel>(true);
    EXPECT_NE(result, nullptr);
    if (!result || !Pump([&] { return result->my_itemID != 0; })) return nullptr;
    return result;
  }
  int Sent() const {
    int sent = 0;
    for (const auto& frame : standIn->logic.Received()) sent += frame.envelope.id == LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT;
    return sent;
  }
  static int Held(int outfit) {
    const auto* held = InventoryService::EquipItemInventory.Find(outfit);
    return held && *held ? (*held)->amount : 0;
  }

  TailorRecipeControl* recipe = nullptr;
};

TEST_F(TailorStandInTest, ACraftFromTheScreenShowsTheServersOutcomeOnTheResultPanel) {
  TailorSuccessPanel* result = Craft();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->my_itemID, kRecipe);
  EXPECT_EQ(result->TitleText->text(), TextDB::gi()->GetDataById(106)->Text);
  EXPECT_EQ(result->EngTitleText->text(), TextDB::gi()->GetDataById(306)->Text);
  EXPECT_EQ(Sent(), 1);
  EXPECT_EQ(*InventoryService::MaterialInventory.Find(102001), 5) << "the recipe's five, spent once";
  EXPECT_EQ(InventoryService::Gold(), 3000);
  EXPECT_EQ(Held(kRecipe), 1) << "the made outfit's push";
  EXPECT_EQ(recipe->_equipItem, nullptr);
}

class PerfectTailorStandInTest : public TailorStandInTest {
 protected:
  const char* Outcomes() const override { return "[1]"; }
};

TEST_F(PerfectTailorStandInTest, AScriptedPerfectOutcomeMakesTheBetterOutfitUnderThePerfectTitles) {
  TailorSuccessPanel* result = Craft();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->my_itemID, 12) << "the recipe's perfect outfit";
  EXPECT_EQ(result->TitleText->text(), TextDB::gi()->GetDataById(107)->Text);
  EXPECT_EQ(result->EngTitleText->text(), TextDB::gi()->GetDataById(307)->Text);
  EXPECT_EQ(result->EngTitleText->text(), "PERFECT");
  EXPECT_EQ(Held(12), 1);
  EXPECT_EQ(Held(kRecipe), 0);
  EXPECT_EQ(*InventoryService::MaterialInventory.Find(102001), 5);
  EXPECT_EQ(Sent(), 1);
}

// By the sample tables: outfit 30102 is capped at level 2 without stars; levels 1 and 2 need 100 and 150;
// item 102002 gives 500 experience.
class WorkshopStandInTest : public TailorStandInTest {
 protected:
  static constexpr int kOutfit = 30102;
  const char* More() const override {
    return R"(, "equipments": [{"id": 30102, "level": 1, "exp": 0, "count": 1}])";
  }
  void SetUp() override {
    TailorStandInTest::SetUp();
    EquipBaseAttributeDB::Create();
    EquipBaseAttributeDB::gi()->Init(SampleTable("EquipBaseAttribute"));
    EquipExtraAttributeDB::Create();
    EquipExtraAttributeDB::gi()->Init(SampleTable("EquipExtraAttribute"));
    FunctionOpenDB::Create();
    FunctionOpenDB::gi()->Init(json{{"FunctionOpen", json::array()}});
    FunctionService::Create();
  }
  static std::shared_ptr<EquipItem> Record() {
    const auto* held = InventoryService::EquipItemInventory.Find(kOutfit);
    return held ? *held : nullptr;
  }
  // The hall's workshop button, then the outfit picked.
  UpgradeController* OpenWorkshop() {
    auto* hall = ViewMgr::ShowView<ClothingCraftView>();
    EXPECT_NE(hall, nullptr);
    if (!hall) return nullptr;
    Seconds(0.5f);
    engine::Transform* gear = hall->transform()->Find("Gear/UpgradeBtn");
    EXPECT_NE(gear, nullptr);
    if (!gear) return nullptr;
    gear->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    Seconds(1.5f);
    auto* workshop = ViewMgr::GetView<UpgradeView>("UpgradeView");
    EXPECT_NE(workshop, nullptr) << "the gear turned and opened the workshop";
    if (!workshop) return nullptr;
    UpgradeController* controller = UpgradeController::gi().get();
    EXPECT_NE(controller, nullptr);
    if (!controller) return nullptr;
    controller->InitUpgradeItemStats(Record());
    button = workshop->GetComponentInChildren<UpgradeBtn>(true);
    EXPECT_NE(button, nullptr);
    this->workshop = workshop;
    return button ? controller : nullptr;
  }
  void Tap(const char* path) {
    engine::Transform* target = workshop->transform()->Find(path);
    ASSERT_NE(target, nullptr) << path;
    target->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
  }
  int LevelUps() const {
    int sent = 0;
    for (const auto& frame : standIn->logic.Received()) sent += frame.envelope.id == LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT;
    return sent;
  }

  UpgradeBtn* button = nullptr;
  UpgradeView* workshop = nullptr;
};

TEST_F(WorkshopStandInTest, ARefusedLevelUpShowsNoSuccessAndALevelUpToTheCapEndsOnTheStarUpPanel) {
  UpgradeController* controller = OpenWorkshop();
  ASSERT_NE(controller, nullptr);
  ItemStatsControl* stats = controller->itemStatsControl.get();
  ASSERT_NE(stats, nullptr);
  ASSERT_EQ(stats->_equipItem, Record());
  EXPECT_EQ(stats->LimitLevelText->text(), "2");

  standIn->logic.script().Error(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT);
  Tap("Panels/UpgradePanel/ExpItems/Item2");
  Tap("Panels/UpgradePanel/Stats/UpgradeBtn");
  ASSERT_TRUE(Pump([&] { return LevelUps() == 1; }));
  // The refusal rebuilds the panel from the inventory: the item's count is whole again.
  ASSERT_TRUE(Pump([&] { return controller->upgradeEXPItemControl->EXPItem2Count->text() == "2"; }));
  EXPECT_EQ(Record()->level, 1) << "refused: l2c_error is no reply with result 0";
  EXPECT_FLOAT_EQ(button->UpgradeSuccess->alpha(), 0) << "no success shown";

  Tap("Panels/UpgradePanel/ExpItems/Item2");
  EXPECT_EQ(stats->CalFinalLvl, 2);
  EXPECT_EQ(controller->upgradeEXPItemControl->EXPItem2Count->text(), "1");
  Tap("Panels/UpgradePanel/Stats/UpgradeBtn");
  ASSERT_TRUE(Pump([&] { return Record()->level == 2; }))
      << "the outfit's push; level-ups sent " << LevelUps();
  EXPECT_EQ(Record()->exp, 250) << "the bar full at the cap";
  // The scripted refusal changed nothing on the server: only this level-up's spend counts.
  EXPECT_EQ(*InventoryService::MaterialInventory.Find(102002), 1) << "the item's push";
  ASSERT_TRUE(Pump([&] { return button->UpgradeSuccess->alpha() > 0.5f; })) << "the success overlay on the reply";
  EXPECT_EQ(LevelUps(), 2);
  Seconds(3.5f);
  EXPECT_FLOAT_EQ(button->UpgradeSuccess->alpha(), 0);
  EXPECT_EQ(controller->m_equipItem, Record());
  Seconds(1.0f);  // the panels' timelines
  EXPECT_TRUE(controller->StarUpPanel->blocksRaycasts())
      << "at the cap the star-up panel shows; skill panel alpha " << controller->SkillUpPanel->alpha() << ", star-up "
      << FunctionService::gi()->IsFunctionOpen(302) << ", level " << controller->m_equipItem->level << " star "
      << controller->m_equipItem->star;
  EXPECT_FALSE(controller->UpgradePanel->blocksRaycasts());
}

}  // namespace
}  // namespace varel::game
