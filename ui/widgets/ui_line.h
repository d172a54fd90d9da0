#pragma once
// A UI graphic that draws straight segments between pairs of points, as plain quads or tiled with a
// sprite inset by `gap` at both ends. The stage map appends a pair per path to the held list and then asks
// for a full rebuild; a new empty list clears the line.
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/ui/graphic.h"

namespace engine {
class Sprite;
}

class UILine : public engine::Graphic {
 public:
  using PointList = std::vector<engine::Vector3>;
  // A mesh holding more vertices than this is not drawn.
  static constexpr int kMaxVertices = 64000;

  float gap = 0;
  float lineThickness = 2;
  engine::Ref<engine::Sprite> m_Sprite;
  // Taken in pairs; the z of a pair's first point is a flag (0 or less: the sprite's inner rectangle).
  std::shared_ptr<PointList> m_points;

  float Gap() const { return gap; }
  void Gap(float value);
  float LineThickness() const { return lineThickness; }
  void LineThickness(float value);
  engine::Sprite* Sprite() const { return m_Sprite.get(); }
  void Sprite(engine::Sprite* value);
  // The held list: callers may append to it, then request the rebuild themselves.
  const std::shared_ptr<PointList>& Points() const { return m_points; }
  // The list already held changes nothing.
  void Points(std::shared_ptr<PointList> value);

  engine::Texture2D* mainTexture() const override;

  // Four corners from a to b, thickness across.
  std::vector<engine::UIVertex> CreateLineSegment(engine::Vector3 start, engine::Vector3 end, bool fullLine) const;
  std::vector<engine::Vector2> GetUVs(bool fullLine, float lineLength) const;
  std::vector<engine::UIVertex> SetVbo(const std::vector<engine::Vector3>& vertices,
                                       const std::vector<engine::Vector2>& uvs) const;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;
};
