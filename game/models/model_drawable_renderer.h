#pragma once
// The drawable renderer of a layered character model: the colour the drawable's meshes are drawn in. The
// meshes carry the colour they were last swapped with; a new colour shows once they are swapped.
#include "core/extension_transform.h"
#include "engine/base/color.h"
#include "engine/object/game_object.h"

namespace varel::game {

class ModelDrawableRenderer : public engine::Component {
 public:
  engine::Color Color() const { return color; }
  void Color(const engine::Color& value) { color = value; }
  // The colour the current meshes carry.
  engine::Color MeshColor() const { return meshColor; }
  void SwapMeshes() { meshColor = color; }

 private:
  engine::Color color = engine::Color::white();
  engine::Color meshColor = engine::Color::white();
};

namespace detail {
// The subtree colouring below the model runtime reaches these renderers through this hook.
inline const bool kModelTintInstalled = [] {
  ExtensionTransform::SetPersonModelTint([](engine::GameObject& object, const engine::Color& color) {
    for (ModelDrawableRenderer* renderer : object.GetComponents<ModelDrawableRenderer>()) {
      renderer->Color(color);
      renderer->SwapMeshes();
    }
  });
  return true;
}();
}  // namespace detail

}  // namespace varel::game
