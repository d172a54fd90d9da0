// The behaviours an effect carries by itself: parts shown for the hit units' rows, positions and the
// sender's column, the mirror towards the target, random scale and turn, late showing, the path of a
// bullet, stretching by the target's distance and the shake of a part.
#include "game/battle/view/effects/effect_placing.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "config/config_manager.h"
#include "engine/base/curve.h"
#include "engine/object/transform.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "game/battle/role.h"
#include "game/battle/view/effects/effect.h"
#include "game/skills/tests/battle_fixture.h"

namespace varel::game {
namespace {

// Tests build an effect by hand, add the behaviour under test while the object is inactive, and
// then switch it on. The behaviours read their sender, hit units and target point from the shared
// effect member, so it has to belong to the object being tested.
class EffectPlacingTest : public testing::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    ConfigManager::Create();  // a game run, not a preview of the templates
  }

  // An inactive effect object; `Hand` hands it out once the behaviours are on it.
  engine::GameObject* EffectObject(const std::string& name) {
    auto* go = engine::GameObject::Create(name, true);
    go->SetActive(false);
    effect = go->AddComponent<Effect>();
    // A looping effect does not release itself, so it stays up however many frames a test runs.
    effect->loop = true;
    return go;
  }
  // A release and a new hand-out; the release forgets the sender and the hit units, so `give` sets them.
  static void Hand(engine::GameObject* go, const std::function<void()>& give = {}) {
    // Switching off comes first because the release would wipe whatever give has set; switching on
    // comes last so that the behaviours find the new values.
    go->SetActive(false);
    if (give) give();
    go->SetActive(true);
  }
  engine::GameObject* Part(const std::string& name, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  // Empty entries are left out, so the result can be shorter than the list: a group of six slots
  // with three parts gives three values.
  template <class List>
  static std::vector<bool> Shown(const List& gos) {
    std::vector<bool> out;
    for (const auto& go : gos)
      if (go) out.push_back(go->activeSelf());
    return out;
  }

  Effect* effect = nullptr;
};

// PosIndex counts from 1 and the slots from 0, so positions 1 and 4 light slots 0 and 3. The
// second group fills just three slots, and there position 4 has nothing to show.
TEST_F(EffectPlacingTest, PartsShowForTheHitUnitsRowsAndPositions) {
  engine::GameObject* go = EffectObject("Rows");
  auto* rows = go->AddComponent<EffectActiveForBehitsRow>();
  rows->FrontActives = {Part("F", go)};
  rows->BackActives = {Part("B", go)};
  auto* positions = go->AddComponent<EffectActiveForPosIndex>();
  positions->posEffsList.resize(2);
  for (int i = 0; i < 6; ++i) positions->posEffsList[0].Effects[i] = Part("Six" + std::to_string(i), go);
  for (int i = 0; i < 3; ++i) positions->posEffsList[1].Effects[i] = Part("Three" + std::to_string(i), go);
  // The first hand-out happens before there are any hit units; the ones checked below come through
  // Hand.
  go->SetActive(true);

  friends[0]->Row = MemberRow::BACK;
  friends[0]->PosIndex = 1;
  friends[1]->Row = MemberRow::BACK;
  friends[1]->PosIndex = 4;
  Hand(go, [&] { effect->beHits = {friends[0], friends[1]}; });
  EXPECT_EQ(Shown(rows->FrontActives), std::vector<bool>{false});
  EXPECT_EQ(Shown(rows->BackActives), std::vector<bool>{true});
  EXPECT_EQ(Shown(positions->posEffsList[0].Effects), (std::vector<bool>{true, false, false, true, false, false}));
  EXPECT_EQ(Shown(positions->posEffsList[1].Effects), (std::vector<bool>{true, false, false}));

  friends[1]->Row = MemberRow::FRONT;
  friends[1]->PosIndex = 0;  // no position: logged, nothing of it shown
  // Row and position are judged apart: the unit without a position still opens the front part, and
  // the other unit keeps slot 0 lit.
  Hand(go, [&] { effect->beHits = {friends[0], friends[1]}; });
  EXPECT_EQ(Shown(rows->FrontActives), std::vector<bool>{true});
  EXPECT_EQ(Shown(rows->BackActives), std::vector<bool>{true});
  EXPECT_EQ(Shown(positions->posEffsList[0].Effects), (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no position"));

  // With no hit units everything shown before must be hidden again, or a reused effect would keep
  // the parts of its last use.
  Hand(go);
  EXPECT_EQ(Shown(rows->FrontActives), std::vector<bool>{false});
  EXPECT_EQ(Shown(positions->posEffsList[0].Effects), std::vector<bool>(6, false));
}

// Slots refer to children by name. A null and the slots past the end of the authored list both
// come out empty, so places keep their index: P3 stays in slot 2 and answers to position 3.
TEST_F(EffectPlacingTest, ThePositionGroupsAreAuthoredInTheTemplate) {
  const auto doc = nlohmann::json::parse(R"({"name": "Authored", "active": false,
    "components": [{"type": "Effect", "fields": {"loop": true}},
      {"type": "EffectActiveForPosIndex", "fields": {"posEffsList": [{"Effects": [{"ref": "P1"}, null, {"ref": "P3"}]}]}}],
    "children": [{"name": "P1"}, {"name": "P3"}]})");
  engine::GameObject* go = engine::templates::Build(doc, "authored", engine::scenes::GetActiveScene());
  auto* positions = go->GetComponent<EffectActiveForPosIndex>();
  ASSERT_EQ(positions->posEffsList.size(), 1u);
  const auto& slots = positions->posEffsList[0].Effects;
  EXPECT_EQ(slots[0].get(), go->transform()->Find("P1")->gameObject());
  EXPECT_EQ(slots[1].get(), nullptr);
  EXPECT_EQ(slots[2].get(), go->transform()->Find("P3")->gameObject());
  EXPECT_EQ(slots[5].get(), nullptr);

  // This object was not made by EffectObject, so the shared member has to be pointed at its effect
  // before Hand uses it.
  effect = go->GetComponent<Effect>();
  friends[0]->Row = MemberRow::FRONT;
  friends[0]->PosIndex = 3;
  Hand(go, [&] { effect->beHits = {friends[0]}; });
  EXPECT_FALSE(slots[0]->activeSelf());
  EXPECT_TRUE(slots[2]->activeSelf());

  // More slots than positions is a template fault, named with its field.
  const auto tooMany = nlohmann::json::parse(R"({"name": "Seven", "components": [{"type": "EffectActiveForPosIndex",
    "fields": {"posEffsList": [{"Effects": [null, null, null, null, null, null, null]}]}}]})");
  // Building has to throw; reaching the line after it counts as a failure, since a seventh slot
  // would otherwise be lost without notice.
  try {
    engine::templates::Build(tooMany, "seven", engine::scenes::GetActiveScene());
    ADD_FAILURE() << "seven slots were read";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("posEffsList[0].Effects: 7 items for 6 slots"), std::string::npos) << e.what();
  }
}

// The parts stand for the columns in list order, so MID opens index 1.
TEST_F(EffectPlacingTest, TheSendersColumnOpensItsPartAimedAtTheTarget) {
  engine::GameObject* go = EffectObject("Columns");
  auto* columns = go->AddComponent<EffectColOpenAndAimTarget>();
  for (const char* name : {"L", "M", "R"}) columns->ColEffs.emplace_back(Part(name, go));
  // All start hidden, so a part seen later was opened by the behaviour.
  for (auto& c : columns->ColEffs) c->SetActive(false);
  auto* point = engine::GameObject::Create("Point", true)->transform();
  point->position({0.05f, 0, 0});  // 5 to the right in effect space
  effect->targetPoint = point;
  // Sender and target point are set while the object is inactive, ready for the behaviour when it
  // starts.
  effect->role = friends[0];
  friends[0]->Col = MemberColumn::MID;
  go->SetActive(true);
  driver.Step();
  EXPECT_EQ(Shown(columns->ColEffs), (std::vector<bool>{false, true, false}));
  // The target lies straight to the right, so a part aimed with its up axis must have up turned to
  // (1, 0).
  const engine::Vector3 up = columns->ColEffs[1]->transform()->rotation() * engine::Vector3::up();
  EXPECT_NEAR(up.x, 1, 1e-4);
  EXPECT_NEAR(up.y, 0, 1e-4);
  go->SetActive(false);
  EXPECT_EQ(Shown(columns->ColEffs), std::vector<bool>(3, false));

  friends[0]->Col = MemberColumn::NONE;
  // The release above has cleared the sender, so it is given again; without it the case would test
  // a missing sender and not a missing column.
  effect->role = friends[0];
  go->SetActive(true);
  driver.Step();
  EXPECT_EQ(Shown(columns->ColEffs), std::vector<bool>(3, false));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "stands in no column"));
}

// The x scale is -1 for a target on the left and 1 otherwise; the y scale is 1 for a target below
// and -1 otherwise. A target at the effect's own place therefore gives (1, -1), and z comes out as
// 0 in each case.
TEST_F(EffectPlacingTest, AMirrorFollowsTheTargetsSideAndHeight) {
  struct Case {
    engine::Vector3 point;
    engine::Vector3 scale;
  } cases[] = {{{-1, 1, 0}, {-1, -1, 0}}, {{1, -1, 0}, {1, 1, 0}}, {{0, 0, 0}, {1, -1, 0}}};
  for (const auto& c : cases) {
    engine::GameObject* go = EffectObject("Mirror");
    auto* mirror = go->AddComponent<EffectMirrorWithTarget>();
    mirror->Target = Part("Face", go)->transform();
    auto* point = engine::GameObject::Create("Point", true)->transform();
    point->position(c.point);
    effect->targetPoint = point;
    go->SetActive(true);
    EXPECT_EQ(mirror->Target->localScale(), c.scale) << c.point.x << "," << c.point.y;
  }
}

// Each roll has to start from the authored scale of 2 and stay within a fifth of it, 1.6 to 2.4.
// If rolls built on each other, two of 1.2 would already give 2.88; twenty hand-outs give such a
// drift time to show.
TEST_F(EffectPlacingTest, RandomScaleAndTurnNeverCompound) {
  engine::GameObject* go = EffectObject("Random");
  // Set before the object is first switched on, so that this is the scale the behaviour starts
  // from.
  go->transform()->localScale({2, 2, 2});
  auto* random = go->AddComponent<EffectRandomScaleRotation>();
  go->SetActive(true);
  for (int i = 0; i < 20; ++i) {
    Hand(go);
    const float s = go->transform()->localScale().x;
    EXPECT_GE(s, 1.6f);
    EXPECT_LE(s, 2.4f);
    const float turn = engine::Quaternion::Angle(go->transform()->localRotation(), random->oriRotation);
    EXPECT_LE(turn, 180.01f);
  }
}

// The part hides itself as soon as it is handed out, so its timing has to run on while the object
// is inactive.
TEST_F(EffectPlacingTest, ADelayedPartShowsBetweenItsTwoTimesAtEachHandOut) {
  auto* late = engine::GameObject::Create("Late", true);
  late->SetActive(false);
  auto* delay = late->AddComponent<EffectDelayActive>();
  delay->DelayTime = 0.3f;
  delay->DelayDeactive = 1;
  // The second round shows that the times count from the latest hand-out and not from the first.
  for (int round = 0; round < 2; ++round) {
    Hand(late);
    EXPECT_FALSE(late->activeSelf()) << round;
    // Two steps reach 0.2, before the show time of 0.3; two more reach 0.4, and the last seven
    // reach 1.1, past the hide time of 1.
    driver.StepDelta(0.1f, 2);
    EXPECT_FALSE(late->activeSelf()) << round;
    driver.StepDelta(0.1f, 2);
    EXPECT_TRUE(late->activeSelf()) << round;
    driver.StepDelta(0.1f, 7);
    EXPECT_FALSE(late->activeSelf()) << round;
  }
  // Without a show time the part stays hidden.
  delay->DelayTime = 0;
  delay->DelayDeactive = 0;
  Hand(late);
  driver.StepDelta(0.1f, 10);
  EXPECT_FALSE(late->activeSelf());
}

// The bullet goes from the first point to the second plus targetPosDelta, so (5, 1, 0) becomes (5,
// 2, 0). A speed of 0.5 acts as a flight time: six steps of 0.1 cover the whole way, which half a
// unit per second would not.
TEST_F(EffectPlacingTest, ABulletFliesFromTheSenderToTheTargetThenShowsItsHit) {
  engine::GameObject* go = EffectObject("Path");
  effect->posType = Effect::PosType::SENDER;
  auto* path = go->AddComponent<EffectPathAttack>();
  path->bullet = Part("Bullet", go);
  path->hitEff = Part("Hit", go);
  path->speed = 0.5f;
  // Long enough that the behaviour does not start the flight during the test and interfere with
  // the calls made by hand.
  path->delay = 100;  // started by hand below
  path->targetPosDelta = {0, 1, 0};
  go->SetActive(true);
  // Written after the object is switched on, so these points are the ones SetStartPos uses.
  path->startEnd = {{1, 1, 0}, {5, 1, 0}};
  path->SetStartPos();
  EXPECT_EQ(path->bullet->transform()->position(), engine::Vector3(1, 1, 0));
  // The hit part must stay hidden until the bullet arrives.
  EXPECT_FALSE(path->hitEff->activeSelf());
  path->StartMove();
  driver.StepDelta(0.1f, 6);
  EXPECT_EQ(path->bullet->transform()->position(), engine::Vector3(5, 2, 0));
  EXPECT_TRUE(path->hitEff->activeSelf());
}

// At distance 3 the common factor is 3 / sqrt(3), about 1.732. Each axis divides it by its own
// base: base 1 gives 1.732 for x and base 2 gives 0.866 for y.
TEST_F(EffectPlacingTest, TargetsStretchByTheTargetsDistanceAndAZeroBaseIsSkipped) {
  engine::GameObject* go = EffectObject("Stretch");
  auto* stretch = go->AddComponent<EffectScaleForTargetDis>();
  stretch->ScaleTargets = {Part("A", go)->transform(), Part("B", go)->transform()};
  // The 0 for the second target would mean a division by zero. That target is skipped on both
  // axes, although its y base of 2 is usable, and keeps its scale of 1; the log gives its index
  // and the effect's name.
  stretch->ScaleBaseValueX = {1, 0};
  stretch->ScaleBaseValueY = {2, 2};
  auto* point = engine::GameObject::Create("Point", true)->transform();
  point->position({0.03f, 0, 0});  // (3, 0, 0) in effect space
  effect->targetPoint = point;
  go->SetActive(true);
  // The stretch is read after one frame, not straight after switching on.
  driver.Step();
  const engine::Vector3 a = stretch->ScaleTargets[0]->localScale();
  EXPECT_NEAR(a.x, 3 / std::sqrt(3.0f), 1e-4);
  EXPECT_NEAR(a.y, 3 / std::sqrt(3.0f) / 2, 1e-4);
  EXPECT_EQ(stretch->ScaleTargets[1]->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EffectScaleForTargetDis: base value 1 of Stretch is 0"));
}

// The shake runs from 0.1 to 0.6. The first step, at 0.05, falls before it, the next eight reach
// 0.45 inside it, and the last six reach 0.75, after it.
TEST_F(EffectPlacingTest, APartShakesForItsDurationAndComesBack) {
  engine::GameObject* go = EffectObject("Shake");
  engine::GameObject* part = Part("Part", go);
  // A rest position away from the origin tells a true return from a reset to zero.
  part->transform()->localPosition({3, 4, 0});
  auto* shake = go->AddComponent<EffectShake>();
  EffectShakeInfo info;
  info.Target = part->transform();
  info.Delay = 0.1f;
  info.Duration = 0.5f;
  info.ShockAmount = 2;
  info.Curve = engine::AnimationCurve::Constant(0, 1, 1);
  // The list holds a copy, so info has to be complete by now; later changes to it would not reach
  // the shake.
  shake->Shakes = {info};
  go->SetActive(true);
  driver.StepDelta(0.05f);
  EXPECT_EQ(part->transform()->localPosition(), engine::Vector3(3, 4, 0)) << "before its delay";
  bool moved = false;
  for (int i = 0; i < 8; ++i) {
    driver.StepDelta(0.05f);
    const engine::Vector3 d = part->transform()->localPosition() - engine::Vector3(3, 4, 0);
    // Offsets are measured from the rest position in each frame, so shakes that piled up on one
    // another would soon pass the amount of 2.
    EXPECT_LE(d.magnitude(), 2.0001f);
    // One displaced frame is enough, which keeps the check independent of the single offsets.
    moved = moved || d.magnitude() > 0;
  }
  EXPECT_TRUE(moved);
  driver.StepDelta(0.05f, 6);
  EXPECT_EQ(part->transform()->localPosition(), engine::Vector3(3, 4, 0)) << "back after its duration";
}

}  // namespace
}  // namespace varel::game
