// The pre-battle screen's lineup and weak-team warning.
#include "game/battle/view/pre_battle_screen.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/outfits/cloth_equipping.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Checks the two calculations behind the pre-battle screen, UIPreBattle::ComputeLineup and
// ComputeWarning, without opening a screen. SetUp fills the tables and the character service from
// literal rows, then each test builds its own model and checks the returned team or warning. The
// expected numbers rest on those rows: three team members at level 20, character 20 at level 60
// outside the team, and an enemy of level 40.
class PreBattleScreenTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CharacterService::Create();
    RoleDB::Create();
    RoleDB::gi()->Init(json{{"Role", {{{"Id", 1}, {"Type", 1}}, {{"Id", 2}, {"Type", 1}}, {{"Id", 3}, {"Type", 1}},
                                      {{"Id", 20}, {"Type", 3}}, {{"Id", 21}, {"Type", 3}}}}});
    json rows = json::array();
    // Pos2, Pos4, Pos5 and Pos6 are equal for all three roles, so the lineup meets ties there. The
    // tests check who is placed, not which member takes which position.
    for (int role : {1, 2, 3})
      rows.push_back({{"Id", role}, {"Pos1", 9 - role}, {"Pos2", 8}, {"Pos3", role}, {"Pos4", 4}, {"Pos5", 9},
                      {"Pos6", 3}});
    FightPosDB::Create();
    FightPosDB::gi()->Init(json{{"FightPos", rows}});
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "StageLevelCalRatio"}, {"ValueStr", "1|0.5"}},
                                  {{"Id", "StageLevelCalQualityRatio"}, {"ValueStr", "2"}},
                                  {{"Id", "StageDangerLevel"}, {"Value", 5}},
                                  {{"Id", "StageVeryDangerLevel"}, {"Value", 10}}}}});
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"Level", 40}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", {{{"Id", 700}, {"Quality", 2}}, {{"Id", 701}, {"Quality", 1}}}}});
    ClothEquipping::Create();
    for (int id : {1, 2, 3}) Add(id, 20, true);
    // If this character were counted in the warning test, the average would be (70 + 60) / 4 = 32
    // instead of 23.
    Add(20, 60, false);
  }

  static void Add(int id, int level, bool inTeam) {
    auto record = std::make_shared<CharacterInfo>();
    record->Id(id);
    record->Level(level);
    record->Ralation(CharacterRelation::Bosom);
    record->Inphalanx(inTeam);
    CharacterService::gi()->characterDatas.Set(id, record);
  }
};

TEST_F(PreBattleScreenTest, AssistantsKeepTheirPositions) {
  auto model = VModel::New<UIPreBattleModel>();
  // The index is the position and 0 marks it free: positions 1 and 4 are taken, and four stay open
  // for three members.
  model->AssistantRolePos = {0, 20, 0, 0, 21, 0};
  const auto team = UIPreBattle::ComputeLineup(*model);
  EXPECT_EQ(team[1], 20);
  EXPECT_EQ(team[4], 21);
  std::vector<int> placed;
  for (int i : {0, 2, 3, 5})
    if (team[i] != 0) placed.push_back(team[i]);
  std::sort(placed.begin(), placed.end());
  EXPECT_EQ(placed, (std::vector<int>{1, 2, 3})) << "the player's team fills the free positions";

  // Members 1 and 3 now stay out, which leaves the two assistants and the required role 2: three
  // non-zero entries instead of five.
  model->FixedTeam = true;
  model->MustRoleIds = {2};
  const auto fixed = UIPreBattle::ComputeLineup(*model);
  EXPECT_EQ(std::count_if(fixed.begin(), fixed.end(), [](int id) { return id != 0; }), 3) << "only the required";
}

// Four assistants leave two positions for a team of three: one member is left out, nobody is placed twice and
// the assistants keep theirs.
TEST_F(PreBattleScreenTest, MembersBeyondTheFreePositionsAreLeftOut) {
  auto model = VModel::New<UIPreBattleModel>();
  // 22 and 23 have no Role row and no character record in this fixture, yet they must keep their
  // positions.
  model->AssistantRolePos = {20, 0, 21, 22, 0, 23};
  const auto team = UIPreBattle::ComputeLineup(*model);
  EXPECT_EQ(team[0], 20);
  EXPECT_EQ(team[2], 21);
  EXPECT_EQ(team[3], 22);
  EXPECT_EQ(team[5], 23);
  ASSERT_NE(team[1], 0);
  ASSERT_NE(team[4], 0);
  EXPECT_NE(team[1], team[4]);
  for (int id : {team[1], team[4]}) EXPECT_TRUE(id >= 1 && id <= 3) << id;
}

TEST_F(PreBattleScreenTest, WarningWeighsLevelsAndOutfits) {
  auto model = VModel::New<UIPreBattleModel>();
  model->EnemyIDs = {10001};
  // Levels 20 each; role 1 wears a quality-2 outfit of level 10 at position 1 (0.5 * 10 * 2 = 10) and a
  // quality-1 one at position 2, whose ratios are missing and count 0.
  ClothEquipping::gi()->roleEquipping[1][1] = std::make_shared<EquipItem>(700, 10, 0, 1, 0, 1);
  ClothEquipping::gi()->roleEquipping[1][2] = std::make_shared<EquipItem>(701, 10, 0, 1, 0, 1);
  PreBattleWarning w = UIPreBattle::ComputeWarning(*model, {1, 2, 3, 20, 0, 0});
  EXPECT_EQ(w.enemyLevel, 40);
  EXPECT_EQ(w.totalLevel, 70);
  EXPECT_EQ(w.averageLevel, 23) << "assistants are not counted";
  // The gap is 40 - 23 = 17, beyond both margins of 5 and 10.
  EXPECT_TRUE(w.dangerous);
  EXPECT_TRUE(w.veryDangerous);

  // The total is still 70 and is now divided by the given role number: 70 / 2 = 35. Against level
  // 38 the gap is 3, below the StageDangerLevel of 5.
  model->ReconmendRoleNum = 2;
  model->ReconmendLevel = 38;
  w = UIPreBattle::ComputeWarning(*model, {1, 2, 3, 0, 0, 0});
  EXPECT_EQ(w.averageLevel, 35);
  EXPECT_FALSE(w.dangerous);

  // Only assistants and no role number: nobody to judge, no warning.
  model->ReconmendRoleNum = 0;
  w = UIPreBattle::ComputeWarning(*model, {20, 21, 0, 0, 0, 0});
  EXPECT_FALSE(w.dangerous || w.veryDangerous);
}

// The team's levels are the server's: at the int's ends their average and the danger margins above it are
// held, never wrapped (the sanitizer build stops at a wrapped sum).
TEST_F(PreBattleScreenTest, WarningAtTheIntsEndsIsHeld) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Three times 2147483647 does not fit an int, and 2147483647 + 5 would wrap to -2147483644 and
  // make the enemy's 40 look far above the team. At the other end 40 - kMin is too large for an
  // int as well.
  const struct {
    int level;
    bool dangerous, veryDangerous;
  } cases[] = {{kMax, false, false}, {kMin, true, true}};
  auto model = VModel::New<UIPreBattleModel>();
  model->EnemyIDs = {10001};
  for (const auto& c : cases) {
    // Setting a record for an id that already has one is how each case gets its own levels.
    for (int id : {1, 2, 3}) Add(id, c.level, true);
    const PreBattleWarning w = UIPreBattle::ComputeWarning(*model, {1, 2, 3, 0, 0, 0});
    EXPECT_EQ(w.dangerous, c.dangerous) << c.level;
    EXPECT_EQ(w.veryDangerous, c.veryDangerous) << c.level;
  }
}

}  // namespace
}  // namespace varel::game
