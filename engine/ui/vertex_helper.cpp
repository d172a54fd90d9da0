/*
 * Accumulates shapes in one vertex list and one index list. The quad and stream appends note the
 * vertex count first and offset their indices by it, so earlier shapes stay intact. Vertices go in
 * before their triangles, because AddTriangle checks against the current count.
 */
#include "engine/ui/vertex_helper.h"

namespace engine {

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
  int n = currentVertCount();
  if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) return;
  indices_.push_back(i0);
  indices_.push_back(i1);
  indices_.push_back(i2);
}

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
  int start = currentVertCount();
  for (int i = 0; i < 4; ++i) verts_.push_back(quad[i]);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
  int start = currentVertCount();
  verts_.insert(verts_.end(), verts.begin(), verts.end());
  // Written as i + 2 so that an empty list cannot wrap the unsigned size; one or two leftover
  // indices are ignored.
  for (size_t i = 0; i + 2 < indices.size(); i += 3)
    AddTriangle(start + indices[i], start + indices[i + 1], start + indices[i + 2]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  // Drops an incomplete last triangle: 8 vertices give 6.
  size_t whole = stream.size() - stream.size() % 3;
  int start = currentVertCount();
  verts_.insert(verts_.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(whole));
  for (int i = 0; i < static_cast<int>(whole); i += 3) {
    indices_.push_back(start + i);
    indices_.push_back(start + i + 1);
    indices_.push_back(start + i + 2);
  }
}

// Shared vertices are repeated, so a quad's 4 become 6; vertices outside every triangle are left
// out.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_) stream.push_back(verts_[static_cast<size_t>(i)]);
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int index) const {
  if (index >= 0 && index < currentVertCount()) v = verts_[static_cast<size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int index) {
  if (index >= 0 && index < currentVertCount()) verts_[static_cast<size_t>(index)] = v;
}

}  // namespace engine
