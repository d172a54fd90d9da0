/*
 * Drives particle systems in fixed frames and checks what they emit, how long particles live and
 * when the system counts as playing, paused or stopped. MakeSystem sets the numbers that the tests
 * rely on: a rate of 8 per second, a lifetime of 1 s and a duration of 1 s, so a playing system
 * adds one particle a step and each lives eight steps. Play state and living particles are checked
 * apart, because a stopped system can still have particles in flight. The last tests cover
 * positions, scale and renderer materials without stepping time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class ParticlesTest : public varel::testing::EngineTest {
 protected:
  // Steps of 0.125 s keep the sums exact.
  void Step(int frames = 1) { driver.StepDelta(0.125f, frames); }

  ParticleSystem* MakeSystem(const char* name = "Sparks", bool play = false) {
    auto* go = GameObject::Create(name);
    // The object stays inactive until the component is set up, so that activation at the end sees
    // the chosen playOnAwake and emission values instead of the defaults.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake(play);
    ps->startLifetime(1);
    ps->startSpeed(2);
    ps->rateOverTime(8);  // one particle a step
    ps->duration(1);
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticlesTest, EmittedParticlesMoveAgeAndDieAfterTheirLifetime) {
  ParticleSystem* ps = MakeSystem();
  ps->startColor(Color::red());
  ps->startSize(0.5f);
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_TRUE(ps->isStopped());  // emitting alone does not play

  Step(2);
  std::vector<Particle> live;
  ASSERT_EQ(ps->GetParticles(live), 3);
  ASSERT_EQ(live.size(), 3u);
  EXPECT_EQ(live[0].position, Vector3(0, 0, 0.5f));  // 2 units/s along +z for 0.25 s
  EXPECT_EQ(live[0].velocity, Vector3(0, 0, 2));
  EXPECT_FLOAT_EQ(live[0].remainingLifetime, 0.75f);
  EXPECT_FLOAT_EQ(live[0].startLifetime, 1);
  EXPECT_EQ(live[0].startColor, Color::red());
  EXPECT_FLOAT_EQ(live[0].startSize, 0.5f);

  // Seven steps in total make 0.875 s, so all three are still alive; the eighth brings the age to
  // exactly 1 s, which already counts as dead.
  Step(5);
  EXPECT_EQ(ps->particleCount(), 3);
  Step(1);  // lifetime 1 s reached
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, EmitStopsAtMaxParticles) {
  ParticleSystem* ps = MakeSystem();
  ps->maxParticles(4);
  ps->Emit(3);
  // Only one of these three fits: 3 + 1 reaches the limit of 4 and the rest are dropped.
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(ParticlesTest, LoopingSystemEmitsAtItsRateAcrossCycles) {
  ParticleSystem* ps = MakeSystem();
  // Longer than the 2.5 s run, so no particle dies and the count equals the number emitted.
  ps->startLifetime(10);
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  Step(20);  // 2.5 s: two and a half cycles of 1 s
  EXPECT_EQ(ps->particleCount(), 20);
  // The clock restarts with each cycle: 2.5 s less two cycles of 1 s leaves 0.5.
  EXPECT_FLOAT_EQ(ps->time(), 0.5f);
  EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticlesTest, NonLoopingSystemStopsEmittingThenStopsWhenItsParticlesDie) {
  ParticleSystem* ps = MakeSystem();
  ps->loop(false);
  int reports = 0;
  ps->stopped += [&](ParticleSystem* p) {
    EXPECT_EQ(p, ps);
    ++reports;
  };
  ps->Play();
  Step(8);  // the whole 1 s duration
  EXPECT_EQ(ps->particleCount(), 8);
  EXPECT_FALSE(ps->isEmitting());
  // A system whose emission has ended still counts as playing while particles live. The one born
  // in step 1 dies in step 9, so after 12 steps four are left and after 16 none; only then does it
  // stop and report.
  EXPECT_TRUE(ps->isPlaying());
  Step(4);
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_EQ(reports, 0);
  Step(4);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_FALSE(ps->IsAlive());
  // Further steps after the stop must not report again.
  Step(4);
  EXPECT_EQ(reports, 1);
}

TEST_F(ParticlesTest, StopLetsParticlesLiveOutOrClearsThem) {
  struct Case {
    ParticleStopBehavior behavior;
    int leftAfterStop;
  };
  for (Case c : {Case{ParticleStopBehavior::StopEmitting, 4}, Case{ParticleStopBehavior::StopEmittingAndClear, 0}}) {
    SCOPED_TRACE(int(c.behavior));
    ParticleSystem* ps = MakeSystem();
    ps->Play();
    Step(4);
    // Both behaviours stop the system at once; they differ in what happens to the four living
    // particles. The youngest was born in step 4, so the eight steps below are just enough for it
    // to die.
    ps->Stop(true, c.behavior);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), c.leftAfterStop);
    EXPECT_EQ(ps->IsAlive(), c.leftAfterStop > 0);
    Step(8);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
  }
}

TEST_F(ParticlesTest, PauseFreezesAndPlayResumes) {
  ParticleSystem* ps = MakeSystem();
  ps->Play();
  Step(3);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  // Ten steps are 1.25 s, more than a lifetime, so any ageing during the pause would show in the
  // count.
  Step(10);
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_FLOAT_EQ(ps->time(), 0.375f);
  EXPECT_TRUE(ps->IsAlive());
  ps->Play();
  Step(1);
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_FLOAT_EQ(ps->time(), 0.5f);
}

TEST_F(ParticlesTest, ShorteningAPausedLoopEndsItsEmission) {
  // Pause, shorten, play again and stop looping: emission ends at once, the particles live out.
  ParticleSystem* ps = MakeSystem();
  ps->Play();
  Step(4);
  ps->Pause();
  // The clock stands at 0.5 s, already beyond the new duration. Once looping is off, the next step
  // must end emission without adding a fifth particle.
  ps->duration(0.1f);
  ps->Play();
  ps->loop(false);
  Step(1);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_EQ(ps->particleCount(), 4);
  Step(8);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticlesTest, WithChildrenReachesTheSystemsBelow) {
  ParticleSystem* parent = MakeSystem("Burst");
  ParticleSystem* child = MakeSystem("Glow");
  child->transform()->SetParent(parent->transform());
  // Sits two levels below Burst and is inactive, to show that a call reaches the whole subtree and
  // does not skip inactive objects.
  ParticleSystem* hidden = MakeSystem("Hidden");
  hidden->transform()->SetParent(child->transform());
  hidden->gameObject()->SetActive(false);

  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_TRUE(child->isStopped());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  EXPECT_TRUE(hidden->isPlaying());
  parent->Pause();
  EXPECT_TRUE(child->isPaused());

  parent->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(parent->IsAlive());
  // Emits on the child alone, so the parent is alive only when its children are counted.
  child->Emit(1);
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive(true));
  parent->Clear();
  EXPECT_FALSE(parent->IsAlive(true));
}

TEST_F(ParticlesTest, StopActionRunsOnceThePlayedSystemHasDied) {
  ParticleSystem* ps = MakeSystem();
  ps->stopAction(ParticleStopAction::Disable);
  ps->Play();
  Step(2);
  ps->Stop();
  // Two particles were born, in steps 1 and 2. The seven steps here end with step 9, where the
  // second still lives; it dies in step 10, and that, not the call to Stop, triggers the action.
  Step(7);
  EXPECT_TRUE(ps->gameObject()->activeSelf());
  Step(1);  // the last particle dies
  EXPECT_FALSE(ps->gameObject()->activeSelf());
}

TEST_F(ParticlesTest, WrittenParticlesAreReadBackAndZeroLifetimeVanishes) {
  ParticleSystem* ps = MakeSystem();
  ps->Emit(2);
  std::vector<Particle> buf;
  ps->GetParticles(buf);
  // The buffer is a copy, so edits reach the system only through SetParticles.
  buf[0].position = Vector3(1, 2, 3);
  buf[1].remainingLifetime = 0;
  ps->SetParticles(buf);
  Step(1);
  ASSERT_EQ(ps->GetParticles(buf), 1);
  // One step at 2 units/s adds 0.25 to the written z of 3. The particle with no lifetime left is
  // gone after the same step.
  EXPECT_EQ(buf[0].position, Vector3(1, 2, 3.25f));
  // The second argument is how many entries to take; with 0 the system ends up empty although the
  // buffer still holds one.
  ps->SetParticles(buf, 0);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, DeactivationClearsAndPlayOnAwakeRestarts) {
  ParticleSystem* ps = MakeSystem("Aura", true);
  EXPECT_TRUE(ps->isPlaying());
  Step(3);
  int reports = 0;
  ps->stopped += [&](ParticleSystem*) { ++reports; };
  // Deactivation drops the particles and stops the system without raising the stopped event;
  // reactivation then plays from time 0 because playOnAwake is set.
  ps->gameObject()->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  ps->gameObject()->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->time(), 0);
  EXPECT_EQ(reports, 0);
}

TEST_F(ParticlesTest, ScaledTimeDrivesTheSimulation) {
  ParticleSystem* ps = MakeSystem();
  ps->Emit(1);
  Time::timeScale(0);
  Step(4);
  std::vector<Particle> buf;
  ps->GetParticles(buf);
  EXPECT_FLOAT_EQ(buf[0].remainingLifetime, 1);
  Time::timeScale(2);
  // One step of 0.125 s at scale 2 ages the particle by 0.25 s, from 1 to 0.75. The four steps at
  // scale 0 took nothing off.
  Step(1);
  ps->GetParticles(buf);
  EXPECT_FLOAT_EQ(buf[0].remainingLifetime, 0.75f);
}

TEST_F(ParticlesTest, WorldSimulationStartsAtTheEmittersWorldPosition) {
  ParticleSystem* ps = MakeSystem();
  ps->transform()->position(Vector3(5, 0, 0));
  ps->Emit(1);
  // Changing the space does not convert living particles: the first keeps its local origin, while
  // the second starts at the emitter's world position.
  ps->simulationSpace(ParticleSimulationSpace::World);
  ps->Emit(1);
  std::vector<Particle> buf;
  ps->GetParticles(buf);
  EXPECT_EQ(buf[0].position, Vector3(0, 0, 0));
  EXPECT_EQ(buf[1].position, Vector3(5, 0, 0));
}

TEST_F(ParticlesTest, ScaleFollowsTheScalingMode) {
  ParticleSystem* ps = MakeSystem();
  auto* parent = GameObject::Create("Holder");
  parent->transform()->localScale(Vector3(2, 2, 2));
  // Passing false keeps the local values, so the parent's 2 and the system's own 3 multiply to 6
  // in Hierarchy mode. Local mode uses the 3 alone, and Shape mode reports 1.
  ps->transform()->SetParent(parent->transform(), false);
  ps->transform()->localScale(Vector3(3, 3, 3));
  ps->scalingMode(ParticleScalingMode::Hierarchy);
  EXPECT_EQ(ps->scale(), Vector3(6, 6, 6));
  ps->scalingMode(ParticleScalingMode::Local);
  EXPECT_EQ(ps->scale(), Vector3(3, 3, 3));
  ps->scalingMode(ParticleScalingMode::Shape);
  EXPECT_EQ(ps->scale(), Vector3(1, 1, 1));
}

// The renderer's own copies are made once, take the shared ones' places and leave the shared ones alone;
// a newly assigned shared material gets a copy of its own again.
TEST_F(ParticlesTest, RendererMaterialsAreOwnCopiesOfTheSharedOnes) {
  auto* renderer = GameObject::Create("Sparks")->AddComponent<ParticleSystemRenderer>();
  EXPECT_EQ(renderer->material(), nullptr);
  EXPECT_TRUE(renderer->materials().empty());

  Material* glow = Material::Create("Particles/Additive");
  glow->SetColor("_TintColor", Color{0.5f, 0.5f, 0.5f, 0.5f});
  Material* trail = Material::Create("Particles/Trail");
  renderer->sharedMaterial(glow);
  EXPECT_EQ(renderer->sharedMaterials(), std::vector<Material*>{glow});
  renderer->trailMaterial(trail);
  EXPECT_EQ(renderer->sharedMaterials(), (std::vector<Material*>{glow, trail}));

  Material* own = renderer->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, glow);
  EXPECT_EQ(renderer->material(), own);
  // Once made, the copy takes the shared slot too, so both getters return it.
  EXPECT_EQ(renderer->sharedMaterial(), own);
  EXPECT_EQ(own->GetColor("_TintColor"), glow->GetColor("_TintColor"));
  own->SetColor("_TintColor", Color::white());
  EXPECT_EQ(glow->GetColor("_TintColor"), (Color{0.5f, 0.5f, 0.5f, 0.5f}));

  // Asking for all materials keeps the main copy already made and copies only the trail material,
  // which comes second in the list.
  std::vector<Material*> all = renderer->materials();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], own);
  EXPECT_NE(all[1], trail);
  EXPECT_EQ(renderer->trailMaterial(), all[1]);
  EXPECT_EQ(renderer->materials(), all);

  // Assigning a shared material gives up the earlier copy, even when it is the same glow as
  // before, so the next call makes a new one.
  renderer->sharedMaterial(glow);
  Material* again = renderer->material();
  EXPECT_NE(again, glow);
  EXPECT_NE(again, own);
}

}  // namespace
