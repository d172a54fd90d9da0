#include "ui/widgets/notch_fitler_bottom.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"

namespace varel::game {

void NotchFitlerBottom::TopFixedOffset(float value) {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  if (!rect) return;
  engine::Vector2 top = rect->offsetMax();
  if (!initialOffsetMaxY) initialOffsetMaxY = FloatValueWrapper{top.y};
  rect->offsetMax(engine::Vector2{top.x, initialOffsetMaxY->value - value});
}

void NotchFitlerBottom::BottomFixedOffset(float value) {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  if (!rect) return;
  engine::Vector2 bottom = rect->offsetMin();
  if (!initialOffsetMinY) initialOffsetMinY = FloatValueWrapper{bottom.y};
  rect->offsetMin(engine::Vector2{bottom.x, initialOffsetMinY->value + value});
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::NotchFitlerBottom, engine::Component) {
  using varel::game::NotchFitlerBottom;
  t.Field("debugTopOffsetY", &NotchFitlerBottom::debugTopOffsetY);
  t.Field("debugBottomOffsetY", &NotchFitlerBottom::debugBottomOffsetY);
  t.Method("DebugTop", &NotchFitlerBottom::DebugTop);
  t.Method("DebugBottom", &NotchFitlerBottom::DebugBottom);
}
