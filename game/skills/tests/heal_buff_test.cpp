/*
 * Exercises the buffs that move health and power: heals, power gain, life steal, HP cuts,
 * sacrifice and revival. A test hands rows to the fixture's units, calls the manager's battle
 * callbacks by hand where a buff waits for one, then reads the holder's HP, power and flags. Two
 * display hooks write into one shared list, heals as positive and damage as negative amounts, so
 * what was shown can be compared with what was done. The list keeps growing until cleared, so the
 * looping tests clear it before each buff.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/text_tables.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/buffs/heal_buffs.h"
#include "game/skills/combat/skill_damage.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {
namespace {

using testing::Row;

class HealBuffTest : public testing::BuffFixture {
 protected:
  void SetUp() override {
    BuffFixture::SetUp();
    cure.emplace(SkillsJoins::Get().showCure, [this](Role& r, int amount) {
      shown.push_back({r.Id, amount});
    });
    damage.emplace(SkillsJoins::Get().showDamage,
                   [this](Role& r, bool, int, int amount) { shown.push_back({r.Id, -amount}); });
  }
  void TearDown() override {
    // The hooks capture this fixture, so they are released before the base class takes down the
    // rest.
    cure.reset();
    damage.reset();
    BuffFixture::TearDown();
  }
  void StartTogether(Role* actor) {
    // No frame is run here, so the task must already be complete on return.
    EXPECT_TRUE(manager().OnRoundStartTogether(actor->GetWaitRole()).IsCompleted());
  }
  std::vector<std::pair<int, int>> shown;
  Replaced<decltype(SkillsJoins::showCure)> cure;
  Replaced<decltype(SkillsJoins::showDamage)> damage;
};

TEST_F(HealBuffTest, HealsByMode) {
  Role* sender = enemies[0];
  Role* holder = friends[0];
  struct Case {
    const char* name;
    const char* mode;
    // A plain factor in mode 1 (1.5 is 150 %), but ten-thousandths in modes 2 and 3 (2500 is 25
    // %). The two treatment columns are ten-thousandths too.
    const char* parm2;
    int senderTreat, holderBeTreat;
    // First row: 1000 * 1.5 * (1 + 0.2 + 0.05) = 1875. In the second the factor is 1 - 2 = -1, and
    // the negative result becomes 0 instead of hurting the holder.
    int healed;
  } cases[] = {
      {"by the giver's attack", "1", "1.5", 2000, 500, 1875},
      {"negative treatment heals nothing", "1", "1.5", -20000, 0, 0},
      {"by the giver's max HP", "2", "2500", 0, 0, 2500},
      {"by the holder's max HP", "3", "2500", 0, 0, 2000},
      {"an unknown mode heals nothing", "7", "2500", 0, 0, 0},
      {"an unreadable share heals nothing", "3", "lots", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sender->attributes[UnitAtt::Attack] = 1000;
    sender->attributes[UnitAtt::Hp] = 10000;
    sender->attributes[UnitAtt::TreatAddition] = c.senderTreat;
    holder->attributes[UnitAtt::BeTreatAddition] = c.holderBeTreat;
    // A quarter of 8003 is 2000.75 and the heal is 2000, so the fraction is cut off, not rounded.
    holder->attributes[UnitAtt::Hp] = 8003;
    holder->CurHp(10);
    shown.clear();
    Buff* buff = Give(sender, holder, Row(1, 4, {{"LastType", 0}, {"LastNum", 1}, {"Parm1", c.mode},
                                                 {"Parm2", c.parm2}}));
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(holder->CurHp(), 10 + c.healed);
    // Exactly one entry is expected: a heal of 0 is still shown and still counts as an effect.
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{holder->Id, c.healed}}));
    EXPECT_TRUE(buff->didEffect);
    buff->Destroy();
    engine::loop::RunFrame(0.02f);
  }
  EXPECT_TRUE(log.Contains("AddHP:1875 HealRatio:1 senderRoleAttack:1000 senderRoleTreatAddition:0.2 "
                           "buffTargetRoleBeTreatAddition0.05"));
  EXPECT_TRUE(log.Contains("AddHP:2000 buffTargetRoleHp:8003 Parm2:0.25"));
}

TEST_F(HealBuffTest, LastingHealsAndPowerActAtCountedActionStarts) {
  Role* holder = friends[1];
  holder->attributes[UnitAtt::Hp] = 8003;
  holder->CurHp(100);
  holder->ActiveSkillId = 7;
  holder->attributes[UnitAtt::PowerLimit] = 100;
  holder->CurPower(50);
  Give(enemies[0], holder, Row(1, 4, {{"LastType", 1}, {"LastNum", 3}, {"Parm1", "3"}, {"Parm2", "2500"}}));
  // Same heal as row 1 but with LastType 3, which does not act at this start. If it did, the
  // holder would reach 4100 instead of 2100.
  Give(enemies[0], holder, Row(2, 4, {{"LastType", 3}, {"LastNum", 3}, {"Parm1", "3"}, {"Parm2", "2500"}}));
  Give(enemies[0], holder, Row(3, 21, {{"LastType", 1}, {"LastNum", 3}, {"Parm1", "5"}}));
  EXPECT_EQ(holder->CurHp(), 100) << "nothing at creation";
  StartTogether(enemies[1]);
  EXPECT_EQ(holder->CurHp(), 100) << "another unit's action does not count";
  StartTogether(holder);
  EXPECT_EQ(holder->CurHp(), 2100) << "only the person-round heal";
  EXPECT_EQ(holder->CurPower(), 55);

  // LastType 0 acts inside Give, with no action needed: 55 - 20 = 35.
  Give(enemies[0], holder, Row(4, 21, {{"LastType", 0}, {"LastNum", 1}, {"Parm1", "-20"}}));
  EXPECT_EQ(holder->CurPower(), 35);
  holder->ActiveSkillId = 0;
  Give(enemies[0], holder, Row(5, 21, {{"LastType", 0}, {"LastNum", 1}, {"Parm1", "30"}}));
  EXPECT_EQ(holder->CurPower(), 35) << "a unit without an ultimate gains no power";
}

TEST_F(HealBuffTest, LifeStealPerHurtUnit) {
  Role* holder = friends[2];
  holder->CurHp(100);
  holder->ActiveSkillId = 7;
  holder->attributes[UnitAtt::PowerLimit] = 100;
  holder->CurPower(0);
  Give(enemies[0], holder, Row(1, 20, {{"Parm1", "3000"}, {"Parm2", "5"}}));
  combat::DamageModel hit, missed;
  // `missed` keeps an empty damage list; that alone makes it a miss here, no flag is set.
  hit.damages->push_back({{{0, 999}}});
  for (int i = 0; i < 3; ++i) manager().OnAfterSetDamage(holder, enemies[i], i == 2 ? missed : hit);
  // A hit by another unit must give the holder nothing.
  manager().OnAfterSetDamage(friends[3], enemies[0], hit);
  // Each hurt unit's share is truncated by itself: 30 % of 999 is 299.7, so 299 twice. Truncating
  // the sum of 1998 would give 599 instead of 598.
  EXPECT_EQ(holder->CurHp(), 100 + 2 * 299);
  EXPECT_EQ(holder->CurPower(), 15) << "a missed unit still gives the power";
}

TEST_F(HealBuffTest, HpCuts) {
  Role* holder = friends[3];
  holder->attributes[UnitAtt::Hp] = 2000;
  struct Case {
    const char* name;
    const char* mode;
    const char* parm2;
    // The share of current HP is 5000 ten-thousandths of 1001, or 500.5, cut to 500; the share of
    // max HP is a quarter of 2000.
    int cut;
  } cases[] = {
      {"a fixed amount", "1", "120", 120},
      {"a share of max HP", "2", "2500", 500},
      {"a share of current HP", "3", "5000", 500},
      {"a formula cut needs two numbers", "4", "1", 0},
      {"an unknown mode cuts nothing", "9", "1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    holder->CurHp(1001);
    shown.clear();
    Buff* buff = Give(enemies[0], holder, Row(1, 44, {{"Parm1", c.mode}, {"Parm2", c.parm2}}));
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(holder->CurHp(), 1001 - c.cut);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{holder->Id, -c.cut}}));
    // Unlike the heals above, a cut leaves didEffect unset, even when it took HP.
    EXPECT_FALSE(buff->didEffect);
    buff->Destroy();
    engine::loop::RunFrame(0.02f);
  }
  holder->CurHp(1001);
  // The expected cut comes from the same formula the buff uses. Its first number is a whole one,
  // so the 2.7 in the row counts as 2, and a cut larger than the HP stops at 0.
  const int formula = SkillDamage::Damage(*enemies[0], *holder, SkillType::NONE, 2, 1.5f);
  Give(enemies[0], holder, Row(2, 44, {{"Parm1", "4"}, {"Parm2", "2.7|1.5"}}));
  EXPECT_EQ(holder->CurHp(), std::max(0, 1001 - formula));
}

TEST_F(HealBuffTest, SacrificeAndRevival) {
  Role* holder = friends[4];
  Give(enemies[0], holder, Row(1, 26, {{"Parm1", "3000"}, {"LastType", 2}, {"LastNum", 5}}));
  auto task = manager().SetBuff(enemies[0]->GetWaitRole(), holder->GetWaitRole(), testing::Model(Row(2, 43)),
                                nullptr, false, {});
  // The sacrifice empties the HP before any frame runs; the revival comes while the task is
  // awaited, so both states can be seen.
  EXPECT_EQ(holder->CurHp(), 0);
  for (int i = 0; i < 20 && !task.IsCompleted(); ++i) engine::loop::RunFrame(0.02f);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(holder->CurHp(), 300) << "raised to 30 % of max HP";
  EXPECT_FALSE(holder->isDied);
  // The row has LastNum 5, yet one revival removes it, because LastType 2 does not count effects.
  for (Buff* b : Buffs(holder)) EXPECT_NE(b->buffModel->Id, 1) << "a revival not counted by effect ends at once";

  Role* other = friends[3];
  task = manager().SetBuff(enemies[0]->GetWaitRole(), other->GetWaitRole(), testing::Model(Row(3, 43)), nullptr,
                           false, {});
  for (int i = 0; i < 20 && !task.IsCompleted(); ++i) engine::loop::RunFrame(0.02f);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(other->CurHp(), 0);
  EXPECT_TRUE(other->isDied);
}

TEST_F(HealBuffTest, RevivalCountedByEffectLastsItsCount) {
  Role* holder = friends[0];
  // Held through a Ref because the buff is destroyed during the test; the Ref then reads as false
  // where a raw pointer would dangle.
  engine::Ref<Buff> buff = Give(enemies[0], holder, Row(1, 26, {{"Parm1", "3000"}, {"LastType", 6}, {"LastNum", 2}}));
  // An action without a revival uses up nothing: both revivals are still available afterwards.
  EndAction(enemies[1]);
  for (int revival = 1; revival <= 2; ++revival) {
    SCOPED_TRACE(revival);
    ASSERT_TRUE(buff);
    holder->CurHp(0);
    EXPECT_TRUE(manager().OnBeforeRoleDead(enemies[0], holder).IsCompleted());
    EXPECT_EQ(holder->CurHp(), 300);
    EndAction(enemies[1]);
  }
  EXPECT_FALSE(buff) << "two revivals, then it ends";
}

}  // namespace
}  // namespace varel::game
