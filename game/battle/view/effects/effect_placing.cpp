/*
 * Lets the parts of a pooled effect place, show, scale, move and shake themselves from the data of
 * one hand-out. Most behaviours look up the Effect beside them when created, then read its sender,
 * hit units or target point on enable or in a frame, so that data must be filled in before the
 * copy is activated. Copies are reused, so state left by the last hand-out is cleared on enable or
 * disable, while the OnFirstFrame behaviours act once per copy. Unit nodes stand in UI space and
 * effects in effect space; the `placing` helpers convert between them and tolerate unset
 * references. The registrations at the end expose the authored fields by name.
 */
#include "game/battle/view/effects/effect_placing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/utils/helpers.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/array_field.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_view.h"
#include "ui/widgets/ui_camera_shake.h"

namespace varel::game {

namespace placing {

// Unset entries are skipped, so a template list may have gaps.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.get()) g->SetActive(on);
}

// A unit's UI position has to pass through here before it is compared with, or given to, an effect
// node.
engine::Vector3 EffPosOf(const engine::Transform& node) { return Utils::UIPos2EffPos(node.position()); }

// The node the effect's sender stands on: the one it was handed out with, else the sender's own.
engine::Transform* SenderNodeOf(const Effect& effect) {
  // CreateEffect fills `senderNode` from the role, so the second lookup matters only when that
  // node is unset or gone.
  if (engine::Transform* node = effect.senderNode.get()) return node;
  if (Role* sender = effect.role.get()) return sender->transform();
  return nullptr;
}

// A rotation about z that turns the up direction towards `direction` (in the xy plane).
engine::Quaternion UpTowards(const engine::Vector3& direction) {
  // The x is negated because a positive angle about z turns up towards the left. Direction (0, 1)
  // gives 0 degrees, and (1, 0) gives atan2(-1, 0), which is -90 degrees, a quarter turn to the
  // right.
  const float degrees = std::atan2(-direction.x, direction.y) * 180.0f / 3.14159265f;
  return engine::Quaternion::AngleAxis(degrees, engine::Vector3::forward());
}

// The length of `v` projected on the line through `axis`.
float ProjectedLength(const engine::Vector3& v, const engine::Vector3& axis) {
  // Dividing by the magnitude means `axis` need not be of unit length, but it must not be zero.
  // For v (3, 1, 0) and axis (1, -1, 1) the dot product is 2, and 2 / 1.732 gives about 1.155.
  return std::fabs(engine::Vector3::Dot(v, axis)) / axis.magnitude();
}

// Zero counts as positive, so a scale built from this sign never collapses to 0.
float SignOf(float v) { return v >= 0 ? 1.0f : -1.0f; }

// Draws points in the cube around the sphere and rejects those outside it, which spreads the
// results evenly over the volume. About half the draws are accepted, so the number of values taken
// from the shared random source varies from call to call.
engine::Vector3 InsideUnitSphere() {
  engine::Random& random = engine::SharedRandom();
  for (;;) {
    const engine::Vector3 p{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1) return p;
  }
}

// Clearing the reference after the kill makes a second call do nothing.
void KillTween(engine::TweenRef& tween) {
  if (tween) tween->Kill();
  tween = {};
}

}  // namespace placing

// ---- Shown by rows, positions and columns

void EffectActiveForBehitsRow::OnCreated() { effect = GetComponent<Effect>(); }

// Both flags are worked out afresh and applied to both lists, so objects shown for the previous
// hit units are hidden again. Debug mode shows both rows without looking at the units; with no hit
// units neither row shows.
void EffectActiveForBehitsRow::OnEnabled() {
  bool front = Effect::IsDebugMode(), back = front;
  if (!front && effect)
    for (const auto& hit : effect->beHits)
      if (Role* unit = hit.get()) {
        // The flags only ever turn on, so hits in both rows show both lists, whatever their order.
        front = front || unit->Row == MemberRow::FRONT;
        back = back || unit->Row == MemberRow::BACK;
      }
  for (const auto& go : FrontActives) placing::Show(go, front);
  for (const auto& go : BackActives) placing::Show(go, back);
}

void EffectActiveForPosIndex::OnCreated() { effect = GetComponent<Effect>(); }

void EffectActiveForPosIndex::OnEnabled() {
  // Everything is hidden first because the loop over the hit units below only switches objects on.
  for (const auto& group : posEffsList)
    for (const auto& go : group.Effects) placing::Show(go, false);
  if (Effect::IsDebugMode()) {
    for (const auto& group : posEffsList)
      for (const auto& go : group.Effects) placing::Show(go, true);
    return;
  }
  if (!effect) return;
  for (const auto& hit : effect->beHits) {
    Role* unit = hit.get();
    if (!unit) continue;
    // Positions count from 1. A unit without one is reported and skipped, and the remaining units
    // are still handled.
    if (unit->PosIndex < 1) {
      engine::console::Error("EffectActiveForPosIndex: unit " + std::to_string(unit->Id) + " has no position");
      continue;
    }
    // Objects of several units add up, and two hits on the same position switch on the same object
    // twice without harm.
    for (const auto& group : posEffsList)
      if (engine::GameObject* go = group.EffectAt(unit->PosIndex)) go->SetActive(true);
  }
}

void EffectColOpenAndAimTarget::OnCreated() { effectComp = GetComponent<Effect>(); }

void EffectColOpenAndAimTarget::OnFrame() {
  // The flag is set before aiming, so a hand-out without a sender or with a bad column is not
  // retried on later frames. OnEnabled clears it for the next hand-out.
  if (isSet) return;
  isSet = true;
  SetAim();
}

void EffectColOpenAndAimTarget::SetAim() {
  Role* sender = effectComp ? effectComp->role.get() : nullptr;
  if (!sender) return;
  // The column is 1-based and the list 0-based: column 1 opens ColEffs[0], column 3 opens
  // ColEffs[2].
  const int column = static_cast<int>(sender->Col);
  if (column < 1) {
    engine::console::Error("EffectColOpenAndAimTarget: sender " + std::to_string(sender->Id) + " stands in no column");
    return;
  }
  // A column past the end of the list opens nothing and is not reported, so a template may cover
  // fewer columns.
  if (column - 1 >= static_cast<int>(ColEffs.size())) return;
  engine::GameObject* opened = ColEffs[column - 1].get();
  if (!opened) return;
  opened->SetActive(true);
  // The direction is taken in effect space, from the opened object to the target. Without a target
  // point the object opens with the rotation it already has.
  if (engine::Transform* target = effectComp->targetPoint.get())
    opened->transform()->rotation(placing::UpTowards(placing::EffPosOf(*target) - opened->transform()->position()));
}

// Closes every column, since SetAim only opens one and the next sender may stand in another.
void EffectColOpenAndAimTarget::OnDisabled() {
  for (const auto& go : ColEffs) placing::Show(go, false);
}

// ---- Placed

void EffectBindingSender::OnCreated() { eff = GetComponent<Effect>(); }

void EffectBindingSender::OnFrame() {
  if (isSet || !eff || !effectOBJ) return;
  // Any `posType` other than SENDER is anchored at the target point.
  engine::Transform* anchor =
      posType == Effect::PosType::SENDER ? placing::SenderNodeOf(*eff) : eff->targetPoint.get();
  if (!anchor) return;  // the anchor comes with the hand-out; until then, wait
  isSet = true;
  // The delta is added after the conversion, so it is measured in effect space.
  effectOBJ->transform()->position(placing::EffPosOf(*anchor) + posDelta);
  if (posType == Effect::PosType::SENDER) {
    Role* sender = eff->role.get();
    // Decided once, at the moment of placing. An object anchored at the target point keeps the
    // active state it had.
    effectOBJ->SetActive(sender && sender->InBattle());
  }
}

void EffectFixedPosByAxis::OnFirstFrame() {
  engine::Transform* node = target.get();
  if (!node) return;
  engine::Transform* parent = node->parent();
  // The world point is brought into the parent's space because the axes are replaced on the local
  // position. Under an unrotated, unscaled parent at x = 10, a `fixedPos.x` of 3 becomes local x =
  // -7, while unchosen axes keep their authored local values.
  const engine::Vector3 p = parent ? parent->InverseTransformPoint(fixedPos) : fixedPos;
  engine::Vector3 local = node->localPosition();
  if (fixedX) local.x = p.x;
  if (fixedY) local.y = p.y;
  if (fixedZ) local.z = p.z;
  node->localPosition(local);
}

void EffectMirrorWithTarget::OnCreated() { effect = GetComponent<Effect>(); }

void EffectMirrorWithTarget::OnEnabled() {
  engine::Transform* node = Target.get();
  engine::Transform* point = effect ? effect->targetPoint.get() : nullptr;
  if (!node || !point) return;
  // InverseTransformPoint takes the node's own scale into account, so the mirroring of the last
  // hand-out must be undone before the side is measured.
  node->localScale(engine::Vector3::one());
  const engine::Vector3 d = point->position() - effect->transform()->position();
  const engine::Vector3 q = node->InverseTransformPoint(d);
  node->localScale(engine::Vector3{placing::SignOf(q.x), -placing::SignOf(q.y), 0});
}

void EffectMove2FixedPos::OnEnabled() {
  // Delayed moves of the previous hand-out are cancelled first; otherwise they would start during
  // this one.
  for (auto& call : methods) placing::KillTween(call);
  methods.clear();
  // The five lists are read in parallel and the shortest one sets the count: with three objects
  // but two delays, only the first two move.
  const size_t n = std::min({moveGO.size(), startPos.size(), targetPos.size(), moveTime.size(), startDelay.size()});
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject* go = moveGO[i].get();
    if (!go || !startPos[i] || !targetPos[i]) continue;
    // The object jumps to its start at once and waits there until its delay has passed.
    go->transform()->position(placing::EffPosOf(*startPos[i]));
    engine::Ref<engine::GameObject> mover(go);
    engine::Ref<engine::Transform> to = targetPos[i];
    const float seconds = moveTime[i];
    // The callback holds its own references and time, not the component or the list index. The
    // target is converted only when the delay ends, so a target node that moved meanwhile is met
    // at its new place.
    methods.push_back(engine::Tweens::DelayedCall(startDelay[i], engine::TweenCallback([mover, to, seconds] {
      if (mover && to) engine::DoMove(mover->transform(), placing::EffPosOf(*to), seconds);
    })));
  }
}

void EffectPathAttack::OnCreated() { effectComp = GetComponent<Effect>(); }

// The end points are read once here and kept for the flight, so units moving afterwards do not
// bend the path. The bullet is put at its start now, and again in StartMove when the delay has
// passed.
void EffectPathAttack::OnEnabled() {
  if (effectComp) startEnd = effectComp->GetStartEndPos();
  SetStartPos();
  placing::KillTween(delayTween);
  engine::Ref<EffectPathAttack> self(this);
  delayTween = engine::Tweens::DelayedCall(delay, engine::TweenCallback([self] {
    if (self) self->StartMove();
  }));
  // The previous flight left the hit object shown; it stays hidden until the bullet arrives.
  placing::Show(hitEff, false);
}

void EffectPathAttack::SetStartPos() {
  // Without a sender the bullet stays where the template put it.
  if (bullet && startEnd.first != engine::Vector3::zero())
    bullet->transform()->position(startEnd.first + startPosDelta);
}

void EffectPathAttack::StartMove() {
  if (!bullet) return;
  bullet->SetActive(true);
  SetStartPos();
  // `speed` is a duration, so a longer path is flown faster: with 0.5 the bullet takes half a
  // second whatever the distance.
  engine::TweenRef move = engine::DoMove(bullet->transform(), startEnd.second + targetPosDelta, speed);
  move->SetEase(ease);
  engine::Ref<engine::GameObject> hit = hitEff;
  move->OnComplete(engine::TweenCallback([hit] { placing::Show(hit, true); }));
}

// A launch still waiting for its delay must not fire once the copy is disabled.
void EffectPathAttack::OnDisabled() { placing::KillTween(delayTween); }

// ---- Shown late

void EffectDelayActive::OnEnabled() {
  // The delayed call below enables the object again and so comes back here; without this guard it
  // would hide itself and start waiting anew.
  if (activating_) return;
  gameObject()->SetActive(false);  // its disabled step forgets the previous hand-out's calls
  engine::Ref<EffectDelayActive> self(this);
  // Both calls must be made after the hiding above, because OnDisabled kills whatever the two
  // references hold.
  if (DelayTime > 0)
    activeTween = engine::Tweens::DelayedCall(DelayTime, engine::TweenCallback([self] {
      if (!self) return;
      self->activating_ = true;
      self->gameObject()->SetActive(true);
      self->activating_ = false;
    }));
  // Both delays count from the hand-out, not from each other: DelayTime 1 and DelayDeactive 3 show
  // the object from second 1 to second 3. With DelayDeactive 0 no hiding is scheduled.
  if (DelayDeactive > 0)
    deactiveTween = engine::Tweens::DelayedCall(DelayDeactive, engine::TweenCallback([self] {
      if (self) self->gameObject()->SetActive(false);
    }));
}

void EffectDelayActive::OnDisabled() {
  if (activating_) return;
  placing::KillTween(activeTween);
  placing::KillTween(deactiveTween);
}

// ---- Scaled and turned

void EffectRandomScaleRotation::OnCreated() {
  // The authored values are kept before the first change, so random factors never build up over
  // repeated hand-outs.
  oriScale = transform()->localScale();
  oriRotation = transform()->localRotation();
}

void EffectRandomScaleRotation::OnEnabled() {
  engine::Random& random = engine::SharedRandom();
  // One factor serves all three axes, which keeps the proportions. An authored scale of 2 with the
  // default limits lands between 1.6 and 2.4.
  transform()->localScale(oriScale * random.Range(ScaleMin, ScaleMax));
  transform()->localRotation(oriRotation *
                             engine::Quaternion::AngleAxis(random.Range(0.0f, RotateMaxZ), engine::Vector3::forward()));
}

void EffectScaleForTargetDis::OnCreated() { effect = GetComponent<Effect>(); }

void EffectScaleForTargetDis::OnFrame() {
  if (setScale) return;
  // Set before the checks, so the scaling is tried once per hand-out even when there is no target
  // point yet. OnDisabled clears it.
  setScale = true;
  engine::Transform* point = effect ? effect->targetPoint.get() : nullptr;
  if (ScaleTargets.empty() || !point) return;
  const engine::Vector3 v = effect->transform()->position() - placing::EffPosOf(*point);
  // The offset is measured along two diagonals, not along x and y themselves. For v = (4, 2, 0)
  // the first gives 2 / 1.732, about 1.155, and the second 6 / 1.732, about 3.464; base values of
  // 2 would then scale the node by about 0.577 and 1.732.
  const float x = placing::ProjectedLength(v, engine::Vector3{1, -1, 1});
  const float y = placing::ProjectedLength(v, engine::Vector3{1, 1, 1});
  const size_t n = std::min({ScaleTargets.size(), ScaleBaseValueX.size(), ScaleBaseValueY.size()});
  for (size_t i = 0; i < n; ++i) {
    engine::Transform* node = ScaleTargets[i].get();
    if (!node) continue;
    // A base value is a divisor, so 0 is reported and only that node is left unscaled.
    if (ScaleBaseValueX[i] == 0 || ScaleBaseValueY[i] == 0) {
      engine::console::Error("EffectScaleForTargetDis: base value " + std::to_string(i) + " of " +
                             gameObject()->name() + " is 0");
      continue;
    }
    node->localScale(engine::Vector3{x / ScaleBaseValueX[i], y / ScaleBaseValueY[i], 1});
  }
}

// The current scale is multiplied, so this relies on running once per copy; a second run would
// multiply the distance in again.
void EffectScaleWithDisFromTarget::OnFirstFrame() {
  const Effect* effect = GetComponent<Effect>();
  engine::Transform* point = effect ? effect->targetPoint.get() : nullptr;
  engine::Transform* sender = effect ? placing::SenderNodeOf(*effect) : nullptr;
  if (!point || !sender) return;
  // A converted distance of 5 with ScaleFactor 0.2 gives 1 and leaves the scale as authored; a
  // distance of 10 doubles it on the chosen axes.
  const float d = Utils::UIPos2EffPos(point->position() - sender->position()).magnitude() * ScaleFactor;
  for (const auto& obj : ScaleObjs)
    if (engine::Transform* node = obj.get()) {
      const engine::Vector3 s = node->localScale();
      node->localScale(engine::Vector3{ScaleX ? s.x * d : s.x, ScaleY ? s.y * d : s.y, ScaleZ ? s.z * d : s.z});
    }
}

// ---- Shakes

void EffectShake::OnCreated() {
  effectComp = GetComponent<Effect>();
  if (engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera"))
    uiShake = camera->GetComponent<::UICameraShake>();
}

// Beside an Effect the restart comes from InitEffectShake instead; only a shake standing alone
// starts itself here.
void EffectShake::OnEnabled() {
  if (!effectComp) Init();
}

// Takes each target's current local position as its resting place, so it must run while the parts
// are at rest.
void EffectShake::Init() {
  passedTime = 0;
  curTimes.assign(Shakes.size(), 0.0f);
  resetFlags.assign(Shakes.size(), false);
  originalPos.clear();
  for (EffectShakeInfo& shake : Shakes) {
    // The fallback is written into the shake itself, so from then on it is treated as a battle
    // view shake.
    if (!shake.Target) {
      shake.IsBattleView = true;
      if (auto view = BattleView::gi()) shake.Target = view->transform();
    }
    // One entry is pushed for each shake, even without a target, so the indices keep matching
    // `Shakes`.
    originalPos.push_back(shake.Target ? shake.Target->localPosition() : engine::Vector3::zero());
  }
}

void EffectShake::Reset(size_t i) {
  const EffectShakeInfo& shake = Shakes[i];
  // A battle view shake never moves its target; it works through the camera's `Delta`, so undoing
  // it means zeroing that.
  if (shake.IsBattleView) {
    if (::UICameraShake* camera = uiShake.get()) camera->Delta = engine::Vector3::zero();
  } else if (engine::Transform* node = shake.Target.get()) {
    // OnDisabled may come before any Init, when no resting positions have been recorded.
    if (i < originalPos.size()) node->localPosition(originalPos[i]);
  }
}

void EffectShake::OnFrame() {
  if (Shakes.empty()) return;
  // Catches shakes that nobody has started yet; otherwise the per-shake lists would be indexed out
  // of range.
  if (curTimes.size() != Shakes.size()) Init();
  const float dt = engine::Time::deltaTime();
  passedTime += dt;
  // One offset direction per frame is shared by all shakes, so parts shaken together move the same
  // way.
  const engine::Vector3 r = placing::InsideUnitSphere();
  for (size_t i = 0; i < Shakes.size(); ++i) {
    const EffectShakeInfo& shake = Shakes[i];
    if (passedTime < shake.Delay) continue;
    // With Delay 0.5 and Duration 1 a shake runs from 0.5 to 1.5 seconds after Init. The flag lets
    // the reset happen once, so a finished shake does not keep overwriting a later one on the same
    // target.
    if (passedTime > shake.Delay + shake.Duration) {
      if (!resetFlags[i]) {
        resetFlags[i] = true;
        Reset(i);
      }
      continue;
    }
    curTimes[i] += dt;
    const engine::WrapMode wrap = shake.Curve.postWrapMode();
    const bool repeats = wrap == engine::WrapMode::Loop || wrap == engine::WrapMode::PingPong;
    // A curve that does not repeat is stretched over the duration, which must therefore not be 0.
    if (!repeats && shake.Duration <= 0) continue;
    // Repeating curves are read in seconds, others as a share of the duration: half a second into
    // a 2 second shake gives t = 0.5 for the former and 0.25 for the latter.
    const float t = repeats ? curTimes[i] : curTimes[i] / shake.Duration;
    const engine::Vector3 offset = r * (shake.Curve.Evaluate(t) * shake.ShockAmount);
    if (shake.IsBattleView) {
      if (::UICameraShake* camera = uiShake.get()) camera->Delta = offset;
    } else if (engine::Transform* node = shake.Target.get()) {
      // Offsets start from the recorded resting position, not the current one, so the part does
      // not drift.
      node->localPosition(originalPos[i] + offset);
    }
  }
}

// A copy disabled in mid-shake would otherwise leave the camera or its parts displaced.
void EffectShake::OnDisabled() {
  for (size_t i = 0; i < Shakes.size(); ++i) Reset(i);
}

// Restarts the shakes on the effect's own object. It is defined here because it needs the complete
// EffectShake type.
void Effect::InitEffectShake() {
  for (EffectShake* shake : gameObject()->GetComponents<EffectShake>()) shake->Init();
}

}  // namespace varel::game

// Only authored fields are registered in this and the following blocks; run-time state such as
// `effect`, `isSet` or the tweens is left out.
ENGINE_REGISTER(varel::game::EffectActiveForBehitsRow, engine::Component) {
  using E = varel::game::EffectActiveForBehitsRow;
  t.Field("FrontActives", &E::FrontActives);
  t.Field("BackActives", &E::BackActives);
}
// A plain value, not a component, hence `void`; it is registered because `posEffsList` below is
// made of it.
ENGINE_REGISTER(varel::game::PosEffects, void) { t.Field("Effects", &varel::game::PosEffects::Effects); }
ENGINE_REGISTER(varel::game::EffectActiveForPosIndex, engine::Component) {
  t.Field("posEffsList", &varel::game::EffectActiveForPosIndex::posEffsList);
}
ENGINE_REGISTER(varel::game::EffectBindingSender, engine::Component) {
  using E = varel::game::EffectBindingSender;
  t.Field("effectOBJ", &E::effectOBJ);
  t.Field("posType", &E::posType);
  t.Field("posDelta", &E::posDelta);
}
ENGINE_REGISTER(varel::game::EffectColOpenAndAimTarget, engine::Component) {
  t.Field("ColEffs", &varel::game::EffectColOpenAndAimTarget::ColEffs);
}
ENGINE_REGISTER(varel::game::EffectDelayActive, engine::Component) {
  using E = varel::game::EffectDelayActive;
  t.Field("DelayTime", &E::DelayTime);
  t.Field("DelayDeactive", &E::DelayDeactive);
}
ENGINE_REGISTER(varel::game::EffectFixedPosByAxis, engine::Component) {
  using E = varel::game::EffectFixedPosByAxis;
  t.Field("target", &E::target);
  t.Field("fixedPos", &E::fixedPos);
  t.Field("fixedX", &E::fixedX);
  t.Field("fixedY", &E::fixedY);
  t.Field("fixedZ", &E::fixedZ);
}
ENGINE_REGISTER(varel::game::EffectMirrorWithTarget, engine::Component) {
  t.Field("Target", &varel::game::EffectMirrorWithTarget::Target);
}
// Entries with the same index in the five lists describe one moving object.
ENGINE_REGISTER(varel::game::EffectMove2FixedPos, engine::Component) {
  using E = varel::game::EffectMove2FixedPos;
  t.Field("moveGO", &E::moveGO);
  t.Field("startPos", &E::startPos);
  t.Field("targetPos", &E::targetPos);
  t.Field("moveTime", &E::moveTime);
  t.Field("startDelay", &E::startDelay);
}
ENGINE_REGISTER(varel::game::EffectPathAttack, engine::Component) {
  using E = varel::game::EffectPathAttack;
  t.Field("bullet", &E::bullet);
  t.Field("hitEff", &E::hitEff);
  t.Field("startPosDelta", &E::startPosDelta);
  t.Field("targetPosDelta", &E::targetPosDelta);
  t.Field("speed", &E::speed);
  t.Field("delay", &E::delay);
  t.Field("ease", &E::ease);
}
ENGINE_REGISTER(varel::game::EffectRandomScaleRotation, engine::Component) {
  using E = varel::game::EffectRandomScaleRotation;
  t.Field("ScaleMin", &E::ScaleMin);
  t.Field("ScaleMax", &E::ScaleMax);
  t.Field("RotateMaxZ", &E::RotateMaxZ);
}
ENGINE_REGISTER(varel::game::EffectScaleForTargetDis, engine::Component) {
  using E = varel::game::EffectScaleForTargetDis;
  t.Field("UseColDeltaDis", &E::UseColDeltaDis);
  t.Field("ScaleTargets", &E::ScaleTargets);
  t.Field("ScaleBaseValueX", &E::ScaleBaseValueX);
  t.Field("ScaleBaseValueY", &E::ScaleBaseValueY);
}
ENGINE_REGISTER(varel::game::EffectScaleWithDisFromTarget, engine::Component) {
  using E = varel::game::EffectScaleWithDisFromTarget;
  t.Field("ScaleObjs", &E::ScaleObjs);
  t.Field("ScaleX", &E::ScaleX);
  t.Field("ScaleY", &E::ScaleY);
  t.Field("ScaleZ", &E::ScaleZ);
  t.Field("ScaleFactor", &E::ScaleFactor);
}
// The element type of `Shakes`, registered as a plain value like PosEffects.
ENGINE_REGISTER(varel::game::EffectShakeInfo, void) {
  using S = varel::game::EffectShakeInfo;
  t.Field("IsBattleView", &S::IsBattleView);
  t.Field("Target", &S::Target);
  t.Field("Delay", &S::Delay);
  t.Field("Duration", &S::Duration);
  t.Field("ShockAmount", &S::ShockAmount);
  t.Field("Curve", &S::Curve);
}
ENGINE_REGISTER(varel::game::EffectShake, engine::Component) {
  t.Field("Shakes", &varel::game::EffectShake::Shakes);
}
