// The line graphic: plain quads, sprite tiling with its gap, texture coordinates of short pieces, the
// rebuild rules of the held point list, and the vertex limit.
#include "ui/widgets/ui_line.h"

#include <memory>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::testing {
namespace {

using V3 = engine::Vector3;

class UILineTest : public UiScreen<GameTest> {
 protected:
  void SetUp() override {
    UiScreen<GameTest>::SetUp();
    engine::GameObject* go = Rect("Line", canvas, {0, 0}, {400, 400});
    // With the pivot at the corner, the mesh positions the tests expect are the given point
    // coordinates, with no offset.
    go->rectTransform()->pivot({0, 0});
    line = go->AddComponent<UILine>();
  }
  // A sprite `width` pixels wide at x 40 of a 200 x 20 texture.
  engine::Sprite* SpriteOf(float width) {
    auto* texture = engine::Object::New<engine::Texture2D>(200, 20);
    return engine::Sprite::Create(texture, {40, 0, width, 20});
  }
  // Steps a frame before reading, so a rebuild requested since the last call has run. A change
  // that requests none leaves the earlier mesh in place.
  const engine::UIMesh& Built() {
    driver.Step();
    return line->mesh();
  }
  // Every call makes a new list, which the line takes as a change even when the points are equal;
  // handing back the held list is not one.
  std::shared_ptr<UILine::PointList> Points(std::vector<V3> points) {
    return std::make_shared<UILine::PointList>(std::move(points));
  }

  UILine* line = nullptr;
};

TEST_F(UILineTest, APlainSegmentIsOneQuadAcrossItsThickness) {
  line->Points(Points({{0, 0, 0}, {100, 0, 0}, {50, 50, 0}}));  // the unpaired last point is ignored
  // Channels are clamped and then truncated to bytes: 0.5 * 255 = 127.5 gives 127, and 2 gives
  // 255.
  line->color({1, 0.5f, 2, 1});
  const engine::UIMesh& mesh = Built();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  const std::vector<V3> corners{{0, -1, 0}, {0, 1, 0}, {100, 1, 0}, {100, -1, 0}};
  const std::vector<engine::Vector2> uvs{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mesh.vertices[i].position, corners[i]) << i;
    EXPECT_EQ(mesh.vertices[i].uv0, uvs[i]) << i;
    EXPECT_EQ(mesh.vertices[i].color, (engine::Color32{255, 127, 255, 255}));
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(line->mainTexture(), engine::Texture2D::whiteTexture());
}

TEST_F(UILineTest, ASpriteTilesTheSegmentFromTheInsetStart) {
  line->Sprite(SpriteOf(20));
  line->Gap(5);
  line->Points(Points({{0, 0, 0}, {100, 0, 0}}));
  const engine::UIMesh& mesh = Built();
  // The gap is taken off both ends, 100 - 2 * 5 = 90, and each piece has its own four vertices.
  ASSERT_EQ(mesh.vertices.size(), 20u);  // trunc(90 / 20) + 1 = 5 pieces
  const std::vector<float> starts{5, 25, 45, 65, 85}, ends{25, 45, 65, 85, 95};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(mesh.vertices[4 * i].position.x, starts[i]) << i;
    EXPECT_FLOAT_EQ(mesh.vertices[4 * i + 2].position.x, ends[i]) << i;
  }
  // Full pieces show the whole sprite; the 10-long last one its first 10 texels.
  EXPECT_FLOAT_EQ(mesh.vertices[0].uv0.x, 0.2f);
  // The sprite covers texels 40 to 60 of 200, so u runs from 0.2 to 0.3. Vertex 18 is the far
  // corner of the fifth piece: (40 + 10) / 200 = 0.25.
  EXPECT_FLOAT_EQ(mesh.vertices[2].uv0.x, 0.3f);
  EXPECT_FLOAT_EQ(mesh.vertices[18].uv0.x, 0.25f);
  EXPECT_FLOAT_EQ(mesh.vertices[17].uv0.y, 1);
  EXPECT_EQ(line->mainTexture(), line->Sprite()->texture());
}

TEST_F(UILineTest, ASegmentShorterThanTwiceTheGapDrawsOnePieceBackwardsOrNothing) {
  line->Sprite(SpriteOf(20));
  struct Case {
    float gap, length;
    size_t vertices;
    float endX;
  };
  // Inset lengths -5 (above -w) and -25 (below it).
  for (const Case& c : {Case{10, 15, 4, 5}, Case{15, 5, 0, 0}}) {
    line->Gap(c.gap);
    line->Points(Points({{0, 0, 0}, {c.length, 0, 0}}));
    const engine::UIMesh& mesh = Built();
    ASSERT_EQ(mesh.vertices.size(), c.vertices) << c.length;
    if (c.vertices) {
      EXPECT_FLOAT_EQ(mesh.vertices[0].position.x, c.gap);
      EXPECT_FLOAT_EQ(mesh.vertices[2].position.x, c.endX);
    }
  }
}

TEST_F(UILineTest, EditingTheHeldListNeedsARebuildRequest) {
  auto points = Points({{0, 0, 0}, {100, 0, 0}});
  line->Points(points);
  ASSERT_EQ(Built().vertices.size(), 4u);
  // The getter gives the held list itself, so these points reach the line without its setter and
  // request no rebuild.
  line->Points()->push_back({0, 50, 0});
  line->Points()->push_back({100, 50, 0});
  line->Points(points);  // the same list: no rebuild
  EXPECT_EQ(Built().vertices.size(), 4u);
  line->SetAllDirty();
  EXPECT_EQ(Built().vertices.size(), 8u);
  line->Points(Points({}));
  EXPECT_TRUE(Built().vertices.empty());
  // The mesh is already empty here; a null list has to be accepted and keep it so.
  line->Points(nullptr);
  EXPECT_TRUE(Built().vertices.empty());
}

TEST_F(UILineTest, MoreThan64000VerticesAreLoggedAndNotDrawn) {
  // Without a sprite each pair of points is one quad: 16000 * 4 = 64000 is still drawn, 16001 * 4
  // = 64004 is not.
  for (int quads : {16000, 16001}) {
    std::vector<V3> points;
    for (int i = 0; i < quads; ++i) {
      points.push_back({0, static_cast<float>(i), 0});
      points.push_back({10, static_cast<float>(i), 0});
    }
    line->Points(Points(points));
    // Cleared after the points are set, so only what the frame step logs is counted, and nothing
    // from the previous round.
    log.Clear();
    EXPECT_EQ(Built().vertices.size(), quads == 16000 ? 64000u : 0u);
    EXPECT_EQ(log.Contains("Max Verticies size is 64000, current mesh vertcies count is [64004] - Cannot Draw"),
              quads == 16001);
    EXPECT_EQ(line->Points()->size(), 2u * quads) << "the points are kept";
  }
}

}  // namespace
}  // namespace varel::testing
