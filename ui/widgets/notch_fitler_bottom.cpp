/*
 * Applies the shared edge helpers to this component's own captured offsets, so its adjustments
 * never mix with those of a NotchFitler.
 */
#include "ui/widgets/notch_fitler_bottom.h"

#include "engine/reflect/register.h"

namespace varel::game {

void NotchFitlerBottom::TopFixedOffset(float value) { FixTopEdge(*this, initialOffsetMaxY, value); }

// After the 100 applied on creation, DebugBottom with 70 leaves the edge 70 above its original
// place, not 170.
void NotchFitlerBottom::BottomFixedOffset(float value) { FixBottomEdge(*this, initialOffsetMinY, value); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::NotchFitlerBottom, engine::Component) {
  using varel::game::NotchFitlerBottom;
  t.Field("debugTopOffsetY", &NotchFitlerBottom::debugTopOffsetY);
  t.Field("debugBottomOffsetY", &NotchFitlerBottom::debugBottomOffsetY);
  t.Method("DebugTop", &NotchFitlerBottom::DebugTop);
  t.Method("DebugBottom", &NotchFitlerBottom::DebugBottom);
}
