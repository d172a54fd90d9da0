/*
 * Checks the buff manager's rules: how long buffs live, how copies stack, which class a row type
 * makes, and in what order hooks run. Most of the tests put a recording buff on units in place of
 * a real kind, drive the manager by hand and compare the notes it left. The notes and the gate are
 * static, shared by all recording buffs, so SetUp clears the first and TearDown the second. Ended
 * buffs are cleared by running a frame before the next case starts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/skill_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/loop.h"
#include "engine/reflect/register.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/buff.h"
#include "game/skills/buffs/skill_buff_manager.h"
#include "game/skills/buffs/status_buffs.h"
#include "game/skills/buffs/taunt_buffs.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skill_cast.h"
#include "game/skills/skill_system.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {

// Notes each hook call as "hook:buff id:bearer id"; a row with Parm1 "throw" throws from its hooks, "wait"
// makes its round-start-together hook wait for `gate`.
class RecordingBuff : public Buff {
 public:
  // Static because the manager creates the buffs itself, and one list keeps the order of calls
  // across different bearers.
  static inline std::vector<std::string> calls;
  // Borrowed from the running test, which owns the source; null means that no hook waits.
  static inline engine::TaskCompletionSource<void>* gate = nullptr;

  void Note(const std::string& hook) {
    // The note is written before the throw, so a failing hook still shows up in the list.
    calls.push_back(hook + ":" + std::to_string(buffModel->Id) + ":" + std::to_string(Bearer()->Id));
    if (buffModel->Parm1 == "throw") throw std::runtime_error("boom");
  }
  engine::Task<void> OnRoundStartTogether(std::shared_ptr<WaitRole>) override {
    Note("start");
    // Suspends between the two notes, so a test can see a hook that has begun but not finished.
    if (buffModel->Parm1 == "wait" && gate) co_await gate->task();
    calls.push_back("started:" + std::to_string(buffModel->Id));
  }
  void OnAfterCreateDamageModel(Role*, Role*, combat::DamageModel&, const SkillModel*) override { Note("after"); }
  void OnBeforeDoSkill(std::shared_ptr<WaitRole>) override { Note("before"); }
  bool OnBeforeAddBuff(const std::shared_ptr<WaitRole>&, const std::shared_ptr<WaitRole>&,
                       const BuffModel& cfg) override {
    // Returning true refuses the incoming buff. An empty Parm2 equals no number's text, so
    // recording buffs refuse nothing unless their row names an id. The hook leaves no note, which
    // keeps gifts out of the recorded calls.
    return buffModel->Parm2 == std::to_string(cfg.Id);
  }
};

}  // namespace varel::game

ENGINE_REGISTER(varel::game::RecordingBuff, varel::game::Buff) {}

namespace varel::game {
namespace {

constexpr int kRecording = 57;
using testing::Model;
using testing::Row;

class BuffTest : public testing::BuffFixture {
 protected:
  void SetUp() override {
    BuffFixture::SetUp();
    // Must follow the fixture's SetUp, which wires the skill system. From here on, rows of this
    // type create recording buffs.
    SkillBuffManager::SetBuffKind<RecordingBuff>(kRecording);
    RecordingBuff::calls.clear();
  }
  void TearDown() override {
    // The gate is a local of the test body and is gone by now, so the pointer must not reach the
    // next test.
    RecordingBuff::gate = nullptr;
    BuffFixture::TearDown();
  }
};

// Gives one buff per case and counts the ended actions until it disappears. With LastNum 2 the
// birth action is skipped and the next two count, so it ends after the third; CountMoment 1 counts
// the birth action too, so it ends after the second. With LastNum 3 and a bound of 4, actions of
// others end it after 1 + 4 = 5, while the bearer's own end it after 1 + 3 = 4.
TEST_F(BuffTest, LifeRules) {
  struct Case {
    const char* name;
    nlohmann::json row;
    bool bearerActs;
    int endsAfter;    // actions ended, birth action included; 0: still alive after six
    int blinksAfter;  // unused when 0
  } cases[] = {
      {"right now lives its birth action only", {{"LastType", 0}, {"LastNum", 1}}, false, 1, 0},
      {"no length ends at the first update past birth", {{"LastType", 2}, {"LastNum", 0}}, false, 2, 0},
      {"all rounds of two skip the birth action", {{"LastType", 2}, {"LastNum", 2}}, false, 3, 2},
      {"the birth action counts when the row says so", {{"LastType", 2}, {"LastNum", 2}, {"CountMoment", 1}},
       false, 2, 1},
      {"the bound caps a buff that rarely counts", {{"LastType", 8}, {"LastNum", 3}, {"MaxLastNum", 4}}, false, 5, 4},
      {"own uncontrolled actions count", {{"LastType", 8}, {"LastNum", 3}, {"MaxLastNum", 4}}, true, 4, 3},
      {"an unknown kind never counts", {{"LastType", 42}, {"LastNum", 1}}, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Role* bearer = friends[0];
    Buff* buff = Give(enemies[0], bearer, Row(1, kRecording, c.row));
    ASSERT_NE(buff, nullptr);
    // The reference turns false once the buff is destroyed, which the raw pointer cannot show.
    engine::Ref<Buff> ref = buff;
    int ended = 0;
    for (int i = 1; i <= 6 && ref; ++i) {
      EndAction(c.bearerActs ? bearer : enemies[1]);
      if (!ref) ended = i;
    }
    EXPECT_EQ(ended, c.endsAfter);
    // The kind that never counts is still alive after six actions. It has to go before the next
    // case, or it would stay on the same bearer.
    if (ref) ref->Destroy();
    engine::loop::RunFrame(0.02f);
  }
}

TEST_F(BuffTest, WhichActionsCountAsLife) {
  Role* bearer = friends[0];
  // Builds a finished cast with a single hit on the bearer. The miss flag is set both on the node
  // and in the damage model, so the two agree whichever one a rule reads.
  auto hitBy = [&](Role* caster, int info, bool pass, int hurtType, std::string coefficient) {
    auto cast = std::make_shared<NodeSkill>();
    cast->passCurRound = pass;
    cast->node = std::make_shared<node::SkillInitNode>();
    cast->node->senderRole = caster;
    cast->node->isMiss = (info & DamageInfo::Miss) != 0;
    auto model = std::make_shared<combat::DamageModel>();
    model->info = info;
    cast->node->beHiters.push_back({bearer, model});
    cast->model = std::make_shared<SkillModel>();
    cast->model->HurtType = hurtType;
    cast->model->Coefficient = std::move(coefficient);
    return cast;
  };
  Buff* buff = Give(enemies[0], bearer, Row(1, kRecording));
  auto own = bearer->GetWaitRole();
  auto other = enemies[0]->GetWaitRole();
  // The action says whose turn it is and the cast says what struck the bearer. A miss does not
  // count as damage but does count as being targeted, and a cast with passCurRound set counts for
  // neither. For physical damage, HurtType 1 is enough, while with HurtType 3 the Coefficient text
  // decides: "3_1;0.4_2" counts and "3_1|2_1" does not.
  struct Case {
    int lastType;
    std::shared_ptr<WaitRole> action;
    std::shared_ptr<Skill> cast;
    bool counts;
  } cases[] = {
      {BuffLastType::PERSON_ROUND, own, nullptr, true},
      {BuffLastType::PERSON_ROUND, other, nullptr, false},
      {BuffLastType::DAMAGE_ROUND, other, hitBy(enemies[0], DamageInfo::Hurt, false, 2, ""), true},
      {BuffLastType::DAMAGE_ROUND, other, hitBy(enemies[0], DamageInfo::Miss, false, 2, ""), false},
      {BuffLastType::DAMAGE_ROUND, own, hitBy(friends[1], DamageInfo::Hurt, false, 2, ""), false},
      {BuffLastType::DAMAGE_ROUND, other, hitBy(enemies[0], DamageInfo::Hurt, true, 2, ""), false},
      {BuffLastType::PHYSICAL_DAMAGE_ROUND, other, hitBy(enemies[0], DamageInfo::Hurt, false, 1, ""), true},
      {BuffLastType::PHYSICAL_DAMAGE_ROUND, other, hitBy(enemies[0], DamageInfo::Hurt, false, 3, "3_1;0.4_2"), true},
      {BuffLastType::PHYSICAL_DAMAGE_ROUND, other, hitBy(enemies[0], DamageInfo::Hurt, false, 3, "3_1|2_1"), false},
      {BuffLastType::BEHITER_ROUND, other, hitBy(enemies[0], DamageInfo::Miss, false, 2, ""), true},
      {BuffLastType::BEHITER_ROUND, other, hitBy(enemies[0], DamageInfo::Miss, true, 2, ""), false},
      {BuffLastType::MISS_ATTACK_ROUND, own, hitBy(friends[1], DamageInfo::Miss, false, 2, ""), true},
      {BuffLastType::MISS_ATTACK_ROUND, other, hitBy(enemies[0], DamageInfo::Hurt, false, 2, ""), false},
  };
  for (const auto& c : cases) {
    // The index is added because several cases share a life type.
    SCOPED_TRACE(std::to_string(c.lastType) + " " + std::to_string(&c - cases));
    EXPECT_EQ(buff->IsLifeCountRound(c.lastType, c.action.get(), c.cast.get()), c.counts);
  }
  // A stunned bearer's turn still counts as a personal round, but not as one in which it acted.
  bearer->ControlInfo = ControlInfo::Stun;
  EXPECT_FALSE(buff->IsLifeCountRound(BuffLastType::ACTION_PERSON_ROUND, own.get(), nullptr));
  EXPECT_TRUE(buff->IsLifeCountRound(BuffLastType::PERSON_ROUND, own.get(), nullptr));
  // The normal attack kind looks at the skill queued in the action; no cast is passed here.
  own->skillType = SkillType::NORMAL;
  EXPECT_TRUE(buff->IsLifeCountRound(BuffLastType::NOMAL_ATTACK_ROUND, own.get(), nullptr));
  EXPECT_FALSE(buff->IsLifeCountRound(BuffLastType::EFFECT_ROUND, own.get(), nullptr));
  // The effect kind goes by this flag: the same action did not count a line earlier and counts
  // once the flag is set.
  buff->didEffect = true;
  EXPECT_TRUE(buff->IsLifeCountRound(BuffLastType::EFFECT_ROUND, own.get(), nullptr));
}

// Gives the same buff id three times per case and counts what stays. With ChildType 5 on the later
// two, the first does not block the second, but the second blocks the third, so two remain. The
// unknown rule refuses even the first gift, which is why first may be null.
TEST_F(BuffTest, RepeatRules) {
  struct Case {
    const char* name;
    int repeatType, repeatNum;
    int second;  // ChildType of the later gifts
    size_t kept;
  } cases[] = {
      {"stacking up to the limit", 1, 2, 0, 2},
      {"stacking without limit", 1, 0, 0, 3},
      {"no stacking keeps the first", 0, 0, 0, 1},
      {"override keeps the newest", 2, 0, 0, 1},
      {"another child kind never interferes", 0, 0, 5, 2},
      {"an unknown rule refuses", 7, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Role* bearer = friends[1];
    const nlohmann::json rule = {{"RepeatType", c.repeatType}, {"RepeatNum", c.repeatNum}};
    Buff* first = Give(enemies[0], bearer, Row(1, kRecording, rule));
    // Marks the first buff, so that the override case can tell it from a newer one, whose round is
    // 0.
    if (first) first->round = 1;
    auto later = rule;
    later["ChildType"] = c.second;
    Give(enemies[0], bearer, Row(1, kRecording, later));
    Give(enemies[0], bearer, Row(1, kRecording, later));
    EXPECT_EQ(Buffs(bearer).size(), c.kept);
    if (c.repeatType == 2) {
      EXPECT_EQ(Buffs(bearer).front()->round, 0);
    }
    if (c.repeatType == 0 && first) {
      EXPECT_EQ(Buffs(bearer).front(), first);
    }
    // Buffs returns a list of its own, so destroying while looping over it does not disturb the
    // loop.
    for (Buff* b : Buffs(bearer)) b->Destroy();
    engine::loop::RunFrame(0.02f);
  }
}

// Zero makes no buff, a negative type makes an attribute buff, and a type without a class of its
// own (11) falls back to the plain one.
TEST_F(BuffTest, RowTypePicksTheKind) {
  struct Case {
    int type;
    const char* kind;  // "" for none
  } cases[] = {{0, ""}, {3, "attr"}, {59, "attr"}, {-4, "attr"}, {29, "taunt"}, {6, "taunted"}, {11, "base"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The id moves with the type, from 96 for -4 up to 159 for 59, so no two cases share one.
    Buff* buff = Give(enemies[0], friends[2], Row(100 + c.type, c.type));
    std::string kind = "base";
    if (!buff) kind = "";
    else if (dynamic_cast<UpdateAttrHandler*>(buff)) kind = "attr";
    else if (dynamic_cast<TauntBuff*>(buff)) kind = "taunt";
    else if (dynamic_cast<BeTauntedBuff*>(buff)) kind = "taunted";
    EXPECT_EQ(kind, c.kind);
    if (kind == "attr") {
      EXPECT_EQ(buff->buffType, Buff::ATTR_UPDATE);
    }
    if (buff) buff->Destroy();
    engine::loop::RunFrame(0.02f);
  }
  // Without a giver's action the call finishes at once and adds nothing, even though type 3 would
  // make a buff.
  EXPECT_TRUE(manager().SetBuff(nullptr, friends[2]->GetWaitRole(), Model(Row(1, 3)),
                                nullptr, true, {}).IsCompleted());
  EXPECT_TRUE(Buffs(friends[2]).empty());
}

TEST_F(BuffTest, AttributeDeltasComeAndGo) {
  Role* bearer = friends[3];
  const int attack = bearer->GetAtt(UnitAtt::Attack, false);
  const int speed = bearer->GetAtt(UnitAtt::Speed, false);
  std::vector<std::pair<int, int>> speedEvents;
  CallBack<Role*, int, int> onSpeed = [&](Role*, int before, int after) { speedEvents.push_back({before, after}); };
  Messenger::AddEventListener(Notif::UPDATE_ACTIONS_BY_SPEED, onSpeed);

  // The two attack entries add up to 15 and the speed entry takes 20. The last three change
  // nothing checked here, and the log reports a bad entry without stopping the good ones.
  auto lasting = Give(enemies[0], bearer, Row(1, 3, {{"Attribute", "2_10|2_5|5_-20|x_3|60_1|7"}}));
  EXPECT_EQ(bearer->GetAtt(UnitAtt::Attack, false), attack + 15);
  EXPECT_EQ(bearer->GetAtt(UnitAtt::Speed, false), speed - 20);
  EXPECT_TRUE(log.Contains("bad attribute entry"));
  // Speed changes are announced with the values before and after; the attack change raises no
  // event of this kind.
  ASSERT_EQ(speedEvents.size(), 1u);
  EXPECT_EQ(speedEvents[0], std::make_pair(speed, speed - 20));
  lasting->Destroy();
  EXPECT_EQ(bearer->GetAtt(UnitAtt::Attack, false), attack);
  EXPECT_EQ(speedEvents.size(), 2u);

  // A row with LastType 0 ends with its birth action but leaves its change behind, unlike the
  // lasting buff above, whose Destroy took the 15 back.
  Give(enemies[0], bearer, Row(2, 3, {{"Attribute", "2_4"}, {"LastType", 0}, {"LastNum", 1}}));
  EndAction(enemies[1]);
  EXPECT_TRUE(Buffs(bearer).empty());
  EXPECT_EQ(bearer->GetAtt(UnitAtt::Attack, false), attack + 4) << "an at-once buff keeps its deltas";

  // With no Attribute text there is nothing to apply: the result is empty and the event count
  // stays at two.
  EXPECT_TRUE(SkillBuffManager::UpdateAttr(*Model(Row(3, 3)), *bearer, true).empty());
  EXPECT_EQ(speedEvents.size(), 2u);
  // The listener writes to locals of this test, so it has to be removed before they go out of
  // scope.
  Messenger::RemoveEventListener(Notif::UPDATE_ACTIONS_BY_SPEED, onSpeed);
}

TEST_F(BuffTest, FollowUpBuffsComeFromTheGiver) {
  Role* bearer = friends[0];
  const int attack = friends[4]->GetAtt(UnitAtt::Attack, false);
  // The first buff ends with its birth action, and that is when its follow-ups are given. Of the
  // three entries, one is malformed and one names an id without a row; both are logged, and the
  // middle one still reaches the whole friendly side.
  Give(enemies[0], bearer, Row(1, kRecording, {{"LastType", 0}, {"LastNum", 1}, {"NextBuff", "bad|4_0_900|5_0_4242"}}));
  EndAction(enemies[1]);
  EXPECT_TRUE(log.Contains("bad follow-up entry \"bad\""));
  EXPECT_TRUE(log.Contains("follow-up buff 4242 has no row"));
  for (Role* mate : friends) {
    auto got = Buffs(mate);
    // One buff each, the bearer included: its original has ended and just the follow-up is left.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->buffModel->Id, 900);
    // The sender is the unit that gave the first buff, not the one that bore it.
    EXPECT_EQ(got[0]->senderRole.get(), enemies[0]);
  }
  EXPECT_EQ(friends[4]->GetAtt(UnitAtt::Attack, false), attack + 7);
}

// Hooks go to the side of the attacker or actor first, then to the other, and reach units that
// take no part. For the enemy's hit, buff 1 on 10002 comes before 2 and 3; for the friend's skill,
// 2 and 3 come before 1. Buff 2 throws both times, yet buff 3 is still called.
TEST_F(BuffTest, FanOutOrderAndFailures) {
  Give(enemies[0], enemies[1], Row(1, kRecording));
  Give(enemies[0], friends[1], Row(2, kRecording, {{"Parm1", "throw"}}));
  Give(enemies[0], friends[1], Row(3, kRecording));
  combat::DamageModel model;
  manager().OnAfterCreateDamageModel(enemies[0], friends[1], model, nullptr);
  manager().OnBeforeDoSkill(friends[0]->GetWaitRole());
  EXPECT_EQ(RecordingBuff::calls, (std::vector<std::string>{"after:1:10002", "after:2:2", "after:3:2",
                                                             "before:2:2", "before:3:2", "before:1:10002"}));
  EXPECT_TRUE(log.Contains("Buff 2 hook failed: boom"));
}

// Buffs of one ChildType start together, and the next ChildType waits until all of them are done.
// Buff 3 finishes while buff 1 is held at the gate, and buff 2 has not even started.
TEST_F(BuffTest, RoundStartTogetherRunsKindsOneAfterAnother) {
  engine::TaskCompletionSource<void> gate;
  RecordingBuff::gate = &gate;
  Give(enemies[0], friends[0], Row(1, kRecording, {{"ChildType", 1}, {"Parm1", "wait"}}));
  Give(enemies[0], friends[1], Row(2, kRecording, {{"ChildType", 2}}));
  Give(enemies[0], friends[2], Row(3, kRecording, {{"ChildType", 1}}));
  auto task = manager().OnRoundStartTogether(friends[0]->GetWaitRole());
  EXPECT_EQ(RecordingBuff::calls, (std::vector<std::string>{"start:1:1", "start:3:3", "started:3"}));
  EXPECT_FALSE(task.IsCompleted());
  gate.SetResult();
  // The frame lets the waiting hook resume; buff 1 then finishes, and buff 2 runs from start to
  // end.
  engine::loop::RunFrame(0.02f);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(RecordingBuff::calls, (std::vector<std::string>{"start:1:1", "start:3:3", "started:3", "started:1",
                                                             "start:2:2", "started:2"}));
}

TEST_F(BuffTest, AnyBuffMayVetoAndAllAreAsked) {
  // The refusing buff sits on friends[0] while the gifts go to friends[4], so a veto does not
  // depend on who receives the buff. Id 7 matches Parm2 and is refused, id 8 is not.
  Give(enemies[0], friends[0], Row(1, kRecording, {{"Parm2", "7"}}));
  EXPECT_EQ(Give(enemies[0], friends[4], Row(7, kRecording)), nullptr);
  EXPECT_NE(Give(enemies[0], friends[4], Row(8, kRecording)), nullptr);
  // Finds the units that bear a buff by its row id; the refused gift left nothing on the unit.
  EXPECT_EQ(manager().GetBuffMarkRoles(8), (std::vector<Role*>{friends[4]}));
}

}  // namespace
}  // namespace varel::game
