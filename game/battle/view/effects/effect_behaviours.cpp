/*
 * Implements the optional behaviours on an effect: timed hits, placement, rotation, sound, the
 * combined skill's timeline and the release of an action's mark. Most are driven by explicit calls
 * from the skill code, while some also act when they are enabled. Delayed work goes through tween
 * calls that can outlive the use that started them, so each call rechecks what it needs when it
 * fires, through a weak self reference, a play counter or a fresh lookup. The combined skill plays
 * its sound through the sound behaviour.
 */
#include "game/battle/view/effects/effect_behaviours.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/utils/helpers.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/effects/effect.h"
#include "game/battle/view/pool_manager.h"

namespace varel::game {

namespace {

constexpr float kFastSpeed = 1.3f;  // skill music stays silent above the normal battle speed

// The parent is set before the local position is zeroed, so the node lands exactly on its slot. If
// either node is missing, nothing changes.
void Place(engine::Transform* node, engine::Transform* parent) {
  if (!node || !parent) return;
  node->SetParent(parent, false);
  node->gameObject()->SetActive(true);
  node->localPosition(engine::Vector3{});
}

}  // namespace

// ---- Segments of a multi-hit attack

void SegmentAttack::StartDelayCall() {
  index = 0;
  engine::Ref<SegmentAttack> self(this);
  // Every delay counts from this call, not from the previous segment: play times 0.2 and 0.5 fire
  // 0.2 and 0.5 seconds from now. A negative time counts as 0.
  for (const SegmentEffect& segment : segmentEffect)
    engine::Tweens::DelayedCall(std::max(segment.playeTime, 0.0f), engine::TweenCallback([self] {
      if (SegmentAttack* s = self.get()) s->DoAttack();
    }));
  for (const SegmentEffect& segment : segmentEffect)
    engine::Tweens::DelayedCall(std::max(segment.playeTime, 0.0f), engine::TweenCallback([self] {
      if (SegmentAttack* s = self.get()) s->Shock();
    }));
}

void SegmentAttack::DoAttack() {
  // `index` counts hits in firing order, not list order: with play times 0.5 and 0.2, the second
  // entry fires first and reports 0. It is raised after the call, so the callback sees a
  // zero-based number.
  if (auto call = callBack) call(gameObject(), index, targets);
  ++index;
}

void SegmentAttack::Shock() {
  // Targets may have gone by the time a delayed shock fires, so a missing role or card is skipped.
  for (const auto& target : targets)
    if (Role* unit = target.get())
      if (BattleUnit* card = unit->BattleUnit.get()) {
        card->StartShock(0.35f, 40);
        card->StartBehited();
      }
}

// ---- Placing and turning

void EffectFixedPos::Set() {
  // Counts explicit calls only; the placements made on creation and on enabling go straight to
  // `Place`.
  ++setCount;
  Place();
}

void EffectFixedPos::Place() {
  if (!target) {
    engine::console::Error("EffectFixedPos`s enviroment is Wrong : " + gameObject()->name());
    return;
  }
  // A node at the top has the world as its parent space.
  engine::Transform* parent = transform()->parent();
  // `fixedPos` is read in the parent's space, so the effect must be parented before this runs.
  // Under an unrotated, unscaled parent at (100, 50), the point (10, 0) becomes (110, 50).
  const engine::Vector3 p = parent ? parent->TransformPoint(fixedPos) : fixedPos;
  // The depth is replaced outright, so the parent's depth has no influence on it.
  newPos = engine::Vector3{p.x, p.y, fixedLocalZ};
  target->position(newPos);
}

void EffectRotation::SetAngle(float value) {
  // The angle is remembered even when there is no target to turn.
  angle = value;
  if (!target) return;
  // Sets an absolute rotation, so repeated calls do not add up. With `offset` 90 and `direction`
  // -1, a value of 30 gives 60 degrees.
  target->rotation(engine::Quaternion::AngleAxis(offset + static_cast<float>(direction) * value,
                                                 engine::Vector3{0, 0, 1}));
}

void EffectRotation::OnEnabled() {
  // Only preview mode works the angle out here; in a running game it has to come through
  // `SetAngle`.
  if (!Effect::IsDebugMode()) return;
  auto* effect = GetComponent<Effect>();
  if (!effect) return;
  const auto [start, end] = effect->GetStartEndPos();
  const engine::Vector3 d = end - start;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Coinciding ends have no direction, and the division below would fail.
  if (length <= 0) return SetAngle(0);
  // Measures the angle from straight up. The clamp keeps rounding from pushing the ratio outside
  // the range `acos` accepts.
  float degrees = std::acos(std::clamp(d.y / length, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
  // `acos` cannot tell left from right, so the sign comes from x: a direction of (1, 0) gives -90,
  // (-1, 0) gives 90 and (0, 1) gives 0.
  if (d.x > 0) degrees = -degrees;
  SetAngle(degrees);
}

// ---- Sound

bool EffectSound::PoolReady() const {
  // False before the pool is initialised and after it is cleared, which keeps sounds from starting
  // or stopping around those moments.
  auto pools = PoolManager::gi();
  return pools && pools->EffectPool.IsInited;
}

void EffectSound::OnCreated() {
  // Searches from its own node upwards and stops at the nearest `Effect`, so the behaviour may sit
  // on any child of the template.
  for (engine::Transform* node = transform(); node && !effect; node = node->parent())
    effect = node->gameObject()->GetComponent<Effect>();
}

void EffectSound::OnEnabled() {
  // Editing mode bypasses the pool and the effect's mute flag; `autoPlay` applies in both cases.
  if (autoPlay && (isEditing || (PoolReady() && effect && effect->playSounds))) Play();
}

void EffectSound::OnDisabled() {
  if (isEditing || PoolReady()) Stop();
}

void EffectSound::OnDestroyed() {
  // After an earlier stop the list is empty, so a second one stops nothing.
  if (isEditing || PoolReady()) Stop();
}

void EffectSound::Play(std::vector<EffectSoundSetting> sounds) {
  playingSounds = std::move(sounds);
  soundUids.clear();
  // Each play gets its own number, so starts still pending from an earlier play recognise that
  // they are outdated.
  const uint32_t play = ++plays_;
  engine::Ref<EffectSound> self(this);
  for (size_t i = 0; i < playingSounds.size(); ++i)
    engine::Tweens::DelayedCall(playingSounds[i].PlayDelay, engine::TweenCallback([self, play, i] {
      EffectSound* sound = self.get();
      // The list may have been cleared or replaced during the delay, which is why the call holds
      // an index and checks it again instead of keeping a reference.
      if (!sound || sound->plays_ != play || i >= sound->playingSounds.size()) return;
      const EffectSoundSetting& setting = sound->playingSounds[i];
      // The speed is read when the sound is due, not when the play began; music already playing is
      // not cut by a later speed change.
      if (setting.group == static_cast<int32_t>(MixerGroup::SkillBgm) && BattleManager::TimeScale() > kFastSpeed) return;
      auto audio = AudioManager::gi();
      if (!audio) return;
      sound->soundUids[i] = audio->PlaySound(setting.Clip.get(), setting.IsLoop, {},
                                             static_cast<MixerGroup>(setting.group), -1.0f);
    }));
}

void EffectSound::Stop() {
  engine::Ref<EffectSound> self(this);
  for (size_t i = 0; i < playingSounds.size(); ++i) {
    const auto id = soundUids.find(i);
    // A sound whose start is still pending has no id yet. Nothing needs stopping, and the counter
    // raised below cancels that start.
    if (id == soundUids.end()) continue;
    const int32_t uid = id->second;
    soundUids.erase(id);
    // Captures the id by value, so the delayed stop still works after this behaviour is released
    // or has begun another play.
    engine::Tweens::DelayedCall(playingSounds[i].StopDelay, engine::TweenCallback([uid] {
      if (auto audio = AudioManager::gi()) audio->StopSound(uid);
    }));
  }
  playingSounds.clear();
  ++plays_;
}

// ---- The combined skill's timeline

void EffOrderSkillSet::OnCreated() { controlTracksSet = std::set<std::string>(controlTracks.begin(), controlTracks.end()); }

void EffOrderSkillSet::SetActionEffects(int32_t roleCount) {
  // The extra objects show only from three members upwards.
  for (const auto& go : roleCountActiveGos)
    if (go) go->SetActive(roleCount > 2);
}

void EffOrderSkillSet::PlaySound(int32_t maxEffect) {
  if (!effSound) return;
  if (maxEffect < 0 || static_cast<size_t>(maxEffect) >= effSound->Sounds.size()) {
    engine::console::Error("EffOrderSkillSet: no sound entry " + std::to_string(maxEffect));
    return;
  }
  // Plays a list of one, which replaces whatever list was set before.
  effSound->Play({effSound->Sounds[static_cast<size_t>(maxEffect)]});
}

void EffOrderSkillSet::SetTimeLine(std::vector<std::pair<int32_t, int32_t>> info) {
  combineInfo = std::move(info);
  const int32_t count = static_cast<int32_t>(combineInfo.size());
  SetActionEffects(count);
  // Entry 1 is for three or more members, entry 0 for fewer.
  PlaySound(count > 2 ? 1 : 0);
  auto slot = [](const auto& list, int32_t i) -> engine::Transform* {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get() : nullptr;
  };
  auto units = BattleUnitMgr::gi();
  // Moves the slots over the members' units. Positions start at 2, so position 2 uses slot 0 and
  // position 6 uses slot 4.
  for (const auto& [pos, roleId] : combineInfo) {
    Role* unit = units ? units->GetRoleById(roleId) : nullptr;
    engine::Transform* at = slot(framePos, pos - 2);
    if (unit && at) at->position(Utils::UIPos2EffPos(unit->transform()->position()));
    else if (unit) engine::console::Error("EffOrderSkillSet: no frame slot for position " + std::to_string(pos));
  }
  std::set<std::string> used;
  for (const auto& [pos, roleId] : combineInfo) {
    if (pos < 2 || pos > 6) continue;
    // Timeline tracks are named after positions, so this set later decides which controlled tracks
    // stay. It is filled even when the slots below turn out to be missing.
    used.insert(std::to_string(pos));
    // Frames and balls are chosen by role id, their slots by position: role 3 at position 5 puts
    // `frames[1]` into `framePos[3]`.
    engine::Transform* frame = slot(frames, roleId - 2);
    engine::Transform* ball = slot(balls, roleId - 2);
    if (!frame || !ball || !slot(framePos, pos - 2) || !slot(ballsPos, pos - 2)) {
      engine::console::Error("EffOrderSkillSet: member " + std::to_string(roleId) + " at " + std::to_string(pos) +
                             " is outside its slots");
      continue;
    }
    Place(frame, slot(framePos, pos - 2));
    Place(ball, slot(ballsPos, pos - 2));
  }
  engine::TimelinePlayer* player = timeLineDirector.get();
  if (!player) return;
  if (engine::TimelineAsset* full = player->asset()) {
    // After the first play the player holds a reduced copy, so the full timeline is kept and every
    // copy is made from it. Otherwise a track dropped for one team would be missing for the next.
    if (!fullTimeline_) fullTimeline_ = full;
    auto* played = engine::Object::New<engine::TimelineAsset>();
    // Keeps the full length even when tracks are left out.
    played->duration(fullTimeline_->duration());
    // A track is dropped only if it is listed as controlled and its position is empty; with
    // positions 2 and 3 taken, a controlled track "4" goes while an unlisted one stays.
    for (const auto& track : fullTimeline_->activationTracks())
      if (used.count(track.name) || !controlTracksSet.count(track.name)) played->AddActivationTrack(track);
    for (const auto& signal : fullTimeline_->signals()) played->AddSignal(signal);
    player->asset(played);
  }
  player->Play();
}

// Hides every frame and ball and hands them back to their holders. The next cast shows only its
// own members' pieces, so any left in a slot would appear with the wrong team.
void EffOrderSkillSet::OnDisabled() {
  for (const auto& frame : frames)
    if (frame) {
      frame->SetParent(framePool.get(), false);
      frame->gameObject()->SetActive(false);
    }
  for (const auto& ball : balls)
    if (ball) {
      ball->SetParent(ballPool.get(), false);
      ball->gameObject()->SetActive(false);
    }
}

// ---- The extra action's mark

void EffectStopActionEff::OnCreated() { effect = GetComponent<Effect>(); }

void EffectStopActionEff::OnEnabled() {
  // A call left from the previous use would otherwise fire early in this one.
  if (delayTween) delayTween->Kill();
  // The shorter time wins: an effect of 1.5 seconds with `DelayTime` 2 waits 1.5. Without an
  // effect only `DelayTime` counts.
  const float wait = effect ? std::min(effect->time, DelayTime) : DelayTime;
  // Captures nothing and looks up the current action when it fires, so it acts on whichever action
  // is under way at that moment.
  delayTween = engine::Tweens::DelayedCall(wait, engine::TweenCallback([] {
    auto mgr = BattleManager::gi();
    WaitRole* action = mgr ? mgr->CurOrder.get() : nullptr;
    if (!action || !action->WaitingEff) return;
    if (auto* mark = dynamic_cast<Effect*>(action->WaitingEff.get())) mark->ReturnBack();
    // Cleared even when the object is not an `Effect`, so the action does not keep a mark that may
    // already be reused.
    action->WaitingEff = nullptr;
  }));
}

}  // namespace varel::game

// A plain struct rather than a component, hence no base type.
ENGINE_REGISTER(varel::game::SegmentEffect, void) { t.Field("playeTime", &varel::game::SegmentEffect::playeTime); }
ENGINE_REGISTER(varel::game::SegmentAttack, engine::Component) {
  t.Field("segmentEffect", &varel::game::SegmentAttack::segmentEffect);
}
ENGINE_REGISTER(varel::game::EffectFixedPos, engine::Component) {
  using F = varel::game::EffectFixedPos;
  t.Field("target", &F::target);
  t.Field("fixedPos", &F::fixedPos);
  t.Field("fixedLocalZ", &F::fixedLocalZ);
}
ENGINE_REGISTER(varel::game::EffectRotation, engine::Component) {
  using R = varel::game::EffectRotation;
  t.Field("target", &R::target);
  t.Field("offset", &R::offset);
  t.Field("direction", &R::direction);
}
ENGINE_REGISTER(varel::game::EffectSoundSetting, void) {
  using S = varel::game::EffectSoundSetting;
  t.Field("Clip", &S::Clip);
  t.Field("PlayDelay", &S::PlayDelay);
  t.Field("StopDelay", &S::StopDelay);
  t.Field("IsLoop", &S::IsLoop);
  t.Field("group", &S::group);
}
// Only the authored list is registered; the playing list and the sound ids belong to a single
// play.
ENGINE_REGISTER(varel::game::EffectSound, engine::Component) {
  using S = varel::game::EffectSound;
  t.Field("autoPlay", &S::autoPlay);
  t.Field("Sounds", &S::Sounds);
}
ENGINE_REGISTER(varel::game::EffOrderSkillSet, engine::Component) {
  using O = varel::game::EffOrderSkillSet;
  t.Field("timeLineDirector", &O::timeLineDirector);
  t.Field("controlTracks", &O::controlTracks);
  t.Field("framePool", &O::framePool);
  t.Field("ballPool", &O::ballPool);
  t.Field("frames", &O::frames);
  t.Field("balls", &O::balls);
  t.Field("framePos", &O::framePos);
  t.Field("ballsPos", &O::ballsPos);
  t.Field("roleCountActiveGos", &O::roleCountActiveGos);
  t.Field("effSound", &O::effSound);
}
ENGINE_REGISTER(varel::game::EffectStopActionEff, engine::Component) {
  t.Field("DelayTime", &varel::game::EffectStopActionEff::DelayTime);
}
