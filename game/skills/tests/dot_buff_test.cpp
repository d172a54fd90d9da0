/*
 * Drives buffs that act at the start or end of an action through the buff manager and checks the
 * exact hp changes they cause. The fixture replaces the hp join with one that records a change and
 * applies it, and the cure join with one that just records. A test sets the giver's attack,
 * attaches a buff, plays the actions of chosen roles and compares the recorded changes of one
 * target in order. The replacements write into the fixture's own lists, so they are taken out
 * before the base fixture is torn down.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/skills/buffs/buff_battle.h"
#include "game/skills/buffs/dot_buffs.h"
#include "game/skills/combat/skill_damage.h"
#include "game/skills/skill_cast.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {
namespace {

using testing::Row;

class DotBuffTest : public testing::BuffFixture {
 protected:
  void SetUp() override {
    // The base set-up runs first, and the joins are replaced on top of it.
    BuffFixture::SetUp();
    hp.emplace(SkillsJoins::Get().updateHp, [this](Role* sender, Role& target, int delta, float) {
      // A change without a sender is stored with sender id 0, so recording copes with a giver that
      // is gone.
      changes.push_back({sender ? sender->Id : 0, target.Id, delta});
      // The change is applied as well as recorded, because the spore test reads the healed hp back
      // from the roles.
      target.CurHp(target.CurHp() + delta);
    });
    cure.emplace(SkillsJoins::Get().showCure, [this](Role& r, int amount) {
      cures.push_back({r.Id, amount});
    });
  }
  void TearDown() override {
    // Both lambdas capture this. The lists they fill are declared later and so destroyed earlier
    // than these members; resetting here leaves no lambda pointing at dead lists.
    hp.reset();
    cure.reset();
    BuffFixture::TearDown();
  }
  Replaced<decltype(SkillsJoins::updateHp)> hp;
  Replaced<decltype(SkillsJoins::showCure)> cure;
  template <class F>
  void Await(F&& start) {
    auto task = start();
    // Runs at most 100 frames of 0.05, five seconds of game time, so a task that hangs fails the
    // check below instead of blocking the run.
    for (int i = 0; i < 100 && !task.IsCompleted(); ++i) engine::loop::RunFrame(0.05f);
    EXPECT_TRUE(task.IsCompleted());
  }
  void RoundEnd(Role* actor) { Await([&] { return manager().OnRoundEnd(actor->GetWaitRole(), nullptr); }); }
  void RoundStart(Role* actor) { Await([&] { return manager().OnRoundStart(actor->GetWaitRole()); }); }
  // Keeps the order of arrival, which lets a test tell two ticks of one action apart.
  std::vector<int> Deltas(int target) const {
    std::vector<int> out;
    for (const auto& c : changes)
      if (c.target == target) out.push_back(c.delta);
    return out;
  }

  struct Change {
    int sender, target, delta;
  };
  std::vector<Change> changes;
  std::vector<std::pair<int, int>> cures;
};

// Half of attack 1001 is 500.5 and is cut to 500; after the change to 2000 the next tick takes
// 1000, so attack is read at each tick and not stored when the buff is given. Without a giver the
// second number of Parm1, 300, is taken.
TEST_F(DotBuffTest, FrostbiteAtTheHoldersActionStarts) {
  Role* holder = friends[0];
  holder->attributes[UnitAtt::Hp] = 5000;
  holder->CurHp(5000);
  enemies[0]->attributes[UnitAtt::Attack] = 1001;
  Buff* buff = Give(enemies[0], holder, Row(1, 10, {{"Parm1", "0.5|300"}, {"LastNum", 9}}));
  // Another role's action must not tick the buff, hence no entry for it in the expected list.
  RoundStart(enemies[1]);
  RoundStart(holder);
  enemies[0]->attributes[UnitAtt::Attack] = 2000;
  RoundStart(holder);
  buff->senderRole = nullptr;
  RoundStart(holder);
  EXPECT_EQ(Deltas(holder->Id), (std::vector<int>{-500, -1000, -300})) << "the giver's attack at the tick";
  EXPECT_TRUE(buff->didEffect);
}

// With attack 1000 the holder's own action costs 200 and an action in which the holder was hurt
// costs 100. Both can fall into one action, as in the fifth step; the last step shows that this
// hit is not carried into the next action.
TEST_F(DotBuffTest, PoisonOnOwnActionsAndOnHits) {
  Role* holder = friends[1];
  enemies[0]->attributes[UnitAtt::Attack] = 1000;
  Give(enemies[0], holder, Row(1, 11, {{"Parm1", "0.2|0.1|0|0"}, {"LastNum", 9}}));
  combat::DamageModel hurt, missed;
  hurt.info = DamageInfo::Hurt;
  missed.info = DamageInfo::Miss;
  struct Step {
    Role* actor;
    const combat::DamageModel* hit;
    std::vector<int> lost;
  } steps[] = {
      {holder, nullptr, {-200}},
      {enemies[1], &hurt, {-100}},
      {enemies[1], &missed, {}},
      {enemies[1], nullptr, {}},
      {holder, &hurt, {-200, -100}},
      {enemies[2], nullptr, {}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(&s - steps);
    changes.clear();
    if (s.hit) {
      // The hook gets a copy, so whatever it may change in the model cannot leak into a later
      // step.
      combat::DamageModel model = *s.hit;
      manager().OnAfterSetDamage(enemies[1], holder, model);
    }
    RoundEnd(s.actor);
    EXPECT_EQ(Deltas(holder->Id), s.lost);
  }
}

TEST_F(DotBuffTest, BurnAndBleeding) {
  Role* holder = friends[2];
  enemies[0]->attributes[UnitAtt::Attack] = 999;
  // 0.35 of 999 is 349.65, cut to 349, and it is taken at the holder's own action.
  Give(enemies[0], holder, Row(1, 17, {{"Parm1", "0.35"}, {"LastNum", 9}}));
  RoundEnd(enemies[1]);
  RoundEnd(holder);
  EXPECT_EQ(Deltas(holder->Id), (std::vector<int>{-349}));

  Role* bleeding = friends[3];
  auto cast = std::make_shared<NodeSkill>();
  cast->node = std::make_shared<node::SkillInitNode>();
  // The cast dealt 600 to the bleeding role and 400 to another. Parm2 "1500" counts in
  // ten-thousandths of the whole 1000, giving 150; the holder's share alone would give 90.
  for (int amount : {600, 400}) {
    auto model = std::make_shared<combat::DamageModel>();
    model->damages->push_back({{{0, amount}}});
    cast->node->beHiters.push_back({amount == 600 ? bleeding : friends[4], model});
  }
  auto give = [&](int id, const char* mode, std::shared_ptr<Skill> by) {
    auto task = manager().SetBuff(enemies[0]->GetWaitRole(), bleeding->GetWaitRole(),
                                  testing::Model(Row(id, 51, {{"Parm1", mode}, {"Parm2", "1500"}, {"LastNum", 9}})),
                                  std::move(by), false, {});
    // No frame is run here, so giving the buff has to finish at once.
    EXPECT_TRUE(task.IsCompleted());
  };
  give(2, "2", cast);
  give(3, "1", cast);
  give(4, "2", nullptr);
  changes.clear();
  RoundEnd(enemies[1]);
  RoundEnd(bleeding);
  EXPECT_EQ(Deltas(bleeding->Id), (std::vector<int>{-150, -150, -150}))
      << "every action for mode 2, the holder's for mode 1, never without a skill";
}

// Each role carrying mark 950 takes a burst, and the total is shared out as healing among the
// holder's side of five.
TEST_F(DotBuffTest, SporesBurstOnTheMarkedAndHealTheSide) {
  Role* holder = enemies[0];
  for (int i = 0; i < 3; ++i) Give(enemies[4], friends[i], Row(950, 3));
  Give(enemies[4], holder, Row(1, 58, {{"Parm1", "950"}, {"Parm2", "0.5|1.2"}, {"LastNum", 9}}));
  int sum = 0;
  // Worked out by the same damage call, with 1.2 from Parm2, so the test does not depend on fixed
  // damage numbers.
  for (int i = 0; i < 3; ++i) sum += SkillDamage::Damage(*holder, *friends[i], SkillType::NONE, 0, 1.2f);
  ASSERT_GT(sum, 0);
  for (Role* e : enemies) e->CurHp(500);
  RoundEnd(friends[0]);
  EXPECT_TRUE(changes.empty()) << "only the holder's action";
  RoundEnd(holder);
  int dealt = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Deltas(friends[i]->Id).size(), 1u);
    dealt -= Deltas(friends[i]->Id)[0];
  }
  EXPECT_EQ(dealt, sum);
  // Whole division drops the remainder: a total of 1003 would heal 200 each.
  const int heal = sum / 5;
  ASSERT_EQ(cures.size(), 5u);
  for (Role* e : enemies) EXPECT_EQ(e->CurHp(), 500 + heal);
  // Enemy ids start at 10001, so a target above 10000 is a healed one.
  for (const auto& c : changes)
    EXPECT_EQ(c.sender, c.target > 10000 ? enemies[4]->Id : holder->Id) << "heals from the giver, bursts from the holder";

  cures.clear();
  for (int i = 0; i < 3; ++i)
    for (Buff* b : Buffs(friends[i])) b->Destroy();
  engine::loop::RunFrame(0.02f);
  // With no marks left the total is 0, yet a cure of 0 is still shown for each of the five.
  RoundEnd(holder);
  EXPECT_EQ(cures, (std::vector<std::pair<int, int>>{{10001, 0}, {10002, 0}, {10003, 0}, {10004, 0}, {10005, 0}}));
}

}  // namespace
}  // namespace varel::game
