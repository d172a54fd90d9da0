// A cast from its row to its end: the tree of its template, the targets and the angle, the cut-in, the
// round-log record and the init node's record of hits.
#include "game/skills/skill_cast.h"

#include <nlohmann/json.hpp>

#include "config/config_joins.h"
#include "config/tables/battle_talk_tables.h"
#include "config/tables/skill_tables.h"
#include "core/messenger.h"
#include "core/timer_manager.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit.h"
#include "game/battle/skill_anime_helper.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_dialog.h"
#include "game/battle/view/battle_view.h"
#include "game/skills/buffs/taunt_buffs.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/nodes/skill_completed_node.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/battle_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using node::NodeState;

// Builds casts from rows made in code and runs them on the small node trees of the test's own data
// folder. Friends have the Ids 1 to 5 and enemies 10001 to 10005 in index order, so enemies[2]
// shows up as 10003 in the expected targets.
class SkillCastTest : public testing::BattleFixture {
 protected:
  // Also called in the middle of a test to get a fresh battle, so it has to bear being run again.
  // The resource root is set before the action manager is created, so that what the manager loads
  // comes from the test's data.
  void SetUp() override {
    BattleFixture::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/skills/tests/data/Resources");
    SKillActionManager::Create();
    BattleRuntimeMgr::Create(false);
    WireSkillsJoins();
    BattleUnit::AllFireRole = nullptr;
  }
  void TearDown() override {
    // The focus target is static and outlives the battle; left set, it would point at a unit of a
    // finished test and draw the casts of the next one.
    BattleUnit::AllFireRole = nullptr;
    BattleFixture::TearDown();
  }

  // Makes the row and the action in code, without a table, and stops after Init; the test decides
  // when Execute runs. Sender, model and extra data are filled in before Init, which picks the
  // tree by the template and opens the round-log record under the action's id, 42. A template
  // without a tree still returns a cast, with a null node.
  std::shared_ptr<NodeSkill> Cast(Role* caster, int targetType, int templateId = 20, int skillType = SkillType::NORMAL,
                                  std::any extendData = {}) {
    auto row = std::make_shared<SkillModel>();
    row->Id = 700 + targetType;
    row->TemplateId = templateId;
    row->TargetType = targetType;
    row->SkillType = skillType;
    auto action = std::make_shared<WaitRole>();
    action->role(caster);
    action->id = 42;
    action->skillModel(row);
    auto cast = std::dynamic_pointer_cast<NodeSkill>(Skill::Create());
    cast->sender = action;
    cast->model = row;
    cast->extendData = std::move(extendData);
    cast->Init();
    return cast;
  }

  SkillAnimeHelper* Helper() {
    return engine::GameObject::Create("CutIn", true)->AddComponent<SkillAnimeHelper>();
  }

  // Keeps the order of the targets, so comparisons check order as well as membership. The cast
  // must have a tree, as its node is read unchecked.
  static std::vector<int> TargetIds(const NodeSkill& cast) {
    std::vector<int> ids;
    for (const auto& role : cast.node->targetRoles) ids.push_back(role->Id);
    return ids;
  }

 public:
  // Puts the buff component on the bearer directly, with a row that holds nothing but Parm1, so no
  // buff manager takes part. It is public because the case lambdas of ForcedTargets reach it
  // through a plain SkillCastTest reference, which a test's derived class may not use for
  // protected members.
  template <class B>
  B* GiveBuff(Role* bearer, Role* giver, std::string parm1) {
    auto* buff = bearer->gameObject()->AddComponent<B>();
    buff->senderRole = giver;
    buff->buffModel = std::make_shared<BuffModel>();
    buff->buffModel->Parm1 = std::move(parm1);
    return buff;
  }
};

TEST_F(SkillCastTest, WithoutCutInTheWholeTreeRunsInOnePass) {
  auto cast = Cast(friends[2], TargetType::ENEMY_SINGLE);
  ASSERT_TRUE(cast->node);
  EXPECT_EQ(cast->templetId, 20);
  // The record sits under round 0, then under the action's id.
  const auto* round = BattleRuntimeMgr::gi()->RuntimeDatas.Find(0);  // the record opened at Init
  ASSERT_TRUE(round);
  ASSERT_TRUE(round->Find(42));
  EXPECT_EQ(round->Find(42)->AttackerId, 3);
  cast->Execute();
  EXPECT_TRUE(cast->isCompleted);
  // The caster is friends[2] and the single enemy chosen is the one with the same index.
  EXPECT_EQ(TargetIds(*cast), (std::vector<int>{10003}));
  EXPECT_EQ(cast->node->targetCamp, RoleCamp::ENEMY);

  // Step nodes know each other through the init node; one below another step is not initialised.
  auto pre = cast->node->GetNode<node::SkillPreNode>();
  ASSERT_TRUE(pre);
  EXPECT_EQ(pre->singNode.lock(), cast->node->GetNode<node::SkillSingNode>());
  EXPECT_EQ(pre->sender.get(), friends[2]);
  // The template has a second sing step below the pre step. Only a step directly under the init
  // node gets its link back to it, so this one's stays empty.
  auto nested = pre->GetNode<node::SkillSingNode>();
  ASSERT_TRUE(nested);
  EXPECT_FALSE(nested->initNode.lock());
}

TEST_F(SkillCastTest, CutInHoldsTheCastAndARefusedOneWaitsItsTurn) {
  auto* helper = Helper();
  // Holds the end callback of each cut-in played, so the test decides when a cut-in is over.
  std::vector<std::function<void()>> ends;
  engine::ScopedSeam player(SkillAnimeHelper::Player,
                            [&](const std::vector<engine::Ref<Role>>&, std::function<void()> onEnd) {
                              ends.push_back(std::move(onEnd));
                            });
  std::vector<bool> clock;
  CallBack<bool> onSwitch([&](bool on) { clock.push_back(on); });
  Messenger::AddEventListener(Notif::BATTLE_TIME_SWITCH, onSwitch);

  // The units are given to the helper before the cast runs, since it is the cast's Execute that
  // asks for the cut-in.
  helper->SetCutInRoles({friends[0]});
  auto first = Cast(friends[0], TargetType::ENEMY_ALL, 20, SkillType::UNIQUE);
  first->Execute();
  EXPECT_EQ(first->node->nodeState, NodeState::START);  // until the cut-in ends
  helper->SetCutInRoles({friends[1]});
  auto second = Cast(friends[1], TargetType::ENEMY_ALL, 20, SkillType::UNIQUE);
  second->Execute();  // refused: another cut-in plays
  EXPECT_EQ(ends.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  // Ending the cut-in frees the helper and lets the first cast go on, but the cast moves at its
  // next Execute.
  ends[0]();
  first->Execute();
  EXPECT_TRUE(first->isCompleted);
  second->Execute();  // asks again, and now plays its own
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(second->node->nodeState, NodeState::START);
  ends[1]();
  second->Execute();
  EXPECT_TRUE(second->isCompleted);
  // Each cut-in played stops the battle clock and starts it again. The refused request adds no
  // entry; otherwise a third false would stand here.
  EXPECT_EQ(clock, (std::vector<bool>{false, true, false, true}));
  // The listener writes to a local vector, so it has to go before that vector does.
  Messenger::RemoveEventListener(Notif::BATTLE_TIME_SWITCH, onSwitch);
}

// The battle screen binds its helper into the battle manager; another helper in the scenes, found first by a
// search, plays nothing.
TEST_F(SkillCastTest, TheBattlesOwnCutInHelperPlaysTheCutIn) {
  // Created before the battle's own helper, so that a plain search would come upon it first.
  auto* stray = Helper();
  auto* own = Helper();
  auto* manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
  BattleManager::Create(manager);
  manager->CutInHelper = own;
  int played = 0;
  // Counts the plays and never calls the end, which leaves the helper playing and the cast in
  // START for the checks below.
  engine::ScopedSeam player(SkillAnimeHelper::Player,
                            [&](const std::vector<engine::Ref<Role>>&, std::function<void()>) { ++played; });
  // Both helpers get units, so the stray one could play as well if the cast picked it.
  stray->SetCutInRoles({friends[0]});
  own->SetCutInRoles({friends[0]});
  auto cast = Cast(friends[0], TargetType::ENEMY_ALL, 20, SkillType::UNIQUE);
  cast->Execute();
  EXPECT_EQ(played, 1);
  EXPECT_TRUE(own->IsPlaying());
  EXPECT_FALSE(stray->IsPlaying());
  EXPECT_EQ(cast->node->nodeState, NodeState::START);
}

TEST_F(SkillCastTest, ForcedTargets) {
  struct Case {
    const char* name;
    std::function<void(SkillCastTest&)> setup;
    int caster;  // index into friends
    int targetType;
    std::vector<int> expected;
  };
  // For the first case, ranks "5" on enemies[3] and "2" on enemies[4] give 10005. In the second,
  // the caster's own BeTauntedBuff from enemies[1] beats the taunt on enemies[4], giving 10002. An
  // empty list means that nobody is targeted, except in the average-spread case, where it isn't
  // compared.
  const std::vector<Case> cases = {
      {"the smaller taunt rank draws the cast",
       [](auto& t) { t.template GiveBuff<TauntBuff>(t.enemies[3], t.enemies[3], "5"),
                     t.template GiveBuff<TauntBuff>(t.enemies[4], t.enemies[4], "2"); },
       0, TargetType::ATTACK_MYSELF_TARGET, {10005}},
      {"a be-taunted unit aims at its taunter first",
       [](auto& t) { t.template GiveBuff<TauntBuff>(t.enemies[4], t.enemies[4], ""),
                     t.template GiveBuff<BeTauntedBuff>(t.friends[0], t.enemies[1], "3"); },
       0, TargetType::ATTACK_MYSELF_TARGET, {10002}},
      {"a taunter of the own camp is ignored",
       [](auto& t) { t.template GiveBuff<BeTauntedBuff>(t.friends[0], t.friends[1], ""); }, 0,
       TargetType::ATTACK_MYSELF_TARGET, {}},
      {"the focus target", [](auto& t) { BattleUnit::AllFireRole = t.enemies[2]; }, 0,
       TargetType::ATTACK_MYSELF_TARGET, {10003}},
      {"no focus target for an average spread",
       [](auto& t) { BattleUnit::AllFireRole = t.enemies[2]; }, 0, TargetType::ENEMY_AVERAGE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new battle for every case, so that taunts and the focus target of one case don't steer the
    // next.
    SetUp();
    c.setup(*this);
    auto cast = Cast(friends[c.caster], c.targetType);
    cast->Execute();
    if (c.targetType == TargetType::ENEMY_AVERAGE) {
      EXPECT_EQ(TargetIds(*cast).size(), 1u);  // one hit, randomly placed, not forced
    } else {
      EXPECT_EQ(TargetIds(*cast), c.expected);
    }
  }
  // The action's extra data wins over every other choice.
  SetUp();
  // The focus target alone would give 10003, as in the case above; the extra data names
  // enemies[4], so 10005 shows which of the two wins.
  BattleUnit::AllFireRole = enemies[2];
  auto cast = Cast(friends[0], TargetType::ATTACK_MYSELF_TARGET, 20, SkillType::NORMAL, enemies[4]);
  cast->Execute();
  EXPECT_EQ(TargetIds(*cast), (std::vector<int>{10005}));
}

TEST_F(SkillCastTest, FacingAngle) {
  friends[2]->transform()->position({0, 0, 0});
  // The target stands 2 to the left and 2 up from the caster, on the diagonal, hence 45 degrees. A
  // group cast has no single unit to face and takes a fixed angle by camp: 0 towards the enemies,
  // 180 towards its own side.
  enemies[2]->transform()->position({-2, 2, 0});
  auto single = Cast(friends[2], TargetType::ENEMY_SINGLE);
  single->Execute();
  EXPECT_NEAR(single->node->angle, 45.0f, 1e-3f);
  auto group = Cast(friends[2], TargetType::ENEMY_ALL);
  group->Execute();
  EXPECT_EQ(group->node->angle, 0.0f);
  auto own = Cast(friends[2], TargetType::FRIEND_ALL);
  own->Execute();
  EXPECT_EQ(own->node->angle, 180.0f);
}

TEST_F(SkillCastTest, RecordOfHits) {
  auto cast = Cast(friends[0], TargetType::ENEMY_ALL);
  auto& init = *cast->node;
  // An amount of 0 leaves the damage list empty, which is how the missed hit below is made.
  auto model = [](int amount, int info) {
    auto m = std::make_shared<combat::DamageModel>();
    m->info = info;
    if (amount) m->damages->push_back({{{0, amount}}});
    return m;
  };
  // Five hits on four units. The second hit on enemies[1] adds its 7 to the 10 already there and
  // keeps the unit in first place, so the order is that of the first hits.
  init.Add2BeHiters(*enemies[1], model(10, Hurt), false);
  init.Add2BeHiters(*enemies[0], model(5, Hurt), false);
  init.Add2BeHiters(*enemies[1], model(7, Hurt), false);
  auto scattered = model(3, Hurt);
  scattered->source = combat::DamageSource::Scatter;
  init.Add2BeHiters(*enemies[2], scattered, false);
  auto missed = model(0, Hurt | Miss);
  init.Add2BeHiters(*enemies[3], missed, false);
  ASSERT_EQ(init.beHiters.size(), 4u);
  EXPECT_EQ(init.beHiters[0].second->TotalDamage(), 17);  // merged into the first model
  // The scattered hit on 10003 is on record but doesn't make the unit a target of the skill.
  // Passing true also leaves out 10004, whose Miss flag counts even beside Hurt.
  EXPECT_EQ(BattleFixture::Ids(init.GetSkillTargets(false)), (std::vector<int>{10002, 10001, 10004}));
  EXPECT_EQ(BattleFixture::Ids(init.GetSkillTargets(true)), (std::vector<int>{10002, 10001}));
}

TEST_F(SkillCastTest, CastWithoutATreeIsLoggedAndEnds) {
  // Drops what the set-up logged, so the error found below comes from this cast.
  log.Clear();
  auto cast = Cast(friends[0], TargetType::ENEMY_ALL, 99);
  EXPECT_FALSE(cast->node);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有可执行的节点树"));
  // With no tree to run, Execute must complete the cast at once, or a fighter would keep it among
  // its running skills.
  cast->Execute();
  EXPECT_TRUE(cast->isCompleted);
}

TEST_F(SkillCastTest, AFighterRunsItsCastFrameByFrame) {
  auto* timers = TimerManager::Create(true).get();
  SkillDB::Create();
  SkillDB::gi()->Init(nlohmann::json{{"Skill", {{{"Id", 800}, {"TemplateId", 1}, {"TargetType", 3}, {"IntervalCD", 2}}}}}.dump());
  auto action = std::make_shared<WaitRole>();
  action->role(friends[0]);
  friends[0]->SendSkill(action, 800, 1);
  ASSERT_EQ(friends[0]->doingSkills.size(), 1u);
  auto cast = std::dynamic_pointer_cast<NodeSkill>(friends[0]->doingSkills[0]);
  ASSERT_TRUE(cast && cast->node);
  // The cooldown comes from the row's IntervalCD and is set on sending, before the cast has ended.
  EXPECT_EQ(friends[0]->skill_cd[800], 2);
  // Two steps make 0.2 s, short of the delay; three more make 0.5 s, past it. The targets are
  // already chosen while the delay runs.
  driver.StepDelta(0.1f, 2);
  EXPECT_FALSE(cast->isCompleted);  // its delay node waits 0.25 s of game time
  EXPECT_EQ(TargetIds(*cast), (std::vector<int>{10001, 10002, 10003, 10004, 10005}));
  driver.StepDelta(0.1f, 3);
  EXPECT_TRUE(cast->isCompleted);
  EXPECT_TRUE(friends[0]->doingSkills.empty());
  // The fighter has let go of the cast by now, so dropping the test's pointer releases it and
  // whatever timer it still held.
  cast.reset();
  size_t live = 0;
  // The list can hold empty slots, so the live timers are counted instead of taking its size.
  for (const auto& timer : timers->intervalTimerList()) live += timer != nullptr;
  EXPECT_EQ(live, 0u);  // the delay's timer went with the cast
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

TEST_F(SkillCastTest, CutInObjectsPlayForTheirCountAndSideAndEndAfterTheirTime) {
  auto* helper = Helper();
  auto cutIn = [&](const char* name) {
    auto* c = engine::GameObject::Create(name, true)->AddComponent<CutIn>();
    c->duration = 0.5f;
    return c;
  };
  CutIn* own = cutIn("Own");
  CutIn* enemy = cutIn("Enemy");
  CutIn* three = cutIn("Three");
  helper->selfActiveSkillCutIn = own;
  helper->enemyActiveSkillCutIn = enemy;
  // A single unit's cut-in is chosen by its camp, a group's from this list by its size: three
  // units play the second entry.
  helper->cutinList = {cutIn("Two"), three};
  int ends = 0;
  struct Case {
    std::vector<engine::Ref<Role>> roles;
    CutIn* shown;
  };
  for (const Case& c : {Case{{friends[0]}, own}, Case{{enemies[0]}, enemy},
                        Case{{friends[0], friends[1], friends[2]}, three}}) {
    helper->SetCutInRoles(c.roles);
    helper->StartCutIn(CallBack<>([&] { ++ends; }));
    EXPECT_TRUE(c.shown->playing);
    EXPECT_EQ(c.shown->roles.size(), c.roles.size());
    // The counter runs on across the cases, so each one compares with its own starting value. Four
    // steps stay within the 0.5 s duration and two more pass it.
    const int before = ends;
    driver.Step(4);
    EXPECT_EQ(ends, before);
    driver.Step(2);
    EXPECT_EQ(ends, before + 1);
    EXPECT_EQ(c.shown->overCount, 1);
    EXPECT_FALSE(helper->IsPlaying());
  }
}

// The end of a cast (its completed step) asks the battle's lines for every unit it hit: one low enough says its HP-low line once.
TEST_F(SkillCastTest, TheCompletedCastRaisesTheLowHealthLinesOfTheUnitsHit) {
  varel::testing::JoinReplacements replaced;
  replaced.Replace(ConfigJoins::Get().mainStoryBattle, [] { return true; });
  FightTalkDB::Create();
  // The threshold of 10000 is high enough for a unit at full health to count as low, so the test
  // needs no real damage.
  FightTalkDB::gi()->Init(nlohmann::json{
      {"FightTalk", {{{"Id", 5}, {"StageId", 0}, {"TargetId", 10003}, {"RoleId", 10003}, {"Content", "1"},
                      {"TalkType", static_cast<int>(FightTalkType::HP_LOW)}, {"Parm1", 10000}}}}});
  auto* viewObj = engine::GameObject::Create("BattleView", true);
  auto* dialog = engine::GameObject::Create("Dialogs", true)->AddComponent<BattleDialogView>();
  auto* view = viewObj->AddComponent<BattleView>();
  view->dialogView = dialog;
  BattleView::Create(view);
  // Brings the step's handler into public reach, so it can be run without a tree around it.
  struct Completed : node::SkillCompletedNode {
    using SkillCompletedNode::DoingHandler;
  };
  auto init = std::make_shared<node::SkillInitNode>();
  // An empty damage model is enough to put 10003 among the units hit.
  init->Add2BeHiters(*enemies[2], std::make_shared<combat::DamageModel>(), false);
  // A new completed step each time over the same hit record: the second one asks for the same unit
  // again and must not repeat its line.
  for (int round = 0; round < 2; ++round) {
    auto completed = std::make_shared<Completed>();
    completed->initNode = init;
    completed->sender = friends[0];
    completed->DoingHandler();
    EXPECT_EQ(completed->nodeState, NodeState::COMPLETED);
  }
  // Checked first because the subscript below would itself create a missing entry.
  ASSERT_EQ(dialog->talked.count(10003), 1u);
  EXPECT_EQ(dialog->talked[10003], std::vector<int>{5}) << "said once";
}

}  // namespace
}  // namespace varel::game
