#pragma once
// The drawable renderer of a layered character model: the main texture the drawable is painted with, its
// mesh's vertices (local to the drawable) and the colour its meshes are drawn in. The meshes carry the
// colour they were last swapped with; a new colour shows once they are swapped.
#include <vector>

#include "core/extension_transform.h"
#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/render/texture.h"

namespace varel::game {

class ModelDrawableRenderer : public engine::Component {
 public:
  engine::Color Color() const { return color; }
  void Color(const engine::Color& value) { color = value; }
  // The colour the current meshes carry.
  engine::Color MeshColor() const { return meshColor; }
  void SwapMeshes() { meshColor = color; }

  // Null once the texture is gone.
  engine::Texture2D* mainTexture() const { return texture.get(); }
  void mainTexture(engine::Texture2D* value) { texture = value; }

  std::vector<engine::Vector3> vertices;
  // The drawable's place in its model's drawing order.
  int LocalSortingOrder = 0;
  // The world position of vertex `index`; the drawable's own position for an index it lacks.
  engine::Vector3 VertexPosition(int index) const {
    if (index < 0 || index >= static_cast<int>(vertices.size())) return transform()->position();
    return transform()->TransformPoint(vertices[index]);
  }

 private:
  engine::Color color = engine::Color::white();
  engine::Color meshColor = engine::Color::white();
  engine::Ref<engine::Texture2D> texture;
};

}  // namespace varel::game
