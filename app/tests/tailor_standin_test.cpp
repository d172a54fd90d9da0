// A craft on the tailoring screen against the stand-in: the listed recipe opened from its button, the
// request sent once, two seconds after the tap, the server's outcome on the result panel, and nothing spent
// by the client itself.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/tests/login_services_support.h"
#include "config/item_equip_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/workshop_tables.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "game/notices/tests/screen_support.h"
#include "game/outfits/cloth_service.h"
#include "game/wardrobe/tailor_panels.h"
#include "game/wardrobe/tailor_view.h"
#include "game/workshop/tailor_recipe.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

using nlohmann::json;

// The sample tables' recipe 11 makes outfit 11 (12 on a perfect outcome); its formula is item 110011.
constexpr int kRecipe = 11, kFormula = 110011;

// Reads one table from the client's own assets. A missing or malformed file makes the parse throw,
// so a test never runs on a half-read table.
json SampleTable(const std::string& name) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  return json::parse(in);
}

// Puts the sample tables in place, logs in an account that can just afford the craft's needs, and
// only then makes the root for screens. The view reads both the tables and the inventory, so it is
// opened last, by the test.
class TailorStandInTest : public testing::LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    ClothService::Create();
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(SampleTable("ItemEquip"));
    EquipSyntheticDB::Create();
    EquipSyntheticDB::gi()->Init(SampleTable("EquipSynthetic"));
    // An item table may already be loaded at this point. It is reset before a new one is created,
    // so that the rows come from the sample file; the text table below is treated the same way.
    if (auto loaded = ItemDB::gi()) loaded->Reset();
    ItemDB::Create();
    ItemDB::gi()->Init(SampleTable("Item"));
    if (auto loaded = TextDB::gi()) loaded->Reset();
    TextDB::Create();
    TextDB::gi()->Init(SampleTable("Text"));
    // The account holds one formula, which gets the recipe listed, ten of material 102001 and 5000
    // money. The ten are counted again after the craft.
    ASSERT_TRUE(AddAccount("tess", R"({
      "initialize": {"name": "Tess", "money": "5000"},
      "characters": [{"id": 1, "level": 12, "relation": "CHARACTER_RELATION_BOSOM", "inphalanx": true},
                     {"id": 2, "level": 5, "relation": "CHARACTER_RELATION_BOSOM"}],
      "items": [{"id": 102001, "count": 10}, {"id": 110011, "count": 1}]})"));
    // A completed login alone is not enough: the wait also requires the formula in the inventory,
    // since the recipe list depends on it.
    ASSERT_TRUE(LogIn("tess", [&] { return completed == 1 && InventoryService::MaterialInventory.Find(kFormula); }));
    testing::MakeScreenRoot();
  }
};

TEST_F(TailorStandInTest, ACraftFromTheScreenShowsTheServersOutcomeOnTheResultPanel) {
  auto* view = ViewMgr::ShowView<TailorView>();
  ASSERT_NE(view, nullptr);
  Seconds(0.5f);
  // The recipe buttons are children of this transform, each named by its recipe number, so the
  // wanted one is found by the name "11" and not by its place in the list.
  engine::Transform* list = view->_tailorSpawnItemBtn->transform();
  engine::Button* button = nullptr;
  for (int k = 0; k < list->childCount(); ++k)
    if (list->GetChild(k)->gameObject()->name() == std::to_string(kRecipe))
      button = list->GetChild(k)->gameObject()->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr) << "the recipe whose formula is held is listed";
  button->onClick.Invoke();
  TailorRecipeControl* recipe = view->_tailorRecipeControl.get();
  ASSERT_NE(recipe->_equipItem, nullptr);
  // All three conditions are checked before the tap, so a craft that fails later cannot be blamed
  // on missing goods.
  EXPECT_TRUE(recipe->hasFormula && recipe->enoughMats && recipe->enoughGold);
  recipe->craftBtn->onClick.Invoke();
  // The request leaves two seconds after the tap, so 2.2 seconds passes the delay with a little to
  // spare.
  Seconds(2.2f);
  // The argument includes inactive children, so the panel is found even if it is not showing yet.
  auto* result = view->GetComponentInChildren<TailorSuccessPanel>(true);
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(Pump([&] { return result->my_itemID != 0; }));
  // The panel holds an outfit number, not a recipe number. They agree here because recipe 11 makes
  // outfit 11 on an ordinary outcome; a perfect one would give 12.
  EXPECT_EQ(result->my_itemID, kRecipe);
  EXPECT_EQ(result->TitleText->text(), TextDB::gi()->GetDataById(106)->Text);
  EXPECT_EQ(result->EngTitleText->text(), TextDB::gi()->GetDataById(306)->Text);
  int sent = 0;
  for (const auto& frame : standIn->logic.Received()) sent += frame.envelope.id == LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT;
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(*InventoryService::MaterialInventory.Find(102001), 10) << "the client spends nothing of its own";
  EXPECT_EQ(recipe->_equipItem, nullptr);
}

}  // namespace
}  // namespace varel::game
