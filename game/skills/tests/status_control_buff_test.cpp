/*
 * Drives single buffs through the buff manager's hooks, with no battle loop behind them: a test
 * gives a buff from a row it builds, calls the hook the battle would call, and checks flags, HP,
 * targets or recorded events. The fixture swaps the HP join for one that records and applies each
 * change, and collects the two action-order events. Destroying a buff takes effect on its state at
 * once but needs a frame to finish, so the tables run one between cases. The last test instead
 * loads the project's own buff table and checks which class each listed type makes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/buffs/control_buffs.h"
#include "game/skills/buffs/dot_buffs.h"
#include "game/skills/buffs/heal_buffs.h"
#include "game/skills/buffs/status_buffs.h"
#include "game/skills/combat/skill_damage.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/skill_cast.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {
namespace {

using testing::Row;

// The recorders start empty for every test, since the test framework builds a new fixture object
// each time; within a test, table cases have to clear them themselves.
class StatusBuffTest : public testing::BuffFixture {
 protected:
  void SetUp() override {
    BuffFixture::SetUp();
    // The replacement still applies the delta, so tests can check CurHp as well as the record. A
    // change without a sender is recorded under id 0, and HP is not clamped here.
    hp.emplace(SkillsJoins::Get().updateHp, [this](Role* sender, Role& target, int delta, float) {
      hpChanges.push_back({sender ? sender->Id : 0, target.Id, delta});
      target.CurHp(target.CurHp() + delta);
    });
    Messenger::AddEventListener(Notif::RESET_ORDER_BY_STUN, onReset);
    Messenger::AddEventListener(Notif::ADD_NEW_ACTION_ORDER, onAdded);
  }
  // Undoes SetUp in reverse: the listeners capture this fixture and must not outlive it, and the
  // HP join is given back before the base fixture goes down.
  void TearDown() override {
    Messenger::RemoveEventListener(Notif::RESET_ORDER_BY_STUN, onReset);
    Messenger::RemoveEventListener(Notif::ADD_NEW_ACTION_ORDER, onAdded);
    hp.reset();
    BuffFixture::TearDown();
  }
  // Filled in SetUp and emptied in TearDown, so the replaced join lasts for exactly one test.
  Replaced<decltype(SkillsJoins::updateHp)> hp;

  // Builds the least a finished cast needs for the round-end hook: a caster, one target with its
  // damage flags, and the skill's coefficient. The sleep table uses an empty coefficient for a
  // skill that only gives buffs.
  static std::shared_ptr<Skill> Hit(Role* caster, Role* target, int info, std::string coefficient) {
    auto cast = std::make_shared<NodeSkill>();
    cast->node = std::make_shared<node::SkillInitNode>();
    cast->node->senderRole = caster;
    auto model = std::make_shared<combat::DamageModel>();
    model->info = info;
    cast->node->beHiters.push_back({target, model});
    cast->model = std::make_shared<SkillModel>();
    cast->model->Coefficient = std::move(coefficient);
    return cast;
  }
  // Ends the actor's action and demands that the hook completes at once, without a frame; a null
  // cast means the action used no skill.
  void RoundEnd(Role* actor, std::shared_ptr<Skill> cast = nullptr) {
    EXPECT_TRUE(manager().OnRoundEnd(actor->GetWaitRole(), std::move(cast)).IsCompleted());
  }

  // One call of the HP join: ids of sender and target, and a signed delta that is negative for a
  // loss.
  struct HpChange {
    int sender, target, delta;
    bool operator==(const HpChange&) const = default;
  };
  std::vector<HpChange> hpChanges;
  std::vector<WaitRole::Ptr> resets, added;
  // The callbacks are members because TearDown has to pass the same ones that SetUp registered.
  CallBack<WaitRole::Ptr> onReset = [this](WaitRole::Ptr w) { resets.push_back(w); };
  CallBack<WaitRole::Ptr> onAdded = [this](WaitRole::Ptr w) { added.push_back(w); };
};

TEST_F(StatusBuffTest, ControlFlagsLastForTheBuffAndTheirActions) {
  struct Case {
    int type;
    int flag;
    const char* parm1;
    // The time a controlled action gets instead of its calculated one: Parm1 when it is a number
    // (250, 90), otherwise 700, as for an empty text or \"x\".
    int st;
  } cases[] = {
      {1, ControlInfo::Stun, "", 700},       {1, ControlInfo::Stun, "250", 250},
      {33, ControlInfo::Confusion, "", 700}, {28, ControlInfo::Mad, "90", 90},
      {42, ControlInfo::Sleep, "", 700},     {49, ControlInfo::Stun, "x", 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Role* bearer = friends[1];
    // Counts start anew per case: one reset event when the control begins, a second when the buff
    // is destroyed.
    resets.clear();
    Buff* buff = Give(enemies[0], bearer, Row(1, c.type, {{"LastNum", 2}, {"Parm1", c.parm1}, {"Parm2", "0"},
                                                           {"Parm3", "0"}, {"Parm4", "0"}}));
    ASSERT_NE(buff, nullptr);
    auto first = bearer->GetWaitRole();
    EXPECT_EQ(bearer->ControlInfo, c.flag);
    EXPECT_EQ(first->ControlInfo, c.flag);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0], first);

    auto second = std::make_shared<WaitRole>(), third = std::make_shared<WaitRole>();
    second->role(bearer);
    third->role(bearer);
    int st = 5;
    // The first action is controlled, so its time 5 becomes c.st, and the flag is handed on to the
    // next action. LastNum 2 covers first and second; the third comes out free.
    manager().OnAfterCalST(first, second, st);
    EXPECT_EQ(st, c.st);
    EXPECT_EQ(second->ControlInfo, c.flag) << "the next action is controlled too";
    st = 5;
    manager().OnAfterCalST(second, third, st);
    EXPECT_EQ(st, c.st);
    EXPECT_EQ(third->ControlInfo, 0) << "not past the row's count";
    st = 5;
    manager().OnAfterCalST(third, std::make_shared<WaitRole>(), st);
    EXPECT_EQ(st, 5) << "an uncontrolled action keeps its time";
    st = 5;
    // The acting enemy carries no control, so the bearer's buff must leave its time alone.
    manager().OnAfterCalST(enemies[0]->GetWaitRole(), std::make_shared<WaitRole>(), st);
    EXPECT_EQ(st, 5);

    // Destroying the buff has to clear the flag on the unit and on its current action alike, or
    // the unit would stay controlled in the order.
    buff->Destroy();
    EXPECT_EQ(bearer->ControlInfo, 0);
    EXPECT_EQ(first->ControlInfo, 0);
    EXPECT_EQ(resets.size(), 2u);
    // Lets the removal finish, so the next case's buff meets a clean bearer.
    engine::loop::RunFrame(0.02f);
  }
}

TEST_F(StatusBuffTest, ImmunityRefusesByKindLevelAndType) {
  // This immunity refuses harmful buffs only. With no Parm2 given, level 3 is still refused and
  // level 4 passes; type 11, named in Parm3, is refused even at level 9, but not when it is
  // beneficial.
  Give(enemies[0], friends[0], Row(1, 25, {{"Parm1", "0"}, {"Parm3", "11"}}));
  // Parm1 2 refuses beneficial buffs too, and Parm2 1 sets the highest refused level, so a level 2
  // buff gets through.
  Give(enemies[0], friends[1], Row(2, 25, {{"Parm1", "2"}, {"Parm2", "1"}}));
  struct Case {
    Role* to;
    int beneficial, level, type;
    bool refused;
  } cases[] = {
      {friends[0], 0, 3, 10, true},   {friends[0], 0, 4, 10, false}, {friends[0], 0, 9, 11, true},
      {friends[0], 1, 1, 11, false},  {friends[2], 0, 1, 10, false}, {friends[1], 1, 1, 10, true},
      {friends[1], 0, 2, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Buff* got = Give(enemies[0], c.to, Row(10, c.type, {{"IsBeneficial", c.beneficial}, {"Level", c.level}}));
    EXPECT_EQ(got == nullptr, c.refused);
    // An accepted buff is removed again, so each case faces the immunity alone.
    if (got) got->Destroy();
    engine::loop::RunFrame(0.02f);
  }
  // Refusing a buff marks the immunity as having taken effect; it was given first and so stands at
  // the front.
  EXPECT_TRUE(Buffs(friends[0]).front()->didEffect);
}

TEST_F(StatusBuffTest, InvincibleEmptiesHurtingHitsOnly) {
  Give(enemies[0], friends[0], Row(1, 24));
  // Each model starts with one damage entry of 300, so an untouched hit still totals 300.
  auto model = [](int info) {
    combat::DamageModel m;
    m.info = info;
    m.damages->push_back({{{0, 300}}});
    return m;
  };
  auto hurt = model(DamageInfo::Hurt), miss = model(DamageInfo::Miss), other = model(DamageInfo::Hurt);
  manager().OnAfterCreateDamageModel(enemies[0], friends[0], hurt, nullptr);
  manager().OnAfterCreateDamageModel(enemies[0], friends[0], miss, nullptr);
  manager().OnAfterCreateDamageModel(enemies[0], friends[1], other, nullptr);
  // The hit keeps its Hurt flag and gains Invincible, while its damage list is emptied. A miss on
  // the same bearer and a hit on another unit keep their 300.
  EXPECT_EQ(hurt.info, DamageInfo::Hurt | DamageInfo::Invincible);
  EXPECT_EQ(hurt.TotalDamage(), 0);
  EXPECT_TRUE(hurt.damages->empty());
  EXPECT_EQ(miss.info, DamageInfo::Miss);
  EXPECT_EQ(miss.TotalDamage(), 300);
  EXPECT_EQ(other.TotalDamage(), 300);
}

TEST_F(StatusBuffTest, OnceAgainGivesActions) {
  // Type 14 grants its extra action the moment it is given; type 13 waits for its bearer to kill
  // someone.
  Give(enemies[0], friends[0], Row(1, 14));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->role(), friends[0]);
  Give(enemies[0], friends[1], Row(2, 13));
  EXPECT_EQ(added.size(), 1u);
  // Of the four deaths two were caused by the bearer of type 13, so the count goes from 1 to 3.
  // The bearer of type 14 gets nothing for a kill, and a death without a killer is accepted.
  for (Role* killer : {friends[1], friends[0], static_cast<Role*>(nullptr), friends[1]})
    EXPECT_TRUE(manager().OnAfterRoleDead(killer, enemies[2]).IsCompleted());
  ASSERT_EQ(added.size(), 3u) << "one per kill of the bearer, none for creation-time kind";
  EXPECT_EQ(added[1]->role(), friends[1]);
  EXPECT_EQ(added[2]->role(), friends[1]);
}

TEST_F(StatusBuffTest, InterveneTakesItsShareAndComesBack) {
  // Parm1 holds the share taken, the HP percentage and the number of interventions, the first two
  // in ten-thousandths: 3000 gives 0.3. In Parm2 only the first part is well formed; it puts buff
  // 900 on the whole side, and the broken parts are logged without stopping it.
  auto* buff = dynamic_cast<Intervene*>(Give(friends[1], friends[1], Row(1, 8, {{"Parm1", "5000|3000|1"},
                                                                              {"Parm2", "4_0_900|bad|5_0"}})));
  ASSERT_NE(buff, nullptr);
  EXPECT_FLOAT_EQ(buff->hpPercent, 0.3f);
  EXPECT_TRUE(buff->CountIsEnough());
  combat::DamageModel hit;
  hit.damages->push_back({{{0, 999}}});
  // Half of 999 is 499.5; the guard takes 500 and 499 remain. This uses up the single
  // intervention.
  EXPECT_EQ(buff->UpdateDamage(hit).TotalDamage(), 499) << "the share taken off is rounded up";
  EXPECT_FALSE(buff->CountIsEnough());

  const engine::Vector3 guardedAt = friends[0]->transform()->localPosition();
  bool arrived = false, back = false;
  buff->Move2Target(friends[0], [&] { arrived = true; });
  EXPECT_FALSE(buff->back2OriginIsCompelted);
  // At most 30 frames of 0.05 s are run, so a move that never arrives fails the test instead of
  // hanging it.
  for (int i = 0; i < 30 && !arrived; ++i) engine::loop::RunFrame(0.05f);
  EXPECT_TRUE(arrived);
  EXPECT_TRUE(log.Contains("Type2, Buff选敌配置错误"));
  for (Role* mate : friends) {
    bool has900 = false;
    for (Buff* b : Buffs(mate)) has900 = has900 || b->buffModel->Id == 900;
    EXPECT_TRUE(has900) << mate->Id;
  }
  buff->Back2Origin([&] { back = true; });
  for (int i = 0; i < 30 && !back; ++i) engine::loop::RunFrame(0.05f);
  EXPECT_TRUE(back);
  EXPECT_TRUE(buff->back2OriginIsCompelted);
  // The guarded unit must stand at its old x again once the guard is back.
  EXPECT_EQ(friends[0]->transform()->localPosition().x, guardedAt.x);
  bool again = false;
  buff->Back2Origin([&] { again = true; });
  EXPECT_TRUE(again) << "already back: at once";

  // A broken Parm1 still makes the buff, but leaves it without any intervention to spend.
  auto* bad = dynamic_cast<Intervene*>(Give(friends[2], friends[2], Row(2, 8, {{"Parm1", "5000|x"}})));
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->CountIsEnough());
  EXPECT_TRUE(log.Contains("intervention needs three integers"));
}

TEST_F(StatusBuffTest, SelfHitsStayUnderTheirCap) {
  Role* bearer = friends[2];
  // The expected hit is computed by the same damage function, bearer against itself. It has to
  // exceed 50, or the first case could not show that the cap cut it.
  const int hit = SkillDamage::Damage(*bearer, *bearer, SkillType::NORMAL, 0, 1.0f);
  ASSERT_GT(hit, 50);
  // Parm3 caps the total in ten-thousandths of the 1000 HP: 5000 allows 500, so after 450 only 50
  // more may be lost, and 9000 allows 900. For confusion Parm4 decides whether the hit happens at
  // all.
  struct Case {
    const char* name;
    int type;
    const char* parm3;
    const char* parm4;
    int totalBefore;
    Role* actor;
    int lost;
  } cases[] = {
      {"madness up to the cap", 28, "5000", "", 450, bearer, 50},
      {"madness without cap never hurts", 28, "0", "", 0, bearer, 0},
      {"madness hurts on its bearer's action only", 28, "5000", "", 0, friends[0], 0},
      {"confusion always at 10000", 33, "9000", "10000", 0, bearer, std::min(hit, 900)},
      {"confusion never at 0", 33, "9000", "0", 0, bearer, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hpChanges.clear();
    // HP is refilled so that a loss from the case before does not carry over.
    bearer->CurHp(1000);
    auto* buff = dynamic_cast<SelfHitBuff*>(Give(enemies[3], bearer, Row(5, c.type, {{"Parm2", "10000"},
                                                                                    {"Parm3", c.parm3},
                                                                                    {"Parm4", c.parm4}})));
    ASSERT_NE(buff, nullptr);
    // Presets what the buff has already dealt, in place of playing the earlier rounds.
    buff->totalDamage = c.totalBefore;
    RoundEnd(c.actor);
    if (c.lost == 0) {
      EXPECT_TRUE(hpChanges.empty());
    } else {
      // The loss is credited to the unit that gave the buff, although the bearer hits itself.
      EXPECT_EQ(hpChanges, (std::vector<HpChange>{{enemies[3]->Id, bearer->Id, -c.lost}}));
    }
    EXPECT_EQ(bearer->CurHp(), 1000 - c.lost);
    buff->Destroy();
    engine::loop::RunFrame(0.02f);
  }
}

TEST_F(StatusBuffTest, SleepEndsOnARealHit) {
  // A hit wakes only if it really lands, belongs to a skill with a coefficient, and comes after
  // the buff's birth action; CountMoment 1 drops that last condition.
  struct Case {
    const char* name;
    int info;
    const char* coefficient;
    int countMoment;
    bool laterRound;
    bool ends;
  } cases[] = {
      {"a pure buff skill keeps it", DamageInfo::Hurt, "", 0, true, false},
      {"a miss keeps it", DamageInfo::Miss | DamageInfo::Hurt, "0_1", 0, true, false},
      {"a hit of its birth action keeps it", DamageInfo::Hurt, "0_1", 0, false, false},
      {"unless it counts from its birth", DamageInfo::Hurt, "0_1", 1, false, true},
      {"a later hit wakes", DamageInfo::Hurt, "0_1", 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Role* bearer = friends[3];
    // LastNum 5 keeps the sleep from running out by count, so only the hit can end it. The ref
    // guards against the buff dying within the case.
    engine::Ref<Buff> buff = Give(enemies[0], bearer, Row(1, 42, {{"CountMoment", c.countMoment}, {"LastNum", 5}}));
    ASSERT_TRUE(buff);
    // Moves the battle past the action in which the buff was born.
    if (c.laterRound) ++publicRound;
    RoundEnd(enemies[0], Hit(enemies[0], bearer, c.info, c.coefficient));
    EXPECT_EQ(buff->isDestroy, c.ends);
    EXPECT_EQ(bearer->ControlInfo != 0, !c.ends);
    buff->Destroy();
    engine::loop::RunFrame(0.02f);
  }
}

TEST_F(StatusBuffTest, FreezeHidesAndReleasesOneOfAFrozenSide) {
  Role* frozen = friends[0];
  Give(enemies[0], frozen, Row(1, 49, {{"LastNum", 9}}));
  // The component looked up here is a mark on the unit's node, a different class from the buff
  // itself, which lives in the buffs namespace.
  EXPECT_NE(frozen->gameObject()->GetComponent<FreezeBuff>(), nullptr) << "the card sees the mark";
  // Neither the other side nor its own can pick the frozen unit, even with a type that takes
  // everyone.
  for (Role* selector : {enemies[0], friends[1]}) {
    auto all = SkillTargeting::GetTargets(*selector, selector == enemies[0] ? TargetType::ENEMY_ALL
                                                                             : TargetType::FRIEND_ALL, "", nullptr);
    EXPECT_EQ(std::count(all.begin(), all.end(), frozen), 0);
  }
  RoundEnd(enemies[1]);
  EXPECT_EQ(Buffs(frozen).size(), 1u) << "others of the side are free";

  // Three friends drop to zero HP, so the two left are both frozen once friends[1] gets its buff.
  // That is what triggers a release.
  for (int i = 2; i < 5; ++i) friends[i]->CurHp(0);
  Give(enemies[0], friends[1], Row(1, 49, {{"LastNum", 9}}));
  RoundEnd(enemies[1]);
  EXPECT_EQ(Buffs(frozen).size() + Buffs(friends[1]).size(), 1u) << "one of the frozen side is released";
  engine::loop::RunFrame(0.02f);
  // Which of the two is let go is not fixed, so the test finds it by its missing buff.
  Role* released = Buffs(frozen).empty() ? frozen : friends[1];
  EXPECT_EQ(released->gameObject()->GetComponent<FreezeBuff>(), nullptr);
  EXPECT_EQ(released->ControlInfo, 0);

  // With no living unit on the frozen side there is no one to choose from; the hook must still
  // complete and leave the buff in place.
  Buff* alone = Give(friends[1], enemies[0], Row(1, 49));
  for (Role* r : enemies) r->CurHp(0);
  EXPECT_TRUE(alone->OnRoundEnd(friends[1]->GetWaitRole(), nullptr).IsCompleted());
  EXPECT_FALSE(alone->isDestroy) << "a side without living units has nobody to release";
}

TEST_F(StatusBuffTest, ConcealHidesFromSingleTargetsOfTheOtherSide) {
  Role* hidden = friends[0];
  // enemies[0] normally strikes friends[0], the unit about to be hidden, so its absence afterwards
  // is the buff's doing.
  auto single = [&] { return SkillTargeting::GetTargets(*enemies[0], TargetType::ENEMY_SINGLE, "", nullptr); };
  const auto before = single();
  ASSERT_EQ(before, (std::vector<Role*>{hidden}));
  auto* buff = dynamic_cast<buffs::ConcealBuff*>(Give(enemies[0], hidden, Row(1, 48, {{"Parm1", "1"}})));
  ASSERT_NE(buff, nullptr);
  EXPECT_NE(hidden->gameObject()->GetComponent<ConcealBuff>(), nullptr);
  const auto hiddenAway = single();
  EXPECT_EQ(std::count(hiddenAway.begin(), hiddenAway.end(), hidden), 0);
  // Concealment guards against single picks only; a whole-side skill still hits the unit.
  auto all = SkillTargeting::GetTargets(*enemies[0], TargetType::ENEMY_ALL, "", nullptr);
  EXPECT_EQ(std::count(all.begin(), all.end(), hidden), 1);

  // Calls the selection hook directly: a column or row pick from the hidden unit's own line brings
  // it back in. Nothing is added for another line, for the selector's own side, for a
  // single-target type, or when the unit is already among the picks.
  struct Case {
    std::vector<Role*> selected;
    int targetType;
    bool appended;
  } lines[] = {
      {{friends[3]}, TargetType::ENEMY_COLUMN, true}, {{friends[1]}, TargetType::ENEMY_COLUMN, false},
      {{friends[2]}, TargetType::ENEMY_ROW_RANDOM, true}, {{enemies[0]}, TargetType::ENEMY_COLUMN, false},
      {{friends[3], hidden}, TargetType::ENEMY_COLUMN, false}, {{friends[3]}, TargetType::ENEMY_SINGLE, false},
  };
  for (const auto& c : lines) {
    SCOPED_TRACE(&c - lines);
    auto picked = c.selected;
    buff->OnAfterSeletRoles(picked, *enemies[0], c.targetType, "", nullptr);
    EXPECT_EQ(picked.size(), c.selected.size() + (c.appended ? 1 : 0));
  }

  // The buff survives its bearer's action but pauses; Parm1 1 brings it back after one action of
  // another unit.
  RoundEnd(hidden);
  EXPECT_FALSE(buff->isConcealing) << "acting breaks it";
  EXPECT_EQ(single(), (std::vector<Role*>{hidden}));
  RoundEnd(enemies[1]);
  EXPECT_TRUE(buff->isConcealing) << "back after one other action";
}

TEST_F(StatusBuffTest, EscapeByCountOrHp) {
  Role* runner = enemies[1];
  std::vector<Role*> escaped;
  // The recorder replaces the escape join for this test, so escapes are noted in order.
  varel::testing::ReplaceJoin escape(SkillsJoins::Get().recordRoundEscapeRole,
                                     [&](Role& r) { escaped.push_back(&r); });
  // Counts the bearer's own action starts: the first start and the one of friends[0] bring no
  // escape, the bearer's second does.
  Give(friends[0], runner, Row(1, 30, {{"Parm1", "2"}}));
  auto start = [&](Role* actor) { EXPECT_TRUE(manager().OnRoundStart(actor->GetWaitRole()).IsCompleted()); };
  start(runner);
  start(friends[0]);
  EXPECT_TRUE(escaped.empty());
  start(runner);
  EXPECT_EQ(escaped, (std::vector<Role*>{runner}));
  EXPECT_TRUE(Buffs(runner).empty());

  escaped.clear();
  Role* hurt = enemies[2];
  Give(friends[0], hurt, Row(2, 30, {{"Parm2", "3000"}}));
  combat::DamageModel model;
  // Parm2 3000 means 30 percent: at 301 HP the unit stays, at 300 it flees, so the limit itself
  // counts. The check runs when damage is set and needs no action start.
  hurt->CurHp(301);
  manager().OnAfterSetDamage(friends[0], hurt, model);
  start(hurt);
  EXPECT_TRUE(escaped.empty()) << "no count: only the HP rule";
  hurt->CurHp(300);
  manager().OnAfterSetDamage(friends[0], hurt, model);
  EXPECT_EQ(escaped, (std::vector<Role*>{hurt}));
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

TEST_F(StatusBuffTest, TheClientsSampleRowsMakeTheirKinds) {
  std::ifstream file(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/Buff.json");
  ASSERT_TRUE(file);
  const nlohmann::json table = nlohmann::json::parse(file);
  // The fixture's buff table is dropped and rebuilt from the file, so only its rows are known from
  // here on.
  BuffDB::gi()->Reset();
  BuffDB::Create();
  BuffDB::gi()->Init(table.dump());
  for (const auto& row : table["Buff"]) {
    const int id = row["Id"].get<int>();
    SCOPED_TRACE(id);
    auto model = BuffDB::gi()->GetDataById(id);
    ASSERT_TRUE(model);
    Role* bearer = friends[id % 5];
    // Bearers keep the buffs of earlier rows, so the check is for one more than before, not for
    // one.
    const size_t before = Buffs(bearer).size();
    auto task = manager().SetBuff(enemies[0]->GetWaitRole(), bearer->GetWaitRole(), model, nullptr, false, {});
    // Giving a buff may take several frames; up to 20 are run before the task counts as stuck.
    for (int i = 0; i < 20 && !task.IsCompleted(); ++i) engine::loop::RunFrame(0.05f);
    EXPECT_TRUE(task.IsCompleted());
    // Rows that act at once leave no buff behind, so there is nothing to look at.
    if (model->LastType == BuffLastType::RIGHT_NOW) continue;
    auto after = Buffs(bearer);
    ASSERT_EQ(after.size(), before + 1);
    const Buff* made = after.back();
    // All casts are tried on the new buff, but only the one for the row's type is read; a type not
    // listed here need only have made a buff.
    const std::map<int, bool> kinds = {
        {1, dynamic_cast<const StunHandler*>(made) != nullptr},
        {3, dynamic_cast<const UpdateAttrHandler*>(made) != nullptr},
        {4, dynamic_cast<const AddHpHandler*>(made) != nullptr},
        {11, dynamic_cast<const Poison*>(made) != nullptr},
        {17, dynamic_cast<const Burn*>(made) != nullptr},
        {20, dynamic_cast<const VampireBuff*>(made) != nullptr},
        {25, dynamic_cast<const BuffImmunity*>(made) != nullptr},
        {26, dynamic_cast<const LifeContinued*>(made) != nullptr},
        {48, dynamic_cast<const buffs::ConcealBuff*>(made) != nullptr},
        {49, dynamic_cast<const buffs::FreezeBuff*>(made) != nullptr},
    };
    if (auto it = kinds.find(model->Type); it != kinds.end()) {
      EXPECT_TRUE(it->second);
    }
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Buff"));
}

}  // namespace
}  // namespace varel::game
