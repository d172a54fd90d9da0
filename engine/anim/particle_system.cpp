/*
 * Advances particle lists once per Animation phase and tracks when each system has run out.
 * Enabling a component puts it in a shared live set, whose phase handler calls Simulate; that ages
 * and moves particles, emits new ones through EmitSelf and raises the stop report once nothing is
 * left. Play, Stop, Pause and Clear change state or particles over the systems Targets returns.
 * The renderer part swaps shared materials for private copies on request.
 */
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/live_set.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"

namespace engine {

namespace {

constexpr int kParticleOrder = 20;  // after animators and timelines
constexpr float kMinSeconds = 0.001f;

anim_detail::LiveSet<ParticleSystem>& LiveSystems() {
  static anim_detail::LiveSet<ParticleSystem> set;
  // A static initialiser, so the handlers are registered once, on the first call. They call
  // LiveSystems() again only when they run, after both statics are set up.
  static const bool hooked = [] {
    loop::AddPhaseHandler(
        Phase::Animation, [] { LiveSystems().ForEach([](ParticleSystem& p) { p.Simulate(Time::deltaTime()); }); },
        kParticleOrder);
    loop::AddResetHandler([] { LiveSystems().Clear(); });
    return true;
  }();
  (void)hooked;
  return set;
}

// NaN and infinity also become the minimum. Duration is therefore above zero, which the fmod in
// Simulate relies on.
float AtLeastMin(float seconds) { return std::isfinite(seconds) && seconds > kMinSeconds ? seconds : kMinSeconds; }

}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::duration(float seconds) { duration_ = AtLeastMin(seconds); }
void ParticleSystem::startLifetime(float seconds) { startLifetime_ = AtLeastMin(seconds); }
void ParticleSystem::maxParticles(int count) { maxParticles_ = std::max(0, count); }
void ParticleSystem::rateOverTime(float perSecond) {
  rateOverTime_ = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 0.0f;
}

void ParticleSystem::time(float seconds) {
  time_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, duration_) : 0.0f;
}

Vector3 ParticleSystem::scale() const {
  const Transform* t = transform();
  if (!t) return Vector3::one();
  switch (scalingMode_) {
    case ParticleScalingMode::Hierarchy: return t->lossyScale();
    case ParticleScalingMode::Local: return t->localScale();
    case ParticleScalingMode::Shape: return Vector3::one();
  }
  return Vector3::one();
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
  if (!withChildren || !gameObject()) return {this};
  std::vector<ParticleSystem*> all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
  // This object's own systems come first in pre-order; make sure this one leads.
  auto self = std::find(all.begin(), all.end(), this);
  // Moves this system to the front and keeps the others in order: [a, this, b] becomes [this, a,
  // b].
  if (self != all.end()) std::rotate(all.begin(), self, self + 1);
  else all.insert(all.begin(), this);
  return all;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Targets(withChildren)) p->PlaySelf();
}
void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  for (ParticleSystem* p : Targets(withChildren)) p->StopSelf(behavior);
}
void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* p : Targets(withChildren))
    if (p->state_ == State::Playing) p->state_ = State::Paused;
}
void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Targets(withChildren)) p->particles_.clear();
}

void ParticleSystem::PlaySelf() {
  if (state_ == State::Playing) return;
  if (state_ == State::Paused) {
    state_ = State::Playing;
    return;
  }
  state_ = State::Playing;
  emitting_ = true;
  emitCarry_ = 0;
  // Set again on a replay, so a system restarted before its old particles died gives one report
  // for both runs.
  stopPending_ = true;
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
  // Clears before the early return, so a stopped system whose particles are still living out can
  // be cleared by a second call.
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
  if (state_ == State::Stopped) return;
  state_ = State::Stopped;
  emitting_ = false;
  time_ = 0;
  emitCarry_ = 0;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (state_ != State::Stopped || !particles_.empty()) return true;
  if (!withChildren || !gameObject()) return false;
  for (const ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    if (p != this && (p->state_ != State::Stopped || !p->particles_.empty())) return true;
  return false;
}

// Works on a stopped system too, and Simulate still ages those particles. A system that was never
// played gives no stop report for them.
void ParticleSystem::Emit(int count) { EmitSelf(count); }

void ParticleSystem::EmitSelf(int count) {
  // Room is negative when maxParticles was lowered below the live count; nothing is emitted then.
  // With 1000 allowed and 995 alive, a request for 10 yields 5.
  int room = maxParticles_ - particleCount();
  count = std::min(count, room);
  if (count <= 0) return;
  Vector3 origin = Vector3::zero();
  Vector3 velocity{0, 0, startSpeed_};
  if (simulationSpace_ == ParticleSimulationSpace::World && transform()) {
    origin = transform()->position();
    velocity = transform()->rotation() * velocity;
  }
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = origin;
    p.velocity = velocity;
    p.remainingLifetime = startLifetime_;
    p.startLifetime = startLifetime_;
    p.startColor = startColor_;
    p.startSize = startSize_;
    particles_.push_back(p);
  }
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  out = particles_;
  return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size) {
  // A negative size means all of `in`. With 10 given, size 4 and maxParticles 3, three are kept.
  size_t n = size < 0 ? in.size() : std::min(in.size(), static_cast<size_t>(size));
  n = std::min(n, static_cast<size_t>(maxParticles_));
  particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::Simulate(float deltaSeconds) {
  if (state_ == State::Paused) return;
  const float dt = std::isfinite(deltaSeconds) && deltaSeconds > 0 ? deltaSeconds : 0.0f;
  // Existing particles age and move first; the ones born in this step start whole.
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return !(p.remainingLifetime > 0); }),
                   particles_.end());
  if (state_ == State::Playing) {
    if (emitting_) {
      float emitFor = dt;
      float next = time_ + dt;
      // At time 4.9 of 5 with a step of 0.3, a looping system wraps to 0.2 and emits for the full
      // 0.3; a non-looping one emits for the 0.1 left and then ends.
      if (next >= duration_) {
        if (loop_) {
          next = std::fmod(next, duration_);
        } else {
          emitFor = std::max(0.0f, duration_ - time_);
          next = duration_;
          emitting_ = false;
        }
      }
      time_ = next;
      // The fraction carries over so low rates still emit: 10 a second at 0.016 s adds 0.16 a
      // step, reaching 1.12 on the seventh, which emits one and keeps 0.12.
      emitCarry_ += static_cast<double>(rateOverTime_) * emitFor;
      double whole = std::floor(emitCarry_);
      emitCarry_ -= whole;
      // The cap keeps the conversion to int in range.
      EmitSelf(static_cast<int>(std::min(whole, 1e6)));
    }
    if (!emitting_ && particles_.empty()) {
      state_ = State::Stopped;
      time_ = 0;
    }
  }
  // Outside the Playing branch so that it also catches systems ended by StopSelf, once their last
  // particles have died.
  if (stopPending_ && state_ == State::Stopped && particles_.empty()) ReportStopped();
}

void ParticleSystem::ReportStopped() {
  // Cleared first, so a handler that plays the system again sets a new pending report that
  // survives this call.
  stopPending_ = false;
  GameObject* go = gameObject();
  try {
    switch (stopAction_) {
      case ParticleStopAction::None: break;
      case ParticleStopAction::Disable:
        if (go) go->SetActive(false);
        break;
      case ParticleStopAction::Destroy:
        if (go) Object::Destroy(go);
        break;
      case ParticleStopAction::Callback:
        if (go) go->SendMessage(kStoppedMessage);
        break;
    }
    stopped(this);
  } catch (const std::exception& e) {
    console::Error(fmt::format("Particle system on '{}': stop report failed: {}", name(), e.what()));
  }
}

void ParticleSystem::OnEnabled() {
  LiveSystems().Add(this);
  if (playOnAwake_) PlaySelf();
}

void ParticleSystem::OnDisabled() {
  // Deactivation clears the system without a stop report; enabling it again starts afresh.
  LiveSystems().Remove(this);
  particles_.clear();
  state_ = State::Stopped;
  emitting_ = false;
  time_ = 0;
  emitCarry_ = 0;
  stopPending_ = false;
}

// ---- renderer

Material* ParticleSystemRenderer::sharedMaterial() const { return material_.get(); }
void ParticleSystemRenderer::sharedMaterial(Material* value) { material_ = value; }
Material* ParticleSystemRenderer::trailMaterial() const { return trailMaterial_.get(); }
void ParticleSystemRenderer::trailMaterial(Material* value) { trailMaterial_ = value; }
Material* ParticleSystemRenderer::material() { return OwnCopy(material_, ownMaterial_); }

// A slot that already holds its own copy is returned as is. Assigning another material makes slot
// and own differ, so the next call copies again. Afterwards the shared getter returns the copy
// too.
Material* ParticleSystemRenderer::OwnCopy(Ref<Material>& slot, Ref<Material>& own) {
  Material* shared = slot.get();
  if (!shared) return nullptr;
  if (shared == own.get()) return shared;
  Material* copy = Material::CreateInstance(shared);
  own = copy;
  slot = copy;
  return copy;
}

// Empty slots are skipped, so an index is no slot number: with only a trail material set, it sits
// at 0.
std::vector<Material*> ParticleSystemRenderer::sharedMaterials() const {
  std::vector<Material*> out;
  for (Material* m : {material_.get(), trailMaterial_.get()})
    if (m) out.push_back(m);
  return out;
}

// Each slot has its own copy, so one material assigned to both yields two separate copies.
std::vector<Material*> ParticleSystemRenderer::materials() {
  std::vector<Material*> out;
  if (Material* m = OwnCopy(material_, ownMaterial_)) out.push_back(m);
  if (Material* m = OwnCopy(trailMaterial_, ownTrailMaterial_)) out.push_back(m);
  return out;
}

}  // namespace engine
