// The damage-modifying buffs on hand-built models: who triggers each, its float arithmetic and rounding,
// and the parameters that make a step skip.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/skills/buffs/damage_mod_buffs.h"
#include "game/skills/tests/buff_fixture.h"

namespace varel::game {
namespace {

// Hits are built by hand and passed straight to the manager's OnAfterCreateDamageModel, so no
// cast, hit check or damage formula can influence the amounts.
class DamageModBuffTest : public testing::BuffFixture {
 protected:
  // Builds a model of one segment from pairs of element and amount, flagged Hurt unless the caller
  // says otherwise.
  static combat::DamageModel Hit(std::vector<std::pair<int32_t, int32_t>> pairs, int info = Hurt) {
    combat::DamageModel m;
    m.info = info;
    m.damages->push_back({std::move(pairs)});
    return m;
  }
  // Flattens the segments in order, so expected amounts line up with the pairs handed to Hit().
  static std::vector<int32_t> Amounts(const combat::DamageModel& m) {
    std::vector<int32_t> out;
    for (const auto& s : *m.damages)
      for (const auto& [e, a] : s.Damages) out.push_back(a);
    return out;
  }
  // These differ only in HurtType, which some buffs check before they act.
  SkillModel magic{}, physics{}, none{};
  void SetUp() override {
    BuffFixture::SetUp();
    magic.HurtType = 2;
    physics.HurtType = 1;
    none.HurtType = 0;
  }
};

TEST_F(DamageModBuffTest, EachKindByItsTriggerAndArithmetic) {
  // The case arithmetic rests on these values: the holder has an Attack of 1200, and the enemy has
  // 2800 of 8000 HP left, so 65 % is lost.
  friends[0]->attributes[UnitAtt::Hp] = 10000;
  friends[0]->CurHp(10000);
  friends[0]->attributes[UnitAtt::Attack] = 1200;
  enemies[0]->attributes[UnitAtt::Hp] = 8000;
  enemies[0]->CurHp(8000 * 35 / 100);

  struct Case {
    const char* what;
    nlohmann::json row;
    Role* holder;
    Role* attacker;
    Role* struck;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    int info;
    const SkillModel* skill;
    std::vector<int32_t> expected;
    // Expected didEffect, which is separate from whether the amount changed: the cap cuts 2500 to
    // 1000 with false, and a lost-HP step of 0 leaves 100 with true.
    bool effect;
    int flagsAfter;
  };
  // Parameters are mostly ten-thousandths. Reduce takes ceil(30.3) = 31 from 101. Lost HP of 65 %
  // holds six full steps of 10 %, each worth 5 %, so 100 becomes 130. Max HP adds the smaller of
  // 10 % of 8000 and 50 % of 1200. Magic takes 20 % of the elemental 401, about 80, and splits it
  // evenly, 40 to each elemental pair, leaving element 0 alone. The cap works between its two
  // plain amounts, 1000 and 3000. Conversion halves a hit below 2000 and adds its flag.
  const std::vector<Case> cases = {
      {"reduce: ceil(101*3000/10000)", testing::Row(1, 5, {{"Parm1", "3000"}}), friends[0], enemies[0], friends[0],
       {{0, 101}}, Hurt, &physics, {70}, true, Hurt},
      {"reduce: not the holder", testing::Row(1, 5, {{"Parm1", "3000"}}), friends[0], enemies[0], friends[1],
       {{0, 101}}, Hurt, &physics, {101}, false, Hurt},
      {"reduce: a miss", testing::Row(1, 5, {{"Parm1", "3000"}}), friends[0], enemies[0], friends[0], {{0, 0}},
       Hurt | Miss, &physics, {0}, false, Hurt | Miss},
      {"see-through: any unit of the side", testing::Row(1, 53, {{"Parm1", "2000"}}), friends[0], enemies[0],
       friends[3], {{0, 100}}, Hurt, &physics, {80}, true, Hurt},
      {"see-through: no hurt type", testing::Row(1, 53, {{"Parm1", "2000"}}), friends[0], enemies[0], friends[3],
       {{0, 100}}, Hurt, &none, {100}, false, Hurt},
      {"lost HP: 6 steps of 5 %", testing::Row(1, 12, {{"Parm1", "1000|500"}}), friends[0], friends[0], enemies[0],
       {{0, 100}}, Hurt, &physics, {130}, true, Hurt},
      {"lost HP: step 0 skips", testing::Row(1, 12, {{"Parm1", "0|500"}}), friends[0], friends[0], enemies[0],
       {{0, 100}}, Hurt, &physics, {100}, true, Hurt},
      {"lost HP: one item", testing::Row(1, 12, {{"Parm1", "1000"}}), friends[0], friends[0], enemies[0],
       {{0, 100}}, Hurt, &physics, {100}, true, Hurt},
      {"max HP: min(800, 600)", testing::Row(1, 47, {{"Parm1", "1000"}, {"Parm2", "5000"}}), friends[0], friends[0],
       enemies[0], {{0, 1}}, Hurt, &physics, {601}, true, Hurt},
      {"magic: 300/500/101 by 20 %", testing::Row(1, 52, {{"Parm1", "2000"}}), friends[0], friends[2], enemies[0],
       {{7, 300}, {0, 500}, {5, 101}}, Hurt, &magic, {340, 500, 141}, true, Hurt},
      {"magic: nothing elemental", testing::Row(1, 52, {{"Parm1", "2000"}}), friends[0], friends[2], enemies[0],
       {{0, 500}}, Hurt, &magic, {500}, true, Hurt},
      {"magic: physical skill", testing::Row(1, 52, {{"Parm1", "2000"}}), friends[0], friends[2], enemies[0],
       {{7, 300}}, Hurt, &physics, {300}, false, Hurt},
      {"cap: 2500 to 1000", testing::Row(1, 34, {{"Parm1", "1000"}, {"Parm2", "3000"}}), friends[0], enemies[0],
       friends[0], {{0, 2500}}, Hurt, &physics, {1000}, false, Hurt},
      {"cap: 900 stays", testing::Row(1, 34, {{"Parm1", "1000"}, {"Parm2", "3000"}}), friends[0], enemies[0],
       friends[0], {{0, 900}}, Hurt, &physics, {900}, false, Hurt},
      {"cap: 3500 passes", testing::Row(1, 34, {{"Parm1", "1000"}, {"Parm2", "3000"}}), friends[0], enemies[0],
       friends[0], {{0, 3500}}, Hurt, &physics, {3500}, false, Hurt},
      {"conversion: 1500 heals 750", testing::Row(1, 35, {{"Parm1", "2000"}, {"Parm2", "5000"}}), friends[0],
       enemies[0], friends[0], {{0, 1500}}, Hurt, &physics, {750}, true, Hurt | Conversion},
      {"conversion: 2500 stays damage", testing::Row(1, 35, {{"Parm1", "2000"}, {"Parm2", "5000"}}), friends[0],
       enemies[0], friends[0], {{0, 2500}}, Hurt, &physics, {2500}, false, Hurt},
      {"reduce: bad parameter", testing::Row(1, 5, {{"Parm1", "x"}}), friends[0], enemies[0], friends[0],
       {{0, 101}}, Hurt, &physics, {101}, false, Hurt},
  };
  for (const Case& c : cases) {
    // The previous case's buff is destroyed and a step is run before the next one is given; a
    // leftover buff would also change the new model. Clearing the holder is enough because every
    // case gives its buff to friends[0].
    for (Role* r : {c.holder})
      for (Buff* b : Buffs(r)) b->Destroy();
    driver.Step();
    Buff* buff = Give(c.holder, c.holder, c.row);
    ASSERT_NE(buff, nullptr) << c.what;
    // The handlers edit the model in place, so each case needs a fresh one.
    auto model = Hit(c.pairs, c.info);
    manager().OnAfterCreateDamageModel(c.attacker, c.struck, model, c.skill);
    EXPECT_EQ(Amounts(model), c.expected) << c.what;
    EXPECT_EQ(buff->didEffect, c.effect) << c.what;
    EXPECT_EQ(model.info, c.flagsAfter) << c.what;
  }
}

// Three harmful buffs at 10 % each raise 200 by 30 % to 260. The beneficial one must not count;
// with it the result would be 280.
TEST_F(DamageModBuffTest, DebuffCountRaisesTheHit) {
  for (int i = 0; i < 3; ++i) Give(friends[1], enemies[0], testing::Row(200 + i, 3, {{"IsBeneficial", 0}}));
  Give(friends[1], enemies[0], testing::Row(210, 3, {{"IsBeneficial", 1}}));
  auto* buff = dynamic_cast<TargetDebuffDamageUp*>(
      Give(friends[0], friends[0], testing::Row(1, 57, {{"Parm1", "1000"}})));
  ASSERT_NE(buff, nullptr);
  EXPECT_FLOAT_EQ(buff->GetAddDamagesMutiple(*enemies[0]), 0.3f);
  auto model = Hit({{0, 200}});
  manager().OnAfterCreateDamageModel(friends[0], enemies[0], model, &physics);
  EXPECT_EQ(Amounts(model), std::vector<int32_t>{260});
}

}  // namespace
}  // namespace varel::game
