/*
 * Sets the start delays of the timelines below this object according to which child has focus.
 */
#include "ui/widgets/on_focus_change_delay.h"

#include <string>

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "ui/widgets/timeline_delay.h"

namespace varel::game {

void OnFocusChangeDelay::ChangeDelay(int id) {
  for (TimelineDelay* delay : gameObject()->GetComponentsInChildren<TimelineDelay>()) {
    // A disabled timeline keeps the delay it had.
    if (delay->isActiveAndEnabled()) delay->DelayTime = unFocusFloat;
  }
  // The focused child comes after the loop above, which would otherwise overwrite its zero. Only
  // the first child with the matching name is considered.
  const std::string name = std::to_string(id);
  for (engine::Transform* child : transform()->children()) {
    if (child->gameObject()->name() != name) continue;
    if (auto* delay = child->gameObject()->GetComponent<TimelineDelay>()) delay->DelayTime = 0;
    break;
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::OnFocusChangeDelay, engine::Component) {
  using varel::game::OnFocusChangeDelay;
  t.Field("unFocusFloat", &OnFocusChangeDelay::unFocusFloat);
  t.Method("ChangeDelay", &OnFocusChangeDelay::ChangeDelay);
}
