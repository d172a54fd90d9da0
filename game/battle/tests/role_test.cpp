// A fighter's set-up from the tables, its attribute rules, HP and power limits, cooldowns and skills.
#include "game/battle/battle_joins.h"
#include "game/battle/role.h"

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "core/logger.h"
#include "game/battle/battle_manager.h"
#include "game/battle/wait_role.h"
#include "game/characters/character_service.h"
#include "game/characters/role_attr.h"
#include "game/battle/skill.h"
#include "game/battle/skill_helper.h"
#include "game/towers/multi_tower_service.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds fighters from small in-memory tables and checks the state that set-up leaves in them,
// then drives single rules on that state. SkillRow writes the rows of the skill table, which the
// fixture loads with the buff, npc and role tables before a test makes its first fighter, because
// InitRole reads them all. The rows hold broken entries on purpose, so the tests check both what
// survives in the fighter and which errors reach the log. Later tests change HP, attributes,
// cooldowns, running skills and queued actions directly on one fighter and compare exact numbers.
json SkillRow(int id, int type, int firstCd, int intervalCd, int cdType = 0, std::string startBuff = "",
              int templateId = 1, std::string conds = "") {
  return {{"Id", id},          {"SkillType", type},     {"FirstCD", firstCd}, {"IntervalCD", intervalCd},
          {"CDType", cdType},  {"StartBuff", startBuff}, {"TemplateId", templateId}, {"Conds", conds}};
}

// The expected numbers in the tests come straight from the rows in SetUp, so a changed row must be
// followed through each test that makes that fighter.
class RoleTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Logger::Enable = true;
    SkillDB::Create();
    // Skill 501 has one good start buff (900), one naming buff 999, which has no row, and one
    // malformed piece. Skill 510 has template 0, which keeps it out of an assistant's skills. Only
    // 502 has conditions and cooldown type 1, and the cooldown test rests on that difference.
    SkillDB::gi()->Init(json{{"Skill",
                              {SkillRow(500, 1, 0, 0), SkillRow(501, 4, 2, 3, 0, "3_x_900|4__999|bad"),
                               SkillRow(502, 2, 1, 1, 1, "", 1, "hp<50"), SkillRow(503, 7, 0, 0),
                               SkillRow(504, 9, 4, 4), SkillRow(505, 4, 0, 0), SkillRow(510, 2, 5, 5, 0, "", 0),
                               SkillRow(511, 3, 2, 2, 0, "5_1_900"), SkillRow(512, 1, 0, 0, 2)}}});
    BuffDB::Create();
    BuffDB::gi()->Init(json{{"Buff", {{{"Id", 900}, {"Type", 1}}}}});
    NpcDB::Create();
    // The SkillId list of 10001 mixes usable ids with 777, which has no Skill row, the non-number
    // x and an empty piece; the usable ones must still be sorted. The attribute text of 10002
    // holds a repeated id, a zero-padded id, a group without a value and id 46, one past the last
    // attribute.
    NpcDB::gi()->Init(json{{"Npc",
                            {{{"Id", 10001},
                              {"Type", 2},
                              {"Level", 7},
                              {"Attribute", "1_1001|2_15|5_90|29_100|30_250|38_2500"},
                              {"NormalAttackId", 500},
                              {"SkillId", "501|777|x|502||503|504|505"}},
                             {{"Id", 10002},
                              {"Type", 2},
                              {"Attribute", "1_1001|05_7|5_90|5_999|x_3|2|2_15|45_4|46_9"}}}}});
    RoleDB::Create();
    // The passive list of 20 names 888, which has no Skill row, and 510, which has no template;
    // 511 and 502 around them must survive in their order.
    RoleDB::gi()->Init(json{{"Role",
                             {{{"Id", 1}, {"Type", 1}, {"CombinedSkillId", 505}},
                              {{"Id", 20},
                               {"Type", 3},
                               {"Level", 4},
                               {"NormalAttackId", 500},
                               {"ActiveSkillId", 501},
                               {"CombinedSkillId", 0},
                               {"PassiveSkillId", "511|888|510|502"}}}}});
    RoleAttributeDB::Create();
    RoleAttributeDB::gi()->Init(json{{"RoleAttribute", {{{"Id", 1}, {"RoleId", 20}, {"Level", 4}, {"Attribute", "1_600|2_40"}}}}});
    RoleAttr::Create(true);
    RoleAttr::gi()->roleClothBaseAttr[8][2] = 5;  // outside the assistant's row: never read for it
    CharacterService::Create();
  }
  void TearDown() override {
    // The switch is static and outlives the fixture, so it is put back before the next test.
    Logger::Enable = false;
    GameTest::TearDown();
  }
  // No skill system: a skill's conditions cannot be read until a test gives them a reader.
  testing::ReplaceJoin<decltype(BattleJoins::condEvaluator)> conditions_{BattleJoins::Get().condEvaluator,
                                                                         nullptr};
  // Gives a fighter fully set up from its row. The tables and any service data the fighter depends
  // on must be in place before the call, since InitRole reads them at once.
  Role* Make(int id, int camp = 0, int pos = 1) {
    auto* role = engine::GameObject::Create("Unit", true)->AddComponent<Role>();
    role->InitRole(id, camp, pos);
    return role;
  }
  // Counts the error entries that contain the text, so a test can demand that a fault is logged
  // exactly once, not merely at least once.
  int Errors(const std::string& text) {
    int n = 0;
    for (const auto& e : log.Entries())
      if (e.level == engine::LogLevel::Error && e.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(RoleTest, AMonsterIsSetUpFromItsRow) {
  // Position 5 is the second place of the second row when three stand in a row, hence BACK and
  // MID; position 3 in the assistant's test ends the first row, hence FRONT and RIGHT.
  Role* r = Make(10001, 0, 5);
  EXPECT_EQ(r->Camp, RoleCamp::ENEMY);
  EXPECT_EQ(r->Level, 7);
  EXPECT_EQ(r->Row, MemberRow::BACK);
  EXPECT_EQ(r->Col, MemberColumn::MID);
  EXPECT_EQ(r->NormalAtkSkillId, 500);
  EXPECT_EQ(r->ActiveSkillId, 505) << "a later UNIQUE piece wins";
  // The sorting goes by SkillType: types 2 and 9 land in triggerSkills, type 7 in autoSkills, and
  // type 4 sets the active skill, where 505 replaces 501.
  EXPECT_EQ(r->triggerSkills, (std::vector<int>{502, 504}));
  EXPECT_EQ(r->autoSkills, (std::vector<int>{503}));
  // Each cooldown starts at the row's FirstCD, not its IntervalCD: 501 starts at 2 although its
  // interval is 3. The unknown 777 gets no entry.
  EXPECT_EQ(r->skill_cd, (std::map<int, int>{{500, 0}, {501, 2}, {502, 1}, {503, 0}, {504, 4}, {505, 0}}));
  EXPECT_EQ(r->skillStartBuffs, (std::vector<SkillStartBuff>{{3, "x", 900}}));
  EXPECT_EQ(Errors("Error Start BuffID: 999"), 1);
  EXPECT_EQ(Errors("StartBuff entry is malformed: bad"), 1);
  EXPECT_EQ(Errors("SkillId piece is not a number: x"), 1);
  EXPECT_EQ(r->attributes[UnitAtt::Hp], 1001);
  EXPECT_EQ(r->baseAttributes[UnitAtt::Attack], 15);
  EXPECT_EQ(r->CurHp(), 1001);
  // The text gives 250 as the initial power (id 30) and 100 as the limit (id 29).
  EXPECT_EQ(r->CurPower(), 100) << "the initial power is held to the limit";
  // The group 38_2500 is in ten-thousandths, so 2500 / 10000 = 0.25. Kinds 0 and 8 lie outside the
  // range and give 0 instead of reading a neighbouring attribute.
  EXPECT_FLOAT_EQ(r->GetEndure(7), 0.25f);
  EXPECT_EQ(r->GetEndure(0), 0.0f);
  EXPECT_EQ(r->GetEndure(8), 0.0f);
  EXPECT_EQ(r->GetAddDamage(8), 0.0f);
  EXPECT_NE(r->Uid(), Make(10001)->Uid());
}

// Every attribute is what the attribute text gives for it: the first group of its id, 0 for ids written
// otherwise ("05") and for groups without a value; ids beyond the attributes are ignored.
TEST_F(RoleTest, AMonstersAttributesAreThoseItsTextGives) {
  const std::string text = NpcDB::gi()->GetDataById(10002)->Attribute;
  Role* r = Make(10002);
  // The loop compares the fighter with the table's own parser, so a mistake shared by both would
  // pass; the literal values after it pin the result. Speed is 90, neither the 7 of "05_7" nor the
  // 999 of the later group.
  for (int a = 1; a < Role::kAttCount; ++a) EXPECT_EQ(r->attributes[a], AttributeDB::GetAttribute(text, a)) << a;
  EXPECT_EQ(r->attributes[UnitAtt::Speed], 90);
  EXPECT_EQ(r->attributes[UnitAtt::Attack], 15);
}

TEST_F(RoleTest, AnAssistantSortsOnlyItsTriggerAndSingSkills) {
  Role* r = Make(20, 1, 3);
  EXPECT_EQ(r->Row, MemberRow::FRONT);
  EXPECT_EQ(r->Col, MemberColumn::RIGHT);
  EXPECT_EQ(r->Level, 4);
  EXPECT_EQ(r->ActiveSkillId, 501);
  EXPECT_EQ(r->triggerSkills, (std::vector<int>{511, 502}));
  EXPECT_EQ(r->skill_cd, (std::map<int, int>{{511, 2}, {502, 1}})) << "none for the three fixed skills; 510 has no template";
  EXPECT_EQ(Errors("Skill Model null :888"), 1);
  // The active skill's start buff comes before that of the passive 511, so the fixed skills add
  // their buffs even though they get no cooldown entry.
  EXPECT_EQ(r->skillStartBuffs, (std::vector<SkillStartBuff>{{3, "x", 900}, {5, "1", 900}}));
  EXPECT_EQ(r->attributes[UnitAtt::Hp], 600);
  // 40 is the RoleAttribute value alone; the 5 that SetUp put into roleClothBaseAttr must not be
  // added.
  EXPECT_EQ(r->attributes[UnitAtt::Attack], 40);
}

TEST_F(RoleTest, APlayerCharacterLeavesThePercentAttributesAtZero) {
  // The row must be filled before Make, which copies it. With a * 10 in each place, an attribute
  // read from the wrong index shows up: Speed, id 5, has to be 50.
  auto& row = RoleAttr::gi()->roleAttr[1];
  for (int a = 1; a < 46; ++a) row[a] = a * 10;
  Role* r = Make(1, 1, 2);
  EXPECT_EQ(r->CombinedSkillId, 505);
  EXPECT_TRUE(r->hasCombinedSkill());
  for (int a = 24; a <= 28; ++a) EXPECT_EQ(r->attributes[a], 0) << a;
  EXPECT_EQ(r->attributes[UnitAtt::Speed], 50);
  EXPECT_EQ(r->attributes[0], 0);
  EXPECT_EQ(r->CurHp(), 10);
}

TEST_F(RoleTest, UnknownFightersThrow) {
  auto* role = engine::GameObject::Create("Unit", true)->AddComponent<Role>();
  EXPECT_THROW(role->InitRole(10999, 0, 1), std::runtime_error);
  EXPECT_THROW(role->InitRole(9, 1, 1), std::runtime_error) << "no Role row";
}

TEST_F(RoleTest, HpAndPowerStayInsideTheirLimits) {
  Role* r = Make(10001);
  r->CurHp(-5);
  EXPECT_EQ(r->CurHp(), 0);
  EXPECT_TRUE(r->isDie());
  EXPECT_FALSE(r->InBattle());
  // HP goes back to full here, so that the later InBattle check fails for the escape alone and not
  // for the earlier death.
  r->CurHp(5000);
  EXPECT_EQ(r->CurHp(), 1001);
  r->CurPower(-1);
  EXPECT_EQ(r->CurPower(), 0);
  r->isEscaped = true;
  EXPECT_FALSE(r->InBattle());
  r->ControlInfo |= ControlInfo::Stun | ControlInfo::Sleep;
  EXPECT_TRUE(r->CannotAction());
}

TEST_F(RoleTest, AttributeChangesKeepTheirFloorsAndRoundPercentsAwayFromZero) {
  Role* r = Make(10001);
  // ChangeAtt returns the value after the change. HP stops at 1 and attack at 0, so an attribute
  // change alone can't bring maximum HP to zero.
  EXPECT_EQ(r->ChangeAtt(UnitAtt::Hp, -1000000, false), 1);
  EXPECT_EQ(r->ChangeAtt(UnitAtt::Attack, -1000000, false), 0);
  r->attributes[UnitAtt::Attack] = 15;
  // A percent is in ten-thousandths of the base value: 1000 of base 15 is 1.5, rounded to 2, so
  // attack goes from 15 to 17. Taking it off again rounds -1.5 to -2, which brings back exactly
  // 15.
  EXPECT_EQ(r->ChangeAtt(UnitAtt::AttackPercent, 1000, false), 1000);
  EXPECT_EQ(r->attributes[UnitAtt::Attack], 17) << "1.5 rounds up";
  r->ChangeAtt(UnitAtt::AttackPercent, -1000, false);
  EXPECT_EQ(r->attributes[UnitAtt::Attack], 15) << "-1.5 rounds down";
  EXPECT_EQ(r->ChangeAtt(UnitAtt::CritDamage, -20, false), -20) << "no floor";
  EXPECT_EQ(r->ChangeAtt(UnitAtt::Speed, -500, true), 1);
  EXPECT_EQ(r->attributes[UnitAtt::Speed], 90) << "a base change leaves the current value";
  // A huge percent on a huge base neither overflows nor wraps.
  r->baseAttributes[UnitAtt::Hp] = 2000000000;
  // The share is 2000000000 * 2000000000 / 10000, far beyond 32 bits, so it has to be worked out
  // in a wider type and held to the limit before it is stored.
  r->ChangeAtt(UnitAtt::HpPercent, 2000000000, false);
  EXPECT_EQ(r->attributes[UnitAtt::Hp], std::numeric_limits<int32_t>::max());
  EXPECT_EQ(r->ChangeAtt(46, 5, false), 0);
  EXPECT_EQ(Errors("ChangeAtt: no attribute 46"), 1);
}

TEST_F(RoleTest, CooldownsFollowTheirKind) {
  varel::testing::JoinReplacements replaced;
  Role* r = Make(10001);
  auto action = std::make_shared<WaitRole>();
  auto used = SkillDB::gi()->GetDataById(501);
  // Sending a skill sets its cooldown to the interval, 3 for 501; the UpdateCD that follows the
  // action then takes it to 2. Both calls are needed for one full action.
  r->SendSkill(action, 501, 1);
  EXPECT_EQ(r->skill_cd[501], 3);
  r->UpdateCD(*used);
  EXPECT_EQ(r->skill_cd[501], 2);
  EXPECT_EQ(r->skill_cd[504], 3);
  EXPECT_EQ(r->skill_cd[502], 0) << "the skill just used has no conditions: they hold";
  EXPECT_EQ(r->skill_cd[500], 0) << "never below 0";
  auto trigger = SkillDB::gi()->GetDataById(502);
  r->SendSkill(action, 502, 1);
  // Skill 502 is of cooldown type 1: it counts down only when the conditions of the skill just
  // used hold. Type 0 skills such as 501 count down regardless, here from 2 to 1.
  r->UpdateCD(*trigger);
  EXPECT_EQ(r->skill_cd[502], 1) << "its conditions can't be read yet, so its kind waits";
  EXPECT_EQ(r->skill_cd[501], 1);
  replaced.Replace(BattleJoins::Get().condEvaluator,
                   [](const Role&, const std::string& conds) { return conds == "hp<50"; });
  r->UpdateCD(*trigger);
  EXPECT_EQ(r->skill_cd[502], 1) << "an interval of 1 stays 1 after its own action";
  r->UpdateCD(*used);
  EXPECT_EQ(r->skill_cd[502], 0) << "and is ready after the next one";
  // A follow-up skill leaves the cooldowns alone.
  r->SendSkill(action, 504, 1, std::shared_ptr<ParentSkill>());
  // The send without a parent set this cooldown to 4. It is zeroed by hand so that the next send,
  // which has a parent, would show if it set the cooldown again.
  r->skill_cd[504] = 0;
  r->SendSkill(action, 504, 1, std::make_shared<ParentSkill>());
  EXPECT_EQ(r->skill_cd[504], 0);
}

TEST_F(RoleTest, RunningSkillsLeaveAfterTheFrameTheyComplete) {
  Role* r = Make(10001);
  // The last two arguments are the parent skill, none here, and free data kept as std::any. The
  // data must be read back with the exact type it was passed as, since any_cast throws on another.
  r->SendSkill(std::make_shared<WaitRole>(), 501, 2, nullptr, 7);
  ASSERT_EQ(r->doingSkills.size(), 1u);
  EXPECT_EQ(r->doingSkills[0]->curRound, 2);
  EXPECT_EQ(std::any_cast<int>(r->doingSkills[0]->extendData), 7);
  r->SendSkill(nullptr, 4242, 1);
  EXPECT_EQ(r->doingSkills.size(), 1u) << "an unknown skill starts nothing";
  driver.Step();
  EXPECT_TRUE(r->doingSkills.empty());
  EXPECT_TRUE(r->completedSkills.empty());
}

TEST_F(RoleTest, QueuedActions) {
  Role* r = Make(10001);
  auto a = std::make_shared<WaitRole>(), b = std::make_shared<WaitRole>(), c = std::make_shared<WaitRole>();
  EXPECT_EQ(r->GetWaitRole(), nullptr);
  r->AddWaitRole(a, -1);
  r->AddWaitRole(b, -1);
  r->AddWaitRole(c, 0);
  // An action already in the queue is not added again or moved: a stays behind c although it is
  // asked to the front. Index -1 appends and 0 inserts at the front.
  r->AddWaitRole(a, 0);
  EXPECT_EQ(r->waitRoles, (std::vector<std::shared_ptr<WaitRole>>{c, a, b}));
  c->started = true;
  EXPECT_EQ(r->GetWaitRole(), a);
  // Started actions stay in the queue; GetWaitRole passes over them and gives null once none is
  // left to start.
  a->started = b->started = true;
  EXPECT_EQ(r->GetWaitRole(), nullptr);
}

TEST_F(RoleTest, AMultiTowerFighterKeepsItsShareOfHp) {
  BattleManager::Create(false);
  // The battle's type must be set before the fighter is made, as set-up looks there to decide
  // whether the stored HP share applies.
  BattleManager::gi()->BattleData = std::make_shared<BattleData>(FightType::MultiTower, 0);
  MultiTowerService::Create();
  auto info = std::make_shared<MultiTowerRoleInfo>();
  info->set_hp(0.35f);
  MultiTowerService::gi()->RoleInfoDict[10001] = info;
  // 0.35 of 1001 is 350.35, rounded up to 351, so a small share still leaves at least 1 HP.
  EXPECT_EQ(Make(10001)->CurHp(), 351);
  // A share that is not a number fails ordinary comparisons, so a plain clamp could let it
  // through; it has to end at 0 just as a negative one does. The 7.0 below is held to full HP.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), -2.0f}) {
    info->set_hp(bad);
    EXPECT_EQ(Make(10001)->CurHp(), 0) << bad;
  }
  info->set_hp(7.0f);
  EXPECT_EQ(Make(10001)->CurHp(), 1001);
}

}  // namespace
}  // namespace varel::game
