/*
 * Slides UI panels from their start anchors to their end anchors, with one coroutine per panel.
 * Both play methods start SlideIn for each index below PanelCount; it waits out the panel's delay,
 * creates a tween and ends, so later work happens in tween callbacks. ResetP1 restores the start
 * places when the component is disabled, but the play methods do not call it themselves.
 */
#include "game/gacha/gacha_animation.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"

namespace varel::game::ui {

size_t GachaAnimation::PanelCount() const {
  // Taking the shortest length keeps an index valid in all four lists: sizes 4, 4, 3, 4 give 3.
  const size_t n = std::min({rects_1.size(), ends_1.size(), inits_1.size(), delays.size()});
  if (n != rects_1.size() || n != ends_1.size() || n != inits_1.size() || n != delays.size())
    engine::console::Error("GachaAnimation: " + gameObject()->name() +
                           " has panel lists of unequal length; " + std::to_string(n) + " panels play");
  return n;
}

// Overwrites an ease set before enabling. Only PlayP1 slides use it.
void GachaAnimation::OnEnabled() { ease = engine::Ease::OutQuart; }

void GachaAnimation::OnDisabled() { ResetP1(); }

void GachaAnimation::ResetP1() {
  const size_t n = PanelCount();
  for (size_t i = 0; i < n; ++i) {
    engine::RectTransform* panel = rects_1[i].get();
    if (!panel) continue;
    panel->anchoredPosition(inits_1[i]);
    // Read after the anchor is set, so writing it back changes only z and keeps the new x and y.
    engine::Vector3 world = panel->position();
    world.z = gachaAniZpos;
    panel->position(world);
  }
}

void GachaAnimation::PlayP1(Callbacks callbacks) {
  if (!gameObject()->activeInHierarchy()) return;
  const size_t n = PanelCount();
  for (size_t i = 0; i < n; ++i) {
    auto found = callbacks.find(static_cast<int>(i));
    StartRoutine(
        SlideIn(i, found == callbacks.end() ? CallBack<engine::RectTransform*>() : found->second, false));
  }
}

void GachaAnimation::PlayGachaAni(Callbacks callbacks) {
  if (!gameObject()->activeInHierarchy()) return;
  const size_t n = PanelCount();
  for (size_t i = 0; i < n; ++i) {
    auto found = callbacks.find(static_cast<int>(i));
    StartRoutine(
        SlideIn(i, found == callbacks.end() ? CallBack<engine::RectTransform*>() : found->second, true));
  }
}

engine::Routine GachaAnimation::SlideIn(size_t i, CallBack<engine::RectTransform*> arrived, bool cardRow) {
  co_await engine::WaitSeconds(delays[i]);
  engine::Ref<engine::RectTransform> panel = rects_1[i];
  if (!panel || i >= ends_1.size()) co_return;
  const engine::Vector2 end = ends_1[i];
  auto tween = engine::DoAnchorPos(panel.get(), end, duration);
  if (!cardRow) {
    tween->SetEase(ease);
    if (arrived)
      tween->OnComplete(engine::TweenCallback([panel, arrived] {
        if (panel) arrived(panel.get());
      }));
    co_return;
  }
  tween->SetEase(engine::Ease::OutQuart);
  const float threshold = gachaAniParam;
  const float startZ = panel->localPosition().z;
  const float length = duration;
  // The tween owns this callback, so capturing it strongly would form a cycle that is never freed.
  tween->OnUpdate(
      engine::TweenCallback([panel, arrived, end, threshold, startZ, length, tween = std::weak_ptr(tween)] {
        if (!panel) return;
        // The card row also comes forward to depth 0 as it slides.
        if (auto running = tween.lock()) {
          engine::Vector3 local = panel->localPosition();
          // With startZ 200, length 0.5 and 0.125 elapsed, share is 0.25 and z is 150. A zero
          // length goes straight to depth 0.
          const float share = length > 0 ? std::min(running->Elapsed(false) / length, 1.f) : 1.f;
          local.z = startZ * (1 - share);
          panel->localPosition(local);
        }
        const engine::Vector2 gap = panel->anchoredPosition() - end;
        // gachaAniParam is a squared distance: 100 means closer than 10 units. The action runs on
        // each update inside it, so it must tolerate repeats.
        if (arrived && gap.x * gap.x + gap.y * gap.y < threshold) arrived(panel.get());
      }));
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::GachaAnimation, engine::Component) {
  using T = varel::game::ui::GachaAnimation;
  t.Field("duration", &T::duration);
  t.Field("rects_1", &T::rects_1);
  t.Field("ends_1", &T::ends_1);
  t.Field("inits_1", &T::inits_1);
  t.Field("delays", &T::delays);
  t.Field("gachaAniParam", &T::gachaAniParam);
  t.Field("gachaAniZpos", &T::gachaAniZpos);
}
