// Buffs that act once when given: dispels by level and by id, life shifts, energy orbs.
#include <gtest/gtest.h>

#include "game/skills/buffs/buff_battle.h"
#include "game/skills/buffs/dispel_buffs.h"
#include "game/skills/skills_joins.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {
namespace {

using testing::Row;

// Each test gives a one-shot buff through Give and then reads what it left on the holder or passed
// to a join. ChildType serves as the label by which the tests tell the held buffs apart.
class DispelBuffTest : public testing::BuffFixture {
 protected:
  // A harmful (or beneficial) attribute buff of its own kind, with its level, dispel order and life left.
  Buff* Held(Role* to, int id, int child, int level, int dispelSort, int remaining, int beneficial = 0) {
    // Type 3 sets these rows apart from the dispels of type 9, so a test can list the survivors
    // without counting the dispel itself.
    return Give(enemies[0], to, Row(id, 3, {{"ChildType", child}, {"Level", level}, {"DispelSort", dispelSort},
                                            {"LastNum", remaining}, {"IsBeneficial", beneficial}}));
  }
  static std::vector<int> Children(const std::vector<Buff*>& buffs) {
    std::vector<int> out;
    for (const Buff* b : buffs) out.push_back(b->buffModel->ChildType);
    return out;
  }
};

// Parm3 "3|2" is a level cap of 3 and a count of 2. Kinds 1, 2 and 4 pass the cap; dispel order 5
// puts 1 and 2 ahead of 4, whose order is 1, so those two go. Kind 3 has order 9 but level 4.
TEST_F(DispelBuffTest, ByLevelTakesTheHighestDispelOrderThenTheLongestLivesUpToTheCount) {
  Role* holder = friends[0];
  Held(holder, 11, 1, 1, 5, 2);
  Held(holder, 12, 2, 2, 5, 4);
  Held(holder, 13, 3, 4, 9, 1);
  Held(holder, 14, 4, 3, 1, 3);
  Held(holder, 15, 5, 1, 9, 9, 1);
  Give(enemies[0], holder, Row(90, 9, {{"IsBeneficial", 1}, {"Parm1", "0"}, {"Parm2", "1"}, {"Parm3", "3|2"}}));
  std::vector<int> left;
  for (Buff* b : Buffs(holder))
    if (b->buffModel->Type == 3) left.push_back(b->buffModel->ChildType);
  EXPECT_EQ(left, (std::vector<int>{3, 4, 5})) << "level 4 is above the cap, the beneficial one not of the kind";
}

// Level, dispel order and life are equal for all four, so attachment order alone decides: the
// count of 2 takes kinds 1 and 2. A sort that shuffles equal entries would break this.
TEST_F(DispelBuffTest, ByLevelTiesKeepAttachmentOrder) {
  Role* holder = friends[0];
  for (int child = 1; child <= 4; ++child) Held(holder, 10 + child, child, 1, 3, 2);
  Give(enemies[0], holder, Row(90, 9, {{"IsBeneficial", 1}, {"Parm1", "2"}, {"Parm2", "1"}, {"Parm3", "5|2"}}));
  std::vector<int> left;
  for (Buff* b : Buffs(holder))
    if (b->buffModel->Type == 3) left.push_back(b->buffModel->ChildType);
  EXPECT_EQ(left, (std::vector<int>{3, 4}));
}

// With Parm2 "2" the list in Parm3 holds row ids. Naming 101 once ends the buff attached first,
// naming it twice ends both, 999 matches nothing, and the unreadable "x" is logged without
// stopping the 102 behind it.
TEST_F(DispelBuffTest, ByIdEachListedIdEndsOneBuff) {
  struct Case {
    const char* ids;
    std::vector<int> left;
  } cases[] = {{"101", {2, 3}}, {"101|101", {3}}, {"102|999", {1, 2}}, {"x|102", {1, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ids);
    Role* holder = friends[1];
    Held(holder, 101, 1, 1, 0, 5);
    Held(holder, 101, 2, 1, 0, 5);
    Held(holder, 102, 3, 1, 0, 5);
    Buff* dispel =
        Give(enemies[0], holder, Row(90, 9, {{"IsBeneficial", 1}, {"Parm1", "0"}, {"Parm2", "2"}, {"Parm3", c.ids}}));
    std::vector<int> left;
    for (Buff* b : Buffs(holder))
      if (b->buffModel->Type == 3) left.push_back(b->buffModel->ChildType);
    EXPECT_EQ(left, c.left);
    // The cases share one holder, so leftovers are destroyed and a frame is run; otherwise they
    // would show up in the next case's list.
    for (Buff* b : Buffs(holder)) b->Destroy();
    if (dispel) dispel->Destroy();
    engine::loop::RunFrame(0.02f);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Buff 90: \"x\" is not an integer"));
}

// "3" lacks a count and "a|1" has no numeric level, so neither row may dispel, yet the attributes
// of the same row still have to arrive.
TEST_F(DispelBuffTest, BadParametersSkipTheDispelButTheBaseRuns) {
  Role* holder = friends[2];
  Held(holder, 11, 1, 1, 0, 5);
  // Read before the rows are given, as the baseline for the comparison below.
  const int attack = holder->GetAtt(UnitAtt::Attack, false);
  for (const char* parm3 : {"3", "a|1"}) {
    Give(enemies[0], holder, Row(91, 9, {{"IsBeneficial", 1}, {"Parm1", "0"}, {"Parm2", "1"}, {"Parm3", parm3},
                                         {"Attribute", "2_7"}}));
  }
  Give(enemies[0], holder, Row(92, 9, {{"ChildType", 1}, {"IsBeneficial", 1}, {"Parm1", "?"}, {"Parm2", "1"}}));
  // Buff 11 was attached first, so finding it at the front proves that it outlived all three rows.
  EXPECT_EQ(Buffs(holder).front()->buffModel->Id, 11) << "nothing dispelled";
  EXPECT_GT(holder->GetAtt(UnitAtt::Attack, false), attack) << "the base part gave the row's attributes";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Buff 91: dispel by level needs a level and a count in \"3\""));
}

TEST_F(DispelBuffTest, LifeShiftMovesTheCountersOfTheOtherBuffsOfTheKind) {
  Role* holder = friends[0];
  // The references turn empty once their buff is destroyed, which the end of the test relies on; a
  // raw pointer could not be asked.
  engine::Ref<Buff> good(Held(holder, 11, 1, 1, 0, 3, 1));
  engine::Ref<Buff> bad(Held(holder, 12, 2, 1, 0, 3, 0));
  // Parm1 picks the beneficial kind, Parm2 "1" shortens and Parm3 is the amount: good goes from 3
  // to 1 while bad keeps its 3.
  Give(enemies[0], holder, Row(93, 55, {{"IsBeneficial", 1}, {"Parm1", "1"}, {"Parm2", "1"}, {"Parm3", "2"}}));
  EXPECT_EQ(good->RemainRound(), 1);
  EXPECT_EQ(bad->RemainRound(), 3);
  Buff* longer = Give(enemies[0], holder, Row(94, 55, {{"Parm1", "0"}, {"Parm2", "2"}, {"Parm3", "2"}}));
  EXPECT_EQ(bad->RemainRound(), 5) << "any other direction lengthens";
  EXPECT_EQ(longer->RemainRound(), 2) << "not itself";
  EXPECT_FALSE(good->isDestroy) << "nothing ends before its life update";
  ++publicRound;
  // The life update uses up the single round good has left, whereas bad, raised to 5, lives on.
  EndAction(holder);
  EXPECT_FALSE(good) << "ended by that update";
  ASSERT_TRUE(bad);
  EXPECT_FALSE(bad->isDestroy);
}

TEST_F(DispelBuffTest, OrbsByKindOrByBigFlagAndPower) {
  // Declared ahead of the replacements, whose lambdas write here by reference, so that both
  // vectors outlive them.
  std::vector<std::vector<int>> kinds, orbs;
  varel::testing::ReplaceJoin byKind(SkillsJoins::Get().dropOrbKinds,
                                     [&](Role& at, const std::vector<int>& k) {
                                       EXPECT_EQ(&at, friends[3]);
                                       kinds.push_back(k);
                                     });
  varel::testing::ReplaceJoin byPower(SkillsJoins::Get().dropOrbs,
                                      [&](Role&, const std::vector<std::vector<int>>& o) { orbs = o; });
  Give(enemies[0], friends[3], Row(95, 39, {{"Parm1", "1"}, {"Parm2", "1|2|x"}}));
  // Entries split at "|" and their numbers at "_". The entry "1_y" is dropped whole instead of
  // shrinking to {1}, while the lone 5 is handed on as it is.
  Give(enemies[0], friends[3], Row(96, 39, {{"Parm1", "2"}, {"Parm2", "1_30|0_10|5|1_y"}}));
  // Parm1 "3" must reach neither join: a call would add a second list to kinds or overwrite orbs.
  Give(enemies[0], friends[3], Row(97, 39, {{"Parm1", "3"}, {"Parm2", "1|2"}}));
  EXPECT_EQ(kinds, (std::vector<std::vector<int>>{{1, 2}}));
  EXPECT_EQ(orbs, (std::vector<std::vector<int>>{{1, 30}, {0, 10}, {5}})) << "the orbs skip the short entry";
}

}  // namespace
}  // namespace varel::game
