// Effect parts of single skills: the charging loop that stops on its unit's charge, the kill shot's
// finishing effect, the stretched beam and the back-key button.
#include "game/battle/view/effects/special_effects.h"

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/anim/particle_system.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "game/battle/wait_role.h"
#include "game/skills/tests/battle_fixture.h"

namespace varel::game {
namespace {

class SpecialEffectTest : public testing::BattleFixture {
 protected:
  // With a parent the node joins through SetParent(parent, false), which leaves its local pose as
  // it is; without one it stays at the root, as the beam test's sender and target do.
  engine::GameObject* Node(const std::string& name, engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, true);
    if (parent) go->transform()->SetParent(parent, false);
    return go;
  }
  // A charging effect of `unit` with one emitter, enabled once and past its first frame.
  BaseSingSkill* Sing(Role* unit, bool efClose) {
    // The node is switched off before its components are added and on again after role, efClose
    // and psTransform are filled in, so the effect starts with its fields complete.
    auto* go = Node("Sing");
    go->SetActive(false);
    go->AddComponent<Effect>();
    auto* emitters = Node("Emitters", go->transform());
    // The emitter starts out looping, so the later check that loop() is false shows a real change.
    Node("Ps", emitters->transform())->AddComponent<engine::ParticleSystem>()->loop(true);
    auto* sing = go->AddComponent<BaseSingSkill>();
    sing->role = unit;
    sing->efClose = efClose;
    // psTransform takes the parent of the emitters; the component collects the one particle system
    // below it into particleSystems.
    sing->psTransform.emplace_back(emitters->transform());
    go->SetActive(true);
    driver.Step();
    return sing;
  }
  static WaitRole::Ptr ActionOf(Role* unit) {
    auto action = std::make_shared<WaitRole>();
    action->role(unit);
    return action;
  }
};

TEST_F(SpecialEffectTest, ChargeLoopsUntilItsUnitsChargeStarts) {
  // With efClose the charge switches the emitter nodes off at once; without it they stay active,
  // stop looping and get a duration of 0.1.
  for (bool efClose : {true, false}) {
    SCOPED_TRACE(efClose);
    BaseSingSkill* sing = Sing(friends[0], efClose);
    ASSERT_EQ(sing->particleSystems.size(), 1u);
    auto* effect = sing->GetComponent<Effect>();
    EXPECT_TRUE(effect->loop);
    int called = 0;
    // The other unit's charge goes first: it must neither stop the loop nor leave its callback
    // behind, or the final count would not be 1.
    Messenger::DispatchEvent(Notif::SING_START, ActionOf(friends[1]), Effect::Action<Effect>([&](Effect&) { ++called; }));
    EXPECT_FALSE(sing->isStart) << "another unit's charge";
    EXPECT_TRUE(effect->loop);
    Messenger::DispatchEvent(Notif::SING_START, ActionOf(friends[0]), Effect::Action<Effect>([&](Effect&) { ++called; }));
    EXPECT_TRUE(sing->isStart);
    EXPECT_FALSE(effect->loop) << "it ages from now on";
    engine::ParticleSystem* emitter = sing->particleSystems[0].get();
    EXPECT_EQ(emitter->gameObject()->activeSelf(), !efClose);
    if (!efClose) {
      EXPECT_FALSE(emitter->loop());
      EXPECT_FLOAT_EQ(emitter->duration(), 0.1f);
    }
    // The callback sent along with SING_START is held by the effect and runs here, once.
    sing->DoCallBack();
    EXPECT_EQ(called, 1);
    // The old effect has to be gone before the next pass, which charges the same unit again.
    engine::Object::Destroy(sing->gameObject());
    driver.Step();
  }
}

TEST_F(SpecialEffectTest, ChargeEndsWithItsUnitsDeathOrChargeEnd) {
  // The refs turn false once their objects are destroyed, so they can still be tested after the
  // frame where a raw pointer would dangle.
  engine::Ref<BaseSingSkill> dies(Sing(friends[0], false));
  engine::Ref<BaseSingSkill> kept(Sing(friends[1], false));
  Messenger::DispatchEvent(Notif::ROLE_DIE, friends[0]);
  driver.Step();
  EXPECT_FALSE(dies) << "destroyed, not pooled";
  EXPECT_TRUE(kept);
  Messenger::DispatchEvent(Notif::SING_OVER, friends[1]);
  driver.Step();
  EXPECT_FALSE(kept);
}

TEST_F(SpecialEffectTest, KillShotShowsItsFinishOnTheSignalAndHidesItAtTheNextHandOut) {
  auto* go = Node("Cut");
  go->SetActive(false);
  auto* cut = go->AddComponent<M5SSRCutBullet>();
  cut->dieEF = Node("Die", go->transform());
  cut->whiteMask = Node("Mask", go->transform());
  // Moving the parent off the origin gives the mask check its meaning: a mask that merely followed
  // it would stand at (5, 5, 0).
  go->transform()->position({5, 5, 0});
  go->SetActive(true);
  EXPECT_FALSE(cut->dieEF->activeSelf());
  EXPECT_EQ(cut->whiteMask->transform()->position(), engine::Vector3(0, 0, 0));
  Messenger::DispatchEvent(Notif::EF_CUT_BULLET);
  EXPECT_TRUE(cut->dieEF->activeSelf());
  // Switching off and on stands for the next hand-out, which has to hide the finish again.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(cut->dieEF->activeSelf());
}

TEST_F(SpecialEffectTest, BeamReachesTheTargetWithItsHitAtTheFarEnd) {
  auto* go = Node("Beam");
  go->SetActive(false);
  auto* effect = go->AddComponent<Effect>();
  auto* beam = go->AddComponent<Master6RAttack>();
  auto* ps = Node("Ps", go->transform())->AddComponent<engine::ParticleSystem>();
  ps->transform()->localPosition({20, 0, 0});
  beam->ps = ps;
  beam->lightLenghtRatio = 10;
  beam->beHitPosRatio = 2;
  beam->beHitEffect = Node("Hit", go->transform())->transform();
  effect->senderNode = Node("Sender")->transform();
  effect->targetPoint = Node("Target")->transform();
  effect->targetPoint->position({3, 0, 0});
  go->SetActive(true);
  // The target lies 3 units from the sender at the origin. The hit's 14 along local y equals the
  // start size 28 divided by beHitPosRatio 2.
  EXPECT_FLOAT_EQ(ps->startSize(), 28);
  EXPECT_EQ(beam->beHitEffect->localPosition(), engine::Vector3(0, 14, 0));
}

TEST_F(SpecialEffectTest, BackKeyKeepsOnlyTheLastCallback) {
  auto* go = Node("Back");
  go->SetActive(false);
  // The button exists before the node is enabled, and the test never assigns btn: the component
  // finds it among its children.
  auto* button = Node("Button", go->transform())->AddComponent<engine::Button>();
  auto* back = go->AddComponent<BackSpace>();
  go->SetActive(true);
  EXPECT_EQ(back->btn.get(), button);
  std::vector<int> calls;
  back->CallBack([&] { calls.push_back(1); });
  // The second registration replaces the first, so one click yields {2} and not {1, 2}.
  back->CallBack([&] { calls.push_back(2); });
  button->onClick.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{2}));
}

}  // namespace
}  // namespace varel::game
