// The attribute-changing buffs: by lost HP, max HP with current HP, a group, a depth, and the struck unit
// during the holder's hit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/messenger.h"
#include "core/notif.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/attr_buffs.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {
namespace {

class AttrBuffTest : public testing::BuffFixture {
 protected:
  int Att(Role* r, int att) { return r->GetAtt(att, false); }
};

// Checks the bonus that follows lost HP, then the buff that moves max HP and current HP together.
// Each buff is destroyed and the attribute read again, so a delta left behind would show.
TEST_F(AttrBuffTest, LostHpStepsAndMaxHp) {
  Role* holder = friends[0];
  holder->attributes[UnitAtt::Hp] = holder->baseAttributes[UnitAtt::Hp] = 10000;
  holder->CurHp(10000);
  const int attack = Att(holder, UnitAtt::Attack);
  // Each 1000 HP lost adds 50 attack, for at most five steps. At 7400 of 10000 the loss is 2600,
  // two whole steps, so 100. At 1000 nine steps are lost but five count, so 250.
  auto* linked = dynamic_cast<HpLinkedUpAtt*>(
      Give(holder, holder, testing::Row(1, 22, {{"Parm1", "1000"}, {"Parm2", "2_50_5"}})));
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(Att(holder, UnitAtt::Attack), attack);
  combat::DamageModel m;
  for (auto [hp, bonus] : {std::pair{7400, 100}, std::pair{1000, 250}}) {
    holder->CurHp(hp);
    // Reports the damage by hand, because this hook is what makes the buff read HP again.
    manager().OnAfterSetDamage(enemies[0], holder, m);
    EXPECT_EQ(Att(holder, UnitAtt::Attack), attack + bonus) << hp;
  }
  holder->CurHp(10000);  // a heal alone does not refresh
  EXPECT_EQ(Att(holder, UnitAtt::Attack), attack + 250);
  linked->Destroy();
  EXPECT_EQ(Att(holder, UnitAtt::Attack), attack);
  driver.Step();

  // Max HP up heals by the raise; its end clips to the lower max. A lowering clips and its end heals nothing.
  Role* unit = friends[1];
  unit->attributes[UnitAtt::Hp] = unit->baseAttributes[UnitAtt::Hp] = 10000;
  unit->CurHp(5000);
  Buff* up = Give(unit, unit, testing::Row(2, 23, {{"Attribute", "1_2000"}}));
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(unit->CurHp(), 7000);
  EXPECT_EQ(Att(unit, UnitAtt::Hp), 12000);
  unit->CurHp(11000);
  up->Destroy();
  EXPECT_EQ(Att(unit, UnitAtt::Hp), 10000);
  EXPECT_EQ(unit->CurHp(), 10000);
  driver.Step();
  // 9500 lies above the lowered max of 8000, so the clip is visible here.
  unit->CurHp(9500);
  Buff* down = Give(unit, unit, testing::Row(3, 23, {{"Attribute", "1_-2000"}}));
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(unit->CurHp(), 8000);
  down->Destroy();
  EXPECT_EQ(Att(unit, UnitAtt::Hp), 10000);
  EXPECT_EQ(unit->CurHp(), 8000);
}

TEST_F(AttrBuffTest, DepthGrowsWithTheOwnSideAndWearsAwayWithTheOther) {
  Role* holder = friends[0];
  const int attack = Att(holder, UnitAtt::Attack);
  // The buff starts at depth 1, worth 100 attack. An action of the holder's side adds 0.5 up to
  // the cap of 3; one of the other side takes 1.
  auto* deepen = dynamic_cast<AttributeDeepen*>(Give(
      holder, holder,
      testing::Row(4, 40, {{"Parm1", "1"}, {"Parm2", "2_100"}, {"Parm3", "0.5"}, {"Parm4", "1"}, {"Parm5", "3"}})));
  ASSERT_NE(deepen, nullptr);
  EXPECT_EQ(Att(holder, UnitAtt::Attack), attack + 100);
  ++publicRound;  // no longer new-born
  const auto own = friends[1]->GetWaitRole();
  const auto other = enemies[0]->GetWaitRole();
  struct Step {
    std::shared_ptr<WaitRole> action;
    float depth;
    int bonus;
  };
  // Half depths pay as the next whole one: 1.5 gives 200 and 2.5 gives 300. The fifth own action
  // stays at 3. The steps build on each other, so their order matters.
  for (const Step& s : {Step{own, 1.5f, 200}, Step{own, 2, 200}, Step{own, 2.5f, 300}, Step{own, 3, 300},
                        Step{own, 3, 300}, Step{other, 2, 200}, Step{other, 1, 100}}) {
    EXPECT_TRUE(manager().OnRoundEnd(s.action, nullptr).IsCompleted());
    EXPECT_FLOAT_EQ(deepen->curDepth, s.depth);
    EXPECT_EQ(Att(holder, UnitAtt::Attack), attack + s.bonus);
  }
  // One more enemy action takes depth 1 to 0, which ends the buff and its bonus.
  EXPECT_TRUE(manager().OnRoundEnd(other, nullptr).IsCompleted());
  EXPECT_TRUE(deepen->isDestroy);
  EXPECT_EQ(Att(holder, UnitAtt::Attack), attack);
}

TEST_F(AttrBuffTest, StruckUnitChangesHoldOnlyDuringTheHitAndGroupsMoveSpeed) {
  Role* holder = friends[0];
  auto* change = dynamic_cast<DamagedAttChange*>(Give(holder, holder, testing::Row(5, 19, {{"Parm2", "2_3_-3000|2_99_1"}})));
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->attParams.size(), 1u);  // attribute 99 is no attribute
  // 1001 less 30 percent (the -3000) is 700.7, which reads as 700.
  for (Role* r : {enemies[0], enemies[1]}) r->attributes[UnitAtt::PhysicalDef] = 1001;
  // The two hooks bracket a hit: this one lowers the struck unit's defence, the one after the
  // model restores it.
  manager().OnBeforeCreateDamageModel(holder, enemies[0], combat::DamageSource::Direct);
  EXPECT_EQ(Att(enemies[0], UnitAtt::PhysicalDef), 700);
  combat::DamageModel m;
  manager().OnAfterCreateDamageModel(holder, enemies[0], m, nullptr);
  EXPECT_EQ(Att(enemies[0], UnitAtt::PhysicalDef), 1001);
  EXPECT_TRUE(change->didEffect);
  // A model that never comes back (a dropped one) is undone when the action ends.
  manager().OnBeforeCreateDamageModel(holder, enemies[1], combat::DamageSource::Direct);
  manager().OnBeforeCreateDamageModel(holder, enemies[1], combat::DamageSource::Direct);
  EXPECT_EQ(Att(enemies[1], UnitAtt::PhysicalDef), 700) << "never stacked";
  EXPECT_TRUE(manager().OnRoundEnd(holder->GetWaitRole(), nullptr).IsCompleted());
  EXPECT_EQ(Att(enemies[1], UnitAtt::PhysicalDef), 1001);
  // Scatter damage does not start the change, unlike the direct hits above.
  manager().OnBeforeCreateDamageModel(holder, enemies[1], combat::DamageSource::Scatter);
  EXPECT_EQ(Att(enemies[1], UnitAtt::PhysicalDef), 1001);

  int speedEvents = 0;
  CallBack<Role*, int, int> onSpeed([&](Role*, int before, int after) {
    ++speedEvents;
    EXPECT_EQ(after - before, 15);
  });
  Messenger::AddEventListener(Notif::UPDATE_ACTIONS_BY_SPEED, onSpeed);
  // The two speed entries are summed before the unit changes: 20 - 5 = 15, told in one event per
  // unit.
  Buff* glow = Give(holder, holder, testing::Row(6, 56, {{"Parm1", "4|"}, {"Parm2", "5_20|5_-5"}}));
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(speedEvents, 5);  // every friendly unit
  // Unhooked before Destroy, since a fall of 15 would fail the listener's check for a rise of 15.
  Messenger::RemoveEventListener(Notif::UPDATE_ACTIONS_BY_SPEED, onSpeed);
  const int speed = Att(friends[2], UnitAtt::Speed);
  glow->Destroy();
  EXPECT_EQ(Att(friends[2], UnitAtt::Speed), speed - 15);
}

}  // namespace
}  // namespace varel::game
