// Buffs on the action queue: pursuits with and without a gap, called attacks, sniper shots sharing their
// count, and pushes of the holder's next action; each against a real queue.
#include <gtest/gtest.h>

#include "game/battle/action_order.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/buffs/order_buffs.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {
namespace {

using testing::Row;

class OrderBuffTest : public testing::BuffFixture {
 protected:
  void SetUp() override {
    BuffFixture::SetUp();
    SkillDB::Create();
    nlohmann::json skills = nlohmann::json::array();
    // Inserted actions need a row for their skill, so each skill id used below has one. Id 999 is
    // left out on purpose, for the test of a skill without a row.
    for (int id : {500, 701, 702, 703}) skills.push_back({{"Id", id}, {"SkillType", 1}, {"ST", 100}, {"TemplateId", 1}});
    SkillDB::gi()->Init(nlohmann::json{{"Skill", skills}}.dump());
    order = engine::GameObject::Create("Order", true)->AddComponent<ActionOrder>();
    // Buffs reach the action queue through this hook, so it must point to the fixture's own
    // ActionOrder before a buff is given.
    queue.emplace(SkillsJoins::Get().actionOrder, [this] { return order; });
    // The count is static and shared by all snipers, so it is reset here or one test's shots would
    // carry over into the next.
    SniperBuff::aimRoleCount = 0;
  }
  void TearDown() override {
    // The hook captures the fixture and the locks are static, so both are cleared before the base
    // class tears down.
    queue.reset();
    WaitRole::locks.clear();
    BuffFixture::TearDown();
  }

  // A free-standing action: it is not put in the queue, so Inserted does not see it.
  static WaitRole::Ptr ActionOf(Role* actor) {
    auto action = std::make_shared<WaitRole>();
    action->role(actor);
    return action;
  }
  void Await(engine::Task<void> task) {
    // The handlers may need several frames, so up to 20 are run before the check; a task that
    // never ends fails the test instead of hanging it.
    for (int i = 0; i < 20 && !task.IsCompleted(); ++i) engine::loop::RunFrame(0.02f);
    EXPECT_TRUE(task.IsCompleted());
  }
  // One action of the queue's world: its start and its end, with the public count moved on.
  void Act(const WaitRole::Ptr& action) {
    Await(manager().OnRoundStart(action));
    Await(manager().OnRoundEnd(action, nullptr));
    ++publicRound;
  }
  // Finds the actions that buffs put in the queue. Act does not take an action out again, so the
  // sizes are running totals since the last Reset.
  std::vector<WaitRole::Ptr> Inserted(const Role* by, int skillId) const {
    std::vector<WaitRole::Ptr> out;
    for (const auto& a : order->allRoles)
      if (a->role() == by && (a->Type & ActionType::Stable) && a->skillModel() && a->skillModel()->Id == skillId)
        out.push_back(a);
    return out;
  }

  ActionOrder* order = nullptr;
  Replaced<decltype(SkillsJoins::actionOrder)> queue;
};

TEST_F(OrderBuffTest, PursuitAfterTheActionsItsTriggerNamesButNotAfterAPursuit) {
  const struct {
    // "1" follows the holder's own action, "2" an ally's and "3" an enemy's; "4" matches none of
    // the actors tried here.
    const char* trigger;
    int actor;  // 0 the holder, 1 an ally, 2 an enemy
    size_t pursuits;
  } cases[] = {{"1", 0, 1}, {"1", 1, 0}, {"2", 1, 1}, {"2", 2, 0}, {"3", 2, 1}, {"4", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.trigger) + " by " + std::to_string(c.actor));
    order->Reset();
    Role* holder = friends[0];
    Role* actors[] = {holder, friends[1], enemies[0]};
    Buff* buff = Give(enemies[1], holder, Row(60, 37, {{"LastNum", 99}, {"Parm1", c.trigger}, {"Parm2", "701"}}));
    ASSERT_NE(buff, nullptr);
    ++publicRound;  // past the action that gave it
    Act(ActionOf(actors[c.actor]));
    const auto pursuits = Inserted(holder, 701);
    ASSERT_EQ(pursuits.size(), c.pursuits);
    if (!pursuits.empty()) {
      // A pursuit is queued at time 0, with the buff that made it in FromFlag.
      EXPECT_EQ(pursuits[0]->curAt, 0);
      EXPECT_EQ(pursuits[0]->FromFlag.get(), buff);
      EXPECT_TRUE(buff->didEffect);
      Act(pursuits[0]);
      EXPECT_EQ(Inserted(holder, 701).size(), 1u) << "a pursuit provokes none";
    }
    buff->Destroy();
    engine::loop::RunFrame(0.02f);
  }
}

TEST_F(OrderBuffTest, PursuitWithAGapWaitsForTheCountedActionsWhichPursuitsAreNot) {
  Role* holder = friends[0];
  // The gap lets a pursuit come only on the second counted action, and then again on the second
  // one after it.
  Give(enemies[1], holder, Row(61, 37, {{"LastNum", 99}, {"Parm1", "3"}, {"Parm2", "701"}, {"Parm3", "2_2"}}));
  ++publicRound;
  std::vector<size_t> counts;
  for (int i = 0; i < 4; ++i) {
    Act(ActionOf(enemies[i]));
    counts.push_back(Inserted(holder, 701).size());
    if (i == 1) {
      // The pursuit is acted out between the second and third enemy actions. If it counted, the
      // next pursuit would come at the third enemy action, not the fourth.
      Act(Inserted(holder, 701).back());
      counts.push_back(Inserted(holder, 701).size());
    }
  }
  EXPECT_EQ(counts, (std::vector<size_t>{0, 1, 1, 1, 2}));
}

TEST_F(OrderBuffTest, CalledAttackAfterTheQueueHeadWithoutItsAnimation) {
  order->InsertImmutableAction(enemies[0], 500, 300);
  Role* holder = friends[1];
  Give(enemies[1], holder, Row(62, 38, {{"Parm1", "702"}, {"Parm2", "50"}, {"Parm3", "3"}}));
  auto called = Inserted(holder, 702);
  ASSERT_EQ(called.size(), 1u);
  // The head's time plus Parm2: 300 + 50 = 350.
  EXPECT_EQ(called[0]->curAt, 350);
  EXPECT_FALSE(called[0]->DoAttackAnim);
  EXPECT_FALSE(called[0]->WaitingEff) << "no marker without an effect name";
}

TEST_F(OrderBuffTest, CalledAttackOnAnEmptyQueueOrWithBadParametersIsSkippedButTheBaseRuns) {
  Role* holder = friends[1];
  const int attack = holder->GetAtt(UnitAtt::Attack, false);
  // No action is queued yet, so there is no head to count from. The call is skipped with an error,
  // while the row's Attribute "2_7" still adds 7 attack.
  Give(enemies[1], holder, Row(63, 38, {{"Parm1", "702"}, {"Parm2", "0"}, {"Parm3", "3"}, {"Attribute", "2_7"}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Buff 63: a called attack on an empty action queue"));
  EXPECT_EQ(holder->GetAtt(UnitAtt::Attack, false), attack + 7);
  order->InsertImmutableAction(enemies[0], 500, 300);
  // The queue now has a head, so only the empty Parm3 here and the missing skill row below can
  // stop the insertion.
  Give(enemies[1], holder, Row(64, 38, {{"Parm1", "702"}, {"Parm2", "0"}, {"Parm3", ""}}));
  Give(enemies[1], holder, Row(65, 38, {{"Parm1", "999"}, {"Parm2", "0"}, {"Parm3", "3"}}));
  EXPECT_TRUE(Inserted(holder, 702).empty());
  EXPECT_TRUE(Inserted(holder, 999).empty()) << "a skill without a row";
}

TEST_F(OrderBuffTest, SnipersShareTheirShotsOverTheWoundedAndCoolDownOnTheirOwnActions) {
  // Parm1 is the cool-down, counted in the holder's own actions, and Parm2 the HP share in
  // ten-thousandths below which an enemy is prey: with 5000, 499 HP qualifies and 500 does not.
  Give(enemies[1], friends[0], Row(66, 46, {{"LastNum", 99}, {"Parm1", "2"}, {"Parm2", "5000"}, {"Parm3", "703"}}));
  Give(enemies[1], friends[1], Row(66, 46, {{"LastNum", 99}, {"Parm1", "2"}, {"Parm2", "5000"}, {"Parm3", "703"}}));
  enemies[0]->CurHp(499);
  enemies[1]->CurHp(500);  // at the threshold: not prey
  Act(ActionOf(enemies[2]));
  EXPECT_EQ(Inserted(friends[0], 703).size(), 1u) << "the first asked shoots";
  EXPECT_EQ(Inserted(friends[1], 703).size(), 0u) << "one wounded enemy, one shot";

  // With a second wounded enemy there is room for a second shot. The first sniper is still cooling
  // down, since an enemy's action does not shorten that, so the other one takes it.
  enemies[1]->CurHp(100);
  Act(ActionOf(enemies[2]));
  EXPECT_EQ(Inserted(friends[0], 703).size(), 1u) << "in its cool-down";
  EXPECT_EQ(Inserted(friends[1], 703).size(), 1u);

  // The cool-down goes from 2 to 1 with the shot itself and to 0 with the holder's next action,
  // which is when the sniper fires again.
  Act(Inserted(friends[0], 703).front());
  EXPECT_EQ(Inserted(friends[0], 703).size(), 1u) << "the shot's own end counts the cool-down down to 1";
  Act(ActionOf(friends[0]));
  EXPECT_EQ(Inserted(friends[0], 703).size(), 2u) << "at 0 after the holder's next action, it shoots again";
}

TEST_F(OrderBuffTest, PushesMoveTheHoldersNextActionByAShareOfItsStep) {
  struct Case {
    int type;
    const char* share;
    bool inBattle;
    // The share is taken of deltaAT, 2000: 5000 gives 5000 + 1000 = 6000 and -2500 gives 5000 -
    // 500 = 4500. -50000 would give -5000, but the action cannot pass the queue's head at 4000.
    int expected;
  } cases[] = {{31, "5000", true, 6000}, {32, "-2500", true, 4500}, {32, "-50000", true, 4000},
               {31, "5000", false, 5000}, {31, "z", true, 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.share);
    order->Reset();
    Role* holder = friends[2];
    // A holder with 0 HP is out of the battle, and its action is not moved.
    holder->CurHp(c.inBattle ? 1000 : 0);
    order->InsertImmutableAction(enemies[0], 500, 4000);
    auto next = ActionOf(holder);
    next->curAt = next->baseAt = 5000;
    next->deltaAT = 2000;
    order->allRoles.push_back(next);
    Buff* buff = Give(enemies[1], holder, Row(67, c.type, {{"Parm1", c.share}}));
    EXPECT_EQ(next->baseAt, c.expected);
    // Give may return null, as for a holder out of the battle, so the pointer is checked before it
    // is destroyed.
    if (buff) buff->Destroy();
    engine::loop::RunFrame(0.02f);
  }
}

}  // namespace
}  // namespace varel::game
