// The action-time line: chains built per fighter, the fixed order of ties, and every change that rebuilds
// the queue (ultimates, extra, inserted and revived actions, speed, pushes, control), plus the wave's steps.
#include "game/battle/action_order.h"

#include <set>

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/skill.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// A skill row with no cooldowns, so only its type and its ST, the action time it costs, matter to
// the queue.
json SkillRow(int id, int type, int st) {
  return {{"Id", id}, {"SkillType", type}, {"ST", st}, {"FirstCD", 0}, {"IntervalCD", 0}, {"TemplateId", 1}};
}

// Builds a battle without scene views. The three npcs share 100 HP and the same skills and differ
// in attribute 5, speed: 300, 200 and 100. With InitST 100 and ActionParm 10000 their first
// actions fall at 100 x 10000 / speed, which is 3333, 5000 and 10000. The basic skill's ST is also
// 100, so each later step is as long as the first.
class ActionOrderTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ConstantDB::Create();
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "InitST"}, {"Value", 100}},
                                  {{"Id", "ActionParm"}, {"Value", 10000}},
                                  {{"Id", "ResurrectionST"}, {"Value", 700}},
                                  {{"Id", "PowerNaturalGrowth"}, {"Value", 5}}}}});
    SkillDB::Create();
    SkillDB::gi()->Init(json{{"Skill", {SkillRow(500, 1, 100), SkillRow(600, 4, 100), SkillRow(900, 7, 100),
                                        SkillRow(901, 7, 100)}}});
    NpcDB::Create();
    // The ids lie above 9999, where Role::IsNpc holds, so these fighters take their attributes and
    // skills from this table.
    NpcDB::gi()->Init(json{{"Npc",
                            {{{"Id", 10001}, {"Attribute", "1_100|5_300"}, {"NormalAttackId", 500}, {"SkillId", "600"}},
                             {{"Id", 10002}, {"Attribute", "1_100|5_200"}, {"NormalAttackId", 500}, {"SkillId", "600"}},
                             {{"Id", 10003}, {"Attribute", "1_100|5_100"}, {"NormalAttackId", 500}, {"SkillId", "600"}}}}});
    units = engine::GameObject::Create("Units", true)->AddComponent<BattleUnitMgr>();
    BattleUnitMgr::Create(units);
    order = engine::GameObject::Create("Order", true)->AddComponent<ActionOrder>();
    manager = engine::GameObject::Create("Manager", true)->AddComponent<BattleManager>();
    BattleManager::Create(manager);
    model = std::make_shared<BattleViewModel>();
    manager->battleModel = model;
    // Collects the actions announced as started; an empty `moved` means that no fighter has begun
    // to act.
    Messenger::AddEventListener(Notif::MOVE_COMPLETED, CallBack<WaitRole::Ptr>([this](WaitRole::Ptr a) {
                                  moved.push_back(a);
                                }));
  }
  void TearDown() override {
    // The locks are static and would carry over into the next test.
    WaitRole::locks.clear();
    GameTest::TearDown();
  }
  // Adds the fighter to the unit manager but not to the queue; one made after `order->Init` has no
  // actions until a call gives it some.
  Role* Make(int id, int pos = 1) {
    auto* role = engine::GameObject::Create("Unit", true)->AddComponent<Role>();
    role->InitRole(id, 0, pos);
    units->AddRole(role);
    return role;
  }
  int CountOf(const Role* r) const {
    int n = 0;
    for (const auto& a : order->allRoles) n += a->role() == r;
    return n;
  }
  // The queue is kept in time order, so the first match is the fighter's earliest action.
  WaitRole::Ptr FirstOf(const Role* r) const {
    for (const auto& a : order->allRoles)
      if (a->role() == r) return a;
    return nullptr;
  }
  // A queue of one plain action per fighter at the given times, as a rebuild would leave it.
  WaitRole::Ptr Plain(Role* r, int baseAt, int delta) {
    // `baseAt` and `curAt` start equal; `delta` is the length of the step that led to this action,
    // which pushes are measured against.
    auto a = std::make_shared<WaitRole>();
    a->role(r);
    a->SetSkill(nullptr);
    a->baseAt = a->curAt = baseAt;
    a->deltaAT = delta;
    return a;
  }

  BattleUnitMgr* units = nullptr;
  ActionOrder* order = nullptr;
  BattleManager* manager = nullptr;
  std::shared_ptr<BattleViewModel> model;
  std::vector<WaitRole::Ptr> moved;
};

TEST_F(ActionOrderTest, ChainsFillTheBarAndFollowersWaitTheirDelay) {
  Role* fast = Make(10001);
  Make(10002, 2);
  Make(10003, 3);
  order->Init(0);
  ASSERT_EQ(order->allRoles.size(), 15u) << "a base, its follower and three more per fighter";
  EXPECT_EQ(CountOf(fast), 5);
  auto first = order->allRoles.front();
  EXPECT_EQ(first->role(), fast);
  EXPECT_EQ(first->curAt, 3333) << "InitST x ActionParm / speed 300";
  auto fastActions = fast->waitRoles;
  ASSERT_EQ(fastActions.size(), 5u) << "each fighter lists its part of the queue";
  EXPECT_EQ(fastActions[1]->baseAt, 3333 + 3333) << "ST 100 x 10000 / 300, truncated";
  EXPECT_EQ(fastActions[1]->deltaAT, 3333);
  for (size_t i = 0; i < order->allRoles.size(); ++i) {
    EXPECT_EQ(order->allRoles[i]->index, static_cast<int>(i));
    // Strictly below zero, so no two neighbours may compare as equal, even when their times are
    // the same.
    if (i > 0) {
      EXPECT_LT(ActionOrder::ComparerAT(*order->allRoles[i - 1], *order->allRoles[i]), 0);
    }
  }
  std::set<int> ids;
  for (const auto& a : order->allRoles) ids.insert(a->id);
  EXPECT_EQ(ids.size(), 15u) << "every action has its own id";

  // Init rebuilds the queue instead of adding to it. Removing entry 1 twice takes out the second
  // and then the third fighter, as the list closes up after the first removal.
  order->Init(0);
  units->RemoveRoleByUid(units->Roles[1]->Uid());
  units->RemoveRoleByUid(units->Roles[1]->Uid());
  order->Init(0);
  EXPECT_EQ(order->allRoles.size(), 13u) << "a single fighter";
}

TEST_F(ActionOrderTest, TiesBreakByKindThenQueueOrderThenSpeedThenId) {
  Role* fast = Make(10001);
  Role* slow = Make(10003, 2);
  // All the actions share time 100, so only the tie rules can decide.
  auto at = [&](Role* r, int type, int typeIndex, int id) {
    auto a = std::make_shared<WaitRole>();
    a->role(r);
    a->curAt = 100;
    a->Type = type;
    a->ActionTypeIndex = typeIndex;
    a->id = id;
    return a;
  };
  // In the first five cases a later rule favours the loser: the slow fighter with id 9 beats the
  // fast one with id 1 by kind or queue order, and the fast one wins on speed despite its larger
  // id. A comparison that applied the rules in another order would fail here.
  struct Case {
    WaitRole::Ptr first, second;
    const char* why;
  } cases[] = {
      {at(slow, ActionType::Normal, 0, 9), at(fast, ActionType::Continue, 0, 1), "plain before extra"},
      {at(slow, ActionType::Continue, 0, 9), at(fast, ActionType::Stable, 0, 1), "extra before inserted"},
      {at(slow, ActionType::Stable, 0, 9), at(fast, ActionType::Active, 0, 1), "inserted before ultimate"},
      {at(slow, ActionType::Active, 1, 9), at(fast, ActionType::Active, 2, 1), "ultimates in queue order"},
      {at(fast, ActionType::Normal, 0, 9), at(slow, ActionType::Normal, 0, 1), "the faster fighter"},
      {at(fast, ActionType::Normal, 0, 1), at(fast, ActionType::Normal, 0, 2), "the smaller id"},
  };
  for (const auto& c : cases) {
    // Checked both ways round, since a sort needs the two answers to agree.
    EXPECT_LT(ActionOrder::ComparerAT(*c.first, *c.second), 0) << c.why;
    EXPECT_GT(ActionOrder::ComparerAT(*c.second, *c.first), 0) << c.why;
  }
  // This action loses on each tie rule, being an ultimate of the slower fighter with the larger
  // id, yet 99 comes before 100.
  auto earlier = at(slow, ActionType::Active, 0, 9);
  earlier->curAt = 99;
  EXPECT_LT(ActionOrder::ComparerAT(*earlier, *at(fast, ActionType::Normal, 0, 1)), 0) << "time first";
}

TEST_F(ActionOrderTest, AnUltimateQueuedWhileAnActionRunsComesNextAndRestartsTheChain) {
  Role* fast = Make(10001);
  Role* other = Make(10002, 2);
  order->Init(0);
  auto head = order->allRoles.front();
  ASSERT_EQ(head->role(), fast);
  // Marks the head as running, which is why the ultimate has to line up behind it even with a
  // `curAt` of 0.
  head->started = true;
  const int headBase = head->baseAt;

  // Only the fighter and the kind of skill are given; Add2Waiting fills in the times, the type
  // flag and skill 600 from the fighter's own ultimate.
  auto ult = std::make_shared<WaitRole>();
  ult->role(other);
  ult->skillType = SkillType::UNIQUE;
  ASSERT_EQ(order->Add2Waiting(ult), ult);
  ASSERT_GE(order->allRoles.size(), 3u);
  EXPECT_EQ(order->allRoles[0], head) << "the running action stays first";
  EXPECT_EQ(order->allRoles[1], ult);
  EXPECT_EQ(ult->curAt, 0);
  EXPECT_EQ(ult->baseAt, headBase) << "measured from the present";
  EXPECT_TRUE(ult->Type & ActionType::Active);
  EXPECT_EQ(ult->skillModel()->Id, 600);
  auto follower = other->waitRoles.at(1);
  // The head is at 3333, so the follower is due at 8333. The chain counts again from the ultimate,
  // not from the fighter's old first action at 5000.
  EXPECT_EQ(follower->baseAt, headBase + 5000) << "ST 100 x 10000 / speed 200";
  for (const auto& a : order->allRoles)
    if (a->role() == other && a != ult) {
      EXPECT_EQ(a->Type, ActionType::Normal);
    }

  // Its skill type is left at the default, so it is turned away and the queue keeps its length.
  auto plain = std::make_shared<WaitRole>();
  plain->role(other);
  const size_t before = order->allRoles.size();
  EXPECT_EQ(order->Add2Waiting(plain), nullptr) << "not a max skill";
  EXPECT_EQ(order->allRoles.size(), before);
}

TEST_F(ActionOrderTest, SpeedChangesAndPushesMoveTheFirstPlainAction) {
  Role* r = Make(10001);
  Role* other = Make(10002, 2);
  auto setUp = [&] {
    order->Reset();
    // The other fighter heads the queue at 4600, and the one under test follows at 5000 after a
    // step of 1000.
    order->allRoles = {Plain(other, 4600, 1000), Plain(r, 5000, 1000)};
  };
  setUp();
  order->UpdateActionBySpeed(r, 100, 200);
  auto target = FirstOf(r);
  // The step began at 5000 - 1000 = 4000. Doubling the speed halves it to 1000 x 100 / 200 = 500,
  // giving 4500, while the stored `deltaAT` keeps its 1000.
  EXPECT_EQ(target->baseAt, 4500);
  EXPECT_EQ(target->curAt, 4500);
  EXPECT_EQ(target->deltaAT, 1000);

  struct Push {
    float percent;
    int expected;
  } pushes[] = {{0.5f, 5500}, {1.0f, 5600}, {-0.25f, 4750}, {-0.8f, 4600}, {0.0f, 5000}};
  for (const auto& p : pushes) {
    // Rebuilt for each push, because the one before has moved the action.
    setUp();
    order->ResetActionsByAdjustBar(r, p.percent);
    EXPECT_EQ(FirstOf(r)->baseAt, p.expected) << p.percent;
  }

  setUp();
  order->ResetActionsByAdjustBar(r, 0.3f);
  EXPECT_EQ(FirstOf(r)->baseAt, 5300) << "0.3 x 1000 in single precision is 300";

  order->Reset();
  order->UpdateActionBySpeed(r, 100, 200);
  EXPECT_TRUE(order->allRoles.empty()) << "nothing on an empty queue";
}

TEST_F(ActionOrderTest, RevivedExtraAndInsertedActions) {
  Role* a = Make(10001);
  Role* b = Make(10002, 2);
  order->Init(0);
  const int headBase = order->allRoles.front()->baseAt;

  // Made after Init, so it has no action yet, like a fighter who comes back in the middle of a
  // wave. Its first one is due at 3333 + 700 = 4033.
  Role* revived = Make(10003, 3);
  order->AddFirstOrder(revived);
  EXPECT_EQ(FirstOf(revived)->baseAt, headBase + 700) << "ResurrectionST after the head";

  auto wr = std::make_shared<WaitRole>();
  wr->role(b);
  order->AddNewOrder(wr);
  auto extra = FirstOf(b);
  // Compared for equality and not as a flag: an extra action carries no other kind.
  EXPECT_EQ(extra->Type, ActionType::Continue);
  EXPECT_EQ(extra->curAt, 0);
  EXPECT_EQ(order->allRoles.front(), extra) << "the fighter acts again next";

  auto inserted = order->InsertImmutableAction(a, 500, 1);
  ASSERT_NE(inserted, nullptr);
  EXPECT_TRUE(inserted->Type & ActionType::Stable);
  // The inserted action takes the time it was given, here 1, rather than one worked out from
  // speed.
  EXPECT_EQ(inserted->curAt, 1);
  EXPECT_EQ(order->InsertImmutableAction(a, 12345, 1), nullptr) << "a skill not in the table";

  // After the reset the fighter has no plain action for the extra one to build on, so the queue
  // must stay empty.
  order->Reset();
  auto lone = std::make_shared<WaitRole>();
  lone->role(a);
  order->AddNewOrder(lone);
  EXPECT_TRUE(order->allRoles.empty()) << "no plain action of the fighter: nothing happens";
}

TEST_F(ActionOrderTest, ControlDropsPendingUltimatesAndTheirLocks) {
  Role* a = Make(10001);
  Make(10002, 2);
  order->Init(0);
  auto ult = std::make_shared<WaitRole>();
  ult->role(a);
  ult->skillType = SkillType::UNIQUE;
  order->Add2Waiting(ult);
  // Locks are asked for by fighter but added by action, so dropping the ultimate must release its
  // lock too.
  WaitRole::AddLock(ult);
  ASSERT_TRUE(WaitRole::HasLock(a));
  order->ReSetOrderByStun(ult);
  EXPECT_EQ(std::find(order->allRoles.begin(), order->allRoles.end(), ult), order->allRoles.end());
  EXPECT_FALSE(WaitRole::HasLock(a));
  EXPECT_GT(CountOf(a), 0) << "its plain chain is rebuilt";
}

TEST_F(ActionOrderTest, PruningDropsTheDeadButKeepsTheirInsertedActions) {
  Role* a = Make(10001);
  Role* b = Make(10002, 2);
  order->Init(0);
  // Time 50000 is far behind the first actions at 3333 and 5000, so the action survives because of
  // its kind and not because it is about to run.
  auto inserted = order->InsertImmutableAction(b, 500, 50000);
  // Zero HP makes `isDie` true, while the fighter stays registered with the unit manager.
  b->CurHp(0);
  order->UpdateActions();
  EXPECT_EQ(CountOf(b), 1);
  EXPECT_EQ(FirstOf(b), inserted);
  EXPECT_GT(CountOf(a), 0);
}

TEST_F(ActionOrderTest, ExecuteCountsRoundsAcrossWavesAndStartsTheHead) {
  Make(10001);
  order->Init(0);
  order->Execute();
  ASSERT_EQ(moved.size(), 1u) << "without a bar the head starts at once";
  EXPECT_TRUE(moved[0]->started);
  EXPECT_TRUE(order->isAction);
  // A second Init and Execute stand for the next wave: `round` goes on to 2, while `baseRound` is
  // back at 1.
  order->Init(0);
  order->Execute();
  EXPECT_EQ(order->round, 2) << "never reset between waves";
  EXPECT_EQ(order->baseRound, 1);
}

TEST_F(ActionOrderTest, AutomaticSkillsRunFirstAndTheBarWaitsForEachOfThem) {
  Role* a = Make(10001);
  Role* b = Make(10002, 2);
  // Skill 900 is on both fighters and counts once for each, so the bar waits for 2 + 1 = 3
  // completions.
  a->autoSkills = {900, 901};
  b->autoSkills = {900};
  order->Init(0);
  order->Execute();
  EXPECT_EQ(order->autoSkillSum, 3) << "one completion per skill comes back";
  EXPECT_EQ(a->doingSkills.size(), 2u);
  // Emptied when started, so the same automatic skills are not started again.
  EXPECT_TRUE(a->autoSkills.empty());
  EXPECT_TRUE(moved.empty());
  order->AutoSkillHandler();
  order->AutoSkillHandler();
  EXPECT_TRUE(moved.empty());
  order->AutoSkillHandler();
  EXPECT_EQ(moved.size(), 1u) << "the last completion moves the bar on";
}

TEST_F(ActionOrderTest, ACompletedBattleAnnouncesItselfOneSecondLaterUnlessReset) {
  Make(10001);
  int over = 0;
  Messenger::AddEventListener(Notif::BATTLE_ISOVER, CallBack<>([&] { ++over; }));
  order->Init(0);
  model->battleIsCompleted = true;
  order->Next(1);
  EXPECT_FALSE(order->isAction);
  // Five steps fall short of the second and twelve in all pass it, which places the announcement
  // between them.
  driver.Step(5);
  EXPECT_EQ(over, 0);
  driver.Step(7);
  EXPECT_EQ(over, 1);

  order->Next(1);
  // Twenty steps are more than the twelve that were enough before, so a delayed call that was
  // still pending would have raised the count to 2.
  manager->Reset(false);
  driver.Step(20);
  EXPECT_EQ(over, 1) << "a reset cancels it";
}

// No fighter is made, so the queue is empty from the start. Execute then has no head to start and
// must settle the wave itself instead of waiting for an action to finish.
TEST_F(ActionOrderTest, AnEmptyQueueRunsTheEndCheck) {
  auto data = std::make_shared<BattleData>(FightType::NONE, 0);
  manager->BattleData = data;
  order->Init(0);
  ASSERT_TRUE(order->allRoles.empty());
  order->Execute();
  EXPECT_TRUE(model->roundIsOver) << "no enemy in battle: the wave is over";
  EXPECT_TRUE(moved.empty());
}

}  // namespace
}  // namespace varel::game
