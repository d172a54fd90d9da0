/*
 * Drives four battle components, two of them through events sent by Messenger. The charging part
 * gathers its emitters when enabled, subscribes on its first frame, and on the start event of its
 * own unit stores the callback and ends the looping; that unit's death or the end of its charge
 * destroys the object. The kill shot part keeps its finishing effect hidden until a signal
 * arrives, the beam measures itself each time it is enabled, and the back key part rebinds one
 * button.
 */
#include "game/battle/view/effects/special_effects.h"

#include <cmath>

#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/helpers.h"
#include "engine/anim/particle_system.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"

namespace varel::game {

namespace {

float Length(const engine::Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// ---- The charging effect

bool BaseSingSkill::Mine(const Role* unit) const { return role && unit && unit->Uid() == role->Uid(); }

void BaseSingSkill::OnEnabled() {
  if (boom) boom->SetActive(false);
  if (auto* effect = GetComponent<Effect>()) effect->loop = true;
  for (const auto& root : psTransform) {
    if (!root) continue;
    // Enabling can happen more than once, so an emitter already in the list is not added again and
    // StopLoop handles it once.
    for (engine::ParticleSystem* emitter : root->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
      if (std::none_of(particleSystems.begin(), particleSystems.end(),
                       [emitter](const auto& known) { return known.get() == emitter; }))
        particleSystems.emplace_back(emitter);
  }
}

void BaseSingSkill::OnFirstFrame() {
  // The flag keeps each subscription single and tells OnDestroyed whether there is anything to
  // remove. The callbacks are members because removal is given the same ones.
  if (listening_) return;
  listening_ = true;
  onStart_ = CallBack<std::shared_ptr<WaitRole>, Effect::Action<Effect>>(
      [this](std::shared_ptr<WaitRole> w, Effect::Action<Effect> h) { SingStartHandler(w, std::move(h)); });
  onPsStop_ = CallBack<Role*, engine::ParticleSystem*>(
      [this](Role* unit, engine::ParticleSystem* emitter) { PSActionStopHandler(unit, emitter); });
  onDie_ = CallBack<Role*>([this](Role* unit) { RoleDieHandler(unit); });
  onOver_ = CallBack<Role*>([this](Role* unit) { SingOverHandler(unit); });
  Messenger::AddEventListener(Notif::SING_START, this, onStart_);
  Messenger::AddEventListener(Notif::PS_ACTION_STOP, this, onPsStop_);
  Messenger::AddEventListener(Notif::ROLE_DIE, this, onDie_);
  Messenger::AddEventListener(Notif::SING_OVER, this, onOver_);
}

void BaseSingSkill::OnDestroyed() {
  if (!listening_) return;
  Messenger::RemoveEventListener(Notif::SING_START, onStart_);
  Messenger::RemoveEventListener(Notif::PS_ACTION_STOP, onPsStop_);
  Messenger::RemoveEventListener(Notif::ROLE_DIE, onDie_);
  Messenger::RemoveEventListener(Notif::SING_OVER, onOver_);
  listening_ = false;
}

void BaseSingSkill::SingStartHandler(const std::shared_ptr<WaitRole>& waitRole, Effect::Action<Effect> onSing) {
  if (!waitRole || !Mine(waitRole->role())) return;
  // The callback and the flag are stored before the virtual overload runs, so an override can
  // already use DoCallBack.
  handler = std::move(onSing);
  isStart = true;
  SingStartHandler();
}

void BaseSingSkill::StopLoop() {
  for (const auto& emitter : particleSystems) {
    if (!emitter) continue;
    // With `efClose` the emitters vanish at once. Otherwise each one is restarted as a single 0.1
    // second run without looping.
    if (efClose) {
      emitter->gameObject()->SetActive(false);
      continue;
    }
    emitter->Pause(true);
    emitter->duration(0.1f);
    emitter->Play(true);
    emitter->loop(false);
  }
  if (auto* effect = GetComponent<Effect>()) effect->loop = false;
}

void BaseSingSkill::PSActionStopHandler(Role* unit, engine::ParticleSystem* emitter) {
  if (!Mine(unit)) return;
  if (emitter) emitter->gameObject()->SetActive(false);
  SingPSActionStopHandler();
}

void BaseSingSkill::RoleDieHandler(Role* unit) {
  if (Mine(unit)) engine::Object::Destroy(gameObject());
}

void BaseSingSkill::SingOverHandler(Role* unit) {
  if (Mine(unit)) engine::Object::Destroy(gameObject());
}

void BaseSingSkill::DoCallBack() {
  // The handler is handed the effect this part belongs to; without one there is nothing to hand it.
  if (auto call = handler)
    if (Effect* effect = GetComponent<Effect>()) call(*effect);
}

// ---- The kill shot

void M5SSRCutBullet::OnCreated() {
  // The subscription lasts from creation to destruction, but OnEnabled hides `dieEF` again, so
  // what counts is a signal that comes after enabling.
  onCut_ = CallBack<>([this] { ShowEF(); });
  Messenger::AddEventListener(Notif::EF_CUT_BULLET, this, onCut_);
}

void M5SSRCutBullet::OnDestroyed() { Messenger::RemoveEventListener(Notif::EF_CUT_BULLET, onCut_); }

void M5SSRCutBullet::OnEnabled() {
  if (dieEF) dieEF->SetActive(false);
  if (whiteMask) {
    engine::Transform* mask = whiteMask->transform();
    engine::Transform* parent = mask->parent();
    // Places the mask at the world origin wherever its parent stands: under an unrotated, unscaled
    // parent at (3, 2, 0) the local position becomes (-3, -2, 0).
    mask->localPosition(parent ? parent->InverseTransformPoint(engine::Vector3{}) : engine::Vector3{});
  }
}

void M5SSRCutBullet::ShowEF() {
  if (dieEF) dieEF->SetActive(true);
}

// ---- The beam

void Master6RAttack::OnEnabled() {
  auto* effect = GetComponent<Effect>();
  if (!effect || !effect->senderNode || !effect->targetPoint || !ps) return;
  const float d = Length(Utils::UIPos2EffPos(effect->senderNode->position() - effect->targetPoint->position()));
  // The emitter's own offset is taken off the distance before scaling. A distance of 10, an offset
  // of 2 and a ratio of 2 give a length of 4; with a `beHitPosRatio` of 2 the hit effect then sits
  // at y = 2.
  const float length = (d - Length(ps->transform()->localPosition())) / lightLenghtRatio;
  ps->startSize(length);
  if (beHitEffect) beHitEffect->localPosition({0, length / beHitPosRatio, 0});
}

// ---- The back key

void BackSpace::FindButton() {
  if (btn) return;
  if (engine::Transform* child = transform()->Find("Button")) btn = child->gameObject()->GetComponent<engine::Button>();
}

void BackSpace::CallBack(std::function<void()> callBack) {
  // Looked up here too, so the call also works before OnCreated has run. An empty `callBack`
  // leaves a button that does nothing.
  FindButton();
  if (!btn) return;
  btn->onClick.RemoveAllListeners();
  btn->onClick.AddListener([callBack] {
    if (callBack) callBack();
  });
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BaseSingSkill, engine::Component) {
  using S = varel::game::BaseSingSkill;
  t.Field("boom", &S::boom);
  t.Field("callBackDelay", &S::callBackDelay);
  t.Field("psTransform", &S::psTransform);
  t.Field("efClose", &S::efClose);
  t.Field("time", &S::time);
}
ENGINE_REGISTER(varel::game::M5SSRCutBullet, engine::Component) {
  t.Field("dieEF", &varel::game::M5SSRCutBullet::dieEF);
  t.Field("whiteMask", &varel::game::M5SSRCutBullet::whiteMask);
}
ENGINE_REGISTER(varel::game::Master6RAttack, engine::Component) {
  using M = varel::game::Master6RAttack;
  t.Field("ps", &M::ps);
  t.Field("lightLenghtRatio", &M::lightLenghtRatio);
  t.Field("beHitPosRatio", &M::beHitPosRatio);
  t.Field("beHitEffect", &M::beHitEffect);
  t.Field("RotateTarget", &M::RotateTarget);
  t.Field("pos1", &M::pos1);
  t.Field("pos2", &M::pos2);
}
ENGINE_REGISTER(varel::game::BackSpace, engine::Component) { t.Field("btn", &varel::game::BackSpace::btn); }
