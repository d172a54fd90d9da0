/*
 * Builds one delayed sequence per animated part and counts the parts down to a shared end step,
 * which frees the panel for the next tween, sets its active state and runs the callback. The
 * playing flag spans from the start to that step and turns away calls in between. The mask is
 * shared by all panels, so it is lowered only when no target-less tween is left.
 */
#include "ui/widgets/v_tween.h"

#include "frame/view/view_mgr.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/ui/canvas.h"
#include "resources/app_assets.h"

namespace varel::game::ui {

engine::RectTransform* VTween::rectTransform() {
  if (auto* rt = gameObject()->rectTransform()) return rt;
  return gameObject()->AddComponent<engine::RectTransform>();
}

engine::CanvasGroup* VTween::canvasGroup() {
  if (auto* g = gameObject()->GetComponent<engine::CanvasGroup>()) return g;
  return gameObject()->AddComponent<engine::CanvasGroup>();
}

void VTween::ClosedLook() {
  // For example, scale alone closes to size 0 at full alpha, and alpha alone to full size at alpha
  // 0; the part that is not tweened has to stay visible.
  const bool scaled = _type == TweenType::scale || _type == TweenType::alphaAndscale;
  transform()->localScale(scaled ? engine::Vector3{0, 0, 0} : engine::Vector3{1, 1, 1});
  canvasGroup()->alpha(_type == TweenType::scale ? 1.0f : 0.0f);
}

void VTween::Init() {
  if (inited) return;
  inited = true;
  ClosedLook();
  if (!animCurve.empty()) return;
  engine::Ref<AppAssets> assets = AppAssets::gi();
  if (!assets)
    if (engine::GameObject* initMono = engine::GameObject::Find("InitMono")) assets = initMono->GetComponent<AppAssets>();
  if (assets) animCurve = assets->animCurve;
}

void VTween::InitState(VTweenState state) {
  if (state == VTweenState::Finish) {
    transform()->localScale(engine::Vector3{1, 1, 1});
    canvasGroup()->alpha(1);
    gameObject()->SetActive(true);
  } else {
    ClosedLook();
    gameObject()->SetActive(false);
  }
}

void VTween::uiTween(bool state, CallBack<engine::GameObject*> callBack) {
  Init();
  if (_isPlaying) return;
  const bool scaled = _type == TweenType::scale || _type == TweenType::alphaAndscale;
  const bool faded = _type == TweenType::alpha || _type == TweenType::alphaAndscale;
  SetMask();
  gameObject()->SetActive(true);
  _isPlaying = true;
  partsLeft = (scaled ? 1 : 0) + (faded ? 1 : 0);
  const int i = state ? 0 : 1;
  // The end step can come after the component is gone, so it goes through a reference that can be
  // tested.
  engine::Ref<VTween> self(this);
  auto done = [self, state, callBack] {
    if (self) self->PartDone(state, callBack);
  };
  if (scaled) {
    engine::Transform* t = transform();
    const engine::Vector3 end{scales[i].x, scales[i].y, 0};
    auto tween = engine::Tweens::To<engine::Vector3>([t] { return t->localScale(); },
                                                     [t](engine::Vector3 v) { t->localScale(v); }, end, scaleDura);
    // Index 1 eases the closing, so a list with a single curve leaves closing on the tween's own
    // ease.
    if (i < static_cast<int>(animCurve.size())) tween->SetEase(animCurve[i]);
    scaleSeq = engine::Tweens::NewSequence();
    scaleSeq->AppendInterval(tweenDelay).Append(tween).OnComplete(done);
  }
  if (faded) {
    engine::CanvasGroup* g = canvasGroup();
    // When both parts close, the fade waits so that they end together: with no delay, a 0.3 scale
    // and a 0.1 fade, it starts at 0.2 and both end at 0.3.
    const float wait =
        !state && _type == TweenType::alphaAndscale ? tweenDelay + scaleDura - alphaDura : tweenDelay;
    auto tween = engine::DoFade(g, alphas[i], alphaDura);
    alphaSeq = engine::Tweens::NewSequence();
    alphaSeq->AppendInterval(wait).Append(tween).OnComplete(done);
  }
}

void VTween::PartDone(bool state, const CallBack<engine::GameObject*>& callBack) {
  // With alphaAndscale the first part to finish takes the count from 2 to 1 and stops here.
  if (--partsLeft > 0) return;
  if (scaleSeq) scaleSeq->Kill();
  if (alphaSeq) alphaSeq->Kill();
  scaleSeq.reset();
  alphaSeq.reset();
  // Cleared before the callback, so that the callback can start the next tween at once.
  _isPlaying = false;
  CloseMask();
  gameObject()->SetActive(state);
  if (callBack) callBack(gameObject());
}

void VTween::OnDestroyed() {
  // The tweens hold the panel's parts by pointer: they must not outlive it.
  if (scaleSeq) scaleSeq->Kill();
  if (alphaSeq) alphaSeq->Kill();
}

void VTween::SetMask() {
  if (ViewMgr::topMask) ViewMgr::topMask->gameObject()->SetActive(true);
}

void VTween::CloseMask() {
  if (!ViewMgr::topMask) return;
  for (const auto& playing : engine::Tweens::PlayingTweens())
    if (!playing.target) return;
  ViewMgr::topMask->gameObject()->SetActive(false);
}

void VTween::Add2Mgr(const engine::TweenRef& tweener) {
  SetMask();
  if (tweener) tweener->OnComplete([] { CloseMask(); });
}

}  // namespace varel::game::ui

ENGINE_REGISTER_ENUM(varel::game::ui::VTween::TweenType, {{"alpha", 0}, {"scale", 1}, {"alphaAndscale", 2}});
ENGINE_REGISTER(varel::game::ui::VTween, engine::Component) {
  using varel::game::ui::VTween;
  t.Field("_type", &VTween::_type);
  t.Field("tweenDelay", &VTween::tweenDelay);
  t.Field("scaleDura", &VTween::scaleDura);
  t.Field("alphaDura", &VTween::alphaDura);
  t.Field("animCurve", &VTween::animCurve);
  t.Field("autoInit", &VTween::autoInit);
}
