/*
 * Drops energy orbs from a fixed pool and runs each one from birth to absorption. The pool
 * activates a copy, positions it and calls Init; on its next frame the orb hops to a landing point
 * and idles. A touch or auto play then sends it to the shared target, where ORB_ABSORB reports its
 * power, while an orb left alone shrinks away without reporting any. Either way the orb hands
 * itself back through FetchOrb, and disabling it restores the copy for its next use. Tweens hold
 * the orb by reference and are kept in `tweens_`, so disabling stops them all.
 */
#include "game/battle/view/effects/energy_orb.h"

#include <algorithm>
#include <cmath>

#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/helpers.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/tween/shortcuts.h"
#include "game/battle/battle_manager.h"
#include "game/guide/player_guide_manager.h"
#include "resources/resource_manager.h"

namespace varel::game {

namespace {

// The local scale the parts get back on disable, after tweens have shrunk some of them to 0.
constexpr float kResetScale = 0.06014f;
// Seconds an orb lies uncollected before it vanishes.
constexpr float kIdleLife = 13;

// Orbs draw apart from the battle's seeded source, so their flights never change a fight.
engine::Random& OrbRandom() {
  // One generator with a fixed seed, shared by all orbs.
  static engine::Random random(39);
  return random;
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// The curve runs from p1 at t = 0 to p2 at t = 1, while p0 and p3 only shape its bend. With values
// 0, 0, 1, 2 and t = 0.5 it gives 0.4375.
engine::Vector3 CatmullRom(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                           const engine::Vector3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// Gives 0 when the table or the row is missing, and cuts off any fraction.
int32_t ConstantValue(const char* key) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(key) : nullptr;
  return row ? static_cast<int32_t>(row->Value) : 0;
}

}  // namespace

// ---- One orb

void EnergyOrb::Init() {
  // Both sizes are set explicitly because a reused copy may have had the other size. `isBig` must
  // be settled before this call.
  Show(innerBigBall, isBig);
  Show(movingBallGlowBig, isBig);
  Show(finalBaoBig, isBig);
  Show(innerSmallBall, !isBig);
  Show(movingBallGlowSmall, !isBig);
  Show(finalBaoSmall, !isBig);
}

// Flies through all three points of `movePathPos` as two curve segments, with the end points
// doubled as outer neighbours. Progress 0.25 is the middle of the first segment, 0.5 is exactly
// path[1], and 0.75 is the middle of the second.
void EnergyOrb::MoveOnPath(float seconds, std::function<void()> onEnd) {
  // Copied, so a later change of `movePathPos` does not bend a flight under way.
  const auto path = movePathPos;
  engine::Ref<EnergyOrb> self(this);
  // The getter and setter below share this value, which therefore has to outlive the call.
  auto progress = std::make_shared<float>(0.0f);
  auto tween = engine::Tweens::To<float>(
      this, [progress] { return *progress; },
      [self, path, progress](float t) {
        *progress = t;
        EnergyOrb* orb = self.get();
        if (!orb) return;
        const bool first = t < 0.5f;
        const float u = first ? t * 2 : t * 2 - 1;
        orb->transform()->position(first ? CatmullRom(path[0], path[0], path[1], path[2], u)
                                         : CatmullRom(path[0], path[1], path[2], path[2], u));
      },
      1.0f, std::max(seconds, 0.0f));
  tween->OnComplete(engine::TweenCallback(std::move(onEnd)));
  // Kept so that OnDisabled can kill the flight together with its end callback.
  tweens_.push_back(tween);
}

void EnergyOrb::Born() {
  state = State::Born;
  auto& random = OrbRandom();
  engine::Vector3 u;
  // Redraws until the point lies inside the unit sphere. Its z only takes part in this test and is
  // dropped from the landing point.
  do {
    u = {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
  } while (u.x * u.x + u.y * u.y + u.z * u.z > 1);
  u = u * bornSphereRadius;
  const float a = random.Range(bornMinimumHorizontalOffset, bornMaximumHorizontalOffset);
  const float b = random.Range(bornMinimumVerticalOffset, bornMaximumVerticalOffset);
  auto sign = [](float v) { return v >= 0 ? 1.0f : -1.0f; };
  const engine::Vector3 from = transform()->position();
  // The extra offset points away from the start, so the orb lands at least that far out on each
  // axis: u.x = -0.4 with a = 1 moves it by -1.4.
  const engine::Vector3 landing = from + engine::Vector3{u.x + sign(u.x) * a, u.y + sign(u.y) * b, 0};
  // The path passes through this raised midpoint, which makes the hop.
  tempVector3 = (from + landing) * 0.5f;
  tempVector3.y += bornControlPositionVerticalOffset + random.Range(-2.0f, 1.0f);
  movePathPos = {from, tempVector3, landing};
  engine::Ref<EnergyOrb> self(this);
  MoveOnPath(bornTimeLength, [self] {
    EnergyOrb* orb = self.get();
    if (!orb) return;
    // Only now can the orb be collected, since HoverLogic ignores an orb still in the air.
    orb->state = State::Idle;
    orb->idleTimer = 0;
    auto guide = PlayerGuideManager::gi();
    if (guide && !static_cast<bool>(guide->isBattlePowerBallGuideFinished)) Messenger::DispatchEvent(Notif::GUIDE_POWER_BALL);
  });
}

// The way out for an orb nobody collected: ORB_ABSORB is not sent. The Finish state keeps a late
// touch from collecting it while it shrinks.
void EnergyOrb::Vanish() {
  state = State::Finish;
  engine::Ref<EnergyOrb> self(this);
  if (dropBall) {
    auto shrink = engine::DoScale(dropBall->transform(), 0.0f, 0.5f);
    shrink->OnComplete(engine::TweenCallback([self] {
      if (EnergyOrb* orb = self.get()) {
        Show(orb->dropBall, false);
        if (orb->battleView) orb->battleView->FetchOrb(orb);
      }
    }));
    tweens_.push_back(shrink);
  } else if (battleView) {
    battleView->FetchOrb(this);
  }
  Show(singleBao, true);
}

void EnergyOrb::HoverLogic() {
  // A touch and auto play can both ask for the same orb; leaving Idle at once lets only the first
  // request through.
  if (state != State::Idle) return;
  state = State::Follow;
  if (auto audio = AudioManager::gi()) audio->PlayUISound("EnergyBallGet.mp3", false, {}, EnergyOrbPool::SoundPitch());
  engine::Ref<EnergyOrb> self(this);
  // The flight starts after 0.45 seconds while the shrink below takes 0.5, so the two overlap
  // briefly.
  tweens_.push_back(engine::Tweens::DelayedCall(0.45f, engine::TweenCallback([self] {
    if (EnergyOrb* orb = self.get()) orb->Fly();
  })));
  if (dropBall) {
    auto shrink = engine::DoScale(dropBall->transform(), 0.0f, 0.5f);
    shrink->OnComplete(engine::TweenCallback([self] {
      if (EnergyOrb* orb = self.get()) Show(orb->dropBall, false);
    }));
    tweens_.push_back(shrink);
  }
  Show(singleBao, true);
}

void EnergyOrb::Fly() {
  Show(movingBall, true);
  const engine::Vector3 from = transform()->position();
  // The path bows out towards the target's side. A target straight above or below counts as left,
  // because the difference is then not greater than 0.
  const float h = flyingTargetPosition.x - from.x > 0 ? flyControlPositionHorizontalOffset
                                                      : -flyControlPositionHorizontalOffset;
  tempVector3 = from + engine::Vector3{h, -flyControlPositionHorizontalOffset, 0};
  movePathPos = {from, tempVector3, flyingTargetPosition};
  engine::Ref<EnergyOrb> self(this);
  // The random part varies the flight time, so orbs collected together need not arrive together.
  MoveOnPath(flyTimeLength + OrbRandom().Range(-0.15f, 0.15f), [self] {
    EnergyOrb* orb = self.get();
    if (!orb) return;
    orb->state = State::Finish;
    Show(orb->finalBao, true);
    if (orb->movingBall) {
      auto shrink = engine::DoScale(orb->movingBall->transform(), 0.0f, 0.2f);
      shrink->OnComplete(engine::TweenCallback([self] {
        if (EnergyOrb* o = self.get()) Show(o->movingBall, false);
      }));
      orb->tweens_.push_back(shrink);
    }
    // The power counts on arrival, not on touch. An orb disabled in flight loses its tweens and
    // never gets here.
    Messenger::DispatchEvent(Notif::ORB_ABSORB, orb->powerValue);
    // Going back to the pool disables the orb and hides `finalBao`, so that has to wait until the
    // burst has been seen.
    orb->tweens_.push_back(engine::Tweens::DelayedCall(1.3f, engine::TweenCallback([self] {
      if (EnergyOrb* o = self.get(); o && o->battleView) o->battleView->FetchOrb(o);
    })));
  });
}

void EnergyOrb::TestMoveToFlyingTarget() { transform()->position(flyingTargetPosition); }

void EnergyOrb::OnFrame() {
  switch (state) {
    case State::Start:
      // Birth waits for the first frame because Drop activates the orb before positioning it, and
      // Born takes the current position as its start.
      Born();
      break;
    case State::Idle:
      idleTimer += engine::Time::deltaTime();
      // Auto play is checked first, so an orb due for both is collected, not lost.
      if (battleView && battleView->AutoOn() && idleTimer >= autoGetTime) HoverLogic();
      else if (idleTimer >= kIdleLife) Vanish();
      break;
    default:
      break;
  }
}

// Returns the copy to its unused state. The tweens go first, so none of them can change a part
// after it has been reset.
void EnergyOrb::OnDisabled() {
  for (auto& tween : tweens_)
    if (tween) tween->Kill();
  tweens_.clear();
  Show(dropBall, true);
  for (const auto& part : {singleBao, movingBall, finalBao}) Show(part, false);
  for (const auto& part : {dropBall, singleBao, movingBall, finalBao})
    if (part) part->transform()->localScale({kResetScale, kResetScale, kResetScale});
  transform()->localPosition({});
  // Makes the next activation run Born again.
  state = State::Start;
}

// ---- The pool

float EnergyOrbPool::SoundPitch() { return std::max(1.0f, BattleManager::TimeScale() / BattleManager::kTimeScale); }

void EnergyOrbPool::InitOrbs() {
  engine::Transform* holder = effectHolder ? effectHolder.get() : transform();
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(kTemplate);
  if (!prefab) {
    engine::console::Error(std::string("No energy orb template ") + kTemplate);
    return;
  }
  engine::Vector3 target;
  // The target is read once for all orbs; a later move of this node is not followed.
  if (engine::Transform* all = unitHolder ? unitHolder->Find("RoleM/HitPos/AllHitPos") : nullptr)
    target = Utils::UIPos2EffPos(all->position());
  for (int32_t i = 0; i < orbCount; ++i) {
    engine::GameObject* copy = engine::Instantiate(prefab, holder);
    auto* orb = copy->GetComponent<EnergyOrb>();
    if (!orb) orb = copy->AddComponent<EnergyOrb>();
    orb->battleView = this;
    orb->flyingTargetPosition = target;
    // Copies wait inactive, so their OnFrame does not start a birth before they are dropped.
    copy->SetActive(false);
    orbs.emplace_back(orb);
  }
}

EnergyOrb* EnergyOrbPool::CreateOrb() {
  while (!orbs.empty()) {
    engine::Ref<EnergyOrb> orb = orbs.front();
    orbs.erase(orbs.begin());
    // An orb destroyed while waiting is discarded and the next one is tried.
    if (!orb) continue;
    orb->gameObject()->SetActive(true);
    orbsInUse.push_back(orb);
    return orb.get();
  }
  return nullptr;
}

// Takes an orb back. Deactivating it triggers its reset.
void EnergyOrbPool::FetchOrb(EnergyOrb* orb) {
  if (!orb) return;
  orb->gameObject()->SetActive(false);
  std::erase_if(orbsInUse, [orb](const engine::Ref<EnergyOrb>& o) { return o.get() == orb; });
  // Guards against a double return, which would let one orb be handed out for two drops.
  if (std::none_of(orbs.begin(), orbs.end(), [orb](const engine::Ref<EnergyOrb>& o) { return o.get() == orb; }))
    orbs.emplace_back(orb);
}

EnergyOrb* EnergyOrbPool::Drop(engine::Transform* at, bool big, int32_t power, bool known) {
  EnergyOrb* orb = CreateOrb();
  if (!orb) return nullptr;  // all in flight: this one is not dropped
  engine::Transform* holder = effectHolder ? effectHolder.get() : transform();
  orb->transform()->SetParent(holder, false);
  // Without `at` the orb keeps its current local position under the holder.
  if (at) orb->transform()->position(Utils::UIPos2EffPos(at->position()));
  if (known) {
    orb->isBig = big;
    orb->powerValue = power;
  }
  // Comes after `isBig` is set, since it picks the parts by size.
  orb->Init();
  return orb;
}

void EnergyOrbPool::DropSound() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound("EnergyBallDrop.mp3", false, {}, SoundPitch());
}

// Kind 1 is a big orb, 2 a small one and 3 a big one again, each with its power from the constants
// table. Other kinds are reported.
void EnergyOrbPool::GenerateEnergyOrb(engine::Transform* at, const std::vector<int32_t>& kinds) {
  for (int32_t kind : kinds) {
    const bool known = kind >= 1 && kind <= 3;
    if (!known) engine::console::Error("未知的能量球类型，数值策划反思一下");
    const char* key = kind == 1 ? "HugeEnergy" : kind == 2 ? "TinyEnergy" : "GuideEnergy";
    Drop(at, kind != 2, known ? ConstantValue(key) : 0, known);
  }
  // One sound for the whole batch, played even when the list is empty or the pool has run out.
  DropSound();
}

void EnergyOrbPool::GenerateEnergyOrb(engine::Transform* at, const std::vector<std::vector<int32_t>>& orbLists) {
  // An entry is a size followed by a power: {1, 30} drops a big orb worth 30, {2, 5} a small one
  // worth 5. Shorter entries are skipped.
  for (const auto& entry : orbLists)
    if (entry.size() >= 2) Drop(at, entry[0] == 1, entry[1], true);
  DropSound();
}

void EnergyOrbPool::OnLateFrame() {
  const int touches = engine::Input::touchCount();
  if (touches != 1) return;
  const engine::Vector2 at = engine::Input::GetTouch(0).position;
  engine::Vector3 point{at.x, at.y, 100};
  // Without an effect camera the raw screen coordinates are used as the point.
  if (engine::Camera* camera = effCamera.get()) point = camera->ScreenToWorldPoint(point);
  CheckOrbTouch(touches, point, engine::Time::fixedDeltaTime());
}

void EnergyOrbPool::CheckOrbTouch(int touchCount, const engine::Vector3& point, float fixedStep) {
  if (touchCount != 1) return;
  // Limits how often the orbs are searched. With `gapTime` 0.05 and a step of 0.02, three calls
  // only add time (0.02, 0.04, 0.06) and the fourth one searches.
  if (CheckOrbTime <= gapTime) {
    CheckOrbTime += fixedStep;
    return;
  }
  CheckOrbTime = 0;
  MousPos = {point.x, point.y, 100};
  int hits = 0;
  // Iterates over a copy, so a change to `orbsInUse` during the loop cannot invalidate it.
  const std::vector<engine::Ref<EnergyOrb>> flying = orbsInUse;
  for (const auto& orb : flying) {
    if (!orb || hits >= kHits) continue;
    // The orb's own z is used for the point, so only the distance in the xy plane matters.
    const engine::Vector3 d = orb->transform()->position() - engine::Vector3{point.x, point.y, orb->transform()->position().z};
    // Squares are compared to avoid a root; an orb exactly at the radius still counts as touched.
    if (d.x * d.x + d.y * d.y > touchRadius * touchRadius) continue;
    ++hits;
    orb->HoverLogic();
  }
}

}  // namespace varel::game

// Only the part objects are registered; the pool sets `battleView`, the target and the power in
// code.
ENGINE_REGISTER(varel::game::EnergyOrb, engine::Component) {
  using O = varel::game::EnergyOrb;
  t.Field("dropBall", &O::dropBall);
  t.Field("singleBao", &O::singleBao);
  t.Field("movingBall", &O::movingBall);
  t.Field("movingBallGlowBig", &O::movingBallGlowBig);
  t.Field("movingBallGlowSmall", &O::movingBallGlowSmall);
  t.Field("finalBao", &O::finalBao);
  t.Field("finalBaoBig", &O::finalBaoBig);
  t.Field("finalBaoSmall", &O::finalBaoSmall);
  t.Field("innerBigBall", &O::innerBigBall);
  t.Field("innerSmallBall", &O::innerSmallBall);
}
// Registered as a component without any fields.
ENGINE_REGISTER(varel::game::EnergyOrbPool, engine::Component) {}
