/*
 * Shifts the top or bottom edge of a rectangle from the offset it had at the first adjustment,
 * which each component stores for itself. On creation the top edge is lowered by the shared
 * measured offset, read once from an atomic because another thread writes it. The reset handler
 * puts the shared values back to their unmeasured state.
 */
#include "ui/widgets/notch_fitler.h"

#include "engine/loop/loop.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "ui/widgets/widgets_resets.h"

namespace varel::game {
namespace {
const auto kResetOffset = [] {
  NotchFitler::offsetY = -1.0f;
  NotchFitler::safeAreaHeight = 0;
};
}

// With a captured top offset of -10, a value of 90 gives -100 and a later 70 gives -80, not -170.
// Without a RectTransform nothing is captured or moved.
void FixTopEdge(engine::Component& self, std::optional<NotchFitler::FloatValueWrapper>& initial, float value) {
  auto* rect = dynamic_cast<engine::RectTransform*>(self.transform());
  if (!rect) return;
  engine::Vector2 top = rect->offsetMax();
  if (!initial) initial = NotchFitler::FloatValueWrapper{top.y};
  rect->offsetMax(engine::Vector2{top.x, initial->value - value});
}

// The value is added here, since a larger offsetMin.y raises the bottom edge.
void FixBottomEdge(engine::Component& self, std::optional<NotchFitler::FloatValueWrapper>& initial, float value) {
  auto* rect = dynamic_cast<engine::RectTransform*>(self.transform());
  if (!rect) return;
  engine::Vector2 bottom = rect->offsetMin();
  if (!initial) initial = NotchFitler::FloatValueWrapper{bottom.y};
  rect->offsetMin(engine::Vector2{bottom.x, initial->value + value});
}

void NotchFitler::TopFixedOffset(float value) { FixTopEdge(*this, initialOffsetMaxY, value); }

void NotchFitler::BottomFixedOffset(float value) { FixBottomEdge(*this, initialOffsetMinY, value); }

void NotchFitler::OnCreated() {
  const float offset = offsetY.load();
  // Not measured yet: the unmeasured -1 would lift the panel above its layout, so it stays as laid out.
  if (offset < 0) return;
  TopFixedOffset(offset);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::NotchFitler, engine::Component) {
  using varel::game::NotchFitler;
  t.Field("debugTopOffsetY", &NotchFitler::debugTopOffsetY);
  t.Field("debugBottomOffsetY", &NotchFitler::debugBottomOffsetY);
  t.Method("DebugTop", &NotchFitler::DebugTop);
  t.Method("DebugBottom", &NotchFitler::DebugBottom);
}

namespace varel::game::resets {
void NotchOffset() { engine::loop::AddResetHandler(kResetOffset); }
}  // namespace varel::game::resets
