// The character's own skills by level and favour, and the attribute rows summed from their sources.
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "config/role_db.h"
#include "config/tables/function_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/workshop_tables.h"
#include "game/characters/character_service.h"
#include "game/characters/characters_joins.h"
#include "game/characters/memory_force_service.h"
#include "game/characters/role_attr.h"
#include "game/characters/role_skill_level_detail_model.h"
#include "game/collection/collection_service.h"
#include "game/outfits/cloth_equipping.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Loads small in-memory tables for roles 1, 2, 3 and 7, from whose numbers the expectations below
// are worked out. A test adds the characters it needs with Add.
class SkillsAndAttributesTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The outfits read the character's own skills through the roster's wiring.
    WireCharactersJoins();
    CharacterService::Create();
    service = CharacterService::gi();
    ClothEquipping::Create();
    RoleDB::Create();
    RoleDB::gi()->Init(json{{"Role",
                             {{{"Id", 1}, {"Type", 1}, {"CombinedSkillId", 900}},
                              {{"Id", 2}, {"Type", 1}},
                              {{"Id", 3}, {"Type", 1}},
                              {{"Id", 7}, {"Type", 1}}}}});
    RoleSkillLevelUpDB::Create();
    // Role 2 has two normal attacks at level 20, which tests the tie, and role 7 has no rows at
    // all.
    RoleSkillLevelUpDB::gi()->Init(json{{"RoleSkillLevelUp",
                                         {{{"Id", 1}, {"RoleId", 2}, {"RoleLevel", 1}, {"SkillType", 1}, {"SkillId", 101}},
                                          {{"Id", 2}, {"RoleId", 2}, {"RoleLevel", 20}, {"SkillType", 1}, {"SkillId", 102}},
                                          {{"Id", 3}, {"RoleId", 2}, {"RoleLevel", 20}, {"SkillType", 1}, {"SkillId", 103}},
                                          {{"Id", 4}, {"RoleId", 2}, {"RoleLevel", 1}, {"SkillType", 2}, {"SkillId", 201}},
                                          {{"Id", 5}, {"RoleId", 1}, {"RoleLevel", 1}, {"SkillType", 1}, {"SkillId", 111}},
                                          {{"Id", 6}, {"RoleId", 1}, {"RoleLevel", 1}, {"SkillType", 2}, {"SkillId", 211}}}}});
    SkillDB::Create();
    // Skill 503 has another SkillType than the passives 501 and 502, and attribute 50 lies beyond
    // the 46 columns; both are there to be left out.
    SkillDB::gi()->Init(json{{"Skill",
                              {{{"Id", 501}, {"SkillType", 7}, {"TemplateId", 8}, {"Attribute", "2_10"}},
                               {{"Id", 502}, {"SkillType", 7}, {"TemplateId", 1}, {"Attribute", "2_5|50_999"}},
                               {{"Id", 503}, {"SkillType", 3}},
                               {{"Id", 101}, {"SkillType", 1}, {"Attribute", "3_7"}}}}});
    FavorabilityAwardDB::Create();
    // Ids join role and favour level: 2003 is role 2 at level 3. The ExtraSkill text mixes two
    // usable ids with 503, a non-number and 0, which must not show up among the passives.
    FavorabilityAwardDB::gi()->Init(
        json{{"FavorabilityAward",
              {{{"Id", 2003}, {"RoleId", 2}, {"FavorabilityLevel", 3}, {"ExtraSkill", "501|502|503|x|0"},
                {"CombinedSkillLevel", 2}, {"Attr", "2_1.9"}},
               {{"Id", 2004}, {"RoleId", 2}, {"FavorabilityLevel", 4}, {"Attr", "3_4"}}}}});
    CombinedSkillDB::Create();
    // Parm 2 matches the CombinedSkillLevel of award 2003, so role 2 gets skill 777 at favour 3.
    CombinedSkillDB::gi()->Init(json{{"CombinedSkill", {{{"Id", 1}, {"RoleId", 2}, {"SkillId", 777}, {"Parm", 2}}}}});
  }

  // The record stays shared with the service, so a test can change level or favour on the returned
  // pointer and see it in later queries. Adding an id again puts a new record in its place.
  std::shared_ptr<CharacterInfo> Add(int id, int level, int favour = 1, bool joined = true) {
    auto record = std::make_shared<CharacterInfo>();
    record->Id(id);
    record->Level(level);
    record->Favourite(favour);
    if (joined) record->Ralation(CharacterRelation::Bosom);
    service->characterDatas.Set(id, record);
    return record;
  }

  std::shared_ptr<CharacterService> service;
};

TEST_F(SkillsAndAttributesTest, SkillsUnlockedByLevel) {
  // Level 0 lies below the first unlock, 19 is the last level before the next one, and 90 shows
  // that the highest unlock holds on.
  struct Case {
    int level, normal;
  } cases[] = {{0, 0}, {1, 101}, {19, 101}, {20, 102}, {90, 102}};
  for (const auto& c : cases) EXPECT_EQ(RoleSkillLevelDetailModel::GetRoleNomalAttackID(2, c.level), c.normal) << c.level;
  EXPECT_EQ(RoleSkillLevelDetailModel::GetRoleActiveSkillID(7, 50), 0);  // no list for role 7
}

TEST_F(SkillsAndAttributesTest, RoleOneHasItsCombinedSkillAndNoFavourSkills) {
  Add(1, 5, 6);
  // 111 and 211 come from the level table and 900 from the role's own row. Favour 6 changes
  // nothing here.
  EXPECT_EQ(*service->GetCharacterNoneClothActiveSkill(1), (std::vector<int>{111, 211, 900}));
  EXPECT_TRUE(service->GetCharacterNoneClothPassiveSkill(1)->empty());
  EXPECT_EQ(service->GetCombinedSkillID(1), 900);
}

TEST_F(SkillsAndAttributesTest, FavourGrantsTheCombinedSkillAndPassives) {
  auto record = Add(2, 5, 1);
  EXPECT_EQ(service->GetCombinedSkillID(2), 0);
  EXPECT_TRUE(service->GetCharacterNoneClothPassiveSkill(2)->empty());
  // Taken before the favour changes, so that a check further down can tell whether a later query
  // altered a list already given out.
  auto before = service->GetCharacterNoneClothPassiveSkill(2);
  record->Favourite(3);
  EXPECT_EQ(service->GetCombinedSkillID(2), 777);
  EXPECT_EQ(*service->GetCharacterNoneClothPassiveSkill(2), (std::vector<int>{501, 502}));
  // 501 and 502 differ in TemplateId, 8 against 1, and just the first counts in battle.
  EXPECT_EQ(*service->GetCharacterNoneClothBattlePassiveSkill(2), std::vector<int>{501});
  EXPECT_TRUE(before->empty());  // lists handed out earlier keep their contents
  EXPECT_EQ(*service->GetCharacterNoneClothActiveSkill(2), (std::vector<int>{101, 201}));
}

// The favour level and the level come from the server: the favour row's id is made of the role and the
// favour level without wrapping, so an extreme level names no row (and never another role's).
TEST_F(SkillsAndAttributesTest, AServersFavourLevelNamesNoRowBeyondTheTable) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The level plays no part in either result: favour 3 gives 777 and two passives even at the
  // largest level. Favour 4 has a row, but one without skills, and 5 has none.
  struct Case {
    int favour, level, combined;
    size_t passives;
  } cases[] = {{kMax, 5, 0, 0}, {kMin, 5, 0, 0}, {-1, 5, 0, 0},   {0, 5, 0, 0},
               {3, kMax, 777, 2}, {4, kMin, 0, 0}, {5, -1, 0, 0}, {kMax, kMax, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.favour) + " " + std::to_string(c.level));
    Add(2, c.level, c.favour);
    EXPECT_EQ(service->GetCombinedSkillID(2), c.combined);
    EXPECT_EQ(service->GetCharacterNoneClothPassiveSkill(2)->size(), c.passives);
  }
}

// Adds the attribute component and its source tables to the fixture above. The numbers stay small
// enough to check by hand: outfit 4001 gives attribute 3 a base of 10 times 1.29, which is 12.9.
class AttributeNumbersTest : public SkillsAndAttributesTest {
 protected:
  void SetUp() override {
    SkillsAndAttributesTest::SetUp();
    attr = RoleAttr::Create(false);
    RoleAttributeDB::Create();
    RoleAttributeDB::gi()->Init(json{{"RoleAttribute", {{{"Id", 1}, {"RoleId", 3}, {"Level", 5}, {"Attribute", "2_333|3_100"}},
                                                        {{"Id", 2}, {"RoleId", 2}, {"Level", 5}, {"Attribute", "2_100"}}}}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 4001}, {"RoleId", 3}, {"Position", 1}, {"BaseAttrRatio", "3_1.29"}},
                                                {{"Id", 4002}, {"RoleId", 3}, {"Position", 2}, {"BaseAttrRatio", "3_1.29"}}}}});
    EquipBaseAttributeDB::Create();
    EquipBaseAttributeDB::gi()->Init(json{{"EquipBaseAttribute", {{{"Id", 1}, {"Attribute", "3_10"}}}}});
    EquipExtraAttributeDB::Create();
    // 400101 stands for outfit 4001 at star 1. Column 25 is 2 + 23, the percentage on attribute 2,
    // and 1500 means 15 %.
    EquipExtraAttributeDB::gi()->Init(json{{"EquipExtraAttribute", {{{"Id", 400101}, {"ExtraAttr", "25_1500"}}}}});
    EquipSuitRewardDB::Create();
    // Of the four pieces just 3_25_1500 counts: bad has one field, 0_2_5 names role 0 and 3_99_1
    // is outside the grid.
    EquipSuitRewardDB::gi()->Init(json{{"EquipSuitReward", {{{"Id", 71}, {"Attr", "3_25_1500|bad|0_2_5|3_99_1"}}}}});
    CollectionService::Create();
    MemoryForceService::Create();
  }
  // Writes the slot directly, without going through the equipping methods, so the caller has to
  // start the recalculation itself.
  void Wear(int role, int part, int id, int star) {
    ClothEquipping::gi()->roleEquipping[role][part] = std::make_shared<EquipItem>(id, 1, star, 1, 0, 1);
  }
  engine::Ref<RoleAttr> attr;
};

TEST_F(AttributeNumbersTest, SourcesSumAndPercentagesActOnTheLevelBase) {
  Add(3, 5);
  // The cases build on each other, as nothing is undone between them, so their order matters.
  // Attack goes 333, then 333 + 49 = 382, then 382 + 49 = 431; defence goes from 100 to 100 + 12 +
  // 12 = 124.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int attack, defence, attackPercent;
  } cases[] = {
      {"the level base alone", [] {}, 333, 100, 0},
      // 12.9 from each outfit, truncated apart; a star bonus of 15 % of 333 is 49.95 -> 49.
      {"two outfits and a star bonus", [this] { Wear(3, 1, 4001, 1); Wear(3, 2, 4002, 0); }, 382, 124, 1500},
      // Two sources of 15 % each give 49 + 49, not 99; the reward's bad and role-0 parts add nothing.
      {"a collection reward beside the star", [] { CollectionService::gi()->SortRewardReceived.Set(71, true); }, 431, 124, 3000},
  };
  for (const auto& c : cases) {
    c.arrange();
    // UpdateRoleAttr does not refresh the collection grid, so without this call the third case
    // would miss its reward.
    InilRoleAttribute::RecalculateRoleCollectionAttr();
    InilRoleAttribute::UpdateRoleAttr(3);
    EXPECT_EQ(attr->roleAttr[3][2], c.attack) << c.name;
    EXPECT_EQ(attr->roleAttr[3][3], c.defence) << c.name;
    EXPECT_EQ(attr->roleAttr[3][25], c.attackPercent) << c.name;  // the plain sum
  }
}

TEST_F(AttributeNumbersTest, NegativePercentagesTruncateTowardZero) {
  FavorabilityAwardDB::gi()->Reset();
  FavorabilityAwardDB::Create();
  FavorabilityAwardDB::gi()->Init(json{{"FavorabilityAward", {{{"Id", 3002}, {"RoleId", 3}, {"FavorabilityLevel", 2}, {"Attr", "25_-1500|2_0.9"}}}}});
  Add(3, 5, 2);
  InilRoleAttribute::UpdateRoleAttr(3);
  EXPECT_EQ(attr->roleFavorExtraAttr[3][25], -1500);
  // -0.15 * 333 is -49.95 and has to become -49, leaving 284; rounding down would give -50 and
  // 283. The 0.9 for attribute 2 truncates to 0 and adds nothing.
  EXPECT_EQ(attr->roleAttr[3][2], 333 - 49);
}

TEST_F(AttributeNumbersTest, FavourRowsKeepUnlistedBonusesAndRoleOneHasNone) {
  auto record = Add(2, 5, 4);
  InilRoleAttribute::UpdateRoleAttr(2);
  EXPECT_EQ(attr->roleFavorExtraAttr[2][3], 4);
  record->Favourite(3);
  InilRoleAttribute::UpdateRoleAttr(2);
  EXPECT_EQ(attr->roleFavorExtraAttr[2][2], 1);  // 1.9 truncated
  EXPECT_EQ(attr->roleFavorExtraAttr[2][3], 4);  // not listed at level 3: kept
  // Skills: the level's normal attack (3_7) and the favour passives (2_10, 2_5; id 50 skipped).
  EXPECT_EQ(attr->roleSkillExtraAttr[2][3], 7);
  EXPECT_EQ(attr->roleSkillExtraAttr[2][2], 15);
  EXPECT_EQ(attr->roleAttr[2][2], 100 + 1 + 15);
  Add(1, 5, 6);
  InilRoleAttribute::UpdateRoleAttr(1);
  // getRoleFavorExtraAttr returns early for role 1, so even favour 6 leaves its row at zero.
  for (int i = 0; i < RoleAttr::kAttrs; ++i) EXPECT_EQ(attr->roleFavorExtraAttr[1][i], 0);
}

TEST_F(AttributeNumbersTest, TheFullRecomputationSkipsRolesNotOffered) {
  RoleAttributeDB::gi()->Reset();
  RoleAttributeDB::Create();
  RoleAttributeDB::gi()->Init(json{{"RoleAttribute", {{{"Id", 1}, {"RoleId", 3}, {"Level", 5}, {"Attribute", "2_333"}},
                                                      {{"Id", 2}, {"RoleId", 7}, {"Level", 5}, {"Attribute", "2_70"}}}}});
  // Both roles are added alike, so the zero for role 7 below comes from its absence from the open
  // roles that InitRoleAttr walks through.
  Add(3, 5);
  Add(7, 5);
  InilRoleAttribute::InitRoleAttr();
  EXPECT_EQ(attr->roleAttr[3][2], 333);
  EXPECT_EQ(attr->roleAttr[7][2], 0);
  attr->OnLevelUpRecalculateAttr(7, 5);  // an event for role 7 does compute it
  EXPECT_EQ(attr->roleAttr[7][2], 70);
  // Outside 0..8: logged, nothing written.
  InilRoleAttribute::UpdateRoleAttr(12);
  InilRoleAttribute::UpdateRoleAttr(-1);
}

TEST_F(AttributeNumbersTest, RecalculationFollowsTheRosterEventsOnceSubscribed) {
  auto record = Add(3, 5);
  attr->AddListenerForRecalculateAttr();
  EXPECT_EQ(attr->roleAttr[3][2], 0);
  record->Level(6);  // no row for level 6: the base keeps its earlier values (none yet)
  // Leaving Bosom here makes the return to it below a real change of relation. That last event
  // finds the new level 6 row and gives 50.
  record->Ralation(CharacterRelation::Date);
  RoleAttributeDB::gi()->Reset();
  RoleAttributeDB::Create();
  RoleAttributeDB::gi()->Init(json{{"RoleAttribute", {{{"Id", 1}, {"RoleId", 3}, {"Level", 6}, {"Attribute", "2_50"}}}}});
  record->Ralation(CharacterRelation::Bosom);
  EXPECT_EQ(attr->roleAttr[3][2], 50);
}

}  // namespace
}  // namespace varel::game
