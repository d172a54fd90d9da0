// Casts through their attack, be-hit, effect and completed nodes on fixture graphs: hits and misses, the
// effects' moments driving the steps, the numbers shown, HP applied once, scattered shares, passive and
// unknown kinds, follow-ups and casts whose tree has no completed node.
#include <nlohmann/json.hpp>

#include "config/config_manager.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "engine/assets/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/battle/battle_joins.h"
#include "game/skills/combat/targeting.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_float_text_mgr.h"
#include "game/battle/view/effects/effect.h"
#include "game/battle/view/effects/effect_behaviours.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/battle/view/pool_manager.h"
#include "game/skills/buffs/buff.h"
#include "game/skills/buffs/redirect_buffs.h"
#include "game/skills/buffs/status_buffs.h"
#include "game/skills/nodes/skill_attack_node.h"
#include "game/skills/nodes/skill_behit_node.h"
#include "game/skills/nodes/skill_completed_node.h"
#include "game/skills/nodes/skill_effect_node.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skill_cast.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/battle_fixture.h"

namespace varel::game {
namespace {

using node::NodeState;

// Each test sends a cast, moves time with driver.Step() and asserts between steps, so it can look
// at a half-played tree. A plain cast such as skill 1 finishes within one step, while skill 2 has
// to wait for the times of its effects.
class CastFlowTest : public testing::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/skills/tests/data/Resources");
    ConfigManager::Create();
    ConfigManager::gi()->Register<SkillDB>();
    // Rows are picked by Id in the tests. 6 and 7 name each other as NextSkill and so form a loop,
    // 4 has a LogicType that no cast knows, and 5 uses the template whose tree lacks a completed
    // node.
    SkillDB::gi()->Init(nlohmann::json{{"Skill", nlohmann::json::array({
        Row(1, 31, 1, TargetType::ENEMY_SINGLE, ""),
        Row(2, 30, 1, TargetType::ENEMY_SINGLE, "x:Bad|1:Cast01|02:Attack01|3:Hit01"),
        Row(3, 31, 2, TargetType::ENEMY_ALL, ""),
        Row(4, 31, 9, TargetType::ENEMY_SINGLE, ""),
        Row(5, 32, 1, TargetType::ENEMY_SINGLE, ""),
        Row(6, 31, 1, TargetType::ENEMY_SINGLE, "", 7),
        Row(7, 31, 1, TargetType::ENEMY_SINGLE, "", 6),
        Counter(8),
        Row(9, 30, 1, TargetType::ENEMY_ALL, "2:Attack01"),
        Row(10, 30, 1, TargetType::ENEMY_COLUMN, "2:Attack01"),
    })}}.dump());
    ConstantDB::Create();
    ConstantDB::gi()->Init(nlohmann::json{{"Constant",
                                           {{{"Id", "DrConstant"}, {"Value", 1000}},
                                            {{"Id", "DrIncrement"}, {"Value", 10}},
                                            {{"Id", "PowerFromHit"}, {"Value", 5}},
                                            {{"Id", "NormalAttackRatio"}, {"ValueFloat", 1}},
                                            {{"Id", "SkillRatio"}, {"ValueFloat", 1}}}}}
                               .dump());
    SKillActionManager::Create();
    BattleRuntimeMgr::Create(false);
    PoolManager::Create(false);
    EffectHelper::Create(false);
    BattleFloatTextMgr::Create(false);
    WireSkillsJoins();
    joins.Replace(BattleJoins::Get().effectInBattle, [] { return true; });
    // Probabilities count in ten-thousandths, so 10000 makes a friend's hit certain. Enemies are
    // not covered: a test in which an enemy strikes has to set the attribute itself.
    for (Role* r : friends) r->attributes[UnitAtt::HitProbability] = 10000;
  }
  void TearDown() override { BattleFixture::TearDown(); }

  // Coefficient "0_1" is one segment with one pair, element 0 at factor 1, so a hit carries a
  // single amount and shows a single number. A next of 0 means no follow-up.
  static nlohmann::json Row(int id, int templateId, int logic, int targetType, const std::string& effect,
                            int next = 0) {
    return {{"Id", id}, {"TemplateId", templateId}, {"LogicType", logic}, {"TargetType", targetType},
            {"HurtType", 1}, {"Coefficient", "0_1"}, {"Effect", effect}, {"NextSkill", next}, {"SkillType", 1}};
  }
  // Differs from a plain row only in SkillType, which is what AttackBackHandler looks at to avoid
  // answering a counter with a counter.
  static nlohmann::json Counter(int id) {
    auto row = Row(id, 31, 1, TargetType::ENEMY_SINGLE, "");
    row["SkillType"] = SkillType::ATTACK_BACK;
    return row;
  }
  // Returns the cast while it is still the last entry of doingSkills. The shared pointer keeps it
  // readable after it has left that list, which the tests rely on when they inspect finished
  // casts. The result is null if the skill was not sent as a NodeSkill.
  std::shared_ptr<NodeSkill> Cast(Role* caster, int skillId) {
    auto action = std::make_shared<WaitRole>();
    action->role(caster);
    action->id = 42;
    action->skillModel(SkillDB::gi()->GetDataById(skillId));
    caster->SendSkill(action, skillId, 1);
    return std::dynamic_pointer_cast<NodeSkill>(caster->doingSkills.back());
  }
  // Shown texts with content, of every float text under the manager.
  std::vector<std::string> Shown() {
    // Collects in a fixed order for each float text: harmful, cure, beneficial, then the word
    // "icon" for a visible icon. A damage number with its mark therefore reads as the number
    // followed by "icon".
    std::vector<std::string> out;
    for (FloatTxt* t : BattleFloatTextMgr::gi()->gameObject()->GetComponentsInChildren<FloatTxt>(true)) {
      // The search above also returns inactive objects, so hidden texts have to be dropped here or
      // old numbers would count as shown.
      if (!t->gameObject()->activeSelf()) continue;
      for (const auto& w : {t->harmful, t->cure, t->beneficial})
        if (w && w->gameObject()->activeSelf()) out.push_back(w->text());
      if (t->icon && t->icon->gameObject()->activeSelf()) out.push_back("icon");
    }
    return out;
  }
};

TEST_F(CastFlowTest, APlainAttackHitsAppliesHpOnceAndEnds) {
  const int before = enemies[2]->CurHp();
  auto cast = Cast(friends[2], 1);
  ASSERT_TRUE(cast && cast->node);
  driver.Step();
  EXPECT_TRUE(cast->isCompleted);
  EXPECT_TRUE(cast->completedNodeRan);
  ASSERT_EQ(cast->node->beHiters.size(), 1u);
  const auto& [unit, model] = cast->node->beHiters[0];
  EXPECT_EQ(unit.get(), enemies[2]);
  // A damage of 0 would let the HP comparison below pass without proving anything, so a positive
  // amount is required first.
  ASSERT_GT(model->TotalDamage(), 0);
  EXPECT_EQ(enemies[2]->CurHp(), before - model->TotalDamage());
  EXPECT_TRUE(Shown().empty()) << "without effects nothing times the numbers";
  // 0 is the round and 42 the id that Cast() gives its action; the record is filed under both.
  const auto* round = BattleRuntimeMgr::gi()->RuntimeDatas.Find(0);
  ASSERT_TRUE(round && round->Find(42));
  driver.Step(20);
  EXPECT_EQ(enemies[2]->CurHp(), before - model->TotalDamage()) << "applied once";
}

// Skill 2 is used instead of skill 1 because the miss mark is timed by the hit effect; without
// effects nothing would be shown.
TEST_F(CastFlowTest, AMissChangesNoHpAndShowsTheMissMark) {
  friends[2]->attributes[UnitAtt::HitProbability] = 0;
  const int before = enemies[2]->CurHp();
  auto cast = Cast(friends[2], 2);
  driver.Step(12);  // the hit effect's delay moment has passed
  ASSERT_EQ(cast->node->beHiters.size(), 1u);
  EXPECT_TRUE(cast->node->beHiters[0].second->Has(Miss));
  EXPECT_TRUE(cast->node->isMiss);
  // A miss shows its icon alone, with no "0" beside it.
  EXPECT_EQ(Shown(), std::vector<std::string>{"icon"});
  driver.Step(20);
  EXPECT_TRUE(cast->isCompleted);
  EXPECT_EQ(enemies[2]->CurHp(), before);
}

// Counts steps through one cast of skill 2: the prepare step still runs after 4 and is over after
// 7, the number is visible after 12 while HP is untouched, and after 26 HP has dropped and the
// cast is complete.
TEST_F(CastFlowTest, EffectMomentsDriveThePrepareHitAndEnd) {
  const int before = enemies[2]->CurHp();
  auto cast = Cast(friends[2], 2);
  auto pre = cast->node->GetNode<node::SkillPreNode>();
  auto beHit = cast->node->GetNode<node::SkillBeHitNode>();
  ASSERT_TRUE(pre && beHit);
  // Taken before the first step, so the effect node must exist as soon as the skill is sent; its
  // asset name is read only after that step.
  auto* preEffect = dynamic_cast<node::SkillEffectNode*>(pre->effectNode.get());
  driver.Step();
  ASSERT_TRUE(preEffect);
  EXPECT_EQ(preEffect->assetName, "Cast01");
  // The step number "x" cannot be read, so that entry is logged and skipped while the three
  // entries after it still take effect.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "技能特效配置错误: x:Bad"));
  driver.Step(3);  // the prepare effect finishes at 0.4 s
  EXPECT_EQ(pre->nodeState, NodeState::DOING);
  driver.Step(3);
  EXPECT_EQ(pre->nodeState, NodeState::END);
  auto attackEffect = dynamic_cast<node::SkillEffectNode*>(cast->node->GetNode<node::SkillAttackNode>()->effectNode.get());
  ASSERT_TRUE(attackEffect && attackEffect->effect);
  EXPECT_EQ(attackEffect->assetName, "Attack01");  // "02" reads as step 2
  EXPECT_EQ(attackEffect->effect->role.get(), friends[2]);
  EXPECT_EQ(beHit->stepCount, 3);
  EXPECT_EQ(enemies[2]->CurHp(), before);
  // The hit effect's delay (0.3 s) shows the number; its end (1.5 s) completes the be-hit step.
  driver.Step(5);
  // The damage is already fixed in the model at this point, although HP changes only when the
  // be-hit step ends.
  const int32_t damage = cast->node->beHiters.at(0).second->TotalDamage();
  EXPECT_EQ(Shown(), (std::vector<std::string>{std::to_string(damage), "icon"}));
  EXPECT_EQ(enemies[2]->CurHp(), before);
  driver.Step(14);
  EXPECT_EQ(enemies[2]->CurHp(), before - damage);
  EXPECT_TRUE(cast->isCompleted);
}

// Three casts run one after another on the same units, so the first two must leave every enemy's
// HP and the doing list clean for the scatter at the end.
TEST_F(CastFlowTest, PassiveAndUnknownKindsAndScatter) {
  // Passive: empty models for every target, no HP change, no number.
  auto passive = Cast(friends[0], 3);
  driver.Step();
  EXPECT_TRUE(passive->isCompleted);
  EXPECT_EQ(passive->node->beHiters.size(), 5u);
  for (Role* e : enemies) EXPECT_EQ(e->CurHp(), 1000);
  EXPECT_TRUE(Shown().empty());

  // An unknown kind ends without damage.
  auto unknown = Cast(friends[0], 4);
  driver.Step();
  EXPECT_TRUE(unknown->isCompleted);
  EXPECT_TRUE(unknown->node->beHiters.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "技能逻辑类型错误: 9"));

  // A scatter holder shares its hit with its four living teammates: each gets floor(amount / 5).
  auto* scatter = enemies[2]->gameObject()->AddComponent<DamageScatterBuff>();
  scatter->buffModel = std::make_shared<BuffModel>();
  scatter->buffModel->Type = 36;
  auto hit = Cast(friends[2], 1);
  driver.Step();
  // Entry 0 is the holder and 1 to 4 are its teammates. As all five amounts are equal, the
  // remainder is lost: a hit of 103 would give 20 each and drop 3.
  ASSERT_EQ(hit->node->beHiters.size(), 5u);
  const int32_t share = hit->node->beHiters[0].second->TotalDamage();
  EXPECT_TRUE(scatter->didEffect);
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(hit->node->beHiters[i].second->source, combat::DamageSource::Scatter);
    EXPECT_EQ(hit->node->beHiters[i].second->TotalDamage(), share);
  }
  // The teammates are struck without becoming targets of the skill, so the target list keeps its
  // single entry.
  EXPECT_EQ(hit->node->GetSkillTargets(false).size(), 1u);
}

TEST_F(CastFlowTest, FollowUpsReportBackAndAChainIsNotSentTwice) {
  // Three steps are enough for 6 and then 7 to play. The second 6 is refused with an error instead
  // of being sent, otherwise the list of running skills would never become empty.
  auto first = Cast(friends[2], 6);  // 6 -> 7 -> 6 again
  driver.Step(3);
  ASSERT_EQ(friends[2]->doingSkills.size(), 0u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "后续技能形成循环: 6"));
  EXPECT_TRUE(first->isCompleted);

  // A tree without its completed node is logged and still reports to the cast that sent it.
  bool reported = false;
  // The link stands for the sending cast, which waits for callBack. A tree that ended without
  // calling it would leave its sender waiting for good.
  auto link = std::make_shared<SkillParent>();
  link->callBack = [&](std::shared_ptr<Skill>) { reported = true; };
  auto action = std::make_shared<WaitRole>();
  action->role(friends[1]);
  friends[1]->SendSkill(action, 5, 1, link);
  driver.Step();
  EXPECT_TRUE(reported);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "的节点树结束时没有完成节点"));
}

TEST_F(CastFlowTest, AnArmedCounterDodgesTheHitAndAnswersTheCasterOnce) {
  Role* holder = enemies[2];
  holder->attributes[UnitAtt::HitProbability] = 10000;
  auto* counter = holder->gameObject()->AddComponent<AttackBackHandler>();
  counter->buffModel = std::make_shared<BuffModel>();
  // Parm1 is the id of the skill to answer with, here the ATTACK_BACK row, and Parm3 the number of
  // rounds before the counter can arm again, which gapRound holds after use.
  counter->buffModel->Parm1 = "8";
  counter->buffModel->Parm3 = "2";
  counter->buffTargetRole = holder;
  counter->senderRole = holder;
  counter->buffTarget = std::make_shared<WaitRole>();
  counter->buffTarget->role(holder);
  const int before = friends[2]->CurHp();
  auto cast = Cast(friends[2], 1);
  driver.Step();
  ASSERT_EQ(cast->node->beHiters.size(), 1u);
  EXPECT_TRUE(cast->node->beHiters[0].second->Has(Miss)) << "dodged";
  EXPECT_EQ(holder->CurHp(), 1000);
  EXPECT_EQ(counter->gapRound, 2);
  // The flag is already cleared after one step, so a single hit cannot set off a second answer.
  EXPECT_FALSE(counter->doAttackBack);
  EXPECT_TRUE(counter->didEffect);
  driver.Step(3);
  EXPECT_LT(friends[2]->CurHp(), before) << "the counter skill hit the caster";

  // A hit from the holder's own side, or a scatter share, does not arm it; nor does a counter's own hit.
  counter->gapRound = 0;
  combat::DamageModel own, share, answer;
  share.source = combat::DamageSource::Scatter;
  SkillModel counterRow;
  counterRow.SkillType = SkillType::ATTACK_BACK;
  // Each call fails a different condition: attacker on the holder's side, a Scatter source, and a
  // skill of type ATTACK_BACK. One check after the last call covers them together.
  counter->OnAfterCreateDamageModel(enemies[0], holder, own, nullptr);
  counter->OnAfterCreateDamageModel(friends[0], holder, share, nullptr);
  counter->OnAfterCreateDamageModel(friends[0], holder, answer, &counterRow);
  EXPECT_FALSE(counter->doAttackBack);
}

// OnAfterSetDamage adds up what the holder took and DoReturnDamage spends it. Parm2 is a share in
// ten-thousandths, 5000 being half, and Parm1 a flat amount on top: 1401 * 0.5 + 100 = 800.5,
// floored to 800.
TEST_F(CastFlowTest, AReturnBuffDealsBackItsShareOfWhatItsHolderTook) {
  Role* holder = friends[0];
  auto* buff = holder->gameObject()->AddComponent<ReturnDamageBuff>();
  buff->buffModel = std::make_shared<BuffModel>();
  buff->buffModel->Parm1 = "100";
  buff->buffModel->Parm2 = "5000";
  buff->buffTargetRole = holder;
  combat::DamageModel a, b, other;
  a.damages->push_back({{{0, 800}}});
  b.damages->push_back({{{0, 601}}});
  other.damages->push_back({{{0, 999}}});
  buff->OnAfterSetDamage(enemies[0], holder, a);
  buff->OnAfterSetDamage(enemies[0], holder, b);
  // This hit strikes friends[1] and not the holder, so its 999 must stay out of the total.
  buff->OnAfterSetDamage(enemies[0], friends[1], other);
  EXPECT_EQ(buff->totalSufferDamage, 1401);
  // The damage goes to the unit passed in, here one that never struck the holder.
  auto task = buff->DoReturnDamage(enemies[3]);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(enemies[3]->CurHp(), 1000 - 800);  // floor(700.5 + 100)
}

TEST_F(CastFlowTest, ALethalHitOnTheMainUnitIsTakenByTheIntervenerWithTheLowerId) {
  enemies[0]->attributes[UnitAtt::HitProbability] = 10000;
  friends[0]->CurHp(1);
  std::vector<Intervene*> guards;
  // The higher unit is given its guard first, so choosing friends[1] cannot come from the order in
  // which the buffs were added. It also means guards[0] belongs to friends[2] and guards[1] to
  // friends[1].
  for (Role* r : {friends[2], friends[1]}) {
    auto* guard = r->gameObject()->AddComponent<Intervene>();
    guard->buffModel = std::make_shared<BuffModel>();
    guard->buffModel->Parm1 = "0|3000|1";
    guard->buffTargetRole = r;
    EXPECT_TRUE(guard->OnCreate().IsCompleted());
    guards.push_back(guard);
  }
  auto action = std::make_shared<WaitRole>();
  action->role(enemies[0]);
  action->skillModel(SkillDB::gi()->GetDataById(1));
  // The target is named explicitly, so the blow is aimed at the unit with 1 HP whatever the
  // skill's own targeting would pick.
  enemies[0]->SendSkill(action, 1, 1, nullptr, engine::Ref<Role>(friends[0]));
  auto cast = std::dynamic_pointer_cast<NodeSkill>(enemies[0]->doingSkills.back());
  driver.Step();
  ASSERT_EQ(cast->node->beHiters.size(), 1u);
  EXPECT_EQ(cast->node->beHiters[0].first.get(), friends[1]);
  // The intervener replaces the victim in the target list as well as among the units hit, so later
  // nodes act on friends[1] too.
  ASSERT_EQ(cast->node->targetRoles.size(), 1u);
  EXPECT_EQ(cast->node->targetRoles[0].get(), friends[1]);
  EXPECT_TRUE(friends[1]->isIntervening);
  EXPECT_FALSE(cast->isCompleted) << "the hits wait for the intervener to arrive";
  driver.Step(20);
  EXPECT_TRUE(cast->isCompleted);
  EXPECT_EQ(friends[0]->CurHp(), 1);
  EXPECT_LT(friends[1]->CurHp(), 1000);
  EXPECT_FALSE(friends[1]->isIntervening) << "pulled back when the cast is over";
  // Only the guard that stepped in has used up its count; the one that was passed over can still
  // intervene.
  EXPECT_FALSE(guards[1]->CountIsEnough());
  EXPECT_TRUE(guards[0]->CountIsEnough());
}

TEST_F(CastFlowTest, AttackEffectsStandAtTheSidesHitPointsAndTurn) {
  // Builds BattleHolder/<side>/HitPos/<name> and reuses the parts that exist, so the four calls
  // below share one HitPos. The position is set after parenting, which makes it a world position.
  auto point = [](const char* side, const char* name, engine::Vector3 at) {
    engine::GameObject* holder = engine::GameObject::Find(std::string("BattleHolder/") + side);
    if (!holder) {
      auto* root = engine::GameObject::Find("BattleHolder");
      if (!root) root = engine::GameObject::Create("BattleHolder", true);
      holder = engine::GameObject::Create(side, true);
      holder->transform()->SetParent(root->transform());
      engine::GameObject::Create("HitPos", true)->transform()->SetParent(holder->transform());
    }
    auto* p = engine::GameObject::Create(name, true);
    p->transform()->SetParent(holder->transform()->Find("HitPos"));
    p->transform()->position(at);
    return p->transform();
  };
  point("RoleE", "AllHitPos", {3, 4, 0});
  // All three columns get a point, at x = -1, 0 and 1, because the column used depends on the
  // target the cast picks.
  for (int col = 1; col <= 3; ++col)
    point("RoleE", ("Column_" + std::to_string(col) + "_Pos").c_str(), {static_cast<float>(col - 2), 5, 0});
  // With the caster at the origin, the direction to a point depends on that point alone.
  friends[2]->transform()->position({0, 0, 0});

  auto all = Cast(friends[2], 9);
  driver.Step();
  auto* effect = dynamic_cast<node::SkillEffectNode*>(all->node->GetNode<node::SkillAttackNode>()->effectNode.get());
  ASSERT_TRUE(effect && effect->effect);
  // The point at (3, 4) becomes an effect at (300, 400): the effect's position is the hit point's
  // times 100.
  EXPECT_EQ(effect->effect->transform()->position(), engine::Vector3(300, 400, 0));
  EXPECT_FLOAT_EQ(all->node->angle, 0);
  EXPECT_EQ(effect->effect->beHits.size(), 5u);
  auto* rotation = effect->effect->GetComponent<EffectRotation>();
  ASSERT_NE(rotation, nullptr);
  EXPECT_FLOAT_EQ(rotation->angle, 0);
  EXPECT_EQ(effect->effect->GetComponent<EffectFixedPos>()->setCount, 1) << "aimed, then placed";

  // A column attack stands at the column's point of its first target and turns toward it.
  auto column = Cast(friends[2], 10);
  driver.Step();
  auto* columnEffect =
      dynamic_cast<node::SkillEffectNode*>(column->node->GetNode<node::SkillAttackNode>()->effectNode.get());
  ASSERT_TRUE(columnEffect && columnEffect->effect);
  // The next line reads the first target, so an empty list has to stop the test here.
  ASSERT_FALSE(column->node->targetRoles.empty());
  const int col = static_cast<int>(column->node->targetRoles[0]->Col);
  EXPECT_EQ(columnEffect->effect->transform()->position(), engine::Vector3(100.0f * (col - 2), 500, 0));
  auto* columnPoint =
      engine::GameObject::Find("BattleHolder/RoleE/HitPos/Column_" + std::to_string(col) + "_Pos")->transform();
  // The angle is measured to the unscaled point. Scaling both coordinates by 100 from a caster at
  // the origin does not change the direction.
  EXPECT_FLOAT_EQ(column->node->angle, SkillTargeting::Get2DUpRotateAngle(*friends[2]->transform(), *columnPoint));
}

}  // namespace
}  // namespace varel::game
