/*
 * Checks the helpers that turn render targets into textures, sprites and tiles. The fixture paints
 * a target whose pixels encode their own position, so a wrong offset, flip or swapped axis shows
 * up as a wrong colour. The tests also check that no render target stays active afterwards, since
 * the active target is global state that later reads and draws would pick up.
 */
#include "core/utils/texture.h"

#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using engine::Color32;
using engine::RenderTexture;
using engine::Texture2D;

class UtilsTextureTest : public varel::testing::GameTest {
 protected:
  // A render target whose pixel (x, y) reads (x, y, x + y, 128): every position tells where it came from.
  RenderTexture* Target(int w, int h) {
    auto* rt = engine::Object::New<RenderTexture>(w, h);
    rt->Create();
    // The bytes do not wrap at the sizes used here: the largest target is 128 x 64, whose highest
    // sum is 127 + 63 = 190.
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        rt->SetPixel32(x, y, Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y), 128));
    return rt;
  }
};

TEST_F(UtilsTextureTest, SnapshotsCopyThePixelsAndLeaveNoActiveTarget) {
  RenderTexture* rt = Target(6, 4);
  Texture2D* tex = Utils::RenderTexture2Texture(rt);
  ASSERT_NE(tex, nullptr);
  EXPECT_NE(tex, Utils::RenderTexture2Texture(rt)) << "a new texture each time";
  EXPECT_EQ(tex->width(), 6);
  EXPECT_EQ(tex->height(), 4);
  EXPECT_EQ(tex->format(), engine::TextureFormat::ARGB32);
  EXPECT_EQ(tex->GetPixels32(), rt->GetPixels32());
  EXPECT_EQ(tex->applyCount(), 1) << "uploaded";
  EXPECT_EQ(RenderTexture::active(), nullptr);

  Texture2D* opaque = Utils::RenderTexture2TextureNoAlpha(rt);
  EXPECT_EQ(opaque->format(), engine::TextureFormat::RGB24);
  // Pixel (5, 3) has the sum 8. Its alpha of 128 is lost in RGB24, which reads back as fully
  // opaque.
  EXPECT_EQ(opaque->GetPixel32(5, 3), Color32(5, 3, 8, 255));
  EXPECT_EQ(RenderTexture::active(), nullptr);
}

TEST_F(UtilsTextureTest, ResizesOnlyWhenBothSizesAreGiven) {
  RenderTexture* rt = Target(8, 4);
  struct Case {
    int w, h, expectW, expectH;
  };
  // -1 means no size given. With 16 x -1 the width is ignored too and the source's 8 x 4 stays,
  // while 16 x 8 shows that enlarging works.
  const Case cases[] = {{-1, -1, 8, 4}, {16, -1, 8, 4}, {-1, 2, 8, 4}, {4, 2, 4, 2}, {16, 8, 16, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    for (Texture2D* tex : {Utils::RenderTexture2Texture(rt, c.w, c.h), Utils::RenderTexture2TextureNoAlpha(rt, c.w, c.h)}) {
      EXPECT_EQ(tex->width(), c.expectW);
      EXPECT_EQ(tex->height(), c.expectH);
    }
  }
}

TEST_F(UtilsTextureTest, SpritesCoverTheWholeTextureAroundItsCentre) {
  auto* tex = engine::Object::New<Texture2D>(30, 20);
  engine::Sprite* sprite = Utils::CreateSprite(tex);
  EXPECT_EQ(sprite->texture(), tex);
  EXPECT_EQ(sprite->rect(), engine::Rect(0, 0, 30, 20));
  // The pivot is a fraction of the sprite's size, not a pixel position.
  EXPECT_EQ(sprite->pivot(), engine::Vector2(0.5f, 0.5f));

  RenderTexture* rt = Target(8, 6);
  engine::Sprite* captured = Utils::CreateSprite(rt, 4, 3);
  ASSERT_NE(captured->texture(), nullptr);
  // The sprite's rect follows the resized snapshot, not the 8 x 6 source.
  EXPECT_EQ(captured->rect(), engine::Rect(0, 0, 4, 3));
  EXPECT_EQ(Utils::CreateSprite(rt)->rect(), engine::Rect(0, 0, 8, 6));
}

TEST_F(UtilsTextureTest, SliceTakesTilesAlongXThenYFromStartY) {
  RenderTexture* rt = Target(128, 64);
  // Two tiles along x and one along y, each 64 x 32, starting at y = 10.
  auto tiles = Utils::SliceTexture(rt, 2, 1, 64, 32, 10);
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(Utils::textureList, tiles);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Texture2D* tile = tiles[static_cast<size_t>(i)].get();
    EXPECT_EQ(tile->width(), 64);
    EXPECT_EQ(tile->height(), 32);
    EXPECT_EQ(tile->applyCount(), 1);
    EXPECT_EQ(tile->GetPixel32(0, 0), Color32(static_cast<uint8_t>(64 * i), 10, static_cast<uint8_t>(64 * i + 10), 128));
    // The far corner of tile 1 is x = 64 + 63 = 127 and y = 10 + 31 = 41, so its blue is 168,
    // which is 64 + 104.
    EXPECT_EQ(tile->GetPixel32(63, 31), Color32(static_cast<uint8_t>(64 * i + 63), 41, static_cast<uint8_t>(64 * i + 104), 128));
  }
  EXPECT_EQ(RenderTexture::active(), nullptr);

  // Two along y: the strip's tiles one above the other; the next call replaces the list.
  auto column = Utils::SliceTexture(rt, 1, 2, 16, 16, 0);
  ASSERT_EQ(column.size(), 2u);
  // Green carries y, so the second tile must start at row 16, one tile height up.
  EXPECT_EQ(column[1]->GetPixel32(0, 0).g, 16);
  EXPECT_EQ(Utils::textureList, column);
  // Past the snapshot's top the edge row repeats.
  EXPECT_EQ(Utils::SliceTexture(rt, 1, 1, 4, 8, 60)[0]->GetPixel32(0, 7).g, 63);
}

}  // namespace
}  // namespace varel::game
