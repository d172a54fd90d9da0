// The character screen from its template: how it opens by the handed-over role, the panels' texts, the male
// role chooser, the wardrobe gates and the home-screen role.
#include <nlohmann/json.hpp>

#include "config/role_db.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "game/characters/character_service.h"
#include "game/characters/character_view.h"
#include "game/characters/character_widgets.h"
#include "game/characters/favour_details.h"
#include "game/characters/upgrade_control.h"
#include "game/items/tmp_static_data_save.h"
#include "ui/widgets/panel_controller.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Apart from one test of the text functions, the tests open the real screen template against small
// tables filled in SetUp and read the result from the widgets behind view. Some call a panel's
// handler directly; others press a Button by its path or tap through input, which also covers the
// template's wiring. canvas, input, driver and log are inherited.
class CharacterViewTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    CharacterService::Create();
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    TextDB::Create();
    // Names pass through two tables: role 5 has Name 3015, and text 3015 holds the name with its
    // middle dot written as UTF-8 bytes.
    TextDB::gi()->Init(json{{"Text", {{{"Id", 3012}, {"Text", "Lin"}}, {{"Id", 3015}, {"Text", "Lu\xC2\xB7Xinghe"}},
                                      {{"Id", 129}, {"Text", "already shown"}}, {{"Id", 90}, {"Text", "not joined"}},
                                      {{"Id", 6001}, {"Text", "me"}}}}});
    RoleDB::Create();
    RoleDB::gi()->Init(json{{"Role", {{{"Id", 1}, {"Name", 3001}}, {{"Id", 2}, {"Name", 3012}}, {{"Id", 5}, {"Name", 3015}}}}});
    SkillDB::Create();
    SkillDB::gi()->Init(json{{"Skill", {{{"Id", 1001}, {"Level", 3}}}}});
    LevelInfoDB::Create();
    LevelInfoDB::gi()->Init(json{{"LevelInfo", {{{"Id", 1}, {"RoleExp", 100}}}}});
    // Role 3 is only Know while the others are Bosom; the chooser and level-up tests depend on
    // that. Spelling std::tuple in the first entry fixes the element type for the braced ones
    // after it.
    for (auto [id, level, relation] : {std::tuple{1, 10, CharacterRelation::Bosom}, {2, 3, CharacterRelation::Bosom},
                                       {3, 1, CharacterRelation::Know}, {5, 4, CharacterRelation::Bosom},
                                       {8, 2, CharacterRelation::Bosom}})
      Role(id, level, relation);
  }
  // Stores a fresh record under the id without sending an event, so a test can change a level
  // behind an open screen and choose when the screen hears of it.
  static void Role(int id, int level, CharacterRelation relation) {
    auto record = std::make_shared<CharacterInfo>();
    record->Id(id);
    record->Level(level);
    record->Ralation(relation);
    CharacterService::gi()->characterDatas.Set(id, record);
  }
  // The role id is stored before the copy is made, because the screen takes its starting role from
  // there. Another call adds another copy and moves view to it; Open itself does not close the
  // earlier one.
  CharacterView* Open(int handedRole) {
    TmpStaticDataSave::CharacterRoleID(handedRole);
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/CharacterView");
    EXPECT_NE(prefab, nullptr);
    // A null prefab does not tell the cause, so the captured log entries are added to the failure
    // output.
    if (!prefab)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
    copy->SetActive(true);
    view = copy->GetComponent<CharacterView>();
    return view;
  }
  // Checks the parents too, so an active panel inside a hidden one reads as not shown, and so does
  // null.
  static bool Shown(PanelController* panel) { return panel && panel->gameObject()->activeInHierarchy(); }
  MaleCharacterPanelControl* Male() const { return view->maleCharacterPanelControl.get(); }

  CharacterView* view = nullptr;
};

TEST_F(CharacterViewTest, TheHandedRoleDecidesWhereTheScreenOpens) {
  Open(0);
  EXPECT_TRUE(Shown(view->CharacterSelectPanel.get()));
  EXPECT_FALSE(Shown(view->CharacterMalePanel.get()));
  view->Close(true);

  Open(1);
  EXPECT_TRUE(Shown(view->CharacterFemalePanel.get()));
  EXPECT_FALSE(Shown(view->CharacterSelectPanel.get()));
  EXPECT_EQ(view->CurRoleID(), 1);
  EXPECT_EQ(view->femaleCharacterPanelControl->RoleLevelText->text(), "Lv:<color=#c8c7d7>10</color>");

  Open(5);
  EXPECT_TRUE(Shown(view->CharacterMalePanel.get()));
  EXPECT_EQ(view->CurRoleID(), 5);
  // The name is cut at its dot: the part before it keeps the normal size, the dot and the rest go
  // into the smaller, coloured span.
  EXPECT_EQ(Male()->RoleNameText->text(), "Lu<size=32><color=#7d849c>\xC2\xB7Xinghe</color></size>");
  EXPECT_EQ(Male()->RoleLevelText->text(), "Lv:<color=#c8c7d7>4</color>");
  EXPECT_EQ(Male()->roleUpgradeControl->m_roleID, 5);  // the level-up panel is prepared
}

TEST_F(CharacterViewTest, NamesAndLevelsAreWrittenInTheirMarkup) {
  // The literals are broken after each escape because B and C are hex digits and would be read
  // into it. Only the first dot cuts the name, and an empty name gets no empty tags.
  const std::pair<const char*, const char*> names[] = {
      {"Lin", "Lin"},
      {"A\xC2\xB7" "B\xC2\xB7" "C", "A<size=32><color=#7d849c>\xC2\xB7" "B\xC2\xB7" "C</color></size>"},
      {"", ""},
  };
  for (const auto& [name, shown] : names) EXPECT_EQ(MaleRoleNameText(name), shown) << name;
  EXPECT_EQ(CharacterSkillLevelText(3), "Lv.<size=26>3</size>");
}

TEST_F(CharacterViewTest, TheSelectPanelsScrollerIsResetOnlyTheFirstTime) {
  Open(0);
  engine::RectTransform* r8 = view->r8.get();
  EXPECT_EQ(r8->anchoredPosition(), engine::Vector2(-512, 0));
  // Any value but -512 would do: a second reset on the way back would overwrite it and fail the
  // last check.
  r8->anchoredPosition({-100, 0});
  view->OnMaleRoleCharBtnClicked(2);
  view->OnBackToSelectPanelBtnClicked();
  EXPECT_TRUE(Shown(view->CharacterSelectPanel.get()));
  EXPECT_EQ(r8->anchoredPosition(), engine::Vector2(-100, 0));
}

TEST_F(CharacterViewTest, ALevelOfAnotherRoleLeavesTheLevelText) {
  Open(2);
  // Both records change before either event goes out. After the event for role 5 the text must
  // still read 3: a 9 would mean the event's level was taken without comparing roles, a 7 that any
  // role's event refreshes the text.
  Role(2, 7, CharacterRelation::Bosom);
  Role(5, 9, CharacterRelation::Bosom);
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 5, 9);
  EXPECT_EQ(Male()->RoleLevelText->text(), "Lv:<color=#c8c7d7>3</color>");
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 2, 7);
  EXPECT_EQ(Male()->RoleLevelText->text(), "Lv:<color=#c8c7d7>7</color>");
}

TEST_F(CharacterViewTest, TheChooserListsTheOpenMaleRolesThatMayBattleWithTheShownOneMarked) {
  Open(5);
  engine::Transform* list = Male()->RoleSelectLoadTarget.get();
  std::vector<std::string> names;
  std::string marked;
  for (int i = 0; i < list->childCount(); ++i) {
    engine::GameObject* go = list->GetChild(i)->gameObject();
    names.push_back(go->name());
    // Marked names are joined, so two marked entries would give something like 25 and fail against
    // 5.
    if (go->GetComponent<ClothingRoleSelectBtn>()->SelectedImage->gameObject()->activeSelf()) marked += go->name();
  }
  // Role 1 is left out as the female one and role 3 because it is only Know. Role 8 is listed
  // although the role table has no row for it.
  EXPECT_EQ(names, (std::vector<std::string>{"2", "5", "8"}));
  EXPECT_EQ(marked, "5");
  // Its action shows that role and closes the chooser.
  Male()->OnRoleSelectBtnClick();
  list->GetChild(list->childCount() - 1)->GetComponent<ClothingRoleSelectBtn>()->OnRoleSelectedBtnClickedCallBack();
  EXPECT_EQ(view->CurRoleID(), 8);
  EXPECT_FALSE(Shown(Male()->RoleSelectPanel.get()));
}

TEST_F(CharacterViewTest, TheWardrobeGateHoldsForMaleRolesOnly) {
  FunctionService::Create();
  FunctionService::gi()->ServerFunctionStatus[202] = false;  // the wardrobe is closed
  Open(2);
  // 7 is no role of this fixture, so finding it again after the click shows that the handler
  // stopped before storing role 2.
  TmpStaticDataSave::ClothingChangeRoleID(7);
  Male()->OnClothingChangeBtnClicked();
  EXPECT_EQ(TmpStaticDataSave::ClothingChangeRoleID(), 7);

  Open(1);
  // The function is still closed here, yet the click goes through and replaces the 7.
  view->femaleCharacterPanelControl->OnClothingChangeBtnClicked();
  EXPECT_EQ(TmpStaticDataSave::ClothingChangeRoleID(), 1);
  EXPECT_EQ(TmpStaticDataSave::CharacterRoleID(), 1);
}

// The chooser does not offer role 3, but a handed-over id opens it all the same, so the level-up
// button has to check the relation itself.
TEST_F(CharacterViewTest, ARoleThatHasNotJoinedGetsATipInsteadOfTheLevelUp) {
  Role(3, 1, CharacterRelation::Know);
  Open(3);
  Male()->OnLevelUpBtnClicked();
  EXPECT_FALSE(Shown(Male()->RoleLevelUpPanel.get()));
  EXPECT_TRUE(Shown(Male()->MaleRoleOrgPanel.get()));
}

TEST_F(CharacterViewTest, TheHomeScreenRoleIsStoredOnceAndAgainGivesATip) {
  // Through the panels' buttons.
  auto press = [&](const char* path) {
    engine::Transform* at = view->transform()->Find(path);
    ASSERT_NE(at, nullptr) << path;
    ASSERT_TRUE(at->gameObject()->GetComponent<engine::Button>()->Press()) << path;
  };
  // The button draws which role the home screen shows with the template's pictures.
  auto face = [&](const char* path) {
    return view->transform()->Find(path)->gameObject()->GetComponent<engine::Image>()->sprite();
  };
  Open(2);
  engine::Sprite* notActing = face("MalePanel/Org/ShowAtMain");
  engine::Sprite* centre = face("MalePanel/Org/ShowAtMain/Center");
  EXPECT_NE(notActing, nullptr);
  EXPECT_NE(centre, nullptr);
  press("MalePanel/Org/ShowAtMain");
  EXPECT_EQ(NativeDataManager::gi()->GetInt(NativeDataManager::RoleAtMain, 0), 2);
  EXPECT_NE(face("MalePanel/Org/ShowAtMain"), notActing);
  EXPECT_NE(face("MalePanel/Org/ShowAtMain/Center"), centre);
  // A lost picture would also differ from notActing, so null is ruled out separately.
  EXPECT_NE(face("MalePanel/Org/ShowAtMain"), nullptr);
  Open(1);
  EXPECT_EQ(view->femaleCharacterPanelControl->roleAtMain, 2);
  press("FemalePanel/ShowAtMain");
  EXPECT_EQ(NativeDataManager::gi()->GetInt(NativeDataManager::RoleAtMain, 0), 1);
  press("FemalePanel/ShowAtMain");  // already: a tip, nothing else
  // Pressing again neither clears the choice nor returns to role 2.
  EXPECT_EQ(NativeDataManager::gi()->GetInt(NativeDataManager::RoleAtMain, 0), 1);
}

TEST_F(CharacterViewTest, ARoleWithoutCombinedSkillHidesIt) {
  Open(2);
  Male()->OnRewardBtnClicked();
  EXPECT_TRUE(Shown(Male()->RewardPanel.get()));
  EXPECT_FALSE(Male()->hejiSkillObj->activeSelf());
  EXPECT_EQ(Male()->shengming_Text->text(), "+<color=#d5deff>0</color>");
}

// The popup shows and hides through its canvas group alone: its object is live from the start.
TEST_F(CharacterViewTest, TheSkillDetailsOpenFromTheSkillButtonAndCloseOnTheirBackground) {
  Open(2);
  RoleSkillDetail* detail = Male()->m_RoleSkillDetail.get();
  ASSERT_NE(detail, nullptr);
  auto* group = detail->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->alpha(), 0.0f) << "hidden at first";
  auto press = [&](const char* path) {
    engine::Transform* at = view->transform()->Find(path);
    ASSERT_NE(at, nullptr) << path;
    ASSERT_TRUE(at->gameObject()->GetComponent<engine::Button>()->Press()) << path;
  };
  press("MalePanel/Org/NormalAttack");
  EXPECT_TRUE(detail->gameObject()->activeInHierarchy());
  EXPECT_EQ(group->alpha(), 1.0f);
  press("SkillDetail/BlackBg");
  EXPECT_EQ(group->alpha(), 0.0f);
  // With alpha 0 alone, an invisible popup would go on catching taps meant for the panel beneath
  // it.
  EXPECT_FALSE(group->blocksRaycasts());
}

// A finger closes them on the dimmed ground beside the window, while they fade in as well as after.
TEST_F(CharacterViewTest, TheSkillDetailsCloseOnATapOfTheirDimmedGround) {
  Open(2);
  auto* group = Male()->m_RoleSkillDetail->gameObject()->GetComponent<engine::CanvasGroup>();
  // The first round taps the ground at once, the second after half a second. The second round can
  // reach the NormalAttack button only if the first close really stopped blocking taps.
  for (float fade : {0.0f, 0.5f}) {
    SCOPED_TRACE(fade);
    input.Tap(view->transform()->Find("MalePanel/Org/NormalAttack")->gameObject());
    ASSERT_TRUE(group->blocksRaycasts());
    driver.StepSeconds(fade);
    input.Tap(engine::Vector2{540, 100});  // above the window
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_EQ(group->alpha(), 0.0f);
  }
}

TEST_F(CharacterViewTest, TheFavourRewardsOpenFromTheirButtonAndCloseOnTheirBackground) {
  Open(2);
  input.Tap(view->transform()->Find("MalePanel/Org/Reward")->gameObject());
  ASSERT_TRUE(Shown(Male()->RewardPanel.get()));
  input.Tap(engine::Vector2{540, 100});  // the dimmed ground above the window
  EXPECT_FALSE(Shown(Male()->RewardPanel.get()));
  input.Tap(view->transform()->Find("MalePanel/Org/Reward")->gameObject());
  EXPECT_TRUE(Shown(Male()->RewardPanel.get())) << "and opens again";
}

TEST_F(CharacterViewTest, TheRoleChooserClosesOnItsDimmedGround) {
  Open(2);
  input.Tap(view->transform()->Find("MalePanel/Org/RoleSelectEntry")->gameObject());
  driver.StepSeconds(0.5f);
  ASSERT_TRUE(Shown(Male()->RoleSelectPanel.get()));
  input.Tap(engine::Vector2{540, 100});
  EXPECT_FALSE(Shown(Male()->RoleSelectPanel.get()));
  EXPECT_EQ(Male()->_roleID, 2) << "no role chosen";
}

}  // namespace
}  // namespace varel::game
