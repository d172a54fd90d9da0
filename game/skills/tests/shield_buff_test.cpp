// Shields, the lost-HP shield, the crystal and the skill change.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/skill_tables.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/shield_buffs.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {
namespace {

class ShieldBuffTest : public testing::BuffFixture {
 protected:
  // Builds a hurt model with one damage segment per outer entry. The second number of a pair is
  // the damage, and a segment's total is the sum over its pairs.
  static combat::DamageModel Hit(std::vector<std::vector<std::pair<int32_t, int32_t>>> segments) {
    combat::DamageModel m;
    m.info = Hurt;
    for (auto& s : segments) m.damages->push_back({std::move(s)});
    return m;
  }
  static std::vector<int32_t> Totals(const combat::DamageModel& m) {
    std::vector<int32_t> out;
    for (const auto& s : *m.damages) out.push_back(s.TotalDamage());
    return out;
  }
};

TEST_F(ShieldBuffTest, ShieldValuesAndAbsorbing) {
  friends[1]->attributes[UnitAtt::Hp] = 10000;
  friends[1]->attributes[UnitAtt::Attack] = 1500;
  BuffModel row;
  row.Parm1 = "2000";
  row.Parm2 = "0.5";
  // 2000 ten-thousandths of 10000 health plus 0.5 times 1500 attack: 2000 + 750 = 2750. A value
  // passed in, like the 999 below, replaces the whole calculation.
  EXPECT_EQ(AbsorbDamageShield::GetAbsorbDamageVal(friends[1], row, {}), 2750);
  EXPECT_EQ(AbsorbDamageShield::GetAbsorbDamageVal(friends[1], row, std::vector<int32_t>{999}), 999);
  // The share of health is divided before it is clamped: a product beyond 32 bits still gives its share.
  struct Large {
    const char* parm1;
    int32_t hp;
    int32_t value;
  };
  // 300000 * 10000 is 3,000,000,000, beyond a 32-bit int, although the share is only 300000. In
  // the second case the share itself is 3,000,000,000 and is clamped to 2147483647.
  for (const Large& c : {Large{"10000", 300000, 300000}, Large{"15000", 2000000000, 2147483647}}) {
    BuffModel big;
    big.Parm1 = c.parm1;
    friends[1]->attributes[UnitAtt::Hp] = c.hp;
    EXPECT_EQ(AbsorbDamageShield::GetAbsorbDamageVal(friends[1], big, {}), c.value) << c.parm1 << " of " << c.hp;
  }

  struct Case {
    int32_t shield;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> segments;
    std::vector<int32_t> totals;
    std::vector<int32_t> absorbed;
    int32_t left;
  };
  // First case: the shield of 100 takes 60 from the first segment and its last 40 from the second,
  // leaving 40 damage. In the second case the parts share the shield evenly, 100 * 50 / 150 = 33
  // each, so 99 is absorbed and 1 stays in the shield.
  for (const Case& c : {Case{100, {{{0, 60}}, {{0, 80}}}, {0, 40}, {60, 40}, 0},
                        Case{100, {{{0, 50}, {1, 50}, {2, 50}}}, {51}, {99}, 1},
                        Case{100, {{{0, 10}, {1, 10}, {2, 10}}}, {0}, {30}, 70}}) {
    auto* shield = dynamic_cast<AbsorbDamageShield*>(Give(friends[1], friends[0], testing::Row(2, 2)));
    ASSERT_NE(shield, nullptr);
    // Set by hand, so the case does not depend on the value the row would give.
    shield->AbsorbDamageVal = c.shield;
    auto model = Hit(c.segments);
    manager().OnAfterCreateDamageModel(enemies[0], friends[0], model, nullptr);
    EXPECT_EQ(Totals(model), c.totals);
    EXPECT_EQ(model.absorbedDamages, c.absorbed);
    EXPECT_TRUE(model.Has(Absorbed));
    EXPECT_EQ(shield->AbsorbDamageVal, c.left);
    // An emptied shield may be destroyed during the steps, so it is watched through a Ref from
    // here on.
    engine::Ref<AbsorbDamageShield> ref(shield);
    driver.Step(12);
    // Only a shield at exactly 0 ends; the one with 1 left from rounding stays.
    EXPECT_EQ(!ref || ref->isDestroy, c.left == 0) << "an empty shield ends a second later";
    if (ref) ref->Destroy();
    driver.Step();
  }
  // A miss or a hit on another unit leaves the shield alone.
  auto* shield = dynamic_cast<AbsorbDamageShield*>(Give(friends[1], friends[0], testing::Row(2, 2)));
  shield->AbsorbDamageVal = 50;
  auto missed = Hit({{{0, 40}}});
  // Added to the Hurt flag, not replacing it: the model still carries 40 damage, and the miss
  // alone keeps the shield from absorbing.
  missed.info |= Miss;
  auto other = Hit({{{0, 40}}});
  manager().OnAfterCreateDamageModel(enemies[0], friends[0], missed, nullptr);
  manager().OnAfterCreateDamageModel(enemies[0], friends[2], other, nullptr);
  EXPECT_EQ(shield->AbsorbDamageVal, 50);
}

TEST_F(ShieldBuffTest, TheTauntShieldTakesItsOwnShareOfTheEnemiesJustTaunted) {
  // Be-taunted rows carry their rank in Parm1; the shield's own Parm1 is the share.
  const auto taunt = testing::Row(60, 6, {{"Parm1", "1"}});
  enemies[2]->attributes[UnitAtt::Hp] = 50000;
  Give(friends[0], enemies[2], taunt);  // an earlier action's: not counted
  // Moves on to the next action, so the taunt on enemies[2] is an old one. Its 50000 health would
  // add 5000 to the sum if it were counted.
  ++publicRound;
  enemies[0]->attributes[UnitAtt::Hp] = 8000;
  enemies[1]->attributes[UnitAtt::Hp] = 12000;
  for (Role* enemy : {enemies[0], enemies[1]}) ASSERT_NE(Give(friends[0], enemy, taunt), nullptr);
  struct Case {
    Role* bearer;
    int32_t hp;
    int32_t value;
  };
  // A tenth of 8000 and 12000 is 800 + 1200 = 2000. The first bearer is capped at a tenth of its
  // own 15000, 1500; the second has a cap of 3000 and gets the full sum, although it did not give
  // the taunts itself.
  for (const Case& c : {Case{friends[0], 15000, 1500}, Case{friends[1], 30000, 2000}}) {
    c.bearer->attributes[UnitAtt::Hp] = c.hp;
    auto* shield = dynamic_cast<ShieldForTaunt*>(Give(c.bearer, c.bearer, testing::Row(61, 54, {{"Parm1", "1000"}})));
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->AbsorbDamageVal, c.value) << "bearer health " << c.hp << ": sum 2000, cap a tenth";
  }
}

TEST_F(ShieldBuffTest, LostHpBecomesAShieldAndTheCrystalShatters) {
  // Parm2 of the converting buff names row 20 as the shield to create, so that row must be in the
  // table before the action ends.
  BuffDB::gi()->Reset();
  BuffDB::Create();
  BuffDB::gi()->Init(nlohmann::json{{"Buff", {testing::Row(20, 2)}}}.dump());
  Buff* convert = Give(friends[0], friends[0], testing::Row(21, 50, {{"Parm1", "5000"}, {"Parm2", "20"}}));
  ASSERT_NE(convert, nullptr);
  auto action = friends[0]->GetWaitRole();
  // The loss is measured from the start of the action to its end, so the HP must drop between
  // these two calls: 5000 ten-thousandths of 800 is 400.
  EXPECT_TRUE(manager().OnRoundStart(action).IsCompleted());
  friends[0]->CurHp(friends[0]->CurHp() - 800);
  EXPECT_TRUE(manager().OnRoundEnd(action, nullptr).IsCompleted());
  AbsorbDamageShield* made = nullptr;
  for (Buff* b : Buffs(friends[0]))
    if (auto* s = dynamic_cast<AbsorbDamageShield*>(b)) made = s;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->AbsorbDamageVal, 400);

  // The crystal: an ally's hit or a miss does not shatter it; an enemy's hit does, by the giver's attack.
  auto* crystal = dynamic_cast<CrystalState*>(
      Give(enemies[1], friends[3], testing::Row(30, 15, {{"Parm2", "1.5|2"}, {"Title", 7}})));
  ASSERT_NE(crystal, nullptr);
  EXPECT_NE(friends[3]->ControlInfo & ControlInfo::Crystal, 0);
  auto hit = Hit({{{0, 10}}});
  auto miss = hit;
  miss.info |= Miss;
  manager().OnAfterSetDamage(friends[0], friends[3], hit);
  manager().OnAfterSetDamage(enemies[0], friends[3], miss);
  // The action is ended here as well, because a shattering would show only after the end; without
  // this call the check below would prove little.
  EXPECT_TRUE(manager().OnRoundEnd(action, nullptr).IsCompleted());
  EXPECT_FALSE(crystal->isDestroy);
  const int before = friends[3]->CurHp();
  manager().OnAfterSetDamage(enemies[0], friends[3], hit);
  EXPECT_TRUE(manager().OnRoundEnd(action, nullptr).IsCompleted());
  EXPECT_TRUE(crystal->isDestroy);
  // The damage uses the attack of enemies[1], who gave the crystal, not of enemies[0], who hit it.
  // The hit's own 10 is missing from the sum because OnAfterSetDamage only reports damage.
  EXPECT_EQ(friends[3]->CurHp(), before - static_cast<int>(1.5f * enemies[1]->GetAtt(UnitAtt::Attack, false)));
  driver.Step();
  // The control flag is checked after a step, not right after the buff is marked as destroyed.
  EXPECT_EQ(friends[3]->ControlInfo & ControlInfo::Crystal, 0);
}

TEST_F(ShieldBuffTest, ChangeSkillSwapsOnlyNormalAttacks) {
  SkillDB::Create();
  // Parm1 of the buff names skill 77, so it needs a row. Skills 5 and 6 differ only in SkillType:
  // 1 is swapped, 4 is not.
  SkillDB::gi()->Init(nlohmann::json{{"Skill", {{{"Id", 77}, {"SkillType", 1}}, {{"Id", 5}, {"SkillType", 1}},
                                                 {{"Id", 6}, {"SkillType", 4}}}}}.dump());
  Buff* change = Give(friends[0], friends[0], testing::Row(40, 16, {{"Parm1", "77"}}));
  ASSERT_NE(change, nullptr);
  auto normal = friends[0]->GetWaitRole();
  normal->skillModel(SkillDB::gi()->GetDataById(5));
  manager().OnBeforeDoSkill(normal);
  EXPECT_EQ(normal->skillModel()->Id, 77);
  EXPECT_TRUE(change->didEffect);
  // The same action and the same buff are used again, so only the skill's type can make the
  // difference.
  normal->skillModel(SkillDB::gi()->GetDataById(6));
  manager().OnBeforeDoSkill(normal);
  EXPECT_EQ(normal->skillModel()->Id, 6);
}

}  // namespace
}  // namespace varel::game
