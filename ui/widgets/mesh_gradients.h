#pragma once
// Mesh effects that recolour the vertices of a graphic on each of its mesh rebuilds: a vertical two-colour
// text gradient with a movable middle, and two colour-gradient effects along x or y (ImageGradient
// replaces the colours, Gradient blends them into the graphic's own). None acts while inactive or on an
// empty mesh; a mesh whose vertices share one coordinate is painted with the gradient's start.
#include <cstdint>
#include <vector>

#include "engine/base/gradient.h"
#include "engine/ui/effects.h"
#include "engine/ui/vertex_helper.h"

namespace varel::game {

class UICustomTextGradient : public engine::BaseMeshEffect {
 public:
  engine::Color32 topColor{255, 255, 255, 255};
  engine::Color32 bottomColor{0, 0, 0, 255};
  // Height share (0..1) where the colour is halfway between the two.
  float center = 0.5f;

  engine::Color32 CenterColor(engine::Color32 bc, engine::Color32 tc, float time) const;
  void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace varel::game

namespace varel::game::ui {

class ImageGradient : public engine::BaseMeshEffect {
 public:
  enum class Type : int32_t { Vertical = 0, Horizontal = 1 };

  Type GradientType = Type::Vertical;
  float Offset = 0;
  engine::Gradient gradient;
  std::vector<engine::UIVertex> vertexList;

  void ModifyMesh(engine::VertexHelper& vh) override;
};

// Note the opposite numbering of the two type enumerations.
class Gradient : public engine::BaseMeshEffect {
 public:
  enum class Type : int32_t { Horizontal = 0, Vertical = 1 };
  enum class Blend : int32_t { Override = 0, Add = 1, Multiply = 2 };

  // Setting these does not rebuild the mesh: a new value shows at the graphic's next rebuild.
  Type GradientType() const { return _gradientType; }
  void GradientType(Type value) { _gradientType = value; }
  Blend BlendMode() const { return _blendMode; }
  void BlendMode(Blend value) { _blendMode = value; }
  float Offset() const { return _offset; }
  void Offset(float value) { _offset = value; }
  const engine::Gradient& EffectGradient() const { return _effectGradient; }
  void EffectGradient(const engine::Gradient& value) { _effectGradient = value; }

  engine::Color BlendColor(const engine::Color& colorA, const engine::Color& colorB) const;
  void ModifyMesh(engine::VertexHelper& vh) override;

  Type _gradientType = Type::Horizontal;
  Blend _blendMode = Blend::Multiply;
  float _offset = 0;
  engine::Gradient _effectGradient{{{engine::Color{0, 0, 0, 1}, 0}, {engine::Color{1, 1, 1, 1}, 1}}, {{1, 0}, {1, 1}}};
};

}  // namespace varel::game::ui
