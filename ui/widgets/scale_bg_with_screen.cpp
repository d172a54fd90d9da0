/*
 * Enlarges a background by one uniform factor until it reaches the UI root's height, at each
 * enable and on explicit calls.
 */
#include "ui/widgets/scale_bg_with_screen.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "ui/widgets/screen_metrics.h"

namespace varel::game::ui {

void ScaleBgWithScreen::Refresh() {
  engine::RectTransform* rt = gameObject()->rectTransform();
  engine::RectTransform* root = screen::UiRoot();
  if (!rt || !root) return;
  auto* scaler = root->gameObject()->GetComponent<engine::CanvasScaler>();
  const engine::Vector2 ref = scaler ? scaler->referenceResolution() : engine::Vector2{1080, 1920};
  const engine::Vector2 size = rt->sizeDelta(), pixels = screen::PixelSize();
  if (size.x <= 0 || pixels.x <= 0 || ref.x <= 0) return;
  const float s = pixels.y / pixels.x;
  if (s <= ref.y / ref.x || s <= size.y / size.x) return;
  const float H = screen::UiRootSize().y;
  if (size.y > H || size.y <= 0) return;
  // With a root height of 2400, a 1080 x 2160 picture gives d = 1.11: the rectangle becomes 1200 x
  // 2400, or keeps its size and is scaled instead. A second run gives the same result, as neither
  // way compounds.
  const float d = H / size.y;
  if (ChangeRect) rt->sizeDelta({size.x * d, size.y * d});
  else rt->localScale({d, d, 1});
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::ScaleBgWithScreen, engine::Component) {
  t.Field("ChangeRect", &varel::game::ui::ScaleBgWithScreen::ChangeRect);
  t.Method("Refresh", &varel::game::ui::ScaleBgWithScreen::Refresh);
}
