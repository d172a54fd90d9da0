/*
 * Turns off the hiding of mobile input at creation; an object without an input field is left
 * alone.
 */
#include "ui/widgets/input_field_adapter.h"

#include "engine/reflect/register.h"
#include "engine/ui/controls/input_field.h"

namespace varel::game {

void InputFieldAdapter::OnCreated() {
  if (auto* field = GetComponent<engine::InputField>()) field->shouldHideMobileInput(false);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::InputFieldAdapter, engine::Component) {}
