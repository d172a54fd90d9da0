#pragma once
// UI vertices and the helper graphics build their meshes with.
#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/math.h"

namespace engine {

struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector2 uv0;

  friend bool operator==(const UIVertex& a, const UIVertex& b) {
    return a.position == b.position && a.color == b.color && a.uv0 == b.uv0;
  }
};

// A built mesh: vertices and triangles (three indices each).
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

class VertexHelper {
 public:
  VertexHelper() = default;
  // Starts from a mesh's vertices and triangles.
  explicit VertexHelper(const UIMesh& mesh) : verts_(mesh.vertices), indices_(mesh.indices) {}

  void Clear() {
    verts_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(verts_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(const Vector3& position, Color32 color, Vector2 uv0) { verts_.push_back({position, color, uv0}); }
  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  // Indices must name vertices already added (out-of-range ones are dropped with the triangle).
  void AddTriangle(int i0, int i1, int i2);
  // Four corners in order; triangles 0-1-2 and 2-3-0.
  void AddUIVertexQuad(const UIVertex quad[4]);
  // Vertices and triangle indices into them (offset by the vertices already present).
  void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices);
  // Every three vertices are one triangle of their own (a quad is six).
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  // The triangles expanded to three vertices each, in index order.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  // Out-of-range indices are ignored (PopulateUIVertex leaves `v` alone).
  void PopulateUIVertex(UIVertex& v, int index) const;
  void SetUIVertex(const UIVertex& v, int index);

  const std::vector<UIVertex>& vertices() const { return verts_; }
  const std::vector<int>& indices() const { return indices_; }
  void FillMesh(UIMesh& mesh) const {
    mesh.vertices = verts_;
    mesh.indices = indices_;
  }

 private:
  std::vector<UIVertex> verts_;
  std::vector<int> indices_;
};

}  // namespace engine
