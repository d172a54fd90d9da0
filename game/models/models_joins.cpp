#include "game/models/models_joins.h"

#include "core/core_joins.h"
#include "engine/base/color.h"
#include "engine/base/join.h"
#include "engine/object/game_object.h"
#include "game/models/model_drawable_renderer.h"

namespace varel::game {

ModelsJoins& ModelsJoins::Get() {
  static ModelsJoins joins;
  return joins;
}

void WireModelsJoins() {
  const engine::joins::WiringStep step("WireModelsJoins");
  // The subtree colouring below the model runtime reaches the model drawables through this.
  CoreJoins::Get().personModelTint = [](engine::GameObject& object, const engine::Color& color) {
    for (ModelDrawableRenderer* renderer : object.GetComponents<ModelDrawableRenderer>()) {
      renderer->Color(color);
      renderer->SwapMeshes();
    }
  };
}

}  // namespace varel::game
