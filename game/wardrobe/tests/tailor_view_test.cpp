// The tailoring screen from its template: the listed outfits and their order, the tailor picker, the filter
// and part tabs, a craft from a list button to the result panel, the help glow and the two ways back.
#include "game/wardrobe/tailor_view.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/items/equip_item.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "game/items/tmp_static_data_save.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"
#include "game/wardrobe/tailor_panels.h"
#include "game/workshop/tailor_recipe.h"
#include "game/workshop/upgrade_role_select.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Hair outfits: an SSR of character 3, two SRs of characters 2 and 3, one with its formula held at 0, one
// not listed, one whose formula is not held; a face outfit.
constexpr int kSSR3 = 1301, kSR3 = 1302, kSR2 = 1303, kHidden = 1304, kNoFormula = 1305, kFace = 1306;
// What kSR2's recipe yields on a great success. It has an outfit row and an item row but no recipe
// of its own, so it does not show up in the list.
constexpr int kPerfect = 1311;

// Opens the real template over small tables, a fake inventory and a local network manager. Tests
// act through the view's own buttons and methods, then read the list, the held request or the
// result panel.
class TailorViewTest : public varel::testing::PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    OpenView();
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ClothService::Create();
    ItemEquipDB::Create();
    json outfits = json::array();
    // The columns are id, character, position and quality. Position 1 is hair and 2 is face.
    const int rows[][4] = {{kSSR3, 3, 1, 4}, {kSR3, 3, 1, 3}, {kSR2, 2, 1, 3}, {kHidden, 2, 1, 4},
                           {kNoFormula, 2, 1, 4}, {kFace, 2, 2, 2}, {kPerfect, 2, 1, 4}};
    for (const auto& r : rows) outfits.push_back({{"Id", r[0]}, {"RoleId", r[1]}, {"Position", r[2]}, {"Quality", r[3]}});
    ItemEquipDB::gi()->Init(json{{"ItemEquip", outfits}});
    json recipes = json::array();
    // The recipes are entered in an order that differs from the expected listing, so a missing
    // sort would be noticed. Each costs two of material 9101, and five are held.
    for (int id : {kSR2, kSR3, kSSR3, kHidden, kNoFormula, kFace})
      recipes.push_back({{"Id", id}, {"BaseEquipId", id}, {"FormulaId", id == kNoFormula ? 9002 : 9001},
                         {"Cost", "1_9101_2|3_0_100"}, {"Nondisplay", id == kHidden ? 1 : 0},
                         {"SuccessId", id == kSR2 ? kPerfect : 0}, {"BaseSuccessRate2", 8000}, {"BigSuccessRate", 1000}});
    // Index 0 is kSR2 because the loop above starts with it; reordering that loop would move this
    // formula to another recipe.
    recipes[0]["FormulaId"] = 9003;  // kSR2: held at 0
    EquipSyntheticDB::Create();
    EquipSyntheticDB::gi()->Init(json{{"EquipSynthetic", recipes}});
    json items = json::array();
    for (const auto& r : rows) items.push_back({{"Id", r[0]}, {"Type", 1}, {"Name", 1}, {"Quality", r[3]}});
    if (auto loaded = ItemDB::gi()) loaded->Reset();
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", items}});
    if (auto loaded = TextDB::gi()) loaded->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 1}, {"Text", "Gown"}}, {{"Id", 107}, {"Text", "Perfect!"}},
                                      {{"Id", 307}, {"Text", "PERFECT"}}}}});
    // The inventory is static and outlives a test, so it is cleared here and again in TearDown.
    InventoryService::MaterialInventory.Clear();
    InventoryService::MaterialInventory[9001] = 1;
    // An entry with a count of 0 differs from no entry. Formula 9003 is present and keeps kSR2
    // listed, while 9002 is absent and drops kNoFormula.
    InventoryService::MaterialInventory[9003] = 0;
    InventoryService::MaterialInventory[9101] = 5;
    owned = {std::make_shared<EquipItem>(kSR3, 7, 2, 1, 0, 1)};
    joins.Replace(OutfitsJoins::Get().ownedOutfits, [this] { return owned; });
    // Just character 4 is locked, which leaves a gap in the middle of the tailor row for the
    // layout test to see closed.
    joins.Replace(OutfitsJoins::Get().roleUnlocked, [](int role) { return role != 4; });
    joins.Replace(FrameJoins::Get().gold, [] { return int64_t{1000}; });
    // Goes through the same inventory map, so a test that changes the map changes what the recipe
    // counts. An absent id counts as 0.
    joins.Replace(OutfitsJoins::Get().materialCount, [](int id) {
      const int* n = InventoryService::MaterialInventory.Find(id);
      return n ? *n : 0;
    });
    // Static as well: a flag left at 1 would make the next screen take the story's way out.
    TmpStaticDataSave::ForceCloseTailor(0);
  }
  void TearDown() override {
    InventoryService::MaterialInventory.Clear();
    TmpStaticDataSave::ForceCloseTailor(0);
    PopupTest::TearDown();
  }
  // Returns null when the template cannot be shown, after copying the log into the test's
  // failures, so callers assert on it first. The step gives the new view one frame before anything
  // is read.
  TailorView* Open() {
    tailor = ViewMgr::ShowView<TailorView>();
    if (!tailor)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    driver.Step();
    return tailor;
  }
  // List buttons are named by outfit id, which is what both this and ListButton rely on. A child
  // with a name that is not a number would make stoi throw.
  std::vector<int> Listed() const {
    std::vector<int> out;
    engine::Transform* list = tailor->_tailorSpawnItemBtn->transform();
    for (int k = 0; k < list->childCount(); ++k) out.push_back(std::stoi(list->GetChild(k)->gameObject()->name()));
    return out;
  }
  // Returns null for an outfit that is not listed, or for an entry without a button component.
  engine::Button* ListButton(int id) const {
    engine::Transform* list = tailor->_tailorSpawnItemBtn->transform();
    for (int k = 0; k < list->childCount(); ++k)
      if (list->GetChild(k)->gameObject()->name() == std::to_string(id))
        return list->GetChild(k)->gameObject()->GetComponent<engine::Button>();
    return nullptr;
  }

  engine::Ref<NetworkManager> net;
  std::vector<std::shared_ptr<EquipItem>> owned;
  TailorView* tailor = nullptr;
};

// kHidden is left out by its Nondisplay mark, kNoFormula by its absent formula, and kFace because
// the screen opens on position 1. kSR2 comes before kSR3 despite its higher id, as character 2
// precedes character 3.
TEST_F(TailorViewTest, TheListShowsHeldFormulasRarestFirstWithOwnedRecords) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Listed(), (std::vector<int>{kSSR3, kSR2, kSR3})) << "quality, then character, then id";
  EXPECT_FALSE(tailor->_tailorSpawnItemBtn->NotHaveObj->activeSelf());
  EXPECT_TRUE(tailor->BtnTipsGlow->activeSelf());
  // The stats preview stays transparent until an outfit is picked.
  EXPECT_FLOAT_EQ(tailor->Stats->GetComponent<engine::CanvasGroup>()->alpha(), 0);
  tailor->SelectTailorRole(3);
  EXPECT_EQ(Listed(), (std::vector<int>{kSSR3, kSR3}));
  // The position tab works together with the character filter that is still set, which is why the
  // list goes empty and the notice appears.
  tailor->SelectPosition(2);
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(tailor->_tailorSpawnItemBtn->NotHaveObj->activeSelf()) << "character 3 has no face recipe";
  // Character 0 stands for all of them, and the position chosen before is kept.
  tailor->SelectTailorRole(0);
  EXPECT_EQ(Listed(), std::vector<int>{kFace});
}

TEST_F(TailorViewTest, LockedTailorsAreHiddenAndTheOthersCloseUp) {
  ASSERT_NE(Open(), nullptr);
  std::vector<float> xs;
  // Roles is indexed from tailor 1, so index 3 is tailor 4, the locked one. Collecting the active
  // buttons alone makes xs[3] the place of tailor 5.
  for (const auto& button : tailor->tailorRoleInit->Roles)
    if (button->activeSelf()) xs.push_back(button->GetComponent<engine::RectTransform>()->anchoredPosition().x);
  EXPECT_EQ(xs.size(), 7u);
  EXPECT_FLOAT_EQ(xs[3], 660) << "tailor 5 takes the fourth place";
  EXPECT_FALSE(tailor->tailorRoleInit->Roles[3]->activeSelf());
  // The snapping row must hold the same seven buttons, or its focus could rest on a tailor that is
  // not shown.
  EXPECT_EQ(tailor->tailorRoleInit->tailorScrollRectSnap->bttn.size(), 7u);
}

// The character filter's entries lie under the filter's window, which clips them: a closed filter shows and
// offers none of them.
TEST_F(TailorViewTest, TheCharacterFilterShowsItsEntriesOnlyWhileOpen) {
  ASSERT_NE(Open(), nullptr);
  engine::Transform* filter = tailor->transform()->Find("RoleFilter");
  ASSERT_NE(filter, nullptr);
  engine::Transform* window = filter->Find("Viewport");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->gameObject()->GetComponent<engine::RectMask2D>(), nullptr);
  auto* select = filter->gameObject()->GetComponent<UpgradeRoleSelect>();
  // Whether every shown entry lies wholly inside the window, or wholly outside it.
  auto entries = [&](bool inside) {
    // The window's position is its top edge, so the bottom is that less its height. An entry's
    // position is its centre, hence the half height below.
    const float top = window->position().y, bottom = top - window->GetComponent<engine::RectTransform>()->sizeDelta().y;
    for (engine::Transform* entry : filter->Find("Viewport/List")->children()) {
      if (!entry->gameObject()->activeSelf()) continue;
      const float y = entry->position().y, half = entry->GetComponent<engine::RectTransform>()->sizeDelta().y / 2;
      // With a window from 0 down to -100, an entry 40 high centred at -20 spans 0 to -40 and is
      // inside; centred at 20 it is outside. One centred at -90 spans -70 to -110, is neither, and
      // fails both checks.
      const bool in = y - half >= bottom && y + half <= top, out = y - half >= top || y + half <= bottom;
      if (inside ? !in : !out) return false;
    }
    return true;
  };
  EXPECT_TRUE(entries(false)) << "closed";
  select->OnDropDownBtnClicked();
  // The list slides, so its entries are measured after the movement has had time to end.
  driver.StepSeconds(0.6f);
  EXPECT_TRUE(entries(true)) << "open";
  select->OnTailorRoleBtnClick(0);
  driver.StepSeconds(0.6f);
  EXPECT_TRUE(entries(false)) << "closed by the choice";
}

TEST_F(TailorViewTest, ACraftFromAListButtonEndsOnTheResultPanel) {
  ASSERT_NE(Open(), nullptr);
  TailorRecipeControl* recipe = tailor->_tailorRecipeControl.get();
  ASSERT_EQ(TailorRecipeControl::gi().get(), recipe);
  // The focused tailor decides two later results: the 80% comes from BaseSuccessRate2, 8000 out of
  // 10000, and the request carries tailor index 2.
  recipe->_tailorScrollRectSnap->FocusID = 2;
  engine::Button* formulaAtZero = ListButton(kSR2);
  ASSERT_NE(formulaAtZero, nullptr);
  formulaAtZero->onClick.Invoke();
  ASSERT_NE(recipe->_equipItem, nullptr);
  EXPECT_FALSE(recipe->hasFormula) << "a formula held at 0 is listed but not enough";
  // The press must end in a tip and not in a request, as the formula is short.
  recipe->OnCraftBtnClick();
  EXPECT_EQ(Queued().back(), "One Tip:126");

  InventoryService::MaterialInventory[9003] = 1;
  // The button is pressed again because hasFormula is checked after a new choice, following the
  // change to the inventory.
  ListButton(kSR2)->onClick.Invoke();
  EXPECT_TRUE(recipe->hasFormula);
  EXPECT_EQ(recipe->SuccessRateText->text(), "80%");
  Click(recipe->craftBtn.get());
  // The request is looked for after 2.1 seconds, not right after the click, because the craft
  // plays out first.
  driver.StepSeconds(2.1f);
  c2l_synthesize_equipment sent;
  ASSERT_TRUE(sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT)));
  EXPECT_EQ(sent.equipment_id(), kSR2);
  EXPECT_EQ(sent.tailor_idx(), 2);
  l2c_synthesize_equipment reply;
  // The reply carries just the outcome. The panel's item, kPerfect, is found through the SuccessId
  // of the recipe that was sent.
  reply.set_result(l2c_synthesize_equipment::SYNTHESIZE_RESULT_BIG_SUCCEED);
  net->Receive(LOGIC_MSG_L2C_SYNTHESIZE_EQUIPMENT, reply.SerializeAsString());
  driver.StepSeconds(0.5f);
  auto* result = tailor->GetComponentInChildren<TailorSuccessPanel>(true);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->my_itemID, kPerfect);
  EXPECT_FLOAT_EQ(result->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1);
  EXPECT_EQ(result->TitleText->text(), "Perfect!");
  EXPECT_EQ(result->EngTitleText->text(), "PERFECT");
  // The choice is dropped once the craft ends, so another craft needs a new pick.
  EXPECT_EQ(recipe->_equipItem, nullptr);
  EXPECT_EQ(InventoryService::MaterialInventory[9101], 5) << "the server's pushes change the inventory";
}

TEST_F(TailorViewTest, TheTipsGlowGoesOnceAndBackGoesToTheHallUnlessAStoryOpenedTheScreen) {
  ASSERT_NE(Open(), nullptr);
  tailor->ShowTailorTipsView();
  EXPECT_FALSE(tailor->BtnTipsGlow->activeSelf());
  EXPECT_NE(ViewMgr::GetView("TailorTipsView"), nullptr);
  ViewMgr::CloseView("TailorTipsView");
  // With the flag at 1, going back closes the screen without opening ClothingCraftView and puts
  // the flag back to 0. The second half of the test therefore starts from the ordinary way out.
  TmpStaticDataSave::ForceCloseTailor(1);
  tailor->BackToMainView();
  driver.Step();
  EXPECT_FALSE(tailor->gameObject()->activeInHierarchy());
  EXPECT_EQ(ViewMgr::GetShownView("ClothingCraftView"), nullptr) << "the story goes on instead";
  EXPECT_EQ(TmpStaticDataSave::ForceCloseTailor(), 0);

  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(tailor->BtnTipsGlow->activeSelf()) << "seen once";
  tailor->BackToMainView();
  driver.Step();
  EXPECT_FALSE(tailor->gameObject()->activeInHierarchy());
  EXPECT_NE(ViewMgr::GetShownView("ClothingCraftView"), nullptr);
}

}  // namespace
}  // namespace varel::game
