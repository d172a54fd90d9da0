// The damage formula, the hit and critical checks, and the edits and merges of damage models.
#include "game/skills/combat/skill_damage.h"

#include <cmath>
#include <limits>

#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/tests/battle_fixture.h"

namespace varel::game {
namespace {

using combat::DamageModel;
using combat::SegmentDamage;
using Pairs = std::vector<SegmentDamage::Pair>;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Builds a model from nested pairs, one inner list per segment, so the tables can spell out whole
// models.
DamageModel Model(std::vector<Pairs> segments, int info = Hurt) {
  DamageModel model;
  model.info = info;
  for (auto& pairs : segments) model.damages->push_back(SegmentDamage{std::move(pairs)});
  return model;
}

// The reverse of Model(): copies the pairs out, so a comparison covers the number of segments,
// their order and each pair.
std::vector<Pairs> Segments(const DamageModel& model) {
  std::vector<Pairs> out;
  for (const auto& segment : *model.damages) out.push_back(segment.Damages);
  return out;
}

class DamageTest : public testing::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    Constants(1000, 10, 1.0f, 1.0f);
    sender = friends[0];
    target = enemies[0];
    // Neutral() clears a whole range of attributes, so it has to run before the attack and defence
    // values are set.
    Neutral(*sender);
    Neutral(*target);
    sender->attributes[UnitAtt::Attack] = 1000;
    target->attributes[UnitAtt::PhysicalDef] = 500;
    target->attributes[UnitAtt::MagicDef] = 500;
  }
  static void Constants(int dr, int inc, float normal, float skill) {
    // Cases change the constants repeatedly within one test, so an existing table is reset before
    // a new one is created.
    if (ConstantDB::gi()) ConstantDB::gi()->Reset();
    ConstantDB::Create();
    ConstantDB::gi()->Init(nlohmann::json{{"Constant",
                                           {{{"Id", "DrConstant"}, {"Value", dr}},
                                            {{"Id", "DrIncrement"}, {"Value", inc}},
                                            {{"Id", "NormalAttackRatio"}, {"ValueFloat", normal}},
                                            {{"Id", "SkillRatio"}, {"ValueFloat", skill}}}}}
                               .dump());
  }
  // Clears every attribute from UltimateAddDamage upward, so a case sees only the bonuses it sets.
  // Level 10 feeds the defence formula: 1000 + 10 * 10 + 500 = 1600, of which a defence of 500
  // takes 500/1600.
  static void Neutral(Role& role) {
    for (int att = UnitAtt::UltimateAddDamage; att < Role::kAttCount; ++att) role.attributes[att] = 0;
    role.Level = 10;
  }

 public:
  // Public because the case lambdas reach these through a DamageTest reference, and a class
  // derived by TEST_F may not use protected members of its base that way.
  Role* sender = nullptr;
  Role* target = nullptr;
};

TEST_F(DamageTest, FormulaTable) {
  struct Case {
    const char* name;
    std::function<void(DamageTest&)> setup;
    int skillType;
    int element;
    float coefficient;
    int32_t expected;
  };
  // A defence of 500 leaves 0.6875 of the damage, so 1.2 * 1000 gives 825. The fire case goes on
  // with 0.8 for resistance and 1.15 for the bonus: 759. Bonus and avoidance are added before
  // multiplying: 687.5 * (1 + 1.2 - 0.2) = 1375. With an attack of 0, an infinite coefficient
  // produces the NaN.
  const std::vector<Case> cases = {
      {"physical", {}, SkillType::NORMAL, 0, 1.2f, 825},
      {"fire with resistance and bonus",
       [](auto& t) { t.target->attributes[UnitAtt::FireEndure] = 2000, t.sender->attributes[UnitAtt::FireAddDamage] = 1500; },
       SkillType::NORMAL, 7, 1.2f, 759},
      {"skill ratio for other skill types", [](auto&) { Constants(1000, 10, 1.0f, 2.0f); }, SkillType::UNIQUE, 0,
       1.2f, 1650},
      {"avoid beats add by 100 %", [](auto& t) { t.target->attributes[UnitAtt::AvoidDamage] = 10000; },
       SkillType::NORMAL, 0, 1.2f, 0},
      {"resistance over 100 %", [](auto& t) { t.target->attributes[UnitAtt::IceEndure] = 12000; }, SkillType::NORMAL,
       5, 1.2f, 0},
      {"element 8 is elemental without resistance",
       [](auto& t) { t.target->attributes[UnitAtt::MagicDef] = 0, t.target->attributes[UnitAtt::FireEndure] = 9000; },
       SkillType::NORMAL, 8, 1.0f, 1000},
      {"physical bonus against physical avoid",
       [](auto& t) { t.sender->attributes[UnitAtt::PhysicalDamage] = 12000, t.target->attributes[UnitAtt::PhysicalAvoid] = 2000; },
       SkillType::NORMAL, 0, 1.0f, 1375},
      {"ultimate bonus", [](auto& t) { t.sender->attributes[UnitAtt::UltimateAddDamage] = 10000; }, SkillType::UNIQUE,
       0, 1.0f, 1375},
      {"zero coefficient", {}, SkillType::NORMAL, 0, 0.0f, 0},
      {"zero denominator: no reduction",
       [](auto& t) { Constants(0, 0, 1.0f, 1.0f), t.target->attributes[UnitAtt::PhysicalDef] = 0; },
       SkillType::NORMAL, 0, 1.5f, 1500},
      {"saturates", [](auto& t) { t.sender->attributes[UnitAtt::Attack] = kMax; }, SkillType::NORMAL, 0, 1e9f, kMax},
      {"NaN gives 0", [](auto& t) { t.sender->attributes[UnitAtt::Attack] = 0; }, SkillType::NORMAL, 0,
       std::numeric_limits<float>::infinity(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run again for each case, since the setups change attributes and constants that would
    // otherwise carry over.
    SetUp();
    if (c.setup) c.setup(*this);
    EXPECT_EQ(SkillDamage::Damage(*sender, *target, c.skillType, c.element, c.coefficient), c.expected);
  }
  // The physical pair's 825 only holds in single precision: double factors give 826.
  const double doubled = std::ceil(double(1.2f) * 1000.0 * (1.0 - 500.0 / 1600.0));
  EXPECT_EQ(doubled, 826.0);
}

TEST_F(DamageTest, SegmentsFromTheCoefficientText) {
  SkillModel skill;
  skill.Id = 9;
  // ";" separates segments, "|" the pairs within one, and "_" the element from its coefficient.
  // The trailing ";" yields a third segment with no pairs. 0.6 gives 412.5, rounded up to 413.
  skill.Coefficient = "0_1.2;0_0.6|3_0.6;";
  target->attributes[UnitAtt::MagicDef] = 500;
  auto segments = SkillDamage::GetDamage(skill, *sender, *target, SkillType::NORMAL);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].Damages, (Pairs{{0, 825}}));
  EXPECT_EQ(segments[1].Damages, (Pairs{{0, 413}, {3, 413}}));
  EXPECT_TRUE(segments[2].Damages.empty());

  // "x_1" has no readable element and "0" has no coefficient. Both are dropped, while the good
  // pair beside them and the next segment stay.
  skill.Coefficient = "0_1.2|x_1|0;0_1.2";
  log.Clear();
  segments = SkillDamage::GetDamage(skill, *sender, *target, SkillType::NORMAL);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].Damages, (Pairs{{0, 825}}));  // the malformed pairs are left out
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "伤害系数格式错误"));
}

TEST_F(DamageTest, ModelBuilderMissSelfCritical) {
  SkillModel skill;
  skill.Coefficient = "0_1";
  target->attributes[UnitAtt::PhysicalDef] = 0;
  // With no defence and no level increment nothing is reduced, so the attack of 101 comes through
  // as 101, an odd amount that makes the critical rounding visible.
  Constants(1000, 0, 1.0f, 1.0f);
  sender->attributes[UnitAtt::Attack] = 101;
  bool crit = false;

  DamageModel miss = SkillDamage::BuildModel(skill, *sender, *target, SkillType::NORMAL, TargetType::ENEMY_SINGLE,
                                             true, crit);
  // A miss still carries Hurt, so Hurt alone does not mean that damage was dealt; the list of
  // segments is empty.
  EXPECT_EQ(miss.info, Hurt | Miss);
  EXPECT_TRUE(miss.damages->empty());
  // A skill aimed at the caster itself gets neither flags nor damage, even though it is not a
  // miss.
  DamageModel self = SkillDamage::BuildModel(skill, *sender, *target, SkillType::NORMAL, TargetType::MY_SEFT, false,
                                             crit);
  EXPECT_EQ(self.info, 0);
  EXPECT_TRUE(self.damages->empty());

  DamageModel plain = SkillDamage::BuildModel(skill, *sender, *target, SkillType::NORMAL, TargetType::ENEMY_SINGLE,
                                              false, crit);
  EXPECT_EQ(plain.info, Hurt);  // no critical chance at all
  EXPECT_FALSE(crit);
  EXPECT_EQ(plain.TotalDamage(), 101);

  sender->attributes[UnitAtt::CritProbability] = 10000;
  sender->attributes[UnitAtt::CritDamage] = 15000;
  DamageModel critical = SkillDamage::BuildModel(skill, *sender, *target, SkillType::NORMAL,
                                                 TargetType::ENEMY_SINGLE, false, crit);
  EXPECT_EQ(critical.info, Hurt | Crit);
  EXPECT_TRUE(crit);
  // A CritDamage of 15000 is 150 %: 101 * 1.5 = 151.5, rounded up to 152.
  EXPECT_EQ(critical.TotalDamage(), 152);
}

// IsHit must take one number from the shared generator even when the outcome is certain, or later
// random results would shift with the units' probabilities.
TEST_F(DamageTest, HitCheckDrawsEveryTime) {
  sender->attributes[UnitAtt::HitProbability] = 10000;
  EXPECT_TRUE(SkillDamage::IsHit(*sender, *target));
  target->attributes[UnitAtt::DodgeProbability] = 10000;  // p exactly 0
  engine::SharedRandom().InitState(5);
  EXPECT_FALSE(SkillDamage::IsHit(*sender, *target));
  const uint32_t next = engine::SharedRandom().NextUInt();
  // Replays the same seed with a single draw by hand. The next number matches only if IsHit also
  // drew exactly once.
  engine::SharedRandom().InitState(5);
  engine::SharedRandom().Range(0.0f, 100.0f);
  EXPECT_EQ(engine::SharedRandom().NextUInt(), next);
}

TEST_F(DamageTest, EditsAndMerges) {
  struct Case {
    const char* name;
    DamageModel model;
    std::function<void(DamageModel&)> edit;
    std::vector<Pairs> expected;
    // Text expected in the error log; null means that the edit must log no error at all.
    const char* error = nullptr;
  };
  // A change is divided evenly over segments and then pairs, and what rounding loses or adds is
  // not evened out. -10 over six pairs takes 1 from each, 6 in total; +3 over two segments adds 2
  // to each. A pair that stops at 0 passes nothing on: -20 over 2 and 50 gives 0 and 40.
  const std::vector<Case> cases = {
      {"reduce over segments then pairs",
       Model({{{0, 10}, {3, 10}}, {{0, 10}, {3, 10}}, {{0, 10}, {3, 10}}}),
       [](DamageModel& m) { m.ChangeTotalDamage(-10); },
       {{{0, 9}, {3, 9}}, {{0, 9}, {3, 9}}, {{0, 9}, {3, 9}}}},
      {"never below 0", Model({{{0, 2}, {3, 50}}}), [](DamageModel& m) { m.ChangeTotalDamage(-20); },
       {{{0, 0}, {3, 40}}}},
      {"raise", Model({{{0, 1}}, {{0, 1}}}), [](DamageModel& m) { m.ChangeTotalDamage(3); }, {{{0, 3}}, {{0, 3}}}},
      {"raise saturates", Model({{{0, kMax - 1}}}), [](DamageModel& m) { m.ChangeTotalDamage(5); }, {{{0, kMax}}}},
      {"add over two segments", Model({{{0, 1}}, {{0, 1}}}), [](DamageModel& m) { m.AddTotalDamage(7, 7); },
       {{{0, 1}, {7, 4}}, {{0, 1}, {7, 4}}}},
      {"edits of an empty model", Model({}),
       [](DamageModel& m) { m.AddTotalDamage(0, 5), m.ChangeTotalDamage(5); }, {}},
      {"merge pair by pair, extra pair ignored", Model({{{0, 10}}}),
       [](DamageModel& m) { m.CombineDamage(Model({{{0, 5}, {3, 2}}}), false); }, {{{0, 15}}}},
      {"merge of different elements fails", Model({{{0, 10}}}),
       [](DamageModel& m) { m.CombineDamage(Model({{{3, 5}}}), false); }, {{{0, 10}}}, "成分不同"},
      {"merge as segments", Model({{{0, 10}}}), [](DamageModel& m) { m.CombineDamage(Model({{{3, 5}}}), true); },
       {{{0, 10}}, {{3, 5}}}},
      {"merge of an empty one fails on the segment count", Model({{{0, 10}}}),
       [](DamageModel& m) { m.CombineDamage(Model({}), false); }, {{{0, 10}}}, "段数"},
      {"a failed segment leaves every segment as it was", Model({{{0, 1}}, {{0, 1}}}),
       [](DamageModel& m) { m.CombineDamage(Model({{{3, 1}}, {{0, 1}}}), false); }, {{{0, 1}}, {{0, 1}}}, "成分不同"},
      {"merge saturates", Model({{{0, kMax}}}), [](DamageModel& m) { m.CombineDamage(Model({{{0, kMax}}}), false); },
       {{{0, kMax}}}},
  };
  // Copied because the edit needs a model it can change, while the table is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    c.edit(c.model);
    EXPECT_EQ(Segments(c.model), c.expected);
    if (c.error) EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    else EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  }

  // An empty model takes over the other's list itself, and keeps its own flags.
  DamageModel empty = Model({}, Hurt | Miss);
  DamageModel other = Model({{{0, 4}}}, Hurt | Crit);
  empty.CombineDamage(other, false);
  // Compares the pointers, not the contents: both models now share one list, so a later edit
  // through either shows in both.
  EXPECT_EQ(empty.damages, other.damages);
  EXPECT_EQ(empty.info, Hurt | Miss);
  DamageModel shared = Model({{{0, 1}}});
  shared.CombineDamage(shared, true);  // merging a model into itself doubles it, no more
  EXPECT_EQ(Segments(shared), (std::vector<Pairs>{{{0, 1}}, {{0, 1}}}));

  // The plain sums would overflow 32 bits; the damage total, the absorbed total and the record
  // each stop at the maximum.
  DamageModel totals = Model({{{0, kMax}}, {{0, kMax}}});
  totals.absorbedDamages = {kMax, 3};
  EXPECT_EQ(totals.TotalDamage(), kMax);
  EXPECT_EQ(totals.TotalAbsorbed(), kMax);
  EXPECT_EQ(totals.Record().TotalDamage, kMax);
}

}  // namespace
}  // namespace varel::game
