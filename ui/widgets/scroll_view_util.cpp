/*
 * Resizes layout containers along one axis and converts layout group pointers to their component
 * base for the header's templates.
 */
#include "ui/widgets/scroll_view_util.h"

#include "engine/ui/layout.h"

namespace varel::game {
namespace {
void SetSize(engine::Component* container, float width, float height, bool keepWidth) {
  engine::RectTransform* rt = container->gameObject()->rectTransform();
  if (!rt) return;
  const engine::Vector2 size = rt->sizeDelta();
  // The dimension that is not being set keeps its current value, so the 0 the callers pass for it
  // is ignored.
  rt->sizeDelta(keepWidth ? engine::Vector2{size.x, height} : engine::Vector2{width, size.y});
}
}  // namespace

void ScrollViewUtil::SetLayoutGroupHeidth(float height, engine::VerticalLayoutGroup* container) {
  SetSize(container, 0, height, true);
}
void ScrollViewUtil::SetLayoutGroupHeidth(float height, engine::GridLayoutGroup* container) {
  SetSize(container, 0, height, true);
}
void ScrollViewUtil::SetLayoutGroupWidth(float width, engine::GridLayoutGroup* container) {
  SetSize(container, width, 0, false);
}

// These conversions need the complete layout types, which the header only forward-declares.
engine::Component* ScrollViewUtil::AsComponent(engine::GridLayoutGroup* c) { return c; }
engine::Component* ScrollViewUtil::AsComponent(engine::HorizontalLayoutGroup* c) { return c; }
engine::Component* ScrollViewUtil::AsComponent(engine::VerticalLayoutGroup* c) { return c; }

}  // namespace varel::game
