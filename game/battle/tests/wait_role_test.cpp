// A queued action's times, its skill choice from predicted cooldowns, and the shared lock table.
#include "game/battle/battle_joins.h"
#include "game/battle/wait_role.h"

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "game/battle/battle_unit.h"
#include "game/battle/role.h"
#include "game/battle/skill.h"
#include "game/battle/skill_helper.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds skill rows for tests of queued actions: when an action is due, which skill it picks, whom
// it locks and how it casts. The fixture loads small skill, combined skill and enemy tables, Make
// creates a fighter from them and Action wraps it in a WaitRole, whose role setter works out the
// times. Actions share the static bound pointers and the static lock table. A test points bound at
// its own locals when it needs an id counter, a queue or a wave, and TearDown clears both.
json SkillRow(int id, int type, int firstCd, int intervalCd, int cdType = 0, std::string conds = "") {
  return {{"Id", id},         {"SkillType", type}, {"FirstCD", firstCd}, {"IntervalCD", intervalCd},
          {"CDType", cdType}, {"Conds", conds},    {"TemplateId", 1}};
}

class WaitRoleTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "InitST"}, {"Value", 100}}, {{"Id", "ActionParm"}, {"Value", 10000}}}}});
    SkillDB::Create();
    // The trigger skills differ in one respect each: 1105 and 1203 in interval, 1300 has a first
    // cooldown, 1400 is cooldown kind 2 and 1500 has a condition. Changing a number here changes
    // which skill the tests expect.
    SkillDB::gi()->Init(json{{"Skill",
                              {SkillRow(500, 1, 0, 0), SkillRow(1105, 2, 0, 3), SkillRow(1203, 2, 0, 1),
                               SkillRow(1300, 2, 2, 2), SkillRow(1400, 2, 0, 2, 2), SkillRow(1500, 2, 0, 1, 0, "hp<50"),
                               SkillRow(600, 4, 0, 0), SkillRow(700, 5, 0, 0), SkillRow(701, 6, 0, 0),
                               SkillRow(702, 6, 0, 0), SkillRow(800, 5, 0, 0)}}});
    CombinedSkillDB::Create();
    // Parm is the number of fighters taking part. For role 1 both 702 and 700 ask for 3, and their
    // order in the table decides between them.
    CombinedSkillDB::gi()->Init(json{{"CombinedSkill",
                                      {{{"Id", 1}, {"RoleId", 2}, {"SkillId", 800}, {"Parm", 2}},
                                       {{"Id", 2}, {"RoleId", 1}, {"SkillId", 701}, {"Parm", 2}},
                                       {{"Id", 3}, {"RoleId", 1}, {"SkillId", 702}, {"Parm", 3}},
                                       {{"Id", 4}, {"RoleId", 1}, {"SkillId", 700}, {"Parm", 3}}}}});
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc",
                            {{{"Id", 10001}, {"Attribute", "1_100|5_300"}, {"NormalAttackId", 500},
                              {"SkillId", "1203|1105|600"}},
                             {{"Id", 10002}, {"Attribute", "1_100"}, {"NormalAttackId", 500},
                              {"SkillId", "1300|1400|1500"}}}}});
  }
  void TearDown() override {
    // bound holds pointers to locals of the test, which are gone by now, and locks keeps actions
    // of fighters that are about to go.
    WaitRole::bound = {};
    WaitRole::locks.clear();
    GameTest::TearDown();
  }
  // No skill system: a skill's conditions cannot be read until a test gives them a reader.
  testing::ReplaceJoin<decltype(BattleJoins::condEvaluator)> conditions_{BattleJoins::Get().condEvaluator,
                                                                         nullptr};
  Role* Make(int id) {
    auto* role = engine::GameObject::Create("Unit", true)->AddComponent<Role>();
    role->InitRole(id, 0, 1);
    return role;
  }
  static std::shared_ptr<WaitRole> Action(Role* r) {
    auto action = std::make_shared<WaitRole>();
    action->role(r);
    return action;
  }
};

TEST_F(WaitRoleTest, TheFirstActionTimeAndTheIds) {
  Role* fast = Make(10001);
  auto a = Action(fast);
  EXPECT_EQ(a->id, 0) << "no action order bound";
  // The values fit 100 * 10000 / 300 = 3333 with the fraction dropped, from the two constants and
  // the 300 in the fighter's attributes.
  EXPECT_EQ(a->curAt, 3333);
  EXPECT_EQ(a->baseAt, 3333);
  EXPECT_EQ(a->deltaAT, 3333);
  // This fighter's attributes have no such entry, and the time is then 0 instead of the result of
  // a division by zero.
  EXPECT_EQ(Action(Make(10002))->curAt, 0) << "speed 0";
  EXPECT_EQ(a->skillType, SkillType::NORMAL);
  EXPECT_TRUE(a->isRoleLastAction);
  EXPECT_TRUE(a->DoAttackAnim);

  int baseId = 41;
  WaitRole::bound.baseId = &baseId;
  // The counter is raised first and then used, so 41 gives 42, and the caller's variable moves
  // with it.
  EXPECT_EQ(WaitRole().id, 42);
  EXPECT_EQ(WaitRole().id, 43);
  EXPECT_EQ(baseId, 43);
}

TEST_F(WaitRoleTest, SettingTheSkillRowSetsTheKind) {
  auto a = Action(Make(10001));
  a->skillModel(SkillDB::gi()->GetDataById(600));
  EXPECT_EQ(a->skillType, SkillType::UNIQUE);
  a->skillModel(nullptr);
  EXPECT_EQ(a->skillType, SkillType::NONE);
  // The kind is looked up among the fighter's own skills, and 600 is its unique one. For a kind it
  // lacks, the result is null and the action's kind becomes NONE.
  EXPECT_EQ(a->SetSkill(SkillType::UNIQUE)->Id, 600);
  EXPECT_EQ(a->SetSkill(SkillType::PASSIVE), nullptr);
  EXPECT_EQ(a->skillType, SkillType::NONE);
}

TEST_F(WaitRoleTest, TheSmallestPlayableTriggerWinsAndItsCooldownCarriesDownTheChain) {
  Role* r = Make(10001);
  auto first = Action(r);
  first->SetSkill(nullptr);
  // The enemy row lists 1203 before 1105, so the choice goes by the smaller id and not by the
  // order in the row.
  EXPECT_EQ(first->skillModel()->Id, 1105) << "1105 and 1203 are both ready";
  EXPECT_EQ(first->skill_cd[1105], 3) << "the interval, left for the follower";
  auto second = Action(r);
  // The second action starts from the first one's cooldowns and takes one off: 1105 goes from 3 to
  // 2 and is not ready, which leaves 1203.
  second->SetSkill(first.get());
  EXPECT_EQ(second->skillModel()->Id, 1203);
  EXPECT_EQ(second->skill_cd[1105], 2);
  // Prediction works on the action's copy. Writing to the fighter would charge it for skills it
  // has not used yet.
  EXPECT_EQ(r->skill_cd[1105], 0) << "the fighter's own cooldowns are left alone";

  auto controlled = Action(r);
  // Both triggers are ready for this action too, so the plain attack is due to the control alone.
  controlled->ControlInfo = ControlInfo::Stun;
  controlled->SetSkill(nullptr);
  EXPECT_EQ(controlled->skillModel()->Id, 500) << "a controlled action only attacks";
}

TEST_F(WaitRoleTest, WhatMakesATriggerUnplayable) {
  varel::testing::JoinReplacements replaced;
  Role* r = Make(10002);  // 1300 (first cooldown 2), 1400 (kind 2), 1500 (conditions)
  auto a = Action(r);
  // With the table empty, the check falls back on the skill row; 1300 has a first cooldown of 2
  // and is not playable.
  a->skill_cd.clear();
  EXPECT_FALSE(a->IsCanPlay(1300)) << "no entry: its first cooldown counts";
  a->skill_cd[1300] = 0;
  EXPECT_TRUE(a->IsCanPlay(1300));
  a->skill_cd[1500] = 0;
  // Its cooldown is 0, so the missing condition reader is what stops it. An unreadable condition
  // counts as not met.
  EXPECT_FALSE(a->IsCanPlay(1500)) << "its conditions can't be read";
  replaced.Replace(BattleJoins::Get().condEvaluator,
                   [](const Role&, const std::string& c) { return c == "hp<50"; });
  EXPECT_TRUE(a->IsCanPlay(1500));
  EXPECT_FALSE(a->IsCanPlay(4242)) << "no row";

  a->skill_cd = {{1300, 2}, {1400, 5}};
  // The row passed in is the skill being used, here the plain attack, so the other skills just
  // tick: 1300 goes from 2 to 1.
  a->UpdateCD(SkillDB::gi()->GetDataById(500).get());
  EXPECT_EQ(a->skill_cd[1300], 1);
  EXPECT_EQ(a->skill_cd[1400], 5) << "kind 2 never changes";
}

TEST_F(WaitRoleTest, TheMainRolesCombinedSkillDependsOnHowManyTakePart) {
  RoleDB::Create();
  RoleDB::gi()->Init(json{{"Role", {{{"Id", 1}, {"Type", 1}, {"CombinedSkillId", 700}},
                                    {{"Id", 2}, {"Type", 1}, {"CombinedSkillId", 800}}}}});
  RoleAttributeDB::Create();
  RoleAttributeDB::gi()->Init(json{{"RoleAttribute", {{{"Id", 1}, {"RoleId", 1}, {"Level", 1}, {"Attribute", "1_10"}},
                                                      {{"Id", 2}, {"RoleId", 2}, {"Level", 1}, {"Attribute", "1_10"}}}}});
  auto* queen = engine::GameObject::Create("Unit", true)->AddComponent<Role>();
  queen->InitRole(1, 1, 1);
  auto* partner = engine::GameObject::Create("Unit", true)->AddComponent<Role>();
  partner->InitRole(2, 1, 2);
  partner->CombinedSkillId = 800;  // a player character's comes from the roster
  auto main = Action(queen);
  auto p1 = Action(partner), p2 = Action(partner), p3 = Action(partner);
  // The members list leaves out the main role itself, so two members mean three taking part.
  main->members = {p1, p2};
  EXPECT_EQ(main->GetSkill(SkillType::ORDER)->Id, 702) << "the first row with the main role and 3 taking part";
  main->members.pop_back();
  // With one member left two take part, which matches the row for 701.
  EXPECT_EQ(main->GetSkill(SkillType::COMBINED)->Id, 701);
  main->members.push_back(p2);
  main->members.push_back(p3);
  EXPECT_EQ(main->GetSkill(SkillType::ORDER), nullptr) << "no row for 4";
  // For a partner the skill comes from its CombinedSkillId and the number taking part is not asked
  // for: this action has no members.
  auto own = Action(partner)->GetSkill(SkillType::COMBINED);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->Id, 800) << "a partner's own combined skill";
}

TEST_F(WaitRoleTest, LocksAndTheQueue) {
  Role* r = Make(10001);
  auto* unit = r->gameObject()->AddComponent<BattleUnit>();
  r->BattleUnit = unit;
  unit->clickArea = engine::GameObject::Create("Click", true);
  // The click area starts switched off, so finding it on later shows that removing the last lock
  // did it.
  unit->clickArea->SetActive(false);
  auto a = Action(r), b = Action(r);
  WaitRole::AddLock(a);
  // Adding the same action twice must leave one entry, otherwise the single removal below would
  // not free it.
  WaitRole::AddLock(a);
  WaitRole::AddLock(b);
  EXPECT_EQ(WaitRole::locks[r->Uid()].size(), 2u) << "listed once";
  EXPECT_TRUE(WaitRole::HasLock(r));
  WaitRole::RemoveLock(a);
  EXPECT_TRUE(WaitRole::HasLock(r));
  EXPECT_FALSE(unit->clickArea->activeSelf()) << "still locked by the other";
  WaitRole::RemoveLock(b);
  EXPECT_FALSE(WaitRole::HasLock(r));
  EXPECT_TRUE(unit->clickArea->activeSelf());
  EXPECT_TRUE(WaitRole::CanUnLock(Action(Make(10002)))) << "a fighter with no list";

  EXPECT_TRUE(WaitRole::IsMaxSkill(*a) == false);
  for (int kind : {SkillType::UNIQUE, SkillType::COMBINED, SkillType::ORDER}) {
    // The loop leaves a with the kind ORDER, and the queue lookups below depend on that.
    a->skillType = kind;
    EXPECT_TRUE(WaitRole::IsMaxSkill(*a)) << kind;
  }

  std::vector<std::shared_ptr<WaitRole>> queue{b, a};
  b->started = true;
  EXPECT_EQ(WaitRole::GetWaitRole(r, SkillType::NONE), nullptr) << "no queue bound";
  WaitRole::bound.queue = &queue;
  // NONE matches whatever the kind, so the first action of the fighter in the queue is returned,
  // even though it has started.
  EXPECT_EQ(WaitRole::GetWaitRole(r, SkillType::NONE), b) << "started or not";
  // b comes first but is still a normal attack, so the search passes over it to a.
  EXPECT_EQ(WaitRole::GetWaitRole(r, SkillType::ORDER), a);
  EXPECT_EQ(WaitRole::GetWaitRole(r, SkillType::TRIGGER), nullptr);
}

TEST_F(WaitRoleTest, SendSkillCastsForTheBoundWaveWithThePickedTarget) {
  Role* r = Make(10001);
  Role* target = Make(10002);
  int wave = 3;
  // The cast reads the wave through this pointer, and it ends up as the skill's curRound.
  WaitRole::bound.wave = &wave;
  auto a = Action(r);
  bool ended = false;
  a->SendSkill(500, target, CallBack<engine::Component*>([&](engine::Component*) { ended = true; }));
  ASSERT_EQ(r->doingSkills.size(), 1u);
  EXPECT_EQ(r->doingSkills[0]->curRound, 3);
  EXPECT_EQ(r->doingSkills[0]->sender, a);
  // The cast names the exact stored type; any_cast throws if the target was kept as a plain
  // pointer.
  EXPECT_EQ(std::any_cast<engine::Ref<Role>>(r->doingSkills[0]->extendData).get(), target);
  ASSERT_TRUE(a->OnEnd);
  // The test plays the end of the skill itself, to show that the action's OnEnd leads to the
  // callback given to SendSkill.
  a->OnEnd(nullptr);
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace varel::game
