#include "ui/widgets/notch_fitler.h"

#include "engine/loop/loop.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"

namespace varel::game {
namespace {
const int kResetOffset = engine::loop::AddResetHandler([] { NotchFitler::offsetY = -1.0f; });
}

void NotchFitler::OnCreated() {
  (void)kResetOffset;
  const float offset = offsetY.load();
  // Not measured yet (or not a phone with a helper): the rectangle stays as laid out.
  if (offset <= 0) return;
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  if (!rect) return;
  engine::Vector2 top = rect->offsetMax();
  rect->offsetMax(engine::Vector2{top.x, top.y - offset});
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::NotchFitler, engine::Component) {}
