/*
 * Takes the text's mesh apart into glyphs and writes it back with the glyphs moved. Placement runs
 * in order, as each character leaves behind the spot and the used height that the next one starts
 * from, and a full column resets both. Without a rect the height is 0, so at zero spacing
 * characters with any height each get a column.
 */
#include "ui/widgets/vertical_text.h"

#include <algorithm>
#include <array>

#include "engine/object/transform.h"
#include "engine/reflect/register.h"

namespace varel::game::ui {
namespace {

// The triangle stream spells out two triangles of three vertices for each glyph.
constexpr int kGlyphVertices = 6;

}  // namespace

void VerticalText::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  vh.GetUIVertexStream(mVertexList);
  engine::RectTransform* rect = gameObject()->rectTransform();
  maxHeight = rect ? rect->sizeDelta().y : 0;
  initPos = {mVertexList[0].position.x, mVertexList[0].position.y};
  heightCounter = 0;
  columnMark = 0;
  for (int i = 0; i + kGlyphVertices <= static_cast<int>(mVertexList.size()); i += kGlyphVertices) SetCharacter(i);
  vh.Clear();
  vh.AddUIVertexTriangleStream(mVertexList);
}

void VerticalText::SetCharacter(int vertexIndex) {
  // Runs at most twice: NewColumn makes this glyph the column's mark, which turns the height check
  // off. With height 50, glyphs of 20 and spacing 2, the counter goes 22, 44, and the third glyph
  // (44 + 20 = 64) starts a new column.
  for (;;) {
    std::array<engine::UIVertex, kGlyphVertices> glyph;
    std::copy_n(mVertexList.begin() + vertexIndex, kGlyphVertices, glyph.begin());
    const float dx = glyph[0].position.x - initPos.x, dy = glyph[0].position.y - initPos.y;
    float minX = glyph[0].position.x - dx, minY = glyph[0].position.y - dy, maxY = minY;
    for (engine::UIVertex& v : glyph) {
      v.position.x -= dx;
      v.position.y -= dy;
      minX = std::min(minX, v.position.x);
      minY = std::min(minY, v.position.y);
      maxY = std::max(maxY, v.position.y);
    }
    const float h = maxY - minY;
    // A character taller than the column still gets one of its own.
    if (heightCounter + h > maxHeight && vertexIndex > columnMark) {
      NewColumn(vertexIndex);
      continue;
    }
    std::copy(glyph.begin(), glyph.end(), mVertexList.begin() + vertexIndex);
    initPos = {minX, minY - spacing_y};
    heightCounter += h + spacing_y;
    return;
  }
}

void VerticalText::NewColumn(int newColumnMark) {
  heightCounter = 0;
  float maxX = mVertexList[columnMark].position.x, maxY = mVertexList[columnMark].position.y;
  for (int i = columnMark; i < columnMark + kGlyphVertices; ++i) {
    maxX = std::max(maxX, mVertexList[i].position.x);
    maxY = std::max(maxY, mVertexList[i].position.y);
  }
  initPos = {maxX + spacing_x, maxY};
  // Set last, because the loop above measures the old column's first glyph.
  columnMark = newColumnMark;
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::VerticalText, engine::BaseMeshEffect) {
  using varel::game::ui::VerticalText;
  t.Field("spacing_x", &VerticalText::spacing_x);
  t.Field("spacing_y", &VerticalText::spacing_y);
}
