/*
 * Passes the toggle's value changes and pointer presses on to the extra callback lists, after the
 * base class has handled the event.
 */
#include "ui/widgets/toggel_extend.h"

#include "engine/reflect/register.h"

namespace varel::game::ui {

void ToggelExtend::OnCreated() {
  Toggle::OnCreated();
  onValueChanged.AddListener(engine::Delegate<bool>::Bind(this, &ToggelExtend::OnValueChanged));
}

void ToggelExtend::OnValueChanged(bool value) {
  if (value) callBack(gameObject()->name());
  callBack1(this, value);
}

void ToggelExtend::OnPointerDown(engine::PointerEventData& data) {
  Toggle::OnPointerDown(data);
  isPress_ = true;
  // Press and release share this list; the flag is set first so listeners can tell them apart
  // through `isPress()`.
  callBack2(this);
}

void ToggelExtend::OnPointerUp(engine::PointerEventData& data) {
  Toggle::OnPointerUp(data);
  isPress_ = false;
  callBack2(this);
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::ToggelExtend, engine::Toggle) {}
