/*
 * Runs the card draw scene, from the dial to the last card. Dial follows the touch each frame
 * until a turn is complete; Finish then hands startCallBack an action that plays the scene
 * timeline. Events from the timelines arrive in HandleEvent, which asks the installed callbacks
 * for content and schedules the next picture or card through Later. The head of cardQueue is the
 * card on show and cgIndex counts the pictures already requested for it, so both must change
 * together in GoNextCard. Kill can end the scene at any point.
 */
#include "game/gacha/gacha_effect_controller.h"

#include <array>
#include <cmath>
#include <utility>

#include "core/audio_manager.h"
#include "core/logger.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/timeline.h"
#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "game/gacha/gacha_timeline.h"

namespace varel::game {

namespace {

// Both lookups depend on this table, so a new event needs a row and a larger array size. A size
// raised without its row leaves an entry pairing BeginShowCard with an empty name, which would
// make an empty string parse as that event.
constexpr std::array<std::pair<GachaEvent, std::string_view>, 14> kEventNames{{
    {GachaEvent::BeginShowCard, "BeginShowCard"},
    {GachaEvent::BeginDeactiveFrags, "BeginDeactiveFrags"},
    {GachaEvent::BeginLoadCard, "BeginLoadCard"},
    {GachaEvent::BeginSetCardBack, "BeginSetCardBack"},
    {GachaEvent::BeginSetCard, "BeginSetCard"},
    {GachaEvent::BeginSetCG, "BeginSetCG"},
    {GachaEvent::UpdateDeactiveLightCube, "UpdateDeactiveLightCube"},
    {GachaEvent::EndShowCard_A, "EndShowCard_A"},
    {GachaEvent::EndShowCard_B, "EndShowCard_B"},
    {GachaEvent::BeginSkipModeStart, "BeginSkipModeStart"},
    {GachaEvent::EndSkipModeEnd, "EndSkipModeEnd"},
    {GachaEvent::BeginSoundStart, "BeginSoundStart"},
    {GachaEvent::BeginSoundCardDraw, "BeginSoundCardDraw"},
    {GachaEvent::BeginSoundCardFlip, "BeginSoundCardFlip"},
}};

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void Show(const engine::Ref<engine::GameObject>& go, bool on) { Show(go.get(), on); }
template <class C>
void ShowOf(const engine::Ref<C>& c, bool on) {
  // Switches the component's whole game object, not just its rendering. Unset references are
  // skipped.
  if (c) Show(c->gameObject(), on);
}

void UISound(const std::string& name) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(name);
}

float Wrap360(float a) {
  // fmod keeps the sign of its input, hence the correction below: -270 becomes 90, and 396 becomes
  // 36.
  a = std::fmod(a, 360.f);
  return a < 0 ? a + 360.f : a;
}

}  // namespace

std::string_view GachaEventName(GachaEvent event) {
  for (const auto& [e, name] : kEventNames)
    if (e == event) return name;
  return {};
}

// Matches the exact, case-sensitive name and leaves `out` untouched on failure.
bool ParseGachaEvent(std::string_view name, GachaEvent& out) {
  for (const auto& [e, n] : kEventNames) {
    if (n != name) continue;
    out = e;
    return true;
  }
  return false;
}

// ---- card

void GachaCard::SetEffect(int type) {
  if (!root) return;
  const int count = root->childCount();
  if (type == 2) {
    for (int i = 0; i < count; ++i) Show(root->GetChild(i)->gameObject(), false);
    return;
  }
  // Only children from index 6 on are switched on here, which also brings them back after a type 2
  // card. A type outside 2 to 5 shows them too, but none of the three pairs.
  for (int i = 6; i < count; ++i) Show(root->GetChild(i)->gameObject(), true);
  Show(sssr_1, type == 5);
  Show(sssr_2, type == 5);
  Show(ssr_1, type == 4);
  Show(ssr_2, type == 4);
  Show(sr_1, type == 3);
  Show(sr_2, type == 3);
}

void GachaCard::SetItemState(bool state) {
  ShowOf(quality, state);
  ShowOf(newImg, state);
  ShowOf(head, state);
  ShowOf(item, state);
  ShowOf(text, state);
}

void GachaCard::SetCGState(bool state) {
  ShowOf(cgDec, state);
  ShowOf(cg, state);
  ShowOf(cgQuality, state);
}

void GachaCard::FlipCG() {
  // Multiplying on the right turns the picture about its own x axis. Two calls cancel out.
  if (cgRoot) cgRoot->localRotation(cgRoot->localRotation() * engine::Quaternion::AngleAxis(180, {1, 0, 0}));
}

void GachaCard::ResetCG() {
  if (cgRoot) cgRoot->localEulerAngles({0, 0, 0});
}

// ---- controller

bool GachaEffectController::isSkipping() const {
  // The empty check must come first, because front() on an empty vector is undefined.
  return isSkipMode && !cardQueue.empty() && cardQueue.front().notNew;
}

engine::TimelinePlayer* GachaEffectController::sceneTimeline() const {
  if (auto* clips = GetComponent<GachaTimeline>()) clips->Ensure();
  return GetComponent<engine::TimelinePlayer>();
}

engine::TimelinePlayer* GachaEffectController::cardTimeline() const {
  if (!card) return nullptr;
  if (auto* clips = card->GetComponent<GachaTimeline>()) clips->Ensure();
  return card->GetComponent<engine::TimelinePlayer>();
}

void GachaEffectController::HandleEvent(GachaEvent event) {
  Logger::Log("GachaEvent:" + std::string(GachaEventName(event)));
  switch (event) {
    case GachaEvent::BeginShowCard:
      PlayShowCard(true);
      break;
    case GachaEvent::BeginDeactiveFrags:
      Show(fragment, false);
      if (pointer && pointer->parent()) Show(pointer->parent()->gameObject(), false);
      break;
    case GachaEvent::BeginSetCardBack:
      if (startSetCardBack) startSetCardBack();
      break;
    case GachaEvent::BeginSetCard:
      if (!cardQueue.empty() && setCardRequest) setCardRequest();
      break;
    case GachaEvent::BeginSetCG:
      // cgIndex is the next picture to request. With cgCount 2, the events request 0, then 1, and
      // a third is ignored; a card without pictures requests none.
      if (cgIndex >= CurrentCGCount()) break;
      if (setCGRequest) setCGRequest(cgIndex);
      if (cgIndex == 0) {
        cgIndex = 1;
      } else {
        if (card) card->FlipCG();
        ++cgIndex;
      }
      break;
    case GachaEvent::UpdateDeactiveLightCube:
      if (isSkipping()) Show(ligntCube, false);
      break;
    case GachaEvent::EndShowCard_A:
      // A card with pictures plays on past this point and is ended by EndShowCard_B instead.
      if (cardQueue.empty() || CurrentCGCount() != 0) break;
      if (auto* t = cardTimeline()) t->Pause();
      Later(&GachaEffectController::GoNextCard);
      break;
    case GachaEvent::EndShowCard_B:
      if (cardQueue.empty()) break;
      if (auto* t = cardTimeline()) t->Pause();
      // With cgCount 2 and one picture requested, 1 < 2 leads to GoNextCG; after the second, 2 < 2
      // fails and the next card follows.
      Later(cgIndex < CurrentCGCount() ? &GachaEffectController::GoNextCG : &GachaEffectController::GoNextCard);
      break;
    case GachaEvent::BeginSoundStart:
      UISound("Draw/sound_effect_Draw_Start.ogg");
      break;
    case GachaEvent::BeginSoundCardDraw:
      UISound("Draw/sound_effect_Draw_Card.ogg");
      break;
    case GachaEvent::BeginSoundCardFlip:
      UISound("Draw/sound_effect_Draw_Flip.ogg");
      break;
    case GachaEvent::BeginLoadCard:
    case GachaEvent::BeginSkipModeStart:
    case GachaEvent::EndSkipModeEnd:
      break;
  }
}

void GachaEffectController::Later(void (GachaEffectController::*method)()) {
  // At most one step is pending, so two end events in quick succession cannot advance the queue
  // twice.
  CancelPending();
  engine::Ref<GachaEffectController> self(this);
  pending_ = engine::Tweens::DelayedCall(isSkipMode ? 0.f : kNextDelay, engine::TweenCallback([self, method] {
                                           if (self) (self.get()->*method)();
                                         }));
}

void GachaEffectController::CancelPending() {
  if (pending_) pending_->Kill();
  pending_.reset();
}

void GachaEffectController::PlayShowCard(bool isFirstTime) {
  if (cardQueue.empty()) return;  // no card left to show
  if (card) Show(card->gameObject(), true);
  if (auto* t = cardTimeline()) {
    t->Stop();
    // Only GoNextCard passes false, so the late start applies to following cards; the first one
    // plays from 0 even in skip mode.
    t->time(isSkipping() && !isFirstTime ? kSkipStart : 0);
    t->Play();
  }
  if (card) {
    // Clears any half turn left by the previous card's pictures.
    card->ResetCG();
    card->SetItemState(false);
    card->SetCGState(false);
  }
}

void GachaEffectController::GoNextCG() {
  if (cardQueue.empty()) return;
  if (card && card->cgRoot && card->cgRoot->parent()) card->cgRoot->parent()->localEulerAngles({0, 0, -90});
  // BeginSetCG flips again when it requests a picture after the first, which undoes this half
  // turn.
  if (card) card->FlipCG();
  if (auto* t = cardTimeline()) {
    t->time(kNextCGTime);
    t->Play();
  }
}

void GachaEffectController::GoNextCard() {
  if (cardQueue.empty()) return;
  // The head goes before any callback runs, so callbacks see the next card at the front, or an
  // empty queue after the last one.
  cardQueue.erase(cardQueue.begin());
  cgIndex = 0;
  if (!cardQueue.empty()) {
    if (cardFinishCallBack) cardFinishCallBack();
    PlayShowCard(false);
    return;
  }
  // Copies: a callback may replace the step's callbacks.
  auto total = totalFinishCallBack;
  auto finished = cardFinishCallBack;
  if (total) total();
  if (finished) finished();
  gameObject()->SetActive(false);
}

void GachaEffectController::Kill() {
  // Pending work is cancelled before the reset, as it could otherwise call back into the
  // controller afterwards.
  CancelPending();
  if (needleTween_) needleTween_->Kill();
  for (auto* t : {sceneTimeline(), cardTimeline()}) {
    if (!t) continue;
    t->time(0);
    t->Evaluate();
    t->Stop();
  }
  cardQueue.clear();
  startCallBack = nullptr;
  setCardRequest = nullptr;
  setCGRequest = nullptr;
  cardFinishCallBack = nullptr;
  totalFinishCallBack = nullptr;
  gameObject()->SetActive(false);
}

void GachaEffectController::Finish() {
  Logger::Log("Drag Finish");
  // Without a start callback nothing plays. With one, the receiver decides when the timeline
  // starts by running the action it is given.
  if (!startCallBack) return;
  Opening<GachaEffectController> self = this;
  startCallBack(CallBack<>([self] {
    if (!self) return;  // the scene was killed meanwhile
    if (self->pointerEffect) {
      if (auto* particles = self->pointerEffect->GetComponent<engine::ParticleSystem>()) particles->Play();
    }
    if (auto* t = self->sceneTimeline()) t->Play();
    UISound("Draw/sound_effect_Draw_Spin.ogg");
  }));
}

void GachaEffectController::CheckFinish() {
  // A needle let go at 200 turns on to 396, a full turn past rest, and then finishes. At 120 or
  // less the dial keeps waiting and Dial returns the needle.
  if (NeedleAngle() <= 120) return;
  // Cleared before the turn starts, so Dial leaves the needle to the tween.
  waitingForDrag = false;
  engine::Ref<GachaEffectController> self(this);
  TurnNeedle(kRestAngle + 360, 0.5f, [self] {
    if (self) self->Finish();
  });
}

void GachaEffectController::OnEnabled() {
  if (pointer && pointer->parent()) Show(pointer->parent()->gameObject(), true);
  if (card) Show(card->gameObject(), false);
  if (crystal) {
    for (int i = 0; i < 2 && i < crystal->childCount(); ++i) Show(crystal->GetChild(i)->gameObject(), true);
  }
  // Arms the dial again each time the scene is shown.
  waitingForDrag = true;
  Show(fragment, true);
  cgIndex = 0;
}

engine::Vector2 GachaEffectController::ScreenPoint(const engine::Vector3& world) const {
  if (camera) {
    const engine::Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  return {world.x, world.y};  // an overlay: world space is screen space
}

void GachaEffectController::OnFirstFrame() {
  if (pointer && pointer->parent()) rootPos = ScreenPoint(pointer->parent()->position());
  if (pointerEffect) debugPos = ScreenPoint(pointerEffect->localPosition());
  // Kept squared, to match the squared touch distance in Dial.
  MaxDistance = (debugPos - rootPos).sqrMagnitude();
}

void GachaEffectController::OnFrame() { Dial(); }

void GachaEffectController::OnDestroyed() {
  CancelPending();
  if (needleTween_) needleTween_->Kill();
}

// Without a pointer the needle counts as resting, so Dial never starts a return turn.
float GachaEffectController::NeedleAngle() const { return pointer ? Wrap360(pointer->localEulerAngles().z) : kRestAngle; }

void GachaEffectController::SetNeedle(float angle) {
  if (pointer) pointer->localEulerAngles({0, 0, angle});
}

void GachaEffectController::TurnNeedle(float to, float duration, std::function<void()> done) {
  // The old turn must stop first, or two tweens would set the needle at once.
  if (needleTween_) needleTween_->Kill();
  if (!pointer) {
    if (done) done();
    return;
  }
  // Captured once, because the angle read back is wrapped while the tween may run beyond 360.
  const float from = NeedleAngle();
  engine::Ref<GachaEffectController> self(this);
  needleTween_ = engine::Tweens::To<float>(
      this, [from] { return from; },
      [self](float a) {
        if (self) self->SetNeedle(a);
      },
      to, duration);
  if (done) needleTween_->OnComplete(engine::TweenCallback(std::move(done)));
}

void GachaEffectController::Dial() {
  if (waitingForDrag) {
    const engine::Vector3 mouse = engine::Input::mousePosition();
    const engine::Vector2 touch{mouse.x, mouse.y};
    const engine::Vector2 toTouch = touch - rootPos;
    bool backToRest = true;
    if (engine::Input::GetMouseButton(0) && toTouch.sqrMagnitude() < MaxDistance) {
      // The rotation that turns the left direction onto the touch, as a z angle in [0, 360).
      targetAngle = Wrap360(std::atan2(toTouch.y, toTouch.x) * 180.f / static_cast<float>(M_PI) - 180.f);
      const float needle = NeedleAngle();
      bool follow = true;
      // A drag must begin near the needle: at rest on 36, a touch at 44 takes hold and one at 50
      // does not. Once held, the gap no longer matters.
      if (std::fabs(targetAngle - needle) < 10) {
        draging = true;
      } else if (!draging) {
        follow = false;
      }
      if (follow) {
        if (targetAngle > 31 || targetAngle < 0) {
          if (needleTween_) needleTween_->Kill();
          SetNeedle(targetAngle);
        } else {
          draging = false;
        }
        // The drag has come round past 0. With the needle held at 350 and the touch at 10, the
        // turn is complete without waiting for release.
        if (targetAngle > 0 && targetAngle < 20) {
          SetNeedle(kRestAngle);
          Finish();
          draging = false;
          waitingForDrag = false;
          backToRest = false;
        }
      }
    } else {
      // Reached both on release and when the touch leaves the dial's radius, so either one ends
      // the drag.
      if (draging) CheckFinish();
      draging = false;
    }
    const bool returning = needleTween_ && needleTween_->IsActive();
    // The check for a running turn keeps this from restarting the tween every frame.
    if (backToRest && waitingForDrag && !draging && !returning && std::fabs(NeedleAngle() - kRestAngle) > 0.01f) {
      // From 300, remainder(-264, 360) is 96, so the needle goes forward to 396 rather than back
      // through 264 degrees.
      float to = NeedleAngle() + std::remainder(kRestAngle - NeedleAngle(), 360.f);  // the shorter way
      TurnNeedle(to, 0.5f, nullptr);
    }
  }
  // Runs even when no drag is awaited, so the light also follows the needle during tweens.
  if (pointerLight && pointer) pointerLight->rotation(pointer->rotation());
}

}  // namespace varel::game

// Unset references only make the card skip that part, except `root`: without it SetEffect does
// nothing, not even for the pairs.
ENGINE_REGISTER(varel::game::GachaCard, engine::Component) {
  using T = varel::game::GachaCard;
  t.Field("card_front", &T::card_front);
  t.Field("card_back", &T::card_back);
  t.Field("card_frame", &T::card_frame);
  t.Field("quality", &T::quality);
  t.Field("back", &T::back);
  t.Field("newImg", &T::newImg);
  t.Field("head", &T::head);
  t.Field("item", &T::item);
  t.Field("cgDec", &T::cgDec);
  t.Field("cg", &T::cg);
  t.Field("cgQuality", &T::cgQuality);
  t.Field("cardMask", &T::cardMask);
  t.Field("text", &T::text);
  t.Field("sssr_1", &T::sssr_1);
  t.Field("sssr_2", &T::sssr_2);
  t.Field("ssr_1", &T::ssr_1);
  t.Field("ssr_2", &T::ssr_2);
  t.Field("sr_1", &T::sr_1);
  t.Field("sr_2", &T::sr_2);
  t.Field("root", &T::root);
  t.Field("cgRoot", &T::cgRoot);
}

// Only scene references are registered; the callbacks, queue and skip mode are set at run time.
ENGINE_REGISTER(varel::game::GachaEffectController, engine::Component) {
  using T = varel::game::GachaEffectController;
  t.Field("fragment", &T::fragment);
  t.Field("ligntCube", &T::ligntCube);
  t.Field("card", &T::card);
  t.Field("pointer", &T::pointer);
  t.Field("pointerLight", &T::pointerLight);
  t.Field("crystal", &T::crystal);
  t.Field("pointerEffect", &T::pointerEffect);
  t.Field("camera", &T::camera);
}
