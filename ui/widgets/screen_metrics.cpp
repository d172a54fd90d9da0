/*
 * Reads the current UI root and screen on each call and stores nothing, so a resize shows up at
 * the next call.
 */
#include "ui/widgets/screen_metrics.h"

#include "frame/view/view_mgr.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/ui/rect_util.h"

namespace varel::game::ui::screen {

engine::RectTransform* UiRoot() { return dynamic_cast<engine::RectTransform*>(ViewMgr::uiRoot.get()); }

engine::Vector2 UiRootSize() {
  engine::RectTransform* root = UiRoot();
  // Callers that divide by the width must test it first, since a missing root yields zero.
  if (!root) return {0, 0};
  const engine::Rect r = engine::RectTransformUtil::GetRect(root);
  return {r.width, r.height};
}

engine::Vector2 PixelSize() {
  return {static_cast<float>(engine::device::ScreenWidth()), static_cast<float>(engine::device::ScreenHeight())};
}

}  // namespace varel::game::ui::screen
