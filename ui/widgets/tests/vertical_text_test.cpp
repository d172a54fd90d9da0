// Vertical text: characters stacked down a column until the element's height is used, then a new column
// to the right, level with the first column's top; a glyph taller than the element stands alone.
#include "ui/widgets/vertical_text.h"

#include <vector>

#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
namespace {

using game::ui::VerticalText;

class VerticalTextTest : public UiScreen<GameTest> {
 protected:
  void Build(const std::string& content, int fontSize, float height) {
    engine::GameObject* go = Rect("Vertical", canvas, {0, 0}, {300, height});
    text = go->AddComponent<engine::Text>();
    text->horizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text->verticalOverflow(engine::VerticalWrapMode::Overflow);
    text->fontSize(fontSize);
    text->text(content);
    vertical = go->AddComponent<VerticalText>();
    vertical->spacing_y = 5;
    vertical->spacing_x = 2;
    driver.Step();
  }
  // Top-left corner of character i: the mesh is a triangle stream, six vertices a character, top-left first.
  engine::Vector2 TopLeft(int i) const {
    const engine::Vector3& p = text->mesh().vertices.at(6 * i).position;
    return {p.x, p.y};
  }

  engine::Text* text = nullptr;
  VerticalText* vertical = nullptr;
};

TEST_F(VerticalTextTest, ThreeCharactersFitAColumnAndTheFourthStartsTheNext) {
  Build("ABCD", 30, 100);
  ASSERT_EQ(text->mesh().vertices.size(), 24u);
  const engine::Vector2 first = TopLeft(0);
  EXPECT_EQ(TopLeft(1), (engine::Vector2{first.x, first.y - 35}));
  // 70 + 30 is not above 100.
  EXPECT_EQ(TopLeft(2), (engine::Vector2{first.x, first.y - 70}));
  // Right of the first character (15 wide) and the column gap, level with its top.
  EXPECT_EQ(TopLeft(3), (engine::Vector2{first.x + 17, first.y}));
  // Glyphs keep their shape.
  const auto& v = text->mesh().vertices;
  EXPECT_FLOAT_EQ(v[20].position.x - v[18].position.x, 15);
  EXPECT_FLOAT_EQ(v[18].position.y - v[20].position.y, 30);

  vertical->enabled(false);
  driver.Step();
  // Disabled: the text's own quads, four corners a character, in a row.
  ASSERT_EQ(text->mesh().vertices.size(), 16u);
  EXPECT_FLOAT_EQ(text->mesh().vertices[4].position.y, first.y);
  EXPECT_FLOAT_EQ(text->mesh().vertices[4].position.x, first.x + 15);
}

TEST_F(VerticalTextTest, AGlyphTallerThanTheElementStandsAloneInItsColumn) {
  Build("AB", 120, 100);
  const engine::Vector2 first = TopLeft(0);
  EXPECT_EQ(TopLeft(1), (engine::Vector2{first.x + 62, first.y}));
}

}  // namespace
}  // namespace varel::testing
