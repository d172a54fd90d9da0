// Registration of the animation classes: components with their fields (so templates and Instantiate carry
// them), the assets, and the state machine behaviour root.
#include <functional>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/timeline.h"
#include "engine/render/material.h"
#include "engine/reflect/register.h"

using engine::Animator;
using engine::AnimatorController;
using engine::ParticleSystem;
using engine::ParticleSystemRenderer;
using engine::Ref;
using engine::TimelineAsset;
using engine::TimelinePlayer;

// These tables pair names with numbers by hand, so renumbering or extending one of the enums has
// to be repeated here.
ENGINE_REGISTER_ENUM(engine::AnimatorUpdateMode, {{"Normal", 0}, {"UnscaledTime", 1}});
ENGINE_REGISTER_ENUM(engine::AnimatorCullingMode,
                     {{"AlwaysAnimate", 0}, {"CullUpdateTransforms", 1}, {"CullCompletely", 2}});
ENGINE_REGISTER_ENUM(engine::TimelineWrapMode, {{"None", 0}, {"Hold", 1}, {"Loop", 2}});
ENGINE_REGISTER_ENUM(engine::TimelineUpdateMode, {{"GameTime", 0}, {"UnscaledGameTime", 1}});
ENGINE_REGISTER_ENUM(engine::TimelineState, {{"Stopped", 0}, {"Paused", 1}, {"Playing", 2}});
ENGINE_REGISTER_ENUM(engine::ParticleSimulationSpace, {{"Local", 0}, {"World", 1}});
ENGINE_REGISTER_ENUM(engine::ParticleScalingMode, {{"Hierarchy", 0}, {"Local", 1}, {"Shape", 2}});
ENGINE_REGISTER_ENUM(engine::ParticleStopAction, {{"None", 0}, {"Disable", 1}, {"Destroy", 2}, {"Callback", 3}});

// void stands where the others name a base: this class starts a hierarchy of its own instead of
// descending from engine::Object. The empty body registers the type with no members.
ENGINE_REGISTER(engine::StateMachineBehaviour, void) {}

// The assets list no members here. Their content comes from the .controller and .timeline loaders,
// which build them from JSON.
ENGINE_REGISTER(engine::AnimatorController, engine::Object) {}
ENGINE_REGISTER(engine::TimelineAsset, engine::Object) {}

ENGINE_REGISTER(engine::Animator, engine::Component) {
  // The registered type is a Ref while the component's setter is handed the result of get(), so
  // the lambdas wrap on reading and unwrap on writing. Their signatures are spelled out as
  // std::function because a lambda alone gives template deduction no such type to match.
  t.Property<Ref<AnimatorController>>(
      "controller", std::function<Ref<AnimatorController>(const Animator&)>(
                        [](const Animator& a) { return Ref<AnimatorController>(a.controller()); }),
      std::function<void(Animator&, const Ref<AnimatorController>&)>(
          [](Animator& a, const Ref<AnimatorController>& c) { a.controller(c.get()); }));
  // The same name is passed twice because getter and setter are overloads; the getter comes first,
  // as in the pair of lambdas above.
  t.Property("speed", &Animator::speed, &Animator::speed);
  t.Property("updateMode", &Animator::updateMode, &Animator::updateMode);
  t.Property("cullingMode", &Animator::cullingMode, &Animator::cullingMode);
  t.Property("keepStateOnDisable", &Animator::keepStateOnDisable, &Animator::keepStateOnDisable);
  // For button and event bindings in templates.
  t.Method("SetTrigger", &Animator::SetTrigger);
  t.Method("ResetTrigger", &Animator::ResetTrigger);
  t.Method("Rebind", &Animator::Rebind);
}

ENGINE_REGISTER(engine::TimelinePlayer, engine::Component) {
  t.Property<Ref<TimelineAsset>>(
      "asset", std::function<Ref<TimelineAsset>(const TimelinePlayer&)>(
                   [](const TimelinePlayer& p) { return Ref<TimelineAsset>(p.asset()); }),
      std::function<void(TimelinePlayer&, const Ref<TimelineAsset>&)>(
          [](TimelinePlayer& p, const Ref<TimelineAsset>& a) { p.asset(a.get()); }));
  // Just settings are listed, with no playback position or current state among them, so this list
  // carries how to play and not where the source stood.
  t.Property("wrapMode", &TimelinePlayer::wrapMode, &TimelinePlayer::wrapMode);
  t.Property("timeUpdateMode", &TimelinePlayer::timeUpdateMode, &TimelinePlayer::timeUpdateMode);
  t.Property("playOnAwake", &TimelinePlayer::playOnAwake, &TimelinePlayer::playOnAwake);
  t.Property("speed", &TimelinePlayer::speed, &TimelinePlayer::speed);
  // Bindings refer to a method by its string, so the C++ function can be renamed on its own, while
  // a changed string would break templates that use the old one.
  t.Method("Play", &TimelinePlayer::Play);
  t.Method("Stop", &TimelinePlayer::Stop);
  t.Method("Pause", &TimelinePlayer::Pause);
  t.Method("Resume", &TimelinePlayer::Resume);
}

ENGINE_REGISTER(engine::ParticleSystem, engine::Component) {
  t.Property("duration", &ParticleSystem::duration, &ParticleSystem::duration);
  t.Property("loop", &ParticleSystem::loop, &ParticleSystem::loop);
  t.Property("playOnAwake", &ParticleSystem::playOnAwake, &ParticleSystem::playOnAwake);
  t.Property("startLifetime", &ParticleSystem::startLifetime, &ParticleSystem::startLifetime);
  t.Property("startSpeed", &ParticleSystem::startSpeed, &ParticleSystem::startSpeed);
  t.Property("startSize", &ParticleSystem::startSize, &ParticleSystem::startSize);
  // The value type is named here, where the neighbouring calls leave it to be deduced from their
  // accessors.
  t.Property<engine::Color>("startColor", &ParticleSystem::startColor, &ParticleSystem::startColor);
  t.Property("maxParticles", &ParticleSystem::maxParticles, &ParticleSystem::maxParticles);
  t.Property("rateOverTime", &ParticleSystem::rateOverTime, &ParticleSystem::rateOverTime);
  t.Property("simulationSpace", &ParticleSystem::simulationSpace, &ParticleSystem::simulationSpace);
  t.Property("scalingMode", &ParticleSystem::scalingMode, &ParticleSystem::scalingMode);
  t.Property("stopAction", &ParticleSystem::stopAction, &ParticleSystem::stopAction);
}

ENGINE_REGISTER(engine::ParticleSystemRenderer, engine::Component) {
  t.Property("sortingLayerName", &ParticleSystemRenderer::sortingLayerName, &ParticleSystemRenderer::sortingLayerName);
  t.Property("sortingOrder", &ParticleSystemRenderer::sortingOrder, &ParticleSystemRenderer::sortingOrder);
  // Both materials are registered as data members: a write lands in the member directly and runs
  // no setter, unlike the sorting properties above.
  t.Field("material", &ParticleSystemRenderer::material_);
  t.Field("trailMaterial", &ParticleSystemRenderer::trailMaterial_);
}
