#pragma once
// What the shared widgets ask of the layers above them; the client's wiring step fills it.
#include <optional>

#include "engine/base/join.h"
#include "engine/object/object.h"

namespace engine {
class GameObject;
}

namespace varel::game {

class Role;

struct WidgetsJoins {
  // The fighter of the nearest battle effect on the object or a parent, nullopt when there is none; filled
  // by the battle presentation, which owns the effects.
  engine::RequiredJoin<std::optional<engine::Ref<Role>>(engine::GameObject&)> effectRoleOf{
      "WidgetsJoins::effectRoleOf"};

  // Made on first use, so that nothing registers while the program loads; the wiring step fills it.
  static WidgetsJoins& Get();
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireWidgetsJoins();

}  // namespace varel::game
