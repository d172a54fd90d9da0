// Target selection and skill conditions on a 5 v 5 battle.
#include "game/skills/combat/targeting.h"

#include <algorithm>
#include <functional>
#include <set>

#include "engine/object/transform.h"
#include "game/battle/skill_helper.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/battle_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using T = TargetType;

// The helpers are public because the tables' setup functions reach them through a TargetingTest
// reference, which protected access would forbid inside a test's derived class.
class TargetingTest : public testing::BattleFixture {
 public:
  Role* ById(int id) { return BattleUnitMgr::gi()->GetRoleById(id); }
  // A fallen unit needs both: selection goes by isDied, and a unit with zero HP alone can still be
  // picked, as the case \"zero HP not yet fallen\" shows.
  void Kill(int id) {
    ById(id)->CurHp(0);
    ById(id)->isDied = true;
  }
};

TEST_F(TargetingTest, SelectionTable) {
  using Ids = std::vector<int>;
  struct Case {
    const char* name;
    int self;
    int type;
    std::string param;
    int fire;  // 0: none
    std::function<void(TargetingTest&)> setup;
    // Compared in order, so it also fixes the ranking: highest attack first gives 10005 before
    // 10004.
    Ids exact;
    // When set it replaces the comparison with exact, which is then left empty.
    std::function<bool(const Ids&)> check;  // for random picks
  };
  // The pool is captured by value, since the returned check runs long after this call has ended.
  auto oneOf = [](Ids pool) {
    return [pool](const Ids& got) {
      return got.size() == 1 && std::find(pool.begin(), pool.end(), got[0]) != pool.end();
    };
  };
  const Ids allEnemies = {10001, 10002, 10003, 10004, 10005};
  // Units 10001 to 10003 form the front row and 10004 and 10005 the back; 10002 stands in a column
  // with 10004, and 10003 with 10005. A special id that has fallen falls back to a random other
  // unit with two items, but to nobody with three. The npc type list opens with how many to take
  // and is served type by type, so \"3,104,101\" yields 10005 before 10001 and 10002; if too few
  // match, nobody is taken.
  const std::vector<Case> cases = {
      {"none", 3, T::NONE, "", 0, {}, {}, {}},
      {"empty", 3, T::EMPTY, "", 0, {}, {}, {}},
      {"front", 3, T::ENEMY_FRONT, "", 0, {}, {10001, 10002, 10003}, {}},
      {"back", 3, T::ENEMY_BACK, "", 0, {}, {10004, 10005}, {}},
      {"all", 3, T::ENEMY_ALL, "", 0, {}, allEnemies, {}},
      {"friends", 3, T::FRIEND_ALL, "", 0, {}, {1, 2, 3, 4, 5}, {}},
      {"self", 3, T::MY_SEFT, "", 0, {}, {3}, {}},
      {"friend back", 3, T::FRIEND_BACK, "", 0, {}, {4, 5}, {}},
      {"enemy side of an enemy", 10001, T::ENEMY_ALL, "", 0, {}, {1, 2, 3, 4, 5}, {}},
      {"single faces the caster's column", 3, T::ENEMY_SINGLE, "", 0, {}, {10003}, {}},
      {"single, facing unit fallen", 3, T::ENEMY_SINGLE, "", 0, [](auto& t) { t.Kill(10003); }, {},
       oneOf({10001, 10002})},
      {"single, front row gone", 3, T::ENEMY_SINGLE, "", 0,
       [](auto& t) { t.Kill(10001), t.Kill(10002), t.Kill(10003); }, {}, oneOf({10004, 10005})},
      {"column", 3, T::ENEMY_COLUMN, "", 0, {}, {10003, 10005}, {}},
      {"column with one unit", 1, T::ENEMY_COLUMN, "", 0, {}, {10001}, {}},
      {"front row gone: row shift", 3, T::ENEMY_FRONT, "", 0,
       [](auto& t) { t.Kill(10001), t.Kill(10002), t.Kill(10003); }, {10004, 10005}, {}},
      {"front random takes a living focus when the front is empty", 3, T::ENEMY_FRONT_RANDOM, "", 10005,
       [](auto& t) { t.Kill(10001), t.Kill(10002), t.Kill(10003); }, {10005}, {}},
      {"front random ignores a back-row focus", 3, T::ENEMY_FRONT_RANDOM, "", 10004, {}, {},
       oneOf({10001, 10002, 10003})},
      {"back random takes a back-row focus", 3, T::ENEMY_BACK_RANDOM, "", 10004, {}, {10004}, {}},
      {"random x keeps the focus", 3, T::ENEMY_ALL_RANDOM_X, "3", 10001, {}, {},
       [](const Ids& got) { return got.size() == 3 && std::count(got.begin(), got.end(), 10001) == 1; }},
      {"random x of an empty side", 3, T::ENEMY_ALL_RANDOM_X, "2", 10001,
       [](auto& t) { for (int id = 10001; id <= 10005; ++id) t.Kill(id); }, {}, {}},
      {"column of the focus, no shift", 3, T::ENEMY_COLUMN_RANDOM, "", 10004, {}, {10002, 10004}, {}},
      {"column of a fallen focus alone", 3, T::ENEMY_COLUMN_RANDOM, "", 10001, [](auto& t) { t.Kill(10001); }, {},
       {}},
      {"row of the focus", 3, T::ENEMY_ROW_RANDOM, "", 10004, {}, {10004, 10005}, {}},
      {"highest attack", 3, T::ENEMY_ATTACK_X_MAX, "2", 0, {}, {10005, 10004}, {}},
      {"lowest physical defence keeps candidate order on ties", 3, T::ENEMY_PHYSICS_DEF_X_MIN, "2", 0, {},
       {10001, 10002}, {}},
      {"speed max takes the slowest", 3, T::ENEMY_SPEED_X_MAX, "2", 0, {}, {10001, 10002}, {}},
      {"friend speed max takes the fastest", 3, T::FRIEND_SPEED_X_MAX, "2", 0, {}, {5, 4}, {}},
      {"lowest HP ratio", 3, T::ENEMY_HP_PERCENT_X_MIN, "2", 0,
       [](auto& t) { t.ById(10003)->CurHp(100), t.ById(10004)->CurHp(500); }, {10003, 10004}, {}},
      {"more than the side holds", 3, T::FRIEND_HP_PERCENT_X_MAX, "9", 0, {}, {1, 2, 3, 4, 5}, {}},
      {"attack myself without focus", 3, T::ATTACK_MYSELF_TARGET, "", 0, {}, {}, {}},
      {"attack myself", 3, T::ATTACK_MYSELF_TARGET, "", 10002, {}, {10002}, {}},
      {"average on a living focus", 3, T::ENEMY_AVERAGE, "4", 10002, {}, {10002, 10002, 10002, 10002}, {}},
      {"average spread", 3, T::ENEMY_AVERAGE, "5", 0, {}, {},
       [](const Ids& got) { return std::set<int>(got.begin(), got.end()).size() == 5 && got.size() == 5; }},
      {"average over two", 3, T::ENEMY_AVERAGE, "4", 0,
       [](auto& t) { t.Kill(10001), t.Kill(10002), t.Kill(10003); }, {},
       [](const Ids& got) {
         // Four hits over the two units left are dealt out evenly, two each, whichever comes
         // first.
         return got.size() == 4 && std::count(got.begin(), got.end(), 10004) == 2 &&
                std::count(got.begin(), got.end(), 10005) == 2;
       }},
      {"special id", 3, T::SPECIALID, "1,10003", 0, {}, {10003}, {}},
      {"special id fallen, two items", 3, T::SPECIALID, "1,10003", 0, [](auto& t) { t.Kill(10003); }, {},
       oneOf({10001, 10002, 10004, 10005})},
      {"special id fallen, three items", 3, T::SPECIALID, "1,10003,7", 0, [](auto& t) { t.Kill(10003); }, {}, {}},
      {"everyone", 3, T::ALL, "", 0, {}, {1, 2, 3, 4, 5, 10001, 10002, 10003, 10004, 10005}, {}},
      {"everyone but me", 3, T::ALLEXCEPTSELF, "", 0, {}, {1, 2, 4, 5, 10001, 10002, 10003, 10004, 10005}, {}},
      {"npc types by type order", 3, T::SPETYPE, "3,104,101", 0, {}, {10005, 10001, 10002}, {}},
      {"npc types, first x", 3, T::SPETYPE, "2,101,102", 0, {}, {10001, 10002}, {}},
      {"npc types, too few", 3, T::SPETYPE, "3,101", 0, {}, {}, {}},
      {"npc types leave the caster out", 10001, T::SPETYPE, "1,101", 0, {}, {10002}, {}},
      {"zero HP not yet fallen is still there", 3, T::ENEMY_FRONT, "", 0, [](auto& t) { t.ById(10001)->CurHp(0); },
       {10001, 10002, 10003}, {}},
      {"unknown type", 3, 77, "", 0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp builds the units anew, so what an earlier case killed or wounded does not count here.
    // It must come before the case's setup and before any unit is looked up.
    SetUp();  // a fresh battle per case
    if (c.setup) c.setup(*this);
    Role* self = ById(c.self);
    // The focus is looked up after the setup and passed even if it has fallen, because some cases
    // test just that.
    Role* fire = c.fire ? ById(c.fire) : nullptr;
    // The name is qualified because the local alias Ids hides the fixture's function.
    const Ids got = BattleFixture::Ids(SkillTargeting::GetTargets(*self, c.type, c.param, fire));
    if (c.check) EXPECT_TRUE(c.check(got)) << ::testing::PrintToString(got);
    else EXPECT_EQ(got, c.exact);
  }
}

TEST_F(TargetingTest, BadParametersSelectNobodyAndAreLogged) {
  // Covers a count that is no number, a missing second item, letters in place of an id or type,
  // and a fraction where a whole number is needed.
  const std::vector<std::pair<int, std::string>> cases = {
      {T::ENEMY_ALL_RANDOM_X, "x"}, {T::SPECIALID, "1"}, {T::SPECIALID, "1,abc"}, {T::SPETYPE, "2,101,z"},
      {T::ENEMY_AVERAGE, "2.5"}};
  for (const auto& [type, param] : cases) {
    // Cleared per case, so every bad parameter has to log its own error.
    log.Clear();
    EXPECT_TRUE(SkillTargeting::GetTargets(*friends[0], type, param, nullptr).empty()) << param;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "目标参数格式错误")) << param;
  }
}

TEST_F(TargetingTest, BuffHooksFilterAndAdd) {
  // Runs on the candidates before the type narrows them: without enemies[0] the front row is 10002
  // and 10003.
  varel::testing::ReplaceJoin before(SkillsJoins::Get().beforeSelectRoles,
                                     [&](SkillTargeting::Roles& roles, Role&, int, const std::string&, Role*) {
                                       std::erase(roles, enemies[0]);
                                     });
  // Runs on the finished picks and is not filtered again, so even a friend added to an enemy
  // selection stays, at the end.
  varel::testing::ReplaceJoin after(SkillsJoins::Get().afterSelectRoles,
                                    [&](SkillTargeting::Roles& roles, Role&, int, const std::string&, Role*) {
                                      roles.push_back(friends[0]);
                                    });
  EXPECT_EQ(Ids(SkillTargeting::GetTargets(*friends[2], T::ENEMY_FRONT, "", nullptr)), (std::vector<int>{10002, 10003, 1}));
  // With both hooks still in place this call ignores them and returns the full front row.
  EXPECT_EQ(Ids(SkillTargeting::GetTargetsInAll(*friends[2], T::ENEMY_FRONT, "", nullptr)),
            (std::vector<int>{10001, 10002, 10003}));
}

TEST_F(TargetingTest, SidesAndClasses) {
  // The camp is worked out from the caster's side: friend types yield its own camp, so an enemy's
  // friends are the enemy camp. ALL, which covers both sides, answers with the opposing one.
  EXPECT_EQ(SkillTargeting::GetTargetTypeTargetCamp(RoleCamp::FRIENDLY, T::FRIEND_SPEED_X_MIN), RoleCamp::FRIENDLY);
  EXPECT_EQ(SkillTargeting::GetTargetTypeTargetCamp(RoleCamp::ENEMY, T::FRIEND_RANDOM_NUM), RoleCamp::ENEMY);
  EXPECT_EQ(SkillTargeting::GetTargetTypeTargetCamp(RoleCamp::ENEMY, T::ALL), RoleCamp::FRIENDLY);
  EXPECT_EQ(SkillTargeting::GetTargetTypeTargetCamp(RoleCamp::FRIENDLY, T::ATTACK_MYSELF_TARGET), RoleCamp::ENEMY);
  EXPECT_TRUE(SkillTargeting::IsPureAOETarget(T::ALLEXCEPTSELF, ""));
  EXPECT_TRUE(SkillTargeting::IsPureAOETarget(T::ENEMY_ATTACK_X_MAX, "2"));
  // Random x is no pure area type with a count of 1 or with no count, whereas the attack ranking
  // above is one with 2.
  EXPECT_FALSE(SkillTargeting::IsPureAOETarget(T::ENEMY_ALL_RANDOM_X, "1"));
  EXPECT_FALSE(SkillTargeting::IsPureAOETarget(T::ENEMY_ALL_RANDOM_X, ""));
  EXPECT_FALSE(SkillTargeting::IsPureAOETarget(T::ENEMY_FRONT, "3"));
  EXPECT_TRUE(SkillTargeting::IsSingleTarget(T::ATTACK_MYSELF_TARGET));
  EXPECT_TRUE(SkillTargeting::IsRowTarget(T::ENEMY_ROW_RANDOM));
  EXPECT_TRUE(SkillTargeting::IsColTarget(T::ENEMY_COLUMN_RANDOM));
  EXPECT_FALSE(SkillTargeting::IsColTarget(T::ENEMY_COLUMN + 100));
}

TEST_F(TargetingTest, AnchorsAndAngle) {
  // The anchors are found by name below BattleHolder, RoleE and HitPos, so the test builds that
  // branch; the targets here are enemies, hence the RoleE side.
  auto* holder = engine::GameObject::Create("BattleHolder", true);
  auto* roleE = engine::GameObject::Create("RoleE", true);
  roleE->transform()->SetParent(holder->transform());
  auto* hitPos = engine::GameObject::Create("HitPos", true);
  hitPos->transform()->SetParent(roleE->transform());
  for (const char* name : {"FrontHitPos", "BackHitPos", "AllHitPos", "Column_2_Pos"})
    engine::GameObject::Create(name, true)->transform()->SetParent(hitPos->transform());
  // Turns a missing anchor into the text \"null\", so a failure is reported as a mismatch rather
  // than a crash.
  auto name = [](engine::Transform* t) { return t ? t->gameObject()->name() : std::string("null"); };
  Role& caster = *friends[0];
  EXPECT_EQ(name(SkillTargeting::GetTargetsPos(caster, {enemies[3]}, T::ENEMY_BACK)), "BackHitPos");
  EXPECT_EQ(name(SkillTargeting::GetTargetsPos(caster, {enemies[0]}, T::ENEMY_FRONT)), "FrontHitPos");
  EXPECT_EQ(name(SkillTargeting::GetTargetsPos(caster, {enemies[1]}, T::ENEMY_COLUMN)), "Column_2_Pos");
  EXPECT_EQ(name(SkillTargeting::GetTargetsPos(caster, enemies, T::ENEMY_ALL)), "AllHitPos");
  // Without any target even a single-target type falls back to the anchor of the whole side; with
  // one, the next line gets the unit's own node.
  EXPECT_EQ(name(SkillTargeting::GetTargetsPos(caster, {}, T::ENEMY_SINGLE)), "AllHitPos");
  EXPECT_EQ(name(SkillTargeting::GetTargetsPos(caster, {enemies[2]}, T::ENEMY_SINGLE)), "Unit10003");

  // Angles are measured from straight up, counter-clockwise positive: up and to the right at (1,
  // 1) gives -45, and directly left at (-1, 0) gives 90.
  friends[0]->transform()->position({0, 0, 0});
  enemies[0]->transform()->position({1, 1, 0});
  enemies[1]->transform()->position({-1, 0, 0});
  EXPECT_NEAR(SkillTargeting::Get2DUpRotateAngle(*friends[0]->transform(), *enemies[0]->transform()), -45.0f, 1e-3f);
  EXPECT_NEAR(SkillTargeting::Get2DUpRotateAngle(*friends[0]->transform(), *enemies[1]->transform()), 90.0f, 1e-3f);
}

TEST_F(TargetingTest, ConditionTable) {
  struct Case {
    const char* conds;
    int self;
    std::function<void(TargetingTest&)> setup;
    bool expected;
    // Set only for malformed text, which must both fail and log. An unknown but well-formed
    // condition such as 9_1 fails silently.
    bool error = false;
  };
  // A condition is a kind and a value joined by an underscore, combined with |, & and brackets.
  // Kind 4 holds while own HP is below the share: 4_3000 passes at 299 of 1000 and fails at 300.
  // Kind 1 holds when the unit has no HP or does not exist, kind 2 when another living unit of the
  // npc type is on the field, not counting the caster, and kind 3 when none is. Empty text always
  // passes.
  const std::vector<Case> cases = {
      {"", 3, {}, true},
      {"4_3000", 3, [](auto& t) { t.ById(3)->CurHp(299); }, true},
      {"4_3000", 3, [](auto& t) { t.ById(3)->CurHp(300); }, false},
      {"1_10003", 3, {}, false},
      {"1_10003", 3, [](auto& t) { t.ById(10003)->CurHp(0); }, true},
      {"1_999", 3, {}, true},
      {"1_10003|4_5000", 3, [](auto& t) { t.ById(3)->CurHp(400); }, true},
      {"1_10003&4_5000", 3, [](auto& t) { t.ById(3)->CurHp(400); }, false},
      {"2_101", 10001, {}, true},
      {"2_101", 10001, [](auto& t) { t.ById(10002)->CurHp(0); }, false},
      {"3_104", 3, {}, false},
      {"3_104", 3, [](auto& t) { t.ById(10005)->CurHp(0); }, true},
      {"(2_301&4_5000)|1_10001", 3, {}, false},
      {"1_10001|(2_102&4_9000)", 3, [](auto& t) { t.ById(3)->CurHp(100); }, true},
      {"9_1", 3, {}, false},
      {"x_1", 3, {}, false, true},
      {"4", 3, {}, false, true},
      {"4_abc", 3, {}, false, true},
      {"(4_5000", 3, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conds);
    // As in the selection table, each case gets new units before its setup changes them.
    SetUp();
    if (c.setup) c.setup(*this);
    // Clearing the log after the setup leaves only what the condition itself reports.
    log.Clear();
    EXPECT_EQ(SkillTargeting::IsSkillCondMeet(*ById(c.self), std::string(c.conds)), c.expected);
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "技能条件格式错误"), c.error);
  }
}

TEST_F(TargetingTest, TheBattleAsksThroughTheInstalledSeam) {
  // Without this wiring SkillHelper would not reach SkillTargeting; the checks below go through
  // the helper to prove the connection.
  WireSkillsJoins();
  // 100 HP is under the half that 4_5000 asks for, so the first check passes; the second fails
  // because 10001 is still alive.
  ById(3)->CurHp(100);
  EXPECT_TRUE(SkillHelper::IsSkillCondMeet(*ById(3), "4_5000"));
  EXPECT_FALSE(SkillHelper::IsSkillCondMeet(*ById(3), "1_10001"));
  EXPECT_EQ(Ids(SkillHelper::GetTargets(*ById(3), T::ENEMY_BACK, "", nullptr)), (std::vector<int>{10004, 10005}));
}

}  // namespace
}  // namespace varel::game
