// The outfit skill row keeps unchanged skills' buttons and fades the others in place; passive skills go to
// the passive list; the skill block's kind label and elemental tags.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/skill_buttons.h"
#include "game/outfits/skill_desc.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

constexpr int kRole = 2;

class SkillButtonsTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 189}, {"Text", "Active"}}, {{"Id", 190}, {"Text", "Passive"}},
                                      {{"Id", 700}, {"Text", "Strike"}}, {{"Id", 701}, {"Text", "Hits #$0#."}}}}});
    json skills = json::array();
    // Type 7 makes 503 the one passive skill here; types 1 and 2 both count as active. The shared
    // coefficient names elements 1 and 2, with 1 twice.
    for (auto [id, type] : std::vector<std::pair<int, int>>{{501, 1}, {502, 1}, {503, 7}, {504, 2}, {505, 1}})
      skills.push_back({{"Id", id}, {"SkillType", type}, {"Level", 1}, {"Name", 700}, {"Desc", 701},
                        {"Coefficient", "1_0.5;2_0.3|1_0.2"}});
    SkillDB::Create();
    SkillDB::gi()->Init(json{{"Skill", skills}});
    ItemEquipDB::Create();
    // The number before the underscore is the level that unlocks the skill: "2_505" gives nothing
    // to an outfit of level 1. 306 and 307 share skill 505 on different parts.
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", 301}, {"RoleId", kRole}, {"Position", 1}, {"SkillId", "1_501"}},
                                   {{"Id", 302}, {"RoleId", kRole}, {"Position", 1}, {"SkillId", "1_502"}},
                                   {{"Id", 303}, {"RoleId", kRole}, {"Position", 2}, {"SkillId", "1_503"}},
                                   {{"Id", 304}, {"RoleId", kRole}, {"Position", 3}, {"SkillId", "1_504"}},
                                   {{"Id", 305}, {"RoleId", kRole}, {"Position", 4}, {"SkillId", "2_505"}},
                                   {{"Id", 306}, {"RoleId", kRole}, {"Position", 5}, {"SkillId", "1_505"}},
                                   {{"Id", 307}, {"RoleId", kRole}, {"Position", 6}, {"SkillId", "1_505"}}}}});
    ClothEquipping::Create();
    row = Rect("Row", canvas)->AddComponent<ClothSkillBtn>();
    engine::GameObject* prefab = Rect("SkillBtn", canvas);
    // The canvas group carries the alpha that the fades change and the tests read. The prefab
    // itself stays inactive.
    prefab->AddComponent<engine::CanvasGroup>();
    prefab->AddComponent<SkillBtn>();
    prefab->SetActive(false);
    row->skillBtnPrefab = prefab;
  }
  void TearDown() override { UiScreen::TearDown(); }
  // Puts on a level 1 outfit in the battle set, or takes the part off when the id is 0. The row
  // notices nothing until inil is called.
  static void Wear(int part, int id) {
    ClothEquipping::gi()->roleEquipping[kRole][part] = id ? std::make_shared<EquipItem>(id, 1, 0, 1, 0, 1) : nullptr;
  }
  // The row's buttons in sibling order: skill id and alpha.
  std::vector<std::pair<int, float>> Buttons() const {
    // Expects every child of the row to be a skill button, so it cannot be used once other
    // objects, such as the empty places, hang under the row.
    std::vector<std::pair<int, float>> out;
    for (int i = 0; i < row->transform()->childCount(); ++i) {
      engine::GameObject* button = row->transform()->GetChild(i)->gameObject();
      out.emplace_back(button->GetComponent<SkillBtn>()->m_skillID, button->GetComponent<engine::CanvasGroup>()->alpha());
    }
    return out;
  }
  // Looks the button up in the row's own list and gives null for a skill without one, so a test
  // can compare list and children.
  engine::GameObject* ButtonOf(int skill) const {
    const auto* button = row->skillBtnList.Find(skill);
    return button ? button->get() : nullptr;
  }
  using Row = std::vector<std::pair<int, float>>;

  ClothSkillBtn* row = nullptr;
};

TEST_F(SkillButtonsTest, ASwappedSkillFadesInAtItsPlaceAndTheOthersStay) {
  Wear(1, 301);
  Wear(3, 304);
  Wear(4, 305);  // no skill at its level
  // A fade time of 0 skips the fading; two frames later the buttons stand at full alpha.
  row->inil(kRole, 0);
  driver.Step(2);
  ASSERT_EQ(Buttons(), (Row{{504, 1}, {501, 1}})) << "new skills go first";
  // Kept to check by pointer that the button of the unchanged skill survives the refresh and is
  // not rebuilt.
  engine::GameObject* kept = ButtonOf(504);

  Wear(1, 302);
  row->inil(kRole, 0.3f);
  // Halfway through a fade of 0.3 seconds. The lock is down while it runs, and the old button
  // still holds its place at index 1.
  driver.StepSeconds(0.15f);
  EXPECT_FALSE(row->lock1);
  EXPECT_LT(Buttons()[1].second, 1.0f) << "the old one fading out";
  // Altogether 0.75 seconds, enough for a fade out and a fade in of 0.3 each. 502 then stands
  // where 501 stood, and the three locks are up again.
  driver.StepSeconds(0.6f);
  EXPECT_EQ(Buttons(), (Row{{504, 1}, {502, 1}}));
  EXPECT_EQ(ButtonOf(504), kept);
  EXPECT_EQ(row->skillBtnList.size(), 2u);
  EXPECT_TRUE(row->lock1 && row->lock2 && row->lock3);
}

TEST_F(SkillButtonsTest, TheEmptyPlacesShowForTheSkillsMissingOnlyOnceTheFadesAreDone) {
  std::vector<engine::CanvasGroup*> places;
  for (int k = 0; k < 3; ++k) {
    places.push_back(Rect("Empty" + std::to_string(k), row->gameObject())->AddComponent<engine::CanvasGroup>());
    // A half alpha is neither shown nor hidden, so a place that was left alone can be told from
    // one that was set.
    places.back()->alpha(0.5f);
    row->EmptySlot.push_back(places.back());
  }
  auto alphas = [&] {
    std::vector<float> out;
    for (auto* place : places) out.push_back(place->alpha());
    return out;
  };
  Wear(1, 301);
  row->inil(kRole, 0.3f);
  ASSERT_FALSE(row->lock1 && row->lock2 && row->lock3) << "a fade under way";
  // Called while a lock is still down, check3 must leave the places as they are.
  row->check3(0.2f);
  driver.StepSeconds(0.3f);
  EXPECT_EQ(alphas(), (std::vector<float>{0.5f, 0.5f, 0.5f})) << "nothing while a fade runs";
  driver.StepSeconds(0.5f);
  ASSERT_TRUE(row->lock1 && row->lock2 && row->lock3);
  // Three places less the skills in the row remain visible, counted from the front: one skill
  // shows two places, two skills show one.
  for (auto [skills, shown] : {std::pair{1, std::vector<float>{1, 1, 0}}, std::pair{2, std::vector<float>{1, 0, 0}}}) {
    if (skills == 2) {
      Wear(3, 304);
      row->inil(kRole, 0);
      driver.Step(2);
    }
    ASSERT_EQ(row->skillBtnList.size(), static_cast<size_t>(skills));
    row->check3(0.2f);
    driver.StepSeconds(0.3f);
    EXPECT_EQ(alphas(), shown) << skills << " skills";
  }
}

// Two buttons go and one comes, so the new skill takes over one place and the other place
// disappears.
TEST_F(SkillButtonsTest, TwoTakenOffAndOneNewReplaceTheFirstAndRemoveTheSecond) {
  Wear(1, 301);
  Wear(3, 304);
  row->inil(kRole, 0);
  driver.Step(2);
  ASSERT_EQ(Buttons(), (Row{{504, 1}, {501, 1}}));

  Wear(1, 0);
  Wear(3, 0);
  Wear(5, 306);
  row->inil(kRole, 0.3f);
  // A second refresh at once completes the first's fades: the same end as one refresh.
  row->inil(kRole, 0.3f);
  driver.Step(2);
  EXPECT_EQ(Buttons(), (Row{{505, 1}}));
  // The list must agree with the children: an entry left over for 501 or 504 would make a later
  // refresh think that the button still exists.
  ASSERT_EQ(row->skillBtnList.size(), 1u);
  EXPECT_NE(ButtonOf(505), nullptr);
}

TEST_F(SkillButtonsTest, PassiveSkillsGoToThePassiveListAndASharedSkillGetsOneButton) {
  varel::testing::JoinReplacements replaced;
  // The join supplies two more skills for the character, 501 and 504. Neither turns up in the
  // button row, which takes its skills from the outfits.
  replaced.Replace(OutfitsJoins::Get().NoneClothSkills, [](int) {
    return std::pair<std::vector<int>, std::vector<int>>{{501}, {504}};
  });
  Wear(2, 303);  // passive
  Wear(5, 306);
  Wear(6, 307);  // the same skill as 306
  row->inil(kRole, 0);
  driver.Step(2);
  // Three outfits are worn but one button shows: 503 is passive, and 505 comes from both 306 and
  // 307.
  EXPECT_EQ(Buttons(), (Row{{505, 1}}));

  // Taking one of the pair off keeps the button; taking both off removes it.
  Wear(6, 0);
  row->inil(kRole, 0);
  driver.Step(2);
  EXPECT_EQ(Buttons(), (Row{{505, 1}}));
  Wear(5, 0);
  row->inil(kRole, 0);
  driver.Step(2);
  EXPECT_TRUE(Buttons().empty());

  auto* passives = Rect("Passives", canvas)->AddComponent<SpawnPassiveSkill>();
  engine::GameObject* panel = Rect("Panel", canvas);
  auto* desc = panel->AddComponent<SkillDesc>();
  desc->_skillDesc = Rect("Desc", panel)->AddComponent<engine::Text>();
  // The panel serves as a template and is inactive; the copies appear as children of the passive
  // list.
  panel->SetActive(false);
  passives->SkillStatsPrefab = panel;
  passives->InitRolePassiveSkill(kRole);
  ASSERT_EQ(passives->transform()->childCount(), 2) << "its own passive, then the outfit's";
  EXPECT_EQ(passives->transform()->GetChild(0)->gameObject()->GetComponent<SkillDesc>()->_skillDesc->text(),
            "Hits #$0#.") << "no values: shown as written";
}

TEST_F(SkillButtonsTest, TheSkillBlockNamesItsKindAndItsElementalTypesOnce) {
  // Semicolon and bar both separate groups, and the number before the underscore is the element.
  // The groups give 1, 2, 1, and the repeat is dropped while first-seen order stays.
  EXPECT_EQ(ClothStatsSkill::ElementalTypes("1_0.5;2_0.3|1_0.2"), (std::vector<int>{1, 2}));
  // Just pairs count: "3_0.1_2" has three parts and "4" has one, so neither 3 nor 4 appears. An
  // element that is not a number reads as 0.
  EXPECT_EQ(ClothStatsSkill::ElementalTypes("x_1;3_0.1_2;;4"), (std::vector<int>{0}));

  engine::GameObject* go = Rect("Block", canvas);
  auto* block = go->AddComponent<ClothStatsSkill>();
  block->SkillACTPASText = Rect("Kind", go)->AddComponent<engine::Text>();
  block->SkillNameText = Rect("Name", go)->AddComponent<engine::Text>();
  block->SkillTagLoadTarget = Rect("Tags", go)->transform();
  block->SkillTagPrefab = Rect("Tag", canvas);
  block->SkillTagPrefab->SetActive(false);
  block->InitClothSkill(503);
  EXPECT_EQ(block->SkillACTPASText->text(), "【Passive】");
  EXPECT_EQ(block->SkillNameText->text(), "Strike");
  // One tag per distinct element, so the three coefficient groups make two tags.
  EXPECT_EQ(block->SkillTagLoadTarget->childCount(), 2);
  block->InitClothSkill(504);
  EXPECT_EQ(block->SkillACTPASText->text(), "【Active】");

  engine::LogCapture log;
  // An unknown skill logs an error and returns without touching the block, so the label of 504
  // stays.
  block->InitClothSkill(999);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "传入了不存在的技能ID999"));
  EXPECT_EQ(block->SkillACTPASText->text(), "【Active】");
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

TEST_F(SkillButtonsTest, TheDescriptionPanelFillsItsValuesAndEmptiesBadDescriptions) {
  // The fixture has already filled both tables, so they are dropped and created again with rows
  // for this test.
  TextDB::gi()->Reset();
  SkillDB::gi()->Reset();
  TextDB::Create();
  SkillDB::Create();
  // One semicolon separates wording from values. 701 has the values "%fire" and "30" for its two
  // marks, 702 has a semicolon too many, and 703 asks for value 3 where just value 0 exists.
  TextDB::gi()->Init(json{{"Text", {{{"Id", 700}, {"Text", "Strike"}},
                                    {{"Id", 701}, {"Text", "Hits #$0# for #$1#;%fire|30"}},
                                    {{"Id", 702}, {"Text", "a;b;c"}},
                                    {{"Id", 703}, {"Text", "#$3#;1"}}}}});
  SkillDB::gi()->Init(json{{"Skill", {{{"Id", 601}, {"Name", 700}, {"Desc", 701}, {"Level", 3}},
                                      {{"Id", 602}, {"Name", 700}, {"Desc", 702}},
                                      {{"Id", 603}, {"Name", 700}, {"Desc", 703}}}}});
  EXPECT_EQ(SkillDesc::showMaxRankSkillDes(601), "Hits fire for 30");
  // A text that splits into three parts is not understood and gives an empty description rather
  // than a half-filled one.
  EXPECT_EQ(SkillDesc::showMaxRankSkillDes(602), "");
  engine::LogCapture log;
  EXPECT_EQ(SkillDesc::showMaxRankSkillDes(603), "") << "a value past the list";
  // A skill without a row also gives an empty text, and its id goes to the error log.
  EXPECT_EQ(SkillDesc::showMaxRankSkillDes(999), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "999"));

  engine::GameObject* go = Rect("Desc", canvas);
  auto* panel = go->AddComponent<SkillDesc>();
  panel->_skillName = Rect("Name", go)->AddComponent<engine::Text>();
  panel->_skillDesc = Rect("Text", go)->AddComponent<engine::Text>();
  panel->skillLevelText = Rect("Level", go)->AddComponent<engine::Text>();
  // The panel uses the same filled description and sets its font size to 32 itself. The level is
  // written as rich text with its own size tag.
  panel->LoadSkillDesc(601);
  EXPECT_EQ(panel->_skillName->text(), "Strike");
  EXPECT_EQ(panel->_skillDesc->text(), "Hits fire for 30");
  EXPECT_EQ(panel->_skillDesc->fontSize(), 32);
  EXPECT_EQ(panel->skillLevelText->text(), "Lv.<size=32>3</size>");
}

}  // namespace
}  // namespace varel::game
