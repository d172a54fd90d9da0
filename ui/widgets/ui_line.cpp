/*
 * Draws separate line segments as a mesh of flat quads. Points are taken in pairs, and each pair
 * becomes one quad or, with a sprite, a row of pieces one sprite width long. OnPopulateMesh counts
 * the vertices first and then builds each quad through CreateLineSegment, which gets texture
 * coordinates from GetUVs and joins them to the corners in SetVbo. The setters mark the graphic
 * dirty so that the mesh is built again.
 */
#include "ui/widgets/ui_line.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace {

// Clamped first, because converting a float outside the byte's range is undefined. The fraction is
// cut off: 0.5 gives 127.
uint8_t To8Bit(float channel) { return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f); }

}  // namespace

void UILine::Gap(float value) {
  gap = value;
  SetAllDirty();
}

void UILine::LineThickness(float value) {
  lineThickness = value;
  SetAllDirty();
}

void UILine::Sprite(engine::Sprite* value) {
  if (m_Sprite.get() != value) m_Sprite = value;
  SetAllDirty();
}

void UILine::Points(std::shared_ptr<PointList> value) {
  // Compares the pointer, not the contents: changing the same list in place and passing it again
  // does not trigger a rebuild.
  if (value == m_points) return;
  m_points = std::move(value);
  SetAllDirty();
}

// Falls back from the sprite's texture to the material's, then to plain white, so an untextured
// line shows its colour.
engine::Texture2D* UILine::mainTexture() const {
  if (engine::Sprite* sprite = m_Sprite.get())
    if (engine::Texture2D* texture = sprite->texture()) return texture;
  if (engine::Material* m = assignedMaterial())
    if (engine::Texture2D* texture = m->mainTexture()) return texture;
  return engine::Texture2D::whiteTexture();
}

std::vector<engine::Vector2> UILine::GetUVs(bool fullLine, float lineLength) const {
  engine::Sprite* sprite = m_Sprite.get();
  engine::Texture2D* texture = sprite ? sprite->texture() : nullptr;
  if (!texture) return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Sprites carry no border, so the inner rectangle (fullLine) is the outer one.
  (void)fullLine;
  const engine::Rect& r = sprite->rect();
  const float texW = static_cast<float>(texture->width());
  const float texH = static_cast<float>(texture->height());
  // The sprite's rectangle in pixels, divided by the texture size to give coordinates of 0..1.
  const float x0 = r.x / texW, y0 = r.y / texH, x1 = (r.x + r.width) / texW, y1 = (r.y + r.height) / texH;
  // A short piece shows the start of the sprite, one texel per unit, instead of squeezing it.
  const float u1 = lineLength >= (x1 - x0) * texW ? x1 : x0 + lineLength / texW;
  // The corner order must match the vertices in CreateLineSegment. For a 64 wide sprite at x = 0
  // in a 256 wide texture, a piece of length 16 ends at u = 16 / 256 = 0.0625 instead of 0.25.
  return {{x0, y0}, {x0, y1}, {u1, y1}, {u1, y0}};
}

std::vector<engine::UIVertex> UILine::SetVbo(const std::vector<engine::Vector3>& vertices,
                                             const std::vector<engine::Vector2>& uvs) const {
  const engine::Color& c = color();
  const engine::Color32 c32{To8Bit(c.r), To8Bit(c.g), To8Bit(c.b), To8Bit(c.a)};
  std::vector<engine::UIVertex> out(vertices.size());
  // Needs at least as many texture coordinates as vertices; both callers' lists have four.
  for (size_t i = 0; i < vertices.size(); ++i) out[i] = {vertices[i], c32, uvs[i]};
  return out;
}

std::vector<engine::UIVertex> UILine::CreateLineSegment(engine::Vector3 start, engine::Vector3 end,
                                                        bool fullLine) const {
  // The direction turned by a quarter, half the thickness long: from (0, 0) to (10, 0) with
  // thickness 4 it is (0, 2), so the quad reaches from y = -2 to y = 2.
  const engine::Vector2 across =
      engine::Vector2(start.y - end.y, end.x - start.x).normalized() * (lineThickness / 2);
  const engine::Vector3 p{across.x, across.y, 0};
  const engine::Vector3 a{start.x, start.y, 0}, b{end.x, end.y, 0};
  const float length = engine::Vector3::Distance(a, b);
  return SetVbo({a - p, a + p, b + p, b - p}, GetUVs(fullLine, length));
}

void UILine::OnPopulateMesh(engine::VertexHelper& vh) {
  // Clearing comes before the early returns, so no points, or too many, leave an empty mesh rather
  // than the old one.
  vh.Clear();
  if (!m_points) return;
  const PointList& points = *m_points;
  // The pivot is subtracted unscaled: it shifts the line by less than one unit.
  const engine::Vector2 pivot = rectTransform()->pivot();
  engine::Sprite* sprite = m_Sprite.get();
  auto addQuad = [&](engine::Vector3 a, engine::Vector3 b, bool fullLine) {
    const std::vector<engine::UIVertex> quad = CreateLineSegment(a, b, fullLine);
    vh.AddUIVertexQuad(quad.data());
  };
  // Counted before building, so that a list far too long for one mesh costs no memory.
  const float w = sprite ? sprite->rect().width : 0;
  // Number of quads for one pair: length 100, gap 10 at both ends and sprite width 32 give 80 / 32
  // = 2.5, cut to 2, plus 1 = 3. A sprite without width gives none, which also avoids dividing by
  // zero.
  auto piecesOf = [&](const engine::Vector3& s, const engine::Vector3& e) -> int64_t {
    if (!sprite) return 1;
    if (w <= 0) return 0;
    return std::max<int64_t>(0, static_cast<int64_t>(std::trunc(((e - s).magnitude() - 2 * gap) / w)) + 1);
  };
  auto ends = [&](size_t k, engine::Vector3& s, engine::Vector3& e) {
    s = {points[2 * k].x - pivot.x, points[2 * k].y - pivot.y, 0};
    e = {points[2 * k + 1].x - pivot.x, points[2 * k + 1].y - pivot.y, 0};
  };
  // An odd last point has no partner and is ignored: 5 points make 2 lines.
  const size_t pairs = points.size() / 2;
  int64_t vertices = 0;
  for (size_t k = 0; k < pairs; ++k) {
    engine::Vector3 s, e;
    ends(k, s, e);
    vertices += 4 * piecesOf(s, e);
  }
  // Too large a mesh is refused as a whole; no part of the line is drawn.
  if (vertices > kMaxVertices) {
    engine::console::Error("Max Verticies size is 64000, current mesh vertcies count is [" +
                           std::to_string(vertices) + "] - Cannot Draw");
    return;
  }
  for (size_t k = 0; k < pairs; ++k) {
    engine::Vector3 s, e;
    ends(k, s, e);
    // The z of a pair's first point is a switch, not a depth: ends() sets z to 0 in the positions.
    const bool fullLine = points[2 * k].z <= 0;
    if (!sprite) {
      addQuad(s, e, fullLine);
      continue;
    }
    const engine::Vector3 n = (e - s).normalized();
    const float L = (e - s).magnitude();
    const int64_t pieces = piecesOf(s, e);
    for (int64_t i = 0; i < pieces; ++i) {
      const engine::Vector3 a = s + n * (w * static_cast<float>(i)) + n * gap;
      // The last piece is cut to what is left: in the example of 80 usable units and width 32, the
      // pieces are 32, 32 and 16 long.
      const float l = std::min(L - 2 * gap - w * static_cast<float>(i), w);
      addQuad(a, a + n * l, fullLine);
    }
  }
}

// The point list is not among the template fields; it is supplied through Points.
ENGINE_REGISTER(UILine, engine::Graphic) {
  t.Field("gap", &UILine::gap);
  t.Field("lineThickness", &UILine::lineThickness);
  t.Field("m_Sprite", &UILine::m_Sprite);
}
