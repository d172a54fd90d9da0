/*
 * Paints vertex colours by position: each ModifyMesh takes the lowest and highest coordinate of
 * the mesh along one axis, turns a vertex's place between them into a 0..1 share and writes back
 * the colour for that share. The text gradient runs its own loop over y with 8-bit colours, while
 * ImageGradient and Gradient hand a paint function to the shared Recolour. The emptiness checks
 * must come before the bounds are taken, because Bounds reads the first vertex unconditionally.
 */
#include "ui/widgets/mesh_gradients.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/register.h"

namespace varel::game {
namespace {

// Clamped to 0..1, scaled and truncated (not rounded).
uint8_t To8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); }
engine::Color32 To8(const engine::Color& c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }

// The subtraction is done in int, so a falling channel works too, and the result is truncated: 0
// to 255 and 255 to 0 both give 127 at t = 0.5.
engine::Color32 Lerp8(engine::Color32 a, engine::Color32 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto ch = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t); };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// Position along the span 0..1; 0 on a zero span.
float Share(float p, float min, float max) { return max > min ? (1 / (max - min)) * (p - min) : 0.0f; }

// Bounds of one coordinate over the triangle stream.
template <class Coord>
std::pair<float, float> Bounds(const std::vector<engine::UIVertex>& stream, Coord coord) {
  float lo = coord(stream.front()), hi = lo;
  for (const auto& v : stream) lo = std::min(lo, coord(v)), hi = std::max(hi, coord(v));
  return {lo, hi};
}

// Takes the bounds from the expanded stream but writes through the helper's own vertex indices; a
// vertex repeated in the stream cannot change the minimum or maximum.
template <class Paint>
void Recolour(engine::VertexHelper& vh, const std::vector<engine::UIVertex>& stream, bool useX, Paint paint) {
  if (stream.empty()) return;
  auto coord = [useX](const engine::UIVertex& v) { return useX ? v.position.x : v.position.y; };
  auto [lo, hi] = Bounds(stream, coord);
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    engine::UIVertex v;
    vh.PopulateUIVertex(v, i);
    // The paint function sees the vertex before its colour is replaced, which Gradient needs in
    // order to blend with it.
    v.color = paint(v, Share(coord(v), lo, hi));
    vh.SetUIVertex(v, i);
  }
}

}  // namespace

// Two ramps meet at `center`, where the mid colour is reached. From black to white with center
// 0.25, mid is 127; time 0.125 is half of the lower ramp and gives 63, time 0.5 is a third of the
// upper one and gives 169.
engine::Color32 UICustomTextGradient::CenterColor(engine::Color32 bc, engine::Color32 tc, float time) const {
  if (center == 0) return bc;
  if (center == 1) return tc;
  const engine::Color32 mid = Lerp8(bottomColor, topColor, 0.5f);
  if (time < center) return Lerp8(bottomColor, mid, time / center);
  return Lerp8(mid, topColor, (time - center) / (1 - center));
}

void UICustomTextGradient::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  const auto& verts = vh.vertices();
  auto [lo, hi] = Bounds(verts, [](const engine::UIVertex& v) { return v.position.y; });
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    engine::UIVertex v;
    vh.PopulateUIVertex(v, i);
    v.color = CenterColor(bottomColor, topColor, Share(v.position.y, lo, hi));
    vh.SetUIVertex(v, i);
  }
}

}  // namespace varel::game

namespace varel::game::ui {

void ImageGradient::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  vertexList.clear();
  vh.GetUIVertexStream(vertexList);
  if (GradientType != Type::Vertical && GradientType != Type::Horizontal) return;
  // Subtracting the offset moves the pattern towards higher coordinates: with Offset 0.25, a
  // vertex at share 0.75 gets the gradient's colour at 0.5.
  Recolour(vh, vertexList, GradientType == Type::Horizontal,
           [this](const engine::UIVertex&, float t) { return To8(gradient.Evaluate(t - Offset)); });
}

// `colorA` is the vertex's own colour and `colorB` the gradient's; Override takes the default
// branch. A sum above 1, such as 0.7 + 0.6, is cut to 255 later by To8.
engine::Color Gradient::BlendColor(const engine::Color& colorA, const engine::Color& colorB) const {
  switch (_blendMode) {
    case Blend::Multiply: return colorA * colorB;
    case Blend::Add: return colorA + colorB;
    default: return colorB;
  }
}

void Gradient::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  std::vector<engine::UIVertex> stream;
  vh.GetUIVertexStream(stream);
  if (_gradientType != Type::Horizontal && _gradientType != Type::Vertical) return;
  Recolour(vh, stream, _gradientType == Type::Horizontal, [this](const engine::UIVertex& v, float t) {
    return To8(BlendColor(engine::Color(v.color), _effectGradient.Evaluate(t - _offset)));
  });
}

}  // namespace varel::game::ui

// The numbers must equal the enumerators' values in the header, so a change there has to be
// repeated here.
ENGINE_REGISTER_ENUM(varel::game::ui::ImageGradient::Type, {{"Vertical", 0}, {"Horizontal", 1}});
ENGINE_REGISTER_ENUM(varel::game::ui::Gradient::Type, {{"Horizontal", 0}, {"Vertical", 1}});
ENGINE_REGISTER_ENUM(varel::game::ui::Gradient::Blend, {{"Override", 0}, {"Add", 1}, {"Multiply", 2}});
ENGINE_REGISTER(varel::game::UICustomTextGradient, engine::BaseMeshEffect) {
  using varel::game::UICustomTextGradient;
  t.Field("topColor", &UICustomTextGradient::topColor);
  t.Field("bottomColor", &UICustomTextGradient::bottomColor);
  t.Field("center", &UICustomTextGradient::center);
}
ENGINE_REGISTER(varel::game::ui::ImageGradient, engine::BaseMeshEffect) {
  using varel::game::ui::ImageGradient;
  t.Field("GradientType", &ImageGradient::GradientType);
  t.Field("Offset", &ImageGradient::Offset);
  t.Field("gradient", &ImageGradient::gradient);
}
ENGINE_REGISTER(varel::game::ui::Gradient, engine::BaseMeshEffect) {
  using varel::game::ui::Gradient;
  t.Field("_gradientType", &Gradient::_gradientType);
  t.Field("_blendMode", &Gradient::_blendMode);
  t.Field("_offset", &Gradient::_offset);
  t.Field("_effectGradient", &Gradient::_effectGradient);
}
