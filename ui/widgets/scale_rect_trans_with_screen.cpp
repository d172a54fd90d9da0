/*
 * Centres the element once and gives it the UI root's width at the fixed 1125 : 2436 proportion.
 */
#include "ui/widgets/scale_rect_trans_with_screen.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "ui/widgets/screen_metrics.h"

namespace varel::game::ui {

void ScaleRectTransWithScreen::OnFirstFrame() {
  if (isDo) return;
  isDo = true;
  engine::RectTransform* rt = gameObject()->rectTransform();
  const engine::Vector2 root = screen::UiRootSize();
  if (!rt || root.x <= 0 || !(root.y / root.x > 2436.0f / 1125.0f)) return;
  // With both anchors at one point, sizeDelta is the size itself: a 1080 x 2400 root gives 1080 x
  // 2338.56.
  rt->anchorMin({0.5f, 0.5f});
  rt->anchorMax({0.5f, 0.5f});
  rt->sizeDelta({1125.0f * (root.x / 1125.0f), 2436.0f * (root.x / 1125.0f)});
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::ScaleRectTransWithScreen, engine::Component) {}
