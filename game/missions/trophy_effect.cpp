/*
 * Animates the trophy displays with four components driven by routines and frame hooks. The
 * entrance returns its panels to the positions captured at creation, then slides panels to zero on
 * one axis after their delays; the top slide also starts the flag timer that the frame hook
 * advances. The bar turns a count into a fill, at once or through a single replaceable glide. The
 * burst lets particles fly until its timer passes zero, then blends them towards a target point
 * worked out beforehand and calls back. The last component runs a material's strength between two
 * values, sharing only the property name with the entrance.
 */
#include "game/missions/trophy_effect.h"

#include <cmath>

#include "config/tables/text_tables.h"
#include "engine/anim/particle_system.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace varel::game::ui {

// ---- entrance

void AchievementAnimation::OnCreated() {
  // These are captured before the first Go, because the slides overwrite the panels' positions and
  // a replay needs the authored ones.
  if (Ani_Top) orgin_Top = Ani_Top->anchoredPosition();
  if (Ani_Top2) orgin_Top2 = Ani_Top2->anchoredPosition();
  if (Ani_Left) orgin_Left = Ani_Left->anchoredPosition();
  if (Ani_Right) orgin_Right = Ani_Right->anchoredPosition();
  if (Ani_Top && Ani_Top->childCount() > 0)
    if (auto* flag = Ani_Top->GetChild(0)->gameObject()->GetComponent<engine::Image>())
      flagMat = flag->material();
}

void AchievementAnimation::OnEnabled() {
  // This and OnFirstFrame test opposite values of always, so the first activation does not start
  // the entrance twice.
  if (always) Go();
}

void AchievementAnimation::OnFirstFrame() {
  if (!always) Go();
}

void AchievementAnimation::Go() {
  if (Ani_Top) Ani_Top->anchoredPosition(orgin_Top);
  if (Ani_Top2) Ani_Top2->anchoredPosition(orgin_Top2);
  if (Ani_Left) Ani_Left->anchoredPosition(orgin_Left);
  if (Ani_Right) Ani_Right->anchoredPosition(orgin_Right);
  // The routines run side by side, so the delays all count from this moment and not from the end
  // of another slide.
  StartRoutine(TweenTop());
  StartRoutine(TweenLeft());
  StartRoutine(TweenRight());
}

engine::Routine AchievementAnimation::TweenTop() {
  co_await engine::WaitSeconds(delay_Top);
  // The slide is not awaited, so the flag begins to fall as the panel starts to move. Only y goes
  // to 0; x keeps its place.
  if (Ani_Top) engine::DoAnchorPos(Ani_Top.get(), {Ani_Top->anchoredPosition().x, 0}, duration);
  doFlagAni = true;
  if (flagMat) flagMat->SetFloat(kAmplitudeStrength, flagAmplitude);
  flagAniTimer = 0;
}

engine::Routine AchievementAnimation::TweenLeft() {
  co_await engine::WaitSeconds(delay_Left);
  if (Ani_Left) engine::DoAnchorPos(Ani_Left.get(), {0, Ani_Left->anchoredPosition().y}, duration);
}

engine::Routine AchievementAnimation::TweenRight() {
  co_await engine::WaitSeconds(delay_Right);
  if (Ani_Right) engine::DoAnchorPos(Ani_Right.get(), {0, Ani_Right->anchoredPosition().y}, duration);
}

engine::Routine AchievementAnimation::TweenTop2() {
  co_await engine::WaitSeconds(delay_Top2);
  if (Ani_Top2) engine::DoAnchorPos(Ani_Top2.get(), {Ani_Top2->anchoredPosition().x, 0}, duration);
}

void AchievementAnimation::OnFrame() {
  if (!doFlagAni) return;
  flagAniTimer += engine::Time::deltaTime();
  const float t = flagAniTimer;
  // With a fall of 1, a wave of 2 and an amplitude of 40, a timer of 0.5 writes a fall time of
  // 0.5, a timer of 2 writes a strength of 20, and the animation ends at 2.75.
  if (t <= flagFallDuration) {
    if (flagMat) flagMat->SetFloat(kFallTime, flagFallDuration > 0 ? t / flagFallDuration : 1.f);
    return;
  }
  // A wave duration of zero counts as a finished wave, so the strength becomes 0 and the animation
  // ends in the first frame after the fall.
  const float wave = flagWaveDuration > 0 ? (t - flagFallDuration) / flagWaveDuration : 1.f;
  const float a = flagAmplitude * (1 - wave);
  if (flagMat) flagMat->SetFloat(kAmplitudeStrength, a);
  // The limit is a fixed strength and not a share, so an amplitude of 5 or less ends in the first
  // wave frame. The last value written stays on the material.
  if (a <= 5) doFlagAni = false;
}

// ---- progress bar

void TrophyProgressBar::Apply(float value) {
  if (bar) {
    bar->fillAmount(value);
    if (handle)
      if (auto* rect = bar->gameObject()->rectTransform())
        handle->anchoredPosition({value * rect->sizeDelta().x, 0});
  }
}

void TrophyProgressBar::SetProgress(int current, int total, bool withAnimation) {
  // A running glide is stopped before any branch is taken, or it would go on writing its old
  // target over the new value.
  if (glide_) StopRoutine(glide_);
  glide_ = {};
  // Returning here avoids the division by zero below, and a negative total would give std::clamp
  // an upper bound under its lower one.
  if (total <= 0) {
    if (RelatedText) RelatedText->text("0/" + std::to_string(total));
    Apply(0);
    return;
  }
  current = std::clamp(current, 0, total);
  if (RelatedText) RelatedText->text(std::to_string(current) + "/" + std::to_string(total));
  // The casts keep the fraction: 3 of 12 gives 0.25, where integer division would give 0.
  const float f = static_cast<float>(current) / static_cast<float>(total);
  // A glide needs a live object and a step that moves the fill towards its target.
  if (!withAnimation || !bar || lerpParam <= 0 || lerpParam > 1 || !gameObject()->activeInHierarchy()) {
    Apply(f);
    return;
  }
  glide_ = StartRoutine(Glide(f));
}

engine::Routine TrophyProgressBar::Glide(float target) {
  // Starting from the bar's present fill lets a new glide carry on from where a stopped one left
  // off.
  float c = bar ? bar->fillAmount() : 0;
  Apply(c);
  // Each pass leaves 1 - lerpParam of the gap, so it shrinks without quite reaching zero; the 0.01
  // limit ends the loop and the last Apply writes the exact target a frame later.
  while (std::fabs(target - c) > 0.01f) {
    c += (target - c) * lerpParam;
    Apply(c);
    co_await engine::WaitEndOfFrame();
  }
  co_await engine::WaitEndOfFrame();
  if (std::fabs(target - c) < 0.02f) Apply(target);
}

void TrophyProgressBar::SetMax() {
  // Going through SetProgress also stops a running glide. Its "1/1" label is replaced below, by an
  // empty caption if the table or the row is missing.
  SetProgress(1, 1, false);
  if (!RelatedText) return;
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(kFullText) : nullptr;
  RelatedText->text(row ? row->Text : std::string());
}

}  // namespace varel::game::ui

namespace varel::game {

// ---- particle flight

void TrophyParticle::OnCreated() {
  p = gameObject()->GetComponent<engine::ParticleSystem>();
  // A negative amount becomes zero first, since casting it to size_t would ask for a huge array.
  particlePos.assign(static_cast<size_t>(std::max(particleAmount, 0)), engine::Vector3());
}

void TrophyParticle::OnFirstFrame() {
  if (particles.empty()) particles.resize(static_cast<size_t>(std::max(particleAmount, 0)));
  SetTarget();
  // A negative initTime is the length of the free flight: from -0.5 the pull begins after half a
  // second.
  timer = initTime;
}

void TrophyParticle::SetTarget() {
  if (!p || !target) {
    engine::console::Error("TrophyParticle: no particle system or target");
    return;
  }
  // The burst is moved first because both the depth and the local target point below depend on
  // where it stands.
  if (InitTarget) transform()->position(InitTarget->position());
  engine::Vector3 world = target->position();
  if (renderCamera) {
    const engine::Vector3 screen = renderCamera->WorldToScreenPoint(target->position());
    engine::console::Log("TrophyParticle: target on screen at " + std::to_string(screen.x) + ", " +
                         std::to_string(screen.y));
    // The target's screen position is combined with the burst's own depth, giving a point that
    // looks to be on the target but lies as far from the camera as the burst.
    const float depth = renderCamera->WorldToScreenPoint(p->transform()->position()).z;
    world = renderCamera->ScreenToWorldPoint({screen.x, screen.y, depth});
  } else {
    engine::console::Warning("TrophyParticle: no camera; the target is taken in world space");
  }
  // The point is local to the particle system and is worked out only here, so SetTarget has to run
  // again if the target or the burst moves.
  targetRelativePos = p->transform()->InverseTransformPoint(world);
}

void TrophyParticle::DoEmit() {
  if (!p) return;
  // The timer is not touched here; OnFirstFrame and Stop leave it at initTime, ready for the next
  // free flight.
  p->Emit(particleAmount);
  isAlive = true;
  isInControl = false;
}

void TrophyParticle::OnFrame() {
  if (!isAlive || !p) return;
  timer += engine::Time::deltaTime();
  if (timer <= 0) return;  // the system moves them by itself until then
  const int count = p->GetParticles(particles);
  // Start points are recorded once, in the first controlled frame. Later frames read back
  // positions already moved by the pull, and blending from those would add up the movement.
  if (!isInControl) {
    isInControl = true;
    particlePos.resize(static_cast<size_t>(std::max(particleAmount, count)));
    for (int i = 0; i < count; ++i)
      particlePos[static_cast<size_t>(i)] = particles[static_cast<size_t>(i)].position;
  }
  currentProgress = progressCurve.Evaluate(duration > 0 ? timer / duration : 1.f);
  // The comparison is strict, so a timer equal to duration still places the particles once more. A
  // duration of zero stops the burst in its first controlled frame.
  if (timer > duration) {
    Stop();
    return;
  }
  // The clamp keeps the blend between start and target even if the curve leaves 0 to 1; the
  // position curves take the unclamped value.
  const float share = engine::mathf::Clamp01(currentProgress);
  for (int i = 0; i < count && i < static_cast<int>(particlePos.size()); ++i) {
    engine::Vector3 at = engine::Vector3::Lerp(particlePos[static_cast<size_t>(i)], targetRelativePos, share);
    if (usePositionCurve)
      at = at + engine::Vector3(positionCurve_X.Evaluate(currentProgress),
                                positionCurve_Y.Evaluate(currentProgress), 0);
    particles[static_cast<size_t>(i)].position = at;
  }
  // The changes were made in the local buffer and reach the system only through this call.
  p->SetParticles(particles, count);
}

void TrophyParticle::Stop() {
  engine::console::Log("Turn off");
  isAlive = false;
  isInControl = false;
  timer = initTime;
  if (p) {
    const int count = p->GetParticles(particles);
    for (int i = 0; i < count; ++i) particles[static_cast<size_t>(i)].remainingLifetime = 0;
    p->SetParticles(particles, count);
  }
  // The callback comes last, when the flags and timer are already reset, so a DoEmit made from it
  // is not undone.
  if (finishCallBack) finishCallBack();
}

}  // namespace varel::game

// ---- flag strength

void TrophyFlagShaderEffect::OnEnabled() {
  if (isAuto) isStart = true;
}

void TrophyFlagShaderEffect::OnDisabled() {
  if (isAuto) curTime = 0;
}

void TrophyFlagShaderEffect::StartEffect(float startValue, float endValue, varel::game::CallBack<> onEnd) {
  // An earlier callback that has not fired yet is replaced without being called. The start
  // strength goes to the material at once, without waiting for the next frame.
  start = startValue;
  end = endValue;
  effectisEnd = std::move(onEnd);
  if (image)
    if (auto* material = image->material())
      material->SetFloat(varel::game::ui::AchievementAnimation::kAmplitudeStrength, start);
  isStart = true;
}

void TrophyFlagShaderEffect::OnFrame() {
  if (!(isStart || isAuto) || !image) return;
  // Unscaled time keeps the effect running when the game's time scale is changed.
  curTime += engine::Time::unscaledDeltaTime();
  curValue = engine::mathf::Lerp(start, end, animationCurve.Evaluate(curTime * rate));
  if (auto* material = image->material())
    material->SetFloat(varel::game::ui::AchievementAnimation::kAmplitudeStrength, curValue);
  const float d = std::fabs(curValue - end);
  // The callback has the wider limit, so it can come before the run stops: with an end of 10, a
  // value of 10.05 fires it while the strength still moves on.
  if (d <= 0.01f) isStart = false;
  if (d <= 0.1f && effectisEnd) {
    // The callback is moved out and cleared before the call, so it fires once, and a new one set
    // by a StartEffect inside it is kept.
    auto once = std::move(effectisEnd);
    effectisEnd = {};
    once();
  }
}

// The captured positions, the flag timer and the material are not listed; the component fills them
// in while running.
ENGINE_REGISTER(varel::game::ui::AchievementAnimation, engine::Component) {
  using T = varel::game::ui::AchievementAnimation;
  t.Field("Ani_Top", &T::Ani_Top);
  t.Field("Ani_Top2", &T::Ani_Top2);
  t.Field("Ani_Left", &T::Ani_Left);
  t.Field("Ani_Right", &T::Ani_Right);
  t.Field("delay_Top", &T::delay_Top);
  t.Field("delay_Top2", &T::delay_Top2);
  t.Field("delay_Left", &T::delay_Left);
  t.Field("delay_Right", &T::delay_Right);
  t.Field("duration", &T::duration);
  t.Field("always", &T::always);
  t.Field("flagFallDuration", &T::flagFallDuration);
  t.Field("flagWaveDuration", &T::flagWaveDuration);
  t.Field("flagAmplitude", &T::flagAmplitude);
  t.Method("Go", &T::Go);
}
ENGINE_REGISTER(varel::game::ui::TrophyProgressBar, engine::Component) {
  using T = varel::game::ui::TrophyProgressBar;
  t.Field("bar", &T::bar);
  t.Field("RelatedText", &T::RelatedText);
  t.Field("handle", &T::handle);
  t.Field("lerpParam", &T::lerpParam);
}
// DoEmit and SetTarget are registered by name along with the settings, while finishCallBack is not
// and has to be set from code.
ENGINE_REGISTER(varel::game::TrophyParticle, engine::Component) {
  using T = varel::game::TrophyParticle;
  t.Field("particleAmount", &T::particleAmount);
  t.Field("renderCamera", &T::renderCamera);
  t.Field("InitTarget", &T::InitTarget);
  t.Field("target", &T::target);
  t.Field("duration", &T::duration);
  t.Field("initTime", &T::initTime);
  t.Field("progressCurve", &T::progressCurve);
  t.Field("usePositionCurve", &T::usePositionCurve);
  t.Field("positionCurve_X", &T::positionCurve_X);
  t.Field("positionCurve_Y", &T::positionCurve_Y);
  t.Method("DoEmit", &T::DoEmit);
  t.Method("SetTarget", &T::SetTarget);
}
// The start and end values are not listed here; StartEffect supplies them.
ENGINE_REGISTER(TrophyFlagShaderEffect, engine::Component) {
  using T = TrophyFlagShaderEffect;
  t.Field("image", &T::image);
  t.Field("animationCurve", &T::animationCurve);
  t.Field("rate", &T::rate);
  t.Field("isAuto", &T::isAuto);
}
