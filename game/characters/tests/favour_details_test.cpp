// Favour reward rows, the skill detail popup, the favour detail cell and the level-up row.
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "config/tables/function_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "engine/assets/resources.h"
#include "engine/loop/loop.h"
#include "engine/object/transform.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/characters/character_service.h"
#include "game/characters/favour_details.h"
#include "game/characters/role_skill_level_detail_model.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// The tests load small widget templates, or build widgets by hand, and feed them from the tables
// below. Those tables hold the odd rows on purpose: malformed Display pieces, a level that needs
// no experience, a step without a text. The expected numbers in the tests are derived from these
// rows, so a changed row changes them too.
class FavourDetailsTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    CharacterService::Create();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 12}, {"Text", "gold"}}, {{"Id", 13}, {"Text", "gem"}},
                                      {{"Id", 14}, {"Text", "Locked Lv"}}, {{"Id", 2206}, {"Text", "Level "}},
                                      {{"Id", 500}, {"Text", "Strike"}}, {{"Id", 501}, {"Text", "A#$0#B;%150|200"}},
                                      {{"Id", 502}, {"Text", "Burst"}}, {{"Id", 503}, {"Text", "Plain text"}},
                                      {{"Id", 601}, {"Text", "step one"}}, {{"Id", 602}, {"Text", "step two"}}}}});
    FavorabilityAwardDB::Create();
    // Display holds pieces parted by | and fields parted by _, with the text id in the third
    // field. Role 2 has rows for levels 3 and 4 and role 3 has one, so switching between them
    // makes the list shrink and grow.
    FavorabilityAwardDB::gi()->Init(json{{"FavorabilityAward",
                                          {{{"Id", 1}, {"RoleId", 2}, {"FavorabilityLevel", 3}, {"Display", "a_b_12|c_13"}},
                                           {{"Id", 2}, {"RoleId", 3}, {"FavorabilityLevel", 1}, {"Display", "x_y_13"}},
                                           {{"Id", 3}, {"RoleId", 2}, {"FavorabilityLevel", 4}, {"Display", "d_e_zz|f_g_13"}}}}});
    FavorabilityExpDB::Create();
    FavorabilityExpDB::gi()->Init(json{{"FavorabilityExp", {{{"Id", 1}, {"Level", 1}, {"Exp", 100}},
                                                            {{"Id", 2}, {"Level", 2}, {"Exp", 200}},
                                                            {{"Id", 3}, {"Level", 3}, {"Exp", 0}}}}});
    SkillDB::Create();
    SkillDB::gi()->Init(json{{"Skill", {{{"Id", 1001}, {"Name", 500}, {"Level", 1}, {"Desc", 501}, {"Icon", "sk1001"}},
                                        {{"Id", 1002}, {"Name", 500}, {"Level", 2}, {"Desc", 501}, {"Icon", "sk1002"}},
                                        {{"Id", 1003}, {"Name", 500}, {"Level", 3}, {"Desc", 503}, {"Icon", "sk1003"}},
                                        {{"Id", 2001}, {"Name", 502}, {"Level", 1}, {"Desc", 503}, {"Icon", "sk2001"}}}}});
    RoleSkillLevelUpDB::Create();
    // Role 2 goes through three steps, reached at role levels 1, 10 and 20, each with its own
    // skill id. The last one has Desc 0, for which there is no text.
    RoleSkillLevelUpDB::gi()->Init(json{{"RoleSkillLevelUp",
                                         {{{"Id", 1}, {"RoleId", 2}, {"RoleLevel", 1}, {"SkillType", 1}, {"SkillId", 1001}, {"Desc", 601}},
                                          {{"Id", 2}, {"RoleId", 2}, {"RoleLevel", 10}, {"SkillType", 1}, {"SkillId", 1002}, {"Desc", 602}},
                                          {{"Id", 3}, {"RoleId", 2}, {"RoleLevel", 20}, {"SkillType", 1}, {"SkillId", 1003}, {"Desc", 0}},
                                          {{"Id", 4}, {"RoleId", 3}, {"RoleLevel", 1}, {"SkillType", 2}, {"SkillId", 2001}, {"Desc", 601}}}}});
    // Comes after the tables because it takes no arguments and can only draw on rows that are
    // already there.
    RoleSkillLevelDetailModel::InitRoleSkillLevelUpModel();
  }
  void Role(int id, int level, int favour) {
    auto record = std::make_shared<CharacterInfo>();
    record->Id(id);
    record->Level(level);
    record->Favourite(favour);
    CharacterService::gi()->characterDatas.Set(id, record);
  }
  // Searches the whole copy for the component, not just its root object. The checks are EXPECT
  // because a fatal ASSERT cannot be used in a function that returns a value.
  template <class T>
  T* Load(const std::string& path) {
    auto* prefab = engine::resources::Load<engine::GameObject>(path);
    EXPECT_NE(prefab, nullptr) << path;
    engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
    copy->SetActive(true);
    T* found = copy->GetComponentInChildren<T>(true);
    EXPECT_NE(found, nullptr) << path;
    return found;
  }
  // Runs fixed frames of 0.05 s, so animations advance the same way on every machine. The 0.5
  // rounds to the nearest count: 0.35 / 0.05 may come out just below 7, and the cast alone would
  // then drop a frame.
  static void Step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) engine::loop::RunFrame(0.05f);
  }
  // A missing child gives a marker text, so it cannot be mistaken for a label that is empty.
  static std::string TextOf(engine::Transform* t, const char* child) {
    engine::Transform* found = t->Find(child);
    return found ? found->gameObject()->GetComponent<engine::Text>()->text() : "<none>";
  }
};

TEST_F(FavourDetailsTest, DisplayTextsGivePairsOfIconAndText) {
  // iconField chooses which field becomes the icon: for a_b_12, 0 gives a and 1 gives b. The text
  // id is the third field rather than the last, so a fourth field changes nothing.
  struct Case {
    std::string display;
    int iconField;
    IconDesPairs pairs;
  } cases[] = {
      {"a_b_12|c_13", 0, {{"a", 12}}},  // a piece of two fields is skipped
      {"a_b_12|c_13", 1, {{"b", 12}}},
      {"d_e_zz|f_g_13", 0, {{"d", 0}, {"f", 13}}},  // a text id that is no number reads 0
      {"", 0, {}},
      {"a_b_12_extra", 0, {{"a", 12}}},
  };
  for (const auto& c : cases) EXPECT_EQ(SpawnImpressionReward::ParseDisplay(c.display, c.iconField), c.pairs) << c.display;
}

TEST_F(FavourDetailsTest, TheRewardListShowsTheCharactersRowsReachedOnesDimmed) {
  Role(2, 5, 3);
  auto* list = Load<SpawnImpressionReward>("Prefabs/UI/Character/ImpressionRewardList");
  list->Init(2);
  ASSERT_EQ(list->impressionRewardModels.size(), 2u);
  EXPECT_FALSE(list->impressionRewardModels[0].locked);  // level 3 at favour 3 is reached
  EXPECT_TRUE(list->impressionRewardModels[1].locked);
  engine::Transform* content = list->transform();
  ASSERT_EQ(content->childCount(), 2);
  engine::Transform* first = content->GetChild(0);
  // The reached row is the faded one; a row still to be earned stays at full strength.
  EXPECT_FLOAT_EQ(first->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.4f);
  EXPECT_FLOAT_EQ(content->GetChild(1)->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
  EXPECT_EQ(TextOf(first, "Level"), "Lv3");
  engine::Transform* pieces = first->Find("Pieces");
  // The row's Display is a_b_12|c_13, and c_13 is dropped for having too few fields, which leaves
  // the single piece with text 12, gold.
  ASSERT_EQ(pieces->childCount(), 1);
  EXPECT_EQ(TextOf(pieces->GetChild(0), "Des"), "gold");
  engine::Transform* second = content->GetChild(1)->Find("Pieces");
  ASSERT_EQ(second->childCount(), 2);
  EXPECT_EQ(TextOf(second->GetChild(1), "Des"), "gem");

  // Another character with one row reuses the first cell and hides the second; one without rows hides all.
  list->Init(3);
  EXPECT_TRUE(content->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(content->GetChild(1)->gameObject()->activeSelf());
  EXPECT_EQ(list->impressionRewardModels.size(), 1u);
  EXPECT_FALSE(list->impressionRewardModels[0].locked);  // not owned reads favour 1, the row's level
  list->Init(2);  // back: the cell's existing piece is refilled, the extra one shown again
  // Two pieces and not more: refilling must reuse what the cell holds instead of adding to it.
  EXPECT_EQ(content->GetChild(1)->Find("Pieces")->childCount(), 2);
  list->Init(9);
  EXPECT_TRUE(list->impressionRewardModels.empty());
  EXPECT_FALSE(content->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(FavourDetailsTest, WideRewardIconsShrinkToTheirPieceOrThemselves) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's folder.
  const fs::path root = fs::path(::testing::TempDir()) / ("favour_details_icons_" + std::to_string(::getpid()));
  // Deletes the folder on every way out of the test, including an early return from a failed
  // ASSERT. The error_code overload reports a failed delete without throwing, which a destructor
  // must not do.
  struct RemoveAfter {
    fs::path folder;
    ~RemoveAfter() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup{root};
  fs::create_directories(root / "Icons/GoodFeelIocn");
  engine::Texture2D* wide = engine::Object::New<engine::Texture2D>(300, 150);
  auto png = wide->EncodeToPNG();
  // The stream is a temporary, so the file is flushed and closed by the end of this statement,
  // before anything tries to load it. It would not create the folder itself.
  std::ofstream(root / "Icons/GoodFeelIocn/big.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  engine::resources::SetRoot(root.string());
  ResourceManager::Create(true);

  // The resource root now points at the temporary folder, which holds no templates, so the rows
  // are built by hand and their fields set before Init.
  engine::GameObject* row = Rect("Row", canvas);
  auto* reward = row->AddComponent<ImpressionReward>();
  reward->pieceLoadTarget = Rect("Pieces", row)->transform();
  engine::GameObject* piece = Rect("Piece", reward->pieceLoadTarget->gameObject(), {0, 0}, {200, 100});
  Rect("Icon", piece, {0, 0}, {10, 10})->AddComponent<engine::RawImage>();
  // The second entry names an icon that is not in the folder, so Init also has to get past a
  // picture it cannot load.
  reward->Init(1, {{"big", 12}, {"missing", 13}}, true);
  auto* icon = piece->transform()->GetChild(0)->gameObject()->GetComponent<engine::RawImage>();
  // The 300 x 150 picture keeps its 2:1 shape at 80 x 40. Only the rectangle shrinks; the texture
  // below is still 300 wide.
  EXPECT_EQ(icon->rectTransform()->sizeDelta(), engine::Vector2(80, 40));
  EXPECT_EQ(icon->texture()->width(), 300);

  engine::GameObject* lockedRow = Rect("Locked", canvas);
  auto* locked = lockedRow->AddComponent<ImpressionRewardLocked>();
  locked->pieceLoadTarget = Rect("Pieces", lockedRow)->transform();
  engine::GameObject* prefab = Rect("PiecePrefab", canvas, {0, 0}, {10, 10});
  prefab->AddComponent<engine::RawImage>();
  locked->pieceLockedPrefab = prefab;
  locked->LevelText = Rect("Level", lockedRow)->AddComponent<engine::Text>();
  locked->Init(4, {{"big", 12}});
  EXPECT_EQ(locked->LevelText->text(), "Locked Lv4");
  ASSERT_EQ(locked->pieceLoadTarget->childCount(), 1);
  auto* lockedIcon = locked->pieceLoadTarget->GetChild(0)->gameObject()->GetComponent<engine::RawImage>();
  // Here the result is seven tenths of the picture's 300 x 150, and the prefab's own 10 x 10 does
  // not limit it.
  EXPECT_EQ(lockedIcon->rectTransform()->sizeDelta(), engine::Vector2(210, 105));
}

TEST_F(FavourDetailsTest, SkillDescriptionsFillTheirValues) {
  // The description is A#$0#B;%150|200. The text before the semicolon is cut at #, and $0 is
  // replaced by the first value after it, 150; the percent sign does not reach the result.
  EXPECT_EQ(RoleSkillDetail::showMaxRankSkillDes(1001), "A150B");
  EXPECT_EQ(RoleSkillDetail::showMaxRankSkillDes(1003), "Plain text");
  // Edits the row in the table itself, so later lookups in this test see the new text. A
  // description with more than one semicolon gives an empty string.
  TextDB::gi()->GetDataById(503)->Text = "a;b;c";
  EXPECT_EQ(RoleSkillDetail::showMaxRankSkillDes(1003), "");
  TextDB::gi()->GetDataById(501)->Text = "A#$3;1";  // a value past the list is logged, not thrown
  EXPECT_EQ(RoleSkillDetail::showMaxRankSkillDes(1001), "");
  EXPECT_EQ(RoleSkillDetail::showMaxRankSkillDes(0), "");
}

TEST_F(FavourDetailsTest, TheSkillPopupListsEveryStepAndHighlightsTheCurrent) {
  // Level 12 lies between the steps at 10 and 20, so the second step is the current one and the
  // popup shows skill 1002 at its level, 2.
  Role(2, 12, 1);
  auto* popup = Load<RoleSkillDetail>("Prefabs/UI/Character/RoleSkillDetail");
  popup->ShowRoleSkillDetailPanel(2, 1);
  EXPECT_EQ(popup->SkillNameText->text(), "Strike");
  EXPECT_EQ(popup->SkillLevelText->text(), "Lv2");
  EXPECT_EQ(popup->SkillDesText->text(), "A150B");
  engine::Transform* steps = popup->levelDetailContent.get();
  ASSERT_EQ(steps->childCount(), 3);
  auto step = [&](int i) { return steps->GetChild(i)->gameObject()->GetComponent<SkillLevelDetailPrefab>(); };
  EXPECT_EQ(step(0)->LevelText->text(), "Level 1");
  EXPECT_EQ(step(0)->DesText->text(), "step one");
  EXPECT_EQ(step(2)->DesText->text(), "");
  // The same two colours serve both states: the current step has dark text on light, the others
  // light text on dark.
  const engine::Color dark(38 / 255.0f, 45 / 255.0f, 73 / 255.0f, 1), light(140 / 255.0f, 159 / 255.0f, 236 / 255.0f, 1);
  EXPECT_EQ(step(1)->BgImage->color(), light);  // the current step
  EXPECT_EQ(step(1)->LevelText->color(), dark);
  EXPECT_EQ(step(0)->BgImage->color(), dark);
  EXPECT_EQ(step(0)->DesText->color(), light);

  // A character with fewer steps hides the extra rows; an unknown skill type shows none.
  popup->ShowRoleSkillDetailPanel(3, 2);
  EXPECT_EQ(popup->SkillNameText->text(), "Burst");
  // Surplus rows stay in the list, switched off, ready for a character with more steps.
  EXPECT_EQ(steps->childCount(), 3);
  EXPECT_TRUE(steps->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(steps->GetChild(1)->gameObject()->activeSelf());
  popup->ShowRoleSkillDetailPanel(2, 7);
  // The name must be cleared too, or Burst from the previous call would remain above an empty
  // list.
  EXPECT_EQ(popup->SkillNameText->text(), "");
  EXPECT_FALSE(steps->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(FavourDetailsTest, TheFavourCellShowsTheExperienceInsideItsLevel) {
  auto* cell = Load<FavorDetailedItemRender>("Prefabs/UI/Character/FavorDetailedItem");
  cell->SetData(FavorDetailedItemModel{2, "Mira", 150, 2});
  EXPECT_EQ(cell->userName->text(), "Mira");
  // Of the 150 in total, the 100 needed by level 1 are taken off, which leaves 50 of level 2's
  // 200, a quarter of the bar.
  EXPECT_EQ(cell->favorInfo->text(), "50 / 200");
  EXPECT_FLOAT_EQ(cell->slider->value(), 0.25f);
  EXPECT_EQ(cell->favorLv->text(), "2");
  // A level that needs nothing, or has no row, shows an empty bar instead of dividing by zero.
  cell->SetData(FavorDetailedItemModel{2, "Mira", 300, 3});
  EXPECT_FLOAT_EQ(cell->slider->value(), 0.0f);
  cell->SetData(FavorDetailedItemModel{2, "Mira", 10, 9});
  EXPECT_FLOAT_EQ(cell->slider->value(), 0.0f);
  EXPECT_EQ(cell->favorInfo->text(), "10 / 0");
}

TEST_F(FavourDetailsTest, TheLevelUpRowBouncesItsArrowThreeTimes) {
  auto* row = Load<RoleLevelUpItem>("Prefabs/UI/Character/RoleLevelUpItem");
  // Switched off first, so the check below proves that SetData turns the row on itself.
  row->gameObject()->SetActive(false);
  row->SetData(std::pair<int, int>(2, 15));
  EXPECT_TRUE(row->gameObject()->activeSelf());
  EXPECT_EQ(row->level->text(), "15");
  engine::RectTransform* arrow = row->upIcon.get();
  Step(0.35f);
  EXPECT_LT(arrow->anchoredPosition().y, -10);
  EXPECT_GT(arrow->anchoredPosition().y, -40);
  // At 0.75 s in total the arrow is above -10 again, having been below it at 0.35 s.
  Step(0.4f);  // the second loop restarts from the start
  EXPECT_GT(arrow->anchoredPosition().y, -10);
  Step(2.0f);
  // After 2.75 s in total the three loops are over, and the arrow rests at the end of its path
  // instead of returning to the start.
  EXPECT_FLOAT_EQ(arrow->anchoredPosition().y, -40);
  EXPECT_FLOAT_EQ(arrow->anchoredPosition().x, 60);
}

}  // namespace
}  // namespace varel::game
