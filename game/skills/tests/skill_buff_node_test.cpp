/*
 * Drives a SkillBuffNode by hand, without a running cast, over the units of BuffFixture. Build
 * puts the node under an attack step whose init node names friends[0] as caster and row 7 as the
 * skill, and executing it parses the named field into buffConfigs. The tests then call the attack
 * pass, the chance check or the be-hit passes themselves and look for the buffs on the units. Hits
 * reach the node through init->beHiters, which Hit fills, so they have to be listed before a
 * be-hit pass runs.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/config_manager.h"
#include "game/skills/buffs/status_buffs.h"
#include "game/skills/nodes/skill_buff_node.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {
namespace {

using node::SkillBuffNode;

class SkillBuffNodeTest : public testing::BuffFixture {
 protected:
  void SetUp() override {
    BuffFixture::SetUp();
    ConfigManager::Create();
    ConfigManager::gi()->Register<SkillDB>();
    // An entry reads trigger_chance_0_target type_0_buff Id, as the config helper below also
    // writes it. The last two entries of AttackBuff are malformed on purpose, one without fields
    // and one with a letter for its chance.
    SkillDB::gi()->Init(nlohmann::json{{"Skill",
                                        {{{"Id", 7},
                                          {"AttackBuff", "2_10000_0_4_0_900|2_10000_0_3_0_950|bad|2_x_0_3_0_950"},
                                          {"BeHitBuff", "1_10000_0_0_0_900"},
                                          {"Buff", "2_10000_0_5_0_950"}}}}}
                            .dump());
  }

  // The field name has to be set before Execute, which parses that field. The init node and the
  // step stay in the fixture's members, so they outlive this method while the tests go on calling
  // the node.
  std::shared_ptr<SkillBuffNode> Build(const char* field) {
    init = std::make_shared<node::SkillInitNode>();
    init->senderRole = friends[0];
    init->curSenderWaitRole = friends[0]->GetWaitRole();
    init->skillModel = SkillDB::gi()->GetDataById(7);
    step = std::make_shared<node::SkillNode>();
    step->skillNodeType = node::SkillNodeType::ATTACK;
    step->Init(init);
    auto buffNode = std::make_shared<SkillBuffNode>();
    buffNode->fieldName = field;
    step->AddNode(buffNode);
    buffNode->Execute();
    return buffNode;
  }
  static bool Has(Role* r, int id) {
    for (Buff* b : Buffs(r))
      if (b->buffModel->Id == id) return true;
    return false;
  }
  // Appends straight to the init node's list, without damage amounts, so only the info flag tells
  // a landed hit from a miss. The order of the calls is the order in which a be-hit pass meets the
  // units.
  void Hit(Role* unit, int info) {
    auto model = std::make_shared<combat::DamageModel>();
    model->info = info;
    init->beHiters.push_back({unit, model});
  }

  std::shared_ptr<node::SkillInitNode> init;
  std::shared_ptr<node::SkillNode> step;
};

TEST_F(SkillBuffNodeTest, TheAttackPassGivesEveryEntryToItsUnits) {
  auto buffNode = Build("Skill.AttackBuff");
  EXPECT_EQ(buffNode->nodeState, node::NodeState::END);
  // Two of the four entries survive, since a malformed one is dropped without costing its
  // neighbours. A chance of 10000 in the row becomes a probability of 100, a percentage.
  ASSERT_EQ(buffNode->buffConfigs.size(), 2u);
  EXPECT_TRUE(log.Contains("Bad skill buff entry \"bad\""));
  EXPECT_FLOAT_EQ(buffNode->buffConfigs[0].probability, 100);
  auto task = buffNode->DoAttackBuff({});
  EXPECT_TRUE(task.IsCompleted());
  for (Role* r : friends) EXPECT_TRUE(Has(r, 900)) << r->Id;
  for (Role* r : enemies) EXPECT_TRUE(Has(r, 950)) << r->Id;
  // Five friends from the entry with target type 4 and five enemies from the one with type 3.
  EXPECT_EQ(init->atkBuffRoles.size(), 10u);
  EXPECT_TRUE(Buffs(friends[0]).back()->playSounds);
  EXPECT_FALSE(Buffs(friends[1]).back()->playSounds) << "sounds for the first unit of an entry only";
}

TEST_F(SkillBuffNodeTest, ChanceAndTrigger) {
  auto buffNode = Build("Skill.Buff");
  auto config = [](int trigger, int chance, int targetType) {
    return *BuffConfig::Parse(std::to_string(trigger) + "_" + std::to_string(chance) + "_0_" +
                              std::to_string(targetType) + "_0_900");
  };
  // A miss is on record from the start, so the picked-type case below fails although beHiters
  // isn't empty.
  Hit(enemies[0], DamageInfo::Miss);
  struct Case {
    const char* name;
    BuffConfig config;
    std::function<void()> before;
    bool passes;
  } cases[] = {
      {"sure chance, on send", config(2, 10000, 3), [] {}, true},
      {"no chance never", config(2, 0, 3), [] {}, false},
      {"hit with the damaged units", config(1, 10000, 0), [] {}, true},
      {"hit of a picked type needs a landed hit", config(1, 10000, 3), [] {}, false},
      {"a landed hit", config(1, 10000, 3), [&] { Hit(enemies[1], DamageInfo::Hurt); }, true},
      {"crit needs a critical cast", config(3, 10000, 3), [] {}, false},
      {"a critical cast", config(3, 10000, 3), [&] { init->isCrit = true; }, true},
      {"kill needs a kill", config(4, 10000, 3), [] {}, false},
      {"a kill", config(4, 10000, 3), [&] { init->isSkilled = true; }, true},
      {"auto", config(5, 10000, 3), [] {}, true},
      {"an unknown trigger", config(9, 10000, 3), [] {}, false},
  };
  // The cases share one init node and run in order: a hit, isCrit or isSkilled set by one stays
  // set for the later ones, so each refusal has to stand before the case that meets its condition.
  // The unit asked about, enemies[2], is never hit itself; the triggers look at the cast's record.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    EXPECT_EQ(buffNode->IsCanSetBuff(enemies[2], c.config), c.passes);
  }
  EXPECT_FALSE(buffNode->IsCanSetBuff(nullptr, config(2, 10000, 3)));
}

TEST_F(SkillBuffNodeTest, BeHitPassesGiveToTheDamagedUnits) {
  auto buffNode = Build("Skill.Buff");
  Hit(enemies[0], DamageInfo::Hurt);
  Hit(enemies[1], DamageInfo::Miss);
  int over = 0;
  // This pass takes its entries from the row's BeHitBuff, buff 900, although the node was built on
  // Skill.Buff; the node's own list, buff 950, waits for DoBehitedOverBuff.
  buffNode->DoBehitedBuff([&] { ++over; });
  EXPECT_EQ(over, 1);
  EXPECT_TRUE(Has(enemies[0], 900));
  EXPECT_FALSE(Has(enemies[1], 900)) << "a missed unit is left out of a hit trigger";
  buffNode->DoBehitedOverBuff([&] { ++over; });
  EXPECT_EQ(over, 2);
  EXPECT_TRUE(Has(friends[0], 950)) << "its own list: to the caster";
  EXPECT_TRUE(init->atkBuffRoles.empty());
}

TEST_F(SkillBuffNodeTest, AnInterveningUnitIsWaitedFor) {
  auto buffNode = Build("Skill.Buff");
  Role* guard = enemies[2];
  Give(guard, guard, testing::Row(1, 8, {{"Parm1", "5000|0|1"}}));
  auto* intervene = dynamic_cast<Intervene*>(Buffs(guard).back());
  ASSERT_NE(intervene, nullptr);
  // Puts the guard in the middle of its intervention by hand: the buff hasn't brought it back to
  // its place and the unit is marked as intervening.
  intervene->back2OriginIsCompelted = false;
  guard->isIntervening = true;
  Hit(guard, DamageInfo::Hurt);
  Hit(enemies[0], DamageInfo::Hurt);
  int over = 0;
  buffNode->DoBehitedBuff([&] { ++over; });
  EXPECT_EQ(over, 0);
  EXPECT_FLOAT_EQ(buffNode->waitTime, 0.6f);
  EXPECT_FALSE(Has(enemies[0], 900)) << "later units wait too";
  // Twenty frames of 0.05 make 1.0 s, enough for the wait of 0.6, and the loop stops as soon as
  // the pass reports its end.
  for (int i = 0; i < 20 && !over; ++i) engine::loop::RunFrame(0.05f);
  EXPECT_EQ(over, 1);
  EXPECT_TRUE(Has(guard, 900));
  EXPECT_TRUE(Has(enemies[0], 900));
  EXPECT_TRUE(intervene->back2OriginIsCompelted);
}

}  // namespace
}  // namespace varel::game
