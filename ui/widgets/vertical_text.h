#pragma once
// Re-stacks the glyphs a text laid out top to bottom in columns that fit the element's height, the
// columns running left to right. Each character is left-aligned under the one above; a new column starts
// right of the previous column's first character, level with its top.
#include <vector>

#include "engine/base/math.h"
#include "engine/ui/effects.h"

namespace varel::game::ui {

class VerticalText : public engine::BaseMeshEffect {
 public:
  float spacing_x = 0;
  float spacing_y = 0;

  // Reused between rebuilds.
  std::vector<engine::UIVertex> mVertexList;
  engine::Vector2 initPos;
  float maxHeight = 0;
  float heightCounter = 0;
  int columnMark = 0;

  void ModifyMesh(engine::VertexHelper& vh) override;
  void SetCharacter(int vertexIndex);
  void NewColumn(int newColumnMark);
};

}  // namespace varel::game::ui
