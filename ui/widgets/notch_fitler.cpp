#include "ui/widgets/notch_fitler.h"

#include "engine/loop/loop.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"

namespace varel::game {
namespace {
const int kResetOffset = engine::loop::AddResetHandler([] {
  NotchFitler::offsetY = -1.0f;
  NotchFitler::safeAreaHeight = 0;
});
}

void NotchFitler::TopFixedOffset(float value) {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  if (!rect) return;
  engine::Vector2 top = rect->offsetMax();
  if (!initialOffsetMaxY) initialOffsetMaxY = FloatValueWrapper{top.y};
  rect->offsetMax(engine::Vector2{top.x, initialOffsetMaxY->value - value});
}

void NotchFitler::BottomFixedOffset(float value) {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  if (!rect) return;
  engine::Vector2 bottom = rect->offsetMin();
  if (!initialOffsetMinY) initialOffsetMinY = FloatValueWrapper{bottom.y};
  rect->offsetMin(engine::Vector2{bottom.x, initialOffsetMinY->value + value});
}

void NotchFitler::OnCreated() {
  (void)kResetOffset;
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
