/*
 * Measures the UI root once and, when it is higher than 2436, resizes its own rect to that height
 * about a centred anchor. A missing root or rect, or a height of zero or less, leaves the size as
 * it was.
 */
#include "ui/widgets/back_ground_size_check.h"

#include "core/logger.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/rect_util.h"
#include "ui/widgets/screen_metrics.h"

namespace varel::game::ui {

void BackGroundSizeCheck::OnFirstFrame() {
  engine::RectTransform* root = screen::UiRoot();
  if (!root) root = target.get();
  if (!root) {
    Logger::LogError("root no found");
    return;
  }
  const float H = engine::RectTransformUtil::GetRect(root).height;
  if (H <= 2436) return;
  Logger::Log("currentHeight:" + engine::FormatNumber(H));
  engine::RectTransform* rt = gameObject()->rectTransform();
  if (!rt) return;
  const engine::Vector2 size = rt->sizeDelta();
  if (size.y <= 0) return;
  rt->anchorMin({0.5f, 0.5f});
  rt->anchorMax({0.5f, 0.5f});
  // A 1125 x 2436 background under a root 2700 high becomes about 1247 x 2700.
  rt->sizeDelta({H / size.y * size.x, H});
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::BackGroundSizeCheck, engine::Component) {
  t.Field("target", &varel::game::ui::BackGroundSizeCheck::target);
}
