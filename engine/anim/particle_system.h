#pragma once
// Particle emitters as data: a system keeps its particles (position, velocity, lifetimes, colour, size)
// and advances them in scaled time in the Animation phase; nothing is drawn. Renderer data (sorting) sits
// on the sibling ParticleSystemRenderer.
//
// States: Playing (emitting while its time is within the duration; a looping system wraps), Paused
// (nothing moves), Stopped. A non-looping system stops emitting at its duration and becomes Stopped
// once its particles have died; Stop() stops at once and lets the particles live out (or clears them).
// Particles leave the emitter's origin along its forward axis (+z) at the start speed, in local space
// or, for world simulation, from its world position along its world forward.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/delegate.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace engine {

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float remainingLifetime = 0;  // seconds; 0 or less and the particle is gone at the next step
  float startLifetime = 0;
  Color startColor = Color::white();
  float startSize = 1;
};

enum class ParticleSimulationSpace : uint8_t { Local, World };
// How the emitter's transform scales it: the whole hierarchy's, its own, or none (shape only).
enum class ParticleScalingMode : uint8_t { Hierarchy, Local, Shape };
enum class ParticleStopBehavior : uint8_t { StopEmitting, StopEmittingAndClear };
// What happens once a played system has stopped and its last particle has died. Callback sends the
// message "OnParticleSystemStopped" to the system's object.
enum class ParticleStopAction : uint8_t { None, Disable, Destroy, Callback };

class ParticleSystem : public Component {
 public:
  static constexpr const char* kStoppedMessage = "OnParticleSystemStopped";

  ParticleSystem();
  ~ParticleSystem() override;

  // Main settings. Durations and lifetimes below 0.001 s are raised to it; counts and rates below 0
  // are 0.
  float duration() const { return duration_; }
  void duration(float seconds);
  bool loop() const { return loop_; }
  void loop(bool on) { loop_ = on; }
  bool playOnAwake() const { return playOnAwake_; }
  void playOnAwake(bool on) { playOnAwake_ = on; }
  float startLifetime() const { return startLifetime_; }
  void startLifetime(float seconds);
  float startSpeed() const { return startSpeed_; }
  void startSpeed(float value) { startSpeed_ = value; }
  float startSize() const { return startSize_; }
  void startSize(float value) { startSize_ = value; }
  const Color& startColor() const { return startColor_; }
  void startColor(const Color& value) { startColor_ = value; }
  int maxParticles() const { return maxParticles_; }
  void maxParticles(int count);
  // Particles a second while emitting.
  float rateOverTime() const { return rateOverTime_; }
  void rateOverTime(float perSecond);
  ParticleSimulationSpace simulationSpace() const { return simulationSpace_; }
  void simulationSpace(ParticleSimulationSpace space) { simulationSpace_ = space; }
  ParticleScalingMode scalingMode() const { return scalingMode_; }
  void scalingMode(ParticleScalingMode mode) { scalingMode_ = mode; }
  // The scale the scaling mode takes from the transform.
  Vector3 scale() const;
  ParticleStopAction stopAction() const { return stopAction_; }
  void stopAction(ParticleStopAction action) { stopAction_ = action; }

  // `withChildren`: this system and every system below it (inactive ones too), pre-order.
  // Play starts a stopped system at time 0 and resumes a paused one.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits now, whatever the state, up to maxParticles.
  void Emit(int count);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const { return state_ == State::Playing && emitting_; }
  // Not stopped, or particles remain.
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }
  void time(float seconds);

  // Copies the live particles into `out` (resized to fit); returns their count.
  int GetParticles(std::vector<Particle>& out) const;
  // Replaces the first `size` particles (all of `in` when -1); particles beyond `size` are dropped, and
  // so is any written with no remaining lifetime at the next step.
  void SetParticles(const std::vector<Particle>& in, int size = -1);

  // Raised with the stop action, after it.
  MulticastDelegate<ParticleSystem*> stopped;

  // One step of `deltaSeconds` (scaled time in the Animation phase).
  void Simulate(float deltaSeconds);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ENGINE_REFLECT(ParticleSystem)
  enum class State : uint8_t { Stopped, Paused, Playing };
  std::vector<ParticleSystem*> Targets(bool withChildren);
  void PlaySelf();
  void StopSelf(ParticleStopBehavior behavior);
  void EmitSelf(int count);
  void ReportStopped();

  float duration_ = 5;
  bool loop_ = true;
  bool playOnAwake_ = true;
  float startLifetime_ = 5;
  float startSpeed_ = 5;
  float startSize_ = 1;
  Color startColor_ = Color::white();
  int maxParticles_ = 1000;
  float rateOverTime_ = 10;
  ParticleSimulationSpace simulationSpace_ = ParticleSimulationSpace::Local;
  ParticleScalingMode scalingMode_ = ParticleScalingMode::Local;
  ParticleStopAction stopAction_ = ParticleStopAction::None;

  State state_ = State::Stopped;
  bool emitting_ = false;
  bool stopPending_ = false;  // played since the last stop report
  float time_ = 0;
  double emitCarry_ = 0;  // fractional particles owed by the rate
  std::vector<Particle> particles_;
};

class Material;

// Renderer data of the particle system on the same object: sorting and the materials it draws with, the
// particles' own and the trails'. Nothing is drawn.
class ParticleSystemRenderer : public Component {
 public:
  // The particles' material as assigned, shared with whoever else uses it; null when none is.
  Material* sharedMaterial() const;
  void sharedMaterial(Material* value);
  // This renderer's own copy of the particles' material, made on first use (and again once another shared
  // one is assigned) and put in its place, so changes to it touch no other renderer; null without one.
  Material* material();
  // The trails' material as assigned (shared); null when none is.
  Material* trailMaterial() const;
  void trailMaterial(Material* value);
  // The assigned materials in slot order (particles, trails), unassigned slots left out.
  std::vector<Material*> sharedMaterials() const;
  // The same as this renderer's own copies, each made on first use as material() makes its one.
  std::vector<Material*> materials();

  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void sortingLayerName(std::string value) { sortingLayerName_ = std::move(value); }
  int sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int value) { sortingOrder_ = value; }

 private:
  ENGINE_REFLECT(ParticleSystemRenderer)
  Material* OwnCopy(Ref<Material>& slot, Ref<Material>& own);
  Ref<Material> material_, trailMaterial_;
  Ref<Material> ownMaterial_, ownTrailMaterial_;  // the copies OwnCopy made
  std::string sortingLayerName_ = "Default";
  int sortingOrder_ = 0;
};

}  // namespace engine
