/*
 * Runs battle effects from hand-out to return and holds the pool that supplies their copies.
 * Taking an effect asks the pool for a copy, showing it parents and activates it, and activation
 * resets its age, places it and picks the loop part to show. From then on the frame update either
 * keeps a looping effect on its anchor or ages a one-shot effect through its battle-time events,
 * its two callbacks and its own release. Disabling drops the callbacks and most references, so
 * whatever an owner sets holds for one hand-out only. The pool replaces a template that fails to
 * load with an error effect.
 */
#include "game/battle/view/effects/effect.h"

#include <algorithm>

#include "config/config_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/helpers.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_joins.h"
#include "game/battle/view/effects/effect_behaviours.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/battle/view/pool_manager.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// Scatter draws from its own source, so showing effects never moves the battle's seeded sequence.
engine::Random& ScatterRandom() {
  static engine::Random random(20);
  return random;
}

// A missing node gives the origin, so callers need no null check of their own.
engine::Vector3 EffPosOf(const engine::Transform* node) {
  return node ? Utils::UIPos2EffPos(node->position()) : engine::Vector3{};
}

}  // namespace

// ---- Effect

bool Effect::IsDebugMode() { return !ConfigManager::gi(); }

void Effect::OnCreated() {
  effectDelay = GetComponent<EffectDelay>();
  if (!effectDelay) effectDelay = gameObject()->AddComponent<EffectDelay>();
  // The recorded order is the one left after the override, and it is recorded once, so later UI
  // shifts always start from the same base. With `sortingOrder` 3, renderers at 0 and 5 both
  // become 3, while one at -1 keeps -1 and stays behind them.
  rendersDeltaOrder.clear();
  for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    if (r->sortingOrder() >= 0) r->sortingOrder(sortingOrder);
    rendersDeltaOrder.emplace_back(r, r->sortingOrder());
  }
}

// The hand-out number grows first, which cuts off delayed loop switches of the previous use. The
// loop children must be looked up before the last call switches them.
void Effect::OnEnabled() {
  ++handOuts_;
  curDuration = 0;
  SetPos();
  InitEffectShake();
  TryGetLoopGo();
  SwitchLoopShowState(false);
}

// A looping effect follows its anchor each frame and never reaches the callback or completion
// checks, so its owner has to end it.
void Effect::OnFrame() {
  if (loop) {
    SetPos();
    return;
  }
  NotLoopEffUpdate();
}

// The copy is reused, so references and callbacks of this use must not reach the next one.
// Callbacks that have not fired by now are dropped, not called.
void Effect::OnDisabled() {
  role.reset();
  senderNode.reset();
  beHits.clear();
  callBack = nullptr;
  onAnimOver = nullptr;
  transform()->localRotation(engine::Quaternion::identity());
}

// Without a pool manager the effect is only hidden.
void Effect::ReturnBack() {
  if (auto pools = PoolManager::gi())
    pools->EffectPool.Destroy(this);
  else
    gameObject()->SetActive(false);
}

// Adds to the recorded orders, not the current ones, so repeated calls do not pile up: recorded
// orders 3 and -1 with `uiOrder` 100 give 103 and 99 every time.
void Effect::Set2TargetUIOrder(int32_t uiOrder) {
  for (auto& [renderer, order] : rendersDeltaOrder)
    if (renderer) renderer->sortingOrder(uiOrder + order);
}

void Effect::SwitchLoopShowState(bool toEnd) {
  if (!loop) return;
  // With a cross time both parts are visible for a while: at 0.3 the end part appears now and the
  // loop part goes 0.3 seconds later. Without one the two swap at once.
  if (toEnd && loopEndCrossTime > 0) {
    if (endLoopGo) endLoopGo->SetActive(true);
    engine::Ref<Effect> self(this);
    const uint32_t handOut = handOuts_;
    engine::Tweens::DelayedCall(loopEndCrossTime, engine::TweenCallback([self, handOut] {
      Effect* effect = self.get();
      // The copy may have been returned and handed out again during the wait. Its number then
      // differs, and hiding the loop part would blank the new use.
      if (effect && effect->handOuts_ == handOut && effect->startAndLoopGo) effect->startAndLoopGo->SetActive(false);
    }));
    return;
  }
  if (startAndLoopGo) startAndLoopGo->SetActive(!toEnd);
  if (endLoopGo) endLoopGo->SetActive(toEnd);
}

void Effect::SetPos() {
  // Effects place themselves only while a battle runs.
  auto& inBattle = BattleJoins::Get().effectInBattle;
  // An unset hook counts as no battle, and the effect stays where it is.
  if (!inBattle || !inBattle()) return;
  engine::Transform* anchor = posType == PosType::SENDER ? senderNode.get() : targetPoint.get();
  if (!anchor) return;
  transform()->position(EffPosOf(anchor));
  // The scatter is added after the position was taken afresh from the anchor, so it never builds
  // up. Looping effects are left out because they are placed every frame and would jitter.
  if (!loop && randomDeltaPos) {
    const float dx = static_cast<float>(ScatterRandom().Range(-6, 6));
    const float dy = static_cast<float>(ScatterRandom().Range(-6, 6));
    transform()->localPosition(transform()->localPosition() + engine::Vector3{dx, dy, 0});
  }
}

// Parts already assigned are kept; the child names serve only as a fallback, and a part that is
// not found stays null.
void Effect::TryGetLoopGo() {
  if (!loop) return;
  if (!startAndLoopGo)
    if (engine::Transform* t = transform()->Find("StartLoop")) startAndLoopGo = t->gameObject();
  if (!endLoopGo)
    if (engine::Transform* t = transform()->Find("EndLoop")) endLoopGo = t->gameObject();
}

void Effect::SwitcBattleTimeUpdate(float effectTime) {
  if (notAddupTime <= 0) return;
  // Age 0 occurs only on the first update after enabling, because the age is advanced at the end
  // of the update.
  if (effectTime == 0) Messenger::DispatchEvent(Notif::BATTLE_TIME_SWITCH, false);
  // There is no latch here: with `notAddupTime` 0.5 the event goes out on each update from age 0.5
  // until the effect is released.
  if (effectTime >= notAddupTime) Messenger::DispatchEvent(Notif::BATTLE_TIME_SWITCH, true);
}

void Effect::CheckDoCallBack(float duration) {
  if (!callBack) return;
  // A moment outside the lifetime falls back to its end. With `time` 1.5, a `callBackTime` of 0.6
  // fires at 0.6, while -1 or 2 fires at 1.5.
  const float moment = callBackTime > 0 && callBackTime <= time ? callBackTime : time;
  if (duration < moment) return;
  // The callback is moved out and cleared before the call, so it runs once, survives a release
  // that clears the member, and may install a successor.
  auto call = std::move(callBack);
  callBack = nullptr;
  call(*this);
}

void Effect::CheckDoRoundOver(float duration) {
  if (!onAnimOver) return;
  // Same rule as for the finished callback: a value outside the lifetime means the end of it.
  const float moment = roundOverTime > 0 && roundOverTime <= time ? roundOverTime : time;
  if (duration < moment) return;
  auto call = std::move(onAnimOver);
  onAnimOver = nullptr;
  call();
}

void Effect::CheckComplete(float duration) {
  if (duration >= time) ReturnBack();
}

void Effect::NotLoopEffUpdate() {
  if (!IsEnabled()) return;
  // The checks use the age before this frame's time is added. The callbacks come before completion
  // because the release clears them; at the final age all of them still run in the same frame.
  const float age = curDuration;
  SwitcBattleTimeUpdate(age);
  CheckDoCallBack(age);
  // A callback may have released or reused the effect.
  if (!IsEnabled()) return;
  CheckDoRoundOver(age);
  if (!IsEnabled()) return;
  CheckComplete(age);
  curDuration += engine::Time::deltaTime();
}

// Start is the sender and end is the target, both in effect space; a missing node counts as the
// origin.
std::pair<engine::Vector3, engine::Vector3> Effect::GetStartEndPos() const {
  if (!IsDebugMode()) return {EffPosOf(senderNode.get()), EffPosOf(targetPoint.get())};
  // Preview mode: the other end comes from the binding behaviour, which the presentation brings.
  const engine::Vector3 own = transform()->position();
  return posType == PosType::TARGET ? std::pair{engine::Vector3{}, own} : std::pair{own, engine::Vector3{}};
}

// ---- EffectDelay

void EffectDelay::InitDelayShow() {
  // A negative start marks the clock as not started; the first frame sets it, so that frame sees
  // an elapsed time of 0.
  startTime = -1;
  callBackDone = false;
  allDelayShowDone = false;
  delays.clear();
  // Objects and times pair up by index as far as the shorter list goes. An object without a time
  // is neither hidden nor shown here.
  for (size_t i = 0; i < objs.size() && i < times.size(); ++i) {
    delays.push_back({objs[i], times[i], false});
    if (objs[i]) objs[i]->SetActive(false);
  }
}

void EffectDelay::OnFrame() {
  if (startTime < 0) startTime = engine::Time::time();
  const float elapsed = engine::Time::time() - startTime;
  DelayShowObjs(elapsed);
  DelayInvokeCallback(elapsed);
}

void EffectDelay::DelayShowObjs(float lastTime) {
  if (allDelayShowDone) return;
  // The flag turns true only on a pass that finds nothing pending, which is one frame after the
  // last object was shown.
  bool allDone = true;
  for (DelayObj& d : delays) {
    if (d.done) continue;
    allDone = false;
    if (lastTime >= d.time) {
      if (d.obj) d.obj->SetActive(true);
      d.done = true;
    }
  }
  allDelayShowDone = allDone;
}

void EffectDelay::DelayInvokeCallback(float lastTime) {
  // A negative delay passes on the first frame. The moment counts as used even with no callback
  // set, so one assigned later is not called until the behaviour is enabled again.
  if (callBackDone || lastTime < callBackDelay) return;
  callBackDone = true;
  // Calls a copy, because the callback may release the effect, and disabling clears the member
  // while it runs.
  if (auto call = callBack) call();
}

float EffectDelay::DelayTimeAt(size_t index) const {
  if (delayTimes.empty()) return callBackDelay;
  // The empty list was handled above, so the subtraction cannot wrap. With delays 0.1 and 0.3,
  // index 5 gives 0.3.
  return delayTimes[std::min(index, delayTimes.size() - 1)];
}

// ---- The factory

engine::Transform* EffectHelper::Holder() const { return effectHolder ? effectHolder.get() : transform(); }

// Returns null when there is no pool manager, so check the result before passing it to `Show`,
// which dereferences it.
Effect* EffectHelper::Take(const std::string& assetName) {
  auto pools = PoolManager::gi();
  if (!pools) {
    engine::console::Error("特效池不存在: " + assetName);
    return nullptr;
  }
  return pools->EffectPool.Create(assetName, nullptr);
}

Effect* EffectHelper::Show(Effect* effect, bool playSounds) {
  // Parent and sound flag are set before activation, because placement and `EffectSound` read them
  // when the effect is enabled.
  effect->transform()->SetParent(Holder(), false);
  effect->playSounds = playSounds;
  effect->gameObject()->SetActive(true);
  return effect;
}

// ---- The effect pool

bool EffectPool::SafePath(const std::string& path) {
  // Accepts only relative paths with forward slashes and no empty segment.
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find('\\') != std::string::npos || path.find(':') != std::string::npos) return false;
  if (path.find("//") != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, end - start);
    // Whole segments are compared, so "fire/a..b" passes while "fire/../b" is rejected.
    if (segment == ".." || segment == ".") return false;
    // Steps past the slash. For "a/b" the starts are 0 and 2, and then 4, which exceeds the size
    // and ends the loop.
    start = end + 1;
  }
  return true;
}

// Tries the named template, then the error effect from the folder, then one built in code, so the
// result is never null and callers need no failure path.
engine::GameObject* EffectPool::LoadTemplate(const std::string& path) {
  engine::GameObject* prefab = nullptr;
  if (SafePath(path)) prefab = ResourceManager::LoadByResources<engine::GameObject>(std::string(kFolder) + path);
  if (prefab) return prefab;
  engine::console::Error("特效加载失败: " + path);
  prefab = ResourceManager::LoadByResources<engine::GameObject>(std::string(kFolder) + kErrorEffect);
  if (prefab) return prefab;
  if (!builtIn_) {
    auto* made = engine::GameObject::Create(kErrorEffect);
    // Made inactive before the component is added, so the template itself does not start to live
    // as an effect. Its default settings give a one-shot effect of 1.5 seconds.
    made->SetActive(false);
    made->AddComponent<Effect>();
    engine::DontDestroyOnLoad(made);
    builtIn_ = made;
  }
  return builtIn_.get();
}

void EffectPool::Clear() {
  // Destroys waiting and active copies alike; entries whose object is already gone are skipped.
  for (auto* pools : {&waitPool, &activePool})
    for (auto& [name, list] : *pools)
      for (auto& copy : list)
        if (copy) engine::Object::Destroy(copy->gameObject());
  waitPool.clear();
  activePool.clear();
  prefabWithLoadNum.clear();
  map.clear();
  // `EffectSound` reads this flag, so automatic playing and stopping cease until the pool is
  // initialised again.
  IsInited = false;
}

void EffectPool::Init(engine::Transform* fallback) {
  auto helper = EffectHelper::gi();
  BasePool<Effect>::Init(helper ? helper->Holder() : fallback);
}

void EffectPool::UnLoad() {
  // Must run before `map` is cleared, since its keys are what the resource paths are built from.
  if (auto rm = ResourceManager::gi())
    for (const auto& [key, prefab] : map)
      rm->UnloadResource(ResourceManager::NET_HEADER + "Resources/" + kFolder + key + ".prefab",
                         NetResourceType::RESOURCES);
  waitPool.clear();
  activePool.clear();
  map.clear();
  prefabWithLoadNum.clear();
}

// An object without an `Effect` does not belong to the pool's lists and is just hidden.
void EffectPool::ReturnBack(engine::GameObject* copy) {
  if (!copy) return;
  if (auto* effect = copy->GetComponent<Effect>())
    Destroy(effect);
  else
    copy->SetActive(false);
}

// Matches by the prefab's own name; an unknown name counts as 0.
int EffectPool::PreloadCount(const std::string& name) const {
  for (const auto& [prefab, count] : prefabWithLoadNum)
    if (prefab && prefab->name() == name) return count;
  return 0;
}

}  // namespace varel::game

ENGINE_REGISTER_ENUM(varel::game::Effect::PosType, {{"SENDER", 0}, {"TARGET", 1}});
ENGINE_REGISTER_ENUM(varel::game::Effect::Aim, {{"None", 0}, {"Up", 1}, {"Down", 2}});

ENGINE_REGISTER(varel::game::PoolObject, engine::Component) {
  using P = varel::game::PoolObject;
  t.Field("isPool", &P::isPool);
  t.Field("isPreLoad", &P::isPreLoad);
}

// Registers the template's settings only. State of a single use, such as `role`, `callBack` and
// `curDuration`, is left out.
ENGINE_REGISTER(varel::game::Effect, varel::game::PoolObject) {
  using E = varel::game::Effect;
  t.Field("posType", &E::posType);
  t.Field("randomDeltaPos", &E::randomDeltaPos);
  t.Field("time", &E::time);
  t.Field("roundOverTime", &E::roundOverTime);
  t.Field("callBackTime", &E::callBackTime);
  t.Field("notAddupTime", &E::notAddupTime);
  t.Field("loop", &E::loop);
  t.Field("controlReplay", &E::controlReplay);
  t.Field("startAndLoopGo", &E::startAndLoopGo);
  t.Field("endLoopGo", &E::endLoopGo);
  t.Field("loopEndCrossTime", &E::loopEndCrossTime);
  t.Field("buffEndTime", &E::buffEndTime);
  t.Field("sortingOrder", &E::sortingOrder);
  t.Field("aimType", &E::aimType);
  t.Field("needRotate", &E::needRotate);
}

ENGINE_REGISTER(varel::game::EffectDelay, engine::Component) {
  using D = varel::game::EffectDelay;
  t.Field("callBackDelay", &D::callBackDelay);
  t.Field("delayNext", &D::delayNext);
  t.Field("delayTimes", &D::delayTimes);
  t.Field("objs", &D::objs);
  t.Field("times", &D::times);
}

ENGINE_REGISTER(varel::game::EffectHelper, engine::Component) {
  t.Field("effectHolder", &varel::game::EffectHelper::effectHolder);
}
