/*
 * Rebuilds a graphic's mesh with displaced, recoloured copies of its vertices. ModifyMesh takes
 * the triangle stream out of the helper, runs ApplyShadow over it once or four times, and puts the
 * longer list back. The setters mark the graphic's vertices dirty so that a change shows.
 */
#include "engine/ui/effects.h"

namespace engine {

void Shadow::effectColor(const Color& c) {
  effectColor_ = c;
  Dirty();
}

void Shadow::effectDistance(const Vector2& d) {
  constexpr float kMax = 600.0f;
  effectDistance_ = {mathf::Clamp(d.x, -kMax, kMax), mathf::Clamp(d.y, -kMax, kMax)};
  Dirty();
}

void Shadow::useGraphicAlpha(bool on) {
  useGraphicAlpha_ = on;
  Dirty();
}

void Shadow::ApplyShadow(std::vector<UIVertex>& stream, int start, int end, float x, float y) const {
  Color32 tint(effectColor_);
  stream.reserve(stream.size() + static_cast<size_t>(end - start));
  for (int i = start; i < end; ++i) {
    UIVertex v = stream[static_cast<size_t>(i)];
    stream.push_back(v);
    v.position.x += x;
    v.position.y += y;
    Color32 c = tint;
    // Alphas multiply as fractions of 255: 128 and 128 give 16384 / 255 = 64.
    if (useGraphicAlpha_) c.a = static_cast<uint8_t>((static_cast<int>(c.a) * static_cast<int>(v.color.a)) / 255);
    v.color = c;
    stream[static_cast<size_t>(i)] = v;
  }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  ApplyShadow(stream, 0, static_cast<int>(stream.size()), effectDistance().x, effectDistance().y);
  // The stream already holds the originals, so adding it without clearing would draw them twice.
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

void Outline::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  int n = static_cast<int>(stream.size());
  Vector2 d = effectDistance();
  // Each pass copies the originals, which stay at the end of the list.
  int start = 0, end = n;
  ApplyShadow(stream, start, end, d.x, d.y);
  // The next range is the copies just appended, still unmoved. For 6 vertices the passes take 0-6,
  // 6-12, 12-18 and 18-24, leaving the originals at 24-30.
  start = end;
  end = static_cast<int>(stream.size());
  ApplyShadow(stream, start, end, d.x, -d.y);
  start = end;
  end = static_cast<int>(stream.size());
  ApplyShadow(stream, start, end, -d.x, d.y);
  start = end;
  end = static_cast<int>(stream.size());
  ApplyShadow(stream, start, end, -d.x, -d.y);
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

}  // namespace engine
