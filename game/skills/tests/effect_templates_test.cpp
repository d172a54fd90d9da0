// The client's own effect templates: each one with a behaviour builds with the values it is authored with, and
// every one is handed out on a battle by the effect helper, from a sender to a hit unit, and released again.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/anim/timeline.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/object/transform.h"
#include "game/battle/battle_joins.h"
#include "game/battle/view/effects/effect.h"
#include "game/battle/view/effects/effect_behaviours.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/battle/view/effects/effect_placing.h"
#include "game/battle/view/effects/special_effects.h"
#include "game/battle/view/pool_manager.h"
#include "game/skills/tests/battle_fixture.h"
#include "resources/resource_manager.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

// Both tests walk the table from Templates(). The first loads each template and checks the values
// on its components. The second preloads them into a pool manager, has the effect helper create
// each one from a friend to an enemy, steps the driver and returns it. The units, the driver and
// the log come from the battle fixture.
class EffectTemplatesTest : public testing::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // Set after the base set-up and before a template is loaded, so the names resolve in the
    // client's own asset tree. Editing a checked value there fails the first test.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  }
  static engine::GameObject* Template(const std::string& name) {
    return ResourceManager::LoadByResources<engine::GameObject>(std::string(EffectPool::kFolder) + name);
  }
};

// Null stands both for a missing child and for a child without the component, so the caller's one
// ASSERT_TRUE covers either case.
template <class C>
C* Part(engine::GameObject* go, const char* path) {
  engine::Transform* t = go->transform()->Find(path);
  return t ? t->gameObject()->GetComponent<C>() : nullptr;
}

// The name serves three purposes: the resource name under the pool's folder, the key given to
// CreateEffect, and the expected start of the created object's name.
struct Shipped {
  const char* name;
  // Returns void because the ASSERT macros need it. A fatal failure leaves only the lambda, so the
  // remaining templates are still checked.
  std::function<void(engine::GameObject*)> check;
};

const std::vector<Shipped>& Templates() {
  using G = engine::GameObject;
  // Built on the first call and shared by both tests. The lambdas capture nothing, so no state
  // passes from one test to the other.
  static const std::vector<Shipped> all = {
      {"Hit_RowSplash", [](G* go) {
         auto* c = go->GetComponent<EffectActiveForBehitsRow>();
         ASSERT_TRUE(c);
         EXPECT_EQ(c->FrontActives.size(), 1u);
         EXPECT_EQ(c->BackActives.size(), 2u);
       }},
      {"Hit_PosMarks", [](G* go) {
         auto* c = go->GetComponent<EffectActiveForPosIndex>();
         ASSERT_TRUE(c);
         // Fatal, because the loop below indexes groups 0 and 1.
         ASSERT_EQ(c->posEffsList.size(), 2u);
         // Positions count from 1, with kPositions included.
         for (int p = 1; p <= PosEffects::kPositions; ++p) {
           EXPECT_TRUE(c->posEffsList[0].EffectAt(p)) << p;
           // The second group must be filled up to position 3 and empty above it: at p = 3 both
           // sides are true, at p = 4 both would be false.
           EXPECT_EQ(c->posEffsList[1].EffectAt(p) != nullptr, p <= 3) << "a group of three, " << p;
         }
       }},
      {"Cast_BindSender", [](G* go) {
         auto* c = go->GetComponent<EffectBindingSender>();
         ASSERT_TRUE(c);
         EXPECT_TRUE(c->effectOBJ);
         EXPECT_EQ(c->posType, Effect::PosType::SENDER);
         EXPECT_EQ(c->posDelta, engine::Vector3(0, 0.5f, 0));
       }},
      {"Cast_ColumnBeam", [](G* go) {
         auto* c = go->GetComponent<EffectColOpenAndAimTarget>();
         ASSERT_TRUE(c);
         EXPECT_EQ(c->ColEffs.size(), 3u);
       }},
      {"Hit_DelayedFlash", [](G* go) {
         // The behaviour sits on a child named Flash, so renaming that child in the template
         // breaks the lookup.
         auto* c = Part<EffectDelayActive>(go, "Flash");
         ASSERT_TRUE(c);
         EXPECT_FLOAT_EQ(c->DelayTime, 0.3f);
         EXPECT_FLOAT_EQ(c->DelayDeactive, 1.0f);
       }},
      {"Skill_FixedGround", [](G* go) {
         auto* fixed = go->GetComponent<EffectFixedPos>();
         ASSERT_TRUE(fixed);
         EXPECT_TRUE(fixed->target);
         EXPECT_EQ(fixed->fixedPos, engine::Vector3(0, -2, 0));
         auto* axis = go->GetComponent<EffectFixedPosByAxis>();
         ASSERT_TRUE(axis);
         EXPECT_TRUE(axis->fixedY && !axis->fixedX && !axis->fixedZ);
       }},
      {"Hit_Mirror", [](G* go) {
         auto* c = go->GetComponent<EffectMirrorWithTarget>();
         ASSERT_TRUE(c);
         EXPECT_TRUE(c->Target);
       }},
      {"Skill_Converge", [](G* go) {
         auto* c = go->GetComponent<EffectMove2FixedPos>();
         ASSERT_TRUE(c);
         EXPECT_EQ(c->moveGO.size(), 2u);
         // Vector equality compares length and exact floats, so this also proves two times, one
         // per object in moveGO. The start delays below are held to the same count.
         EXPECT_EQ(c->moveTime, (std::vector<float>{0.3f, 0.4f}));
         EXPECT_EQ(c->startDelay, (std::vector<float>{0, 0.1f}));
       }},
      {"Bullet_Path", [](G* go) {
         auto* c = go->GetComponent<EffectPathAttack>();
         ASSERT_TRUE(c);
         EXPECT_TRUE(c->bullet && c->hitEff);
         EXPECT_FLOAT_EQ(c->speed, 0.4f);
         EXPECT_FLOAT_EQ(c->delay, 0.1f);
       }},
      {"Hit_RandomSpark", [](G* go) {
         auto* c = Part<EffectRandomScaleRotation>(go, "Spark");
         ASSERT_TRUE(c);
         EXPECT_FLOAT_EQ(c->ScaleMin, 0.8f);
         EXPECT_FLOAT_EQ(c->ScaleMax, 1.2f);
         EXPECT_FLOAT_EQ(c->RotateMaxZ, 180);
       }},
      {"Skill_Aim", [](G* go) {
         auto* c = go->GetComponent<EffectRotation>();
         ASSERT_TRUE(c);
         EXPECT_TRUE(c->target);
         EXPECT_FLOAT_EQ(c->offset, 90);
       }},
      {"Skill_Stretch", [](G* go) {
         auto* byTarget = go->GetComponent<EffectScaleForTargetDis>();
         ASSERT_TRUE(byTarget);
         EXPECT_EQ(byTarget->ScaleBaseValueX, std::vector<float>{3});
         auto* byDistance = go->GetComponent<EffectScaleWithDisFromTarget>();
         ASSERT_TRUE(byDistance);
         EXPECT_FLOAT_EQ(byDistance->ScaleFactor, 0.5f);
       }},
      {"Buff_ExtraAction", [](G* go) {
         auto* c = go->GetComponent<EffectStopActionEff>();
         ASSERT_TRUE(c);
         EXPECT_FLOAT_EQ(c->DelayTime, 5);
       }},
      {"Skill_Quake", [](G* go) {
         auto* c = go->GetComponent<EffectShake>();
         ASSERT_TRUE(c);
         ASSERT_EQ(c->Shakes.size(), 2u);
         EXPECT_TRUE(c->Shakes[0].IsBattleView);
         EXPECT_TRUE(c->Shakes[1].Target);
         // Samples the curve instead of reading its keys, so the keys may change as long as the
         // value at 0.5 stays 1.
         EXPECT_FLOAT_EQ(c->Shakes[1].Curve.Evaluate(0.5f), 1);
       }},
      {"Skill_Sound", [](G* go) {
         auto* c = go->GetComponent<EffectSound>();
         ASSERT_TRUE(c);
         ASSERT_EQ(c->Sounds.size(), 2u);
         EXPECT_TRUE(c->Sounds[0].Clip) << "the clip loads";
         EXPECT_EQ(c->Sounds[1].group, 11) << "the skill music";
       }},
      {"Skill_MultiHit", [](G* go) {
         auto* c = go->GetComponent<SegmentAttack>();
         ASSERT_TRUE(c);
         std::vector<float> times;
         // Gathered in list order, so the comparison below checks the number of segments and their
         // sequence as well as the times.
         for (const auto& s : c->segmentEffect) times.push_back(s.playeTime);
         EXPECT_EQ(times, (std::vector<float>{0.2f, 0.4f, 0.6f}));
       }},
      {"Skill_Combined", [](G* go) {
         auto* c = go->GetComponent<EffOrderSkillSet>();
         ASSERT_TRUE(c);
         ASSERT_TRUE(c->timeLineDirector);
         // The director and its asset are both asserted because the loop below dereferences them
         // in one chain.
         ASSERT_TRUE(c->timeLineDirector->asset());
         std::vector<std::string> tracks;
         for (const auto& t : c->timeLineDirector->asset()->activationTracks()) tracks.push_back(t.name);
         // Track order counts here. The five numbered tracks agree in number with the five frames
         // and five ballsPos entries checked next.
         EXPECT_EQ(tracks, (std::vector<std::string>{"2", "3", "4", "5", "6", "Flash"}));
         EXPECT_EQ(c->frames.size(), 5u);
         EXPECT_EQ(c->ballsPos.size(), 5u);
         EXPECT_EQ(c->roleCountActiveGos.size(), 1u);
         ASSERT_TRUE(c->effSound);
         EXPECT_EQ(c->effSound->Sounds.size(), 2u);
       }},
      {"Sing_Charge", [](G* go) {
         auto* c = go->GetComponent<BaseSingSkill>();
         ASSERT_TRUE(c);
         EXPECT_TRUE(c->boom);
         EXPECT_EQ(c->psTransform.size(), 1u);
         EXPECT_FALSE(c->efClose);
       }},
      {"Skill_CutBullet", [](G* go) {
         auto* c = go->GetComponent<M5SSRCutBullet>();
         ASSERT_TRUE(c);
         EXPECT_TRUE(c->dieEF && c->whiteMask);
       }},
      {"Skill_Beam", [](G* go) {
         auto* c = go->GetComponent<Master6RAttack>();
         ASSERT_TRUE(c);
         EXPECT_TRUE(c->ps);
         EXPECT_TRUE(c->beHitEffect);
         EXPECT_FLOAT_EQ(c->lightLenghtRatio, 10);
       }},
  };
  return all;
}

TEST_F(EffectTemplatesTest, EachBehaviourHasATemplateThatBuildsWithItsAuthoredValues) {
  for (const Shipped& s : Templates()) {
    SCOPED_TRACE(s.name);
    engine::GameObject* go = Template(s.name);
    // Fatal for the whole test, unlike an ASSERT inside a check: without the object, the lines
    // below would dereference null.
    ASSERT_NE(go, nullptr);
    // The root must carry an Effect even where the checked behaviour sits on a child, as in
    // Hit_DelayedFlash and Hit_RandomSpark.
    EXPECT_NE(go->GetComponent<Effect>(), nullptr) << "an effect";
    s.check(go);
  }
}

TEST_F(EffectTemplatesTest, EveryTemplateIsHandedOutFromASenderToAHitUnitAndReleased) {
  // Declared before the pools and the helper, so it is destroyed after them and outlives both.
  varel::testing::JoinReplacements replaced;
  auto pools = PoolManager::Create(false);
  auto helper = EffectHelper::Create(false);
  replaced.Replace(BattleJoins::Get().effectInBattle, [] { return true; });
  // Preloaded as a battle's set-up does for the effects its skills name.
  for (const Shipped& s : Templates()) pools->EffectPool.Add2Pool(Template(s.name), 1);
  // Comes after the loop, once each template is registered with one instance requested, and before
  // the first CreateEffect.
  pools->EffectPool.Init(nullptr);
  for (const Shipped& s : Templates()) {
    SCOPED_TRACE(s.name);
    // The helper gets the address of this vector, so it is a named local that lives past the steps
    // and ReturnBack.
    std::vector<Role*> hits{enemies[3]};
    Effect* effect = helper->CreateEffect(friends[1], &hits, s.name, enemies[3]->transform(), false);
    ASSERT_NE(effect, nullptr);
    // rfind with position 0 tests for a prefix: it gives 0 when the object's name starts with the
    // template's name, whatever follows, and npos otherwise.
    EXPECT_EQ(effect->gameObject()->name().rfind(s.name, 0), 0u) << "its own template, not the error effect";
    // 40 steps of 0.1 make 4 seconds. That exceeds the 0.3 and 1.0 delays of Hit_DelayedFlash but
    // not the DelayTime of 5 in Buff_ExtraAction, which is therefore returned before that value is
    // reached.
    for (int i = 0; i < 40; ++i) driver.StepDelta(0.1f);
    effect->ReturnBack();
  }
  // Read once after the loop, so an error logged for one template fails the test without that
  // template's trace; the entry's text is the clue to its source.
  for (const auto& e : log.Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

}  // namespace
}  // namespace varel::game
