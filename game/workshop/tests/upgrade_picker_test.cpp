// The workshop's outfit list, character filter and model preview: grouping by character and slot, the
// display order (quality, character, worn first, the tutorial's outfit), an empty slot, the filter's
// entries and its open state, and the preview's one shown model.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account/account_joins.h"
#include "config/role_db.h"
#include "config/tables/outfit_tables.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "frame/function/function_service.h"
#include "frame/items/equip_item.h"
#include "game/models/models_joins.h"
#include "game/outfits/cloth_equipping.h"
#include "game/models/live2_d_manager.h"
#include "game/outfits/outfits_joins.h"
#include "game/workshop/upgrade_role_select.h"
#include "game/workshop/workshop_panels.h"
#include "tools/replace_join.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Fixture for all the cases here: a small outfit table, a fixed set of owned outfits and replaced
// joins stand in for account data. A case sets up worn outfits, the unlocked range or the tutorial
// through the members, then reads back what the list, filter or preview made of them.
class UpgradePickerTest : public varel::testing::UiScreen<varel::testing::PopupTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    // id, character, slot, quality
    json rows = json::array();
    // The qualities are chosen to make ties across characters: 102 and 201 both have 5, 101 and
    // 202 both have 3, so the second sort key decides their order. 203 is the only outfit in slot
    // 3, and 901 belongs to character 9.
    for (auto [id, role, slot, quality] : std::vector<std::tuple<int, int, int, int>>{
             {11, 1, 1, 1}, {101, 1, 1, 3}, {102, 1, 1, 5}, {201, 2, 1, 5}, {202, 2, 1, 3}, {301, 3, 1, 5},
             {203, 2, 3, 4}, {901, 9, 1, 5}})
      rows.push_back({{"Id", id}, {"RoleId", role}, {"Position", slot}, {"Quality", quality}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", rows}});
    // Cases pick from this list by index, so its order matters: owned[1] is 101, owned[3] is 201
    // and owned[4] is 202. 555 has no ItemEquip row, so the listing has to cope with an owned item
    // it cannot group.
    for (int id : {11, 101, 102, 201, 202, 301, 203, 901, 555})
      owned.push_back(std::make_shared<EquipItem>(id, 1, 0, 1, 0, 1));
    // The replacements read the members when they are called, so a case may change owned or
    // unlockedUpTo after SetUp and the next listing sees it.
    joins.Replace(OutfitsJoins::Get().ownedOutfits, [this] { return owned; });
    joins.Replace(OutfitsJoins::Get().roleUnlocked, [this](int role) { return role <= unlockedUpTo; });
    ClothEquipping::Create();
    controller = UpgradeController::Create(true).get();
    list = Rect("Content", canvas)->AddComponent<UpgradeSpawnItemBtn>();
  }
  // SpawnBtn receives only the slot, so the character filter has to be on the controller before
  // the call. Role 0 means no filter.
  std::vector<int> Listed(int role, int slot) {
    controller->SelectedRoleID = role;
    list->SpawnBtn(slot);
    std::vector<int> ids;
    for (const auto& record : list->showingList) ids.push_back(record->id);
    return ids;
  }
  // Puts on a new record with the same id, not the instance held in owned. A comparison by pointer
  // would therefore never find the outfit worn.
  void Wear(int role, int slot, int id) {
    ClothEquipping::gi()->roleEquipping[role][slot] = std::make_shared<EquipItem>(id, 1, 0, 1, 0, 1);
  }

  std::vector<std::shared_ptr<EquipItem>> owned;
  int unlockedUpTo = 2;
  bool guide = false;
  // Looks at guide on each call, so a case can start the tutorial halfway by setting the flag. It
  // must stay declared after guide, because members are initialised in declaration order.
  varel::testing::ReplaceJoin<decltype(AccountJoins::runningGuide)> tutorial{
      AccountJoins::Get().runningGuide, [this] { return guide ? std::optional<int>(1) : std::nullopt; }};
  UpgradeController* controller = nullptr;
  UpgradeSpawnItemBtn* list = nullptr;
};

TEST_F(UpgradePickerTest, ListsGroupByFilterAndSortByQualityThenCharacter) {
  struct Case {
    const char* what;
    int role, slot;
    std::vector<int> ids;
  };
  // In the first case quality 5 gives 102 and 201, quality 3 gives 101 and 202, and quality 1
  // gives 11; within a tie the lower character comes first. 301 also has quality 5 but is left
  // out, since character 3 is above unlockedUpTo = 2. Asking for character 3 directly still lists
  // it.
  for (const Case& c : {Case{"all: unlocked characters only", 0, 1, {102, 201, 101, 202, 11}},
                        Case{"a locked character's own", 3, 1, {301}},
                        Case{"one character", 2, 1, {201, 202}},
                        Case{"another slot", 0, 3, {203}}}) {
    EXPECT_EQ(Listed(c.role, c.slot), c.ids) << c.what;
  }
  EXPECT_TRUE(list->itemEquipInv[8][1].empty()) << "character 9 lies outside the groups";
}

TEST_F(UpgradePickerTest, WornOutfitsComeFirstAndTheTutorialsOutfitLeads) {
  Wear(1, 1, 101);
  Wear(2, 1, 202);
  // 101 and 202 have only quality 3, yet being worn puts them ahead of the two outfits of quality
  // 5. The unworn rest keeps its usual order.
  EXPECT_EQ(Listed(0, 1), (std::vector<int>{101, 202, 102, 201, 11}));
  EXPECT_EQ(Listed(1, 1), (std::vector<int>{101, 102, 11}));
  guide = true;
  // With the tutorial running, 11 leads despite the lowest quality, and 101 and 202 fall back to
  // their places by quality although they are still worn.
  EXPECT_EQ(Listed(0, 1), (std::vector<int>{11, 102, 201, 101, 202})) << "worn outfits are not moved";
}

TEST_F(UpgradePickerTest, AnEmptySlotTellsSoAndAnUpdateReplacesTheListedRecord) {
  // Counts raised and queued popups together, so the check holds whether the tip appears at once
  // or waits its turn.
  const size_t before = raised.size() + Queued().size();
  EXPECT_TRUE(Listed(1, 5).empty());
  EXPECT_GT(raised.size() + Queued().size(), before) << "the empty-slot tip";

  // Lists 201 and 202, so index 1 below is the record of 202 that the update must replace.
  Listed(2, 1);
  auto grown = std::make_shared<EquipItem>(202, 9, 1, 1, 0, 1);
  list->refreshEquip(nullptr, grown);
  EXPECT_EQ(list->showingList[1], grown);
  // An update for an id that is not listed must neither add an entry nor drop one.
  list->refreshEquip(nullptr, std::make_shared<EquipItem>(777, 1, 0, 1, 0, 1));
  EXPECT_EQ(list->showingList.size(), 2u);
}

TEST_F(UpgradePickerTest, TheFilterShowsUnlockedEntriesAndOpensAndClosesByItsArrow) {
  engine::GameObject* holder = Rect("Filter", canvas);
  auto* filter = holder->AddComponent<UpgradeRoleSelect>();
  // Four entries: the first three belong to characters 1 to 3 by position and the last is the all
  // entry, which is why index 2 is the one hidden below.
  for (int k = 0; k < 4; ++k) {
    engine::GameObject* entry = Rect("Entry" + std::to_string(k), holder);
    filter->RoleObjs.push_back(entry);
    filter->RoleIconImages.push_back(entry->AddComponent<engine::Image>());
  }
  engine::GameObject* listRect = Rect("List", holder, {0, 0}, {100, 480});
  filter->RoleList = listRect->GetComponent<engine::RectTransform>();
  filter->DropDownBtnArrow = Rect("Arrow", holder)->transform();
  filter->RoleSelectedImage = Rect("Chosen", holder)->AddComponent<engine::Image>();
  // Has to be in place before InitRoleSelected, which is expected to set the stage dots through
  // the controller.
  controller->m_skillLevelUpRedDotControl = holder->AddComponent<SkillLevelUpRedDotControl>();

  FunctionService::Create();
  filter->InitRoleSelected();
  EXPECT_TRUE(controller->m_skillLevelUpRedDotControl->NeedShowItemBtnRedDot) << "the stage dots recomputed";
  EXPECT_TRUE(filter->RoleObjs[0]->activeSelf());
  EXPECT_TRUE(filter->RoleObjs[1]->activeSelf());
  EXPECT_FALSE(filter->RoleObjs[2]->activeSelf()) << "character 3 is locked";
  EXPECT_TRUE(filter->RoleObjs[3]->activeSelf());
  // Three visible entries of 120 each put the closed list at 360.
  EXPECT_FLOAT_EQ(filter->RoleList->localPosition().y, 3 * 120) << "two characters and the all entry";

  filter->OnDropDownBtnClicked();
  // The arrow turns at the click itself, before any frame is stepped, whereas the list needs time
  // to slide. The 0.6 seconds must cover that whole move.
  EXPECT_NEAR(filter->DropDownBtnArrow->localEulerAngles().z, 180, 1e-3);
  driver.StepSeconds(0.6f);
  EXPECT_NEAR(filter->RoleList->localPosition().y, 0, 1e-3);
  filter->OnDropDownBtnClicked();
  EXPECT_NEAR(filter->DropDownBtnArrow->localEulerAngles().z, 0, 1e-3);
  driver.StepSeconds(0.6f);
  EXPECT_NEAR(filter->RoleList->localPosition().y, 480, 1e-3);
}

TEST_F(UpgradePickerTest, ChoosingACharacterEmptiesThePanelsAndClosesTheList) {
  engine::GameObject* holder = Rect("Filter", canvas);
  auto* filter = holder->AddComponent<UpgradeRoleSelect>();
  filter->DropDownBtnArrow = Rect("Arrow", holder)->transform();
  // An arrow at 180 degrees is the open state, so the choice below has something to close. The
  // other references stay unset and the click has to work without them.
  filter->DropDownBtnArrow->localEulerAngles({0, 0, 180});
  controller->m_equipItem = owned[1];
  filter->OnRoleBtnClicked(2);
  EXPECT_EQ(controller->SelectedRoleID, 2);
  EXPECT_EQ(controller->m_equipItem, nullptr);
  EXPECT_NEAR(filter->DropDownBtnArrow->localEulerAngles().z, 0, 1e-3);
}

TEST_F(UpgradePickerTest, ThePreviewShowsOneModelAndDressesIt) {
  engine::GameObject* stage = engine::GameObject::Create("Stage", true);
  std::vector<engine::GameObject*> models;
  for (int role = 1; role <= 3; ++role) {
    models.push_back(engine::GameObject::Create("Role" + std::to_string(role), true));
    models.back()->transform()->SetParent(stage->transform());
  }
  auto* preview = engine::GameObject::Create("Preview", true)->AddComponent<UpgradeLive2DControl>();
  preview->RolePathes = {"Stage/Role1", "Stage/Role2", "Stage/Missing", "Stage/Role3"};
  // The paths must be set before this step, as the preview looks its models up and hides them
  // during it.
  driver.Step();
  ASSERT_EQ(preview->roleObjList.size(), 4u);
  // The gap keeps later entries at the index of their path; dropping it would shift Role3 from 3
  // to 2.
  EXPECT_FALSE(preview->roleObjList[2]) << "a path that finds nothing leaves a gap";
  for (auto* model : models) EXPECT_FALSE(model->activeSelf());

  preview->LoadLive2DAndChangeCloth(2, owned[3]);
  EXPECT_TRUE(models[1]->activeSelf());
  EXPECT_FALSE(models[0]->activeSelf());
  EXPECT_EQ(preview->CurrentRoleObj.get(), models[1]);
  EXPECT_EQ(preview->_equipItemID, 201);
  // Another outfit of the same character keeps index 1, which is character 2 counted from zero,
  // and changes only the outfit id.
  preview->LoadLive2DAndChangeCloth(2, owned[4]);
  EXPECT_EQ(preview->CurrentActingRoleIndex, 1);
  EXPECT_EQ(preview->_equipItemID, 202);
}

TEST_F(UpgradePickerTest, SwitchingToARoleLoadsAFreshModelInItsStoryOutfitInPlaceOfTheOld) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  RoleDB::Create();
  RoleDB::gi()->Init(json{{"Role", json::array({{{"Id", 2}, {"Type", 1}, {"RoleId", 0}},
                                                {{"Id", 3}, {"Type", 1}, {"RoleId", 0}}})}});
  Live2DManager::Create(true);
  std::vector<std::pair<int, bool>> dressed;
  // Records each dressing call instead of performing it; the second value tells the battle set
  // from the story set.
  joins.Replace(ModelsJoins::Get().updateRoleDress, [&](engine::GameObject*, int role, bool battle) {
    dressed.push_back({role, battle});
  });
  auto* preview = engine::GameObject::Create("Preview", true)->AddComponent<UpgradeLive2DControl>();
  driver.Step();
  preview->SwitchToRole(2);
  ASSERT_NE(preview->CurrentRoleObj.get(), nullptr);
  EXPECT_EQ(preview->CurrentRoleObj->transform()->parent(), preview->transform());
  EXPECT_EQ(dressed, (std::vector<std::pair<int, bool>>{{2, false}})) << "the story set";
  engine::GameObject* first = preview->CurrentRoleObj.get();
  preview->SwitchToRole(2);
  EXPECT_EQ(preview->CurrentRoleObj.get(), first) << "the same character keeps its model";
  preview->SwitchToRole(3);
  EXPECT_EQ(preview->CurrentActingRoleID, 3);
  // No frame is stepped after the switch, so a removal put off to the end of the frame would still
  // count two children here.
  EXPECT_EQ(preview->transform()->childCount(), 1) << "the old model went at once";
  EXPECT_EQ(preview->transform()->GetChild(0)->gameObject(), preview->CurrentRoleObj.get());
}

}  // namespace
}  // namespace varel::game
