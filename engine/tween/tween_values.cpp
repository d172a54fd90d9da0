/*
 * Builds the value tweens behind Tweens::To and the transform shortcuts, plus a punch tween with
 * its own motion. A shortcut checks its pointer with Require before the lambdas capture it, then
 * goes through the target-bound To or straight through Bound. Either way TweenManager::Make
 * registers the tween first and the target is set afterwards. Start values are not read here but
 * when the tween starts.
 */
#include <cmath>

#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/value_tween.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// A target that is already destroyed still yields a usable handle: the tween comes back killed,
// without OnKill, so settings chained on it do nothing.
TweenRef Bound(Object* target, TweenRef tween) {
  tween->SetTarget(target);
  if (!IsAlive(target)) TweenManager::KillSilently(*tween);
  return tween;
}

// Rejects null alone. A destroyed object whose pointer is not null passes here and is handled by
// Bound.
template <class T>
T* Require(T* target, const char* what) {
  if (!target) throw TweenError(std::string(what) + ": null target");
  return target;
}

// Swings around the start and settles there: `vibrato` half-swings that shrink linearly to nothing, those
// on the far side scaled by `elasticity`.
class PunchTween final : public Tween {
 public:
  // A vibrato of 0 would give no motion and a negative one a mirrored swing, so at least one
  // half-swing is kept.
  PunchTween(Transform* transform, const Vector3& punch, float duration, int vibrato, float elasticity)
      : Tween(duration, Ease::Linear),
        transform_(transform),
        punch_(punch),
        vibrato_(vibrato < 1 ? 1 : vibrato),
        elasticity_(mathf::Clamp01(elasticity)) {}

 protected:
  void Startup() override { start_ = transform_->localScale(); }
  void Render(int, double, Mode) override {
    // The transform is held as a raw pointer, so this test must come before it is touched.
    if (TargetGone()) return;
    float t = Eased(Progress());
    // An ease that overshoots can leave the 0 to 1 range, where the fade factor 1 - t would turn
    // negative or exceed 1; the start scale is written there instead.
    if (t <= 0 || t >= 1) {
      transform_->localScale(start_);
      return;
    }
    // With vibrato 4 and elasticity 0.5, t = 0.125 gives sine 1 and adds 0.875 of the punch; t =
    // 0.375 gives sine -1, halved and faded to -0.3125 of it.
    float swing = std::sin(t * static_cast<float>(vibrato_) * kPi);
    if (swing < 0) swing *= elasticity_;
    transform_->localScale(start_ + punch_ * (swing * (1 - t)));
  }

 private:
  Transform* transform_;
  Vector3 punch_;
  int vibrato_;
  float elasticity_;
  Vector3 start_;
};

}  // namespace

template <TweenValue T>
TweenRef Tweens::To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
  // An empty std::function would throw only once called, during a later frame; checking here
  // reports it to the caller who made the tween.
  if (!getter || !setter) throw TweenError("Tweens::To needs a getter and a setter");
  return TweenManager::Make(new ValueTween<T>(std::move(getter), std::move(setter), end, duration));
}

template <TweenValue T>
TweenRef Tweens::To(Object* target, std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
  Require(target, "Tweens::To");
  // Making the tween does not call the getter, so a destroyed target is not read before Bound
  // kills the tween.
  return Bound(target, To<T>(std::move(getter), std::move(setter), end, duration));
}

// The template bodies are in this source, so other sources can link only against the types
// instantiated here. A type added to TweenValue needs a line below too.
#define ENGINE_TWEEN_VALUE(T)                                                                       \
  template TweenRef Tweens::To<T>(std::function<T()>, std::function<void(T)>, T, float);            \
  template TweenRef Tweens::To<T>(Object*, std::function<T()>, std::function<void(T)>, T, float);
ENGINE_TWEEN_VALUE(float)
ENGINE_TWEEN_VALUE(int)
ENGINE_TWEEN_VALUE(Vector2)
ENGINE_TWEEN_VALUE(Vector3)
ENGINE_TWEEN_VALUE(Color)
#undef ENGINE_TWEEN_VALUE

TweenRef DoLocalMove(Transform* transform, const Vector3& to, float duration) {
  Transform* t = Require(transform, "DoLocalMove");
  return Tweens::To(
      t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->localPosition(v); }, to, duration);
}

TweenRef DoMove(Transform* transform, const Vector3& to, float duration) {
  Transform* t = Require(transform, "DoMove");
  return Tweens::To(
      t, [t] { return t->position(); }, [t](Vector3 v) { t->position(v); }, to, duration);
}

TweenRef DoAnchorPos(RectTransform* rect, const Vector2& to, float duration) {
  RectTransform* r = Require(rect, "DoAnchorPos");
  return Tweens::To(
      r, [r] { return r->anchoredPosition(); }, [r](Vector2 v) { r->anchoredPosition(v); }, to, duration);
}

TweenRef DoSizeDelta(RectTransform* rect, const Vector2& to, float duration) {
  RectTransform* r = Require(rect, "DoSizeDelta");
  return Tweens::To(
      r, [r] { return r->sizeDelta(); }, [r](Vector2 v) { r->sizeDelta(v); }, to, duration);
}

TweenRef DoScale(Transform* transform, const Vector3& to, float duration) {
  Transform* t = Require(transform, "DoScale");
  return Tweens::To(
      t, [t] { return t->localScale(); }, [t](Vector3 v) { t->localScale(v); }, to, duration);
}

TweenRef DoScale(Transform* transform, float to, float duration) {
  return DoScale(transform, Vector3(to, to, to), duration);
}

TweenRef DoLocalRotate(Transform* transform, const Vector3& eulerTo, float duration) {
  Transform* t = Require(transform, "DoLocalRotate");
  // Built directly because To has no way to pass the angles flag, which makes the rotation take
  // the shorter way.
  auto* tween = new ValueTween<Vector3>([t] { return t->localEulerAngles(); },
                                        [t](Vector3 v) { t->localEulerAngles(v); }, eulerTo, duration, true);
  return Bound(t, TweenManager::Make(tween));
}

TweenRef DoPunchScale(Transform* transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
  Transform* t = Require(transform, "DoPunchScale");
  return Bound(t, TweenManager::Make(new PunchTween(t, punch, duration, vibrato, elasticity)));
}

}  // namespace engine
