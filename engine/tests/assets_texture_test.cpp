/*
 * Checks how Texture2D encodes, decodes, resizes and reads pixels, and how Sprite cuts a rectangle
 * out of a texture. Row 0 is the bottom row throughout, so decoded images are compared with their
 * file rows turned over. Fixture files are read as raw bytes and handed to LoadImage, which
 * replaces the size, format and pixels of an existing texture, or leaves it as it was when it
 * returns false. The JPEG test is compiled only where VAREL_HAVE_JPEG is defined.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/loop/loop.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

constexpr Color kRed(1, 0, 0, 1);

class AssetsTexture : public varel::testing::EngineTest {};

// Binary mode keeps the bytes free of newline translation. A file that can't be opened gives an
// empty string, which LoadImage refuses, so the calling test fails at its assertion.
std::string ReadFixture(const char* relative) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/assets/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(AssetsTexture, PngRoundTripKeepsPixelsAndOrientation) {
  for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::ARGB32, TextureFormat::RGB24}) {
    SCOPED_TRACE(static_cast<int>(format));
    auto* tex = Object::New<Texture2D>(3, 2, format);
    // The formula gives each pixel its own colour, so a flipped row, a mirrored column or swapped
    // channels would show. Pixel (2, 1), for example, is red 160, green 200, blue 20, alpha 140.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        tex->SetPixel32(x, y, Color32(uint8_t(x * 80), uint8_t(y * 200), uint8_t(17 + x + y), uint8_t(40 + x * 50)));
    std::vector<uint8_t> png = tex->EncodeToPNG();
    // A PNG file opens with an eight-byte signature whose second byte is 'P'. The size is asserted
    // first so that the index below is valid.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    // Starting from another size shows that the dimensions come from the decoded image.
    auto* back = Object::New<Texture2D>(1, 1);
    ASSERT_TRUE(back->LoadImage(png));
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->GetPixels32(), tex->GetPixels32());
    // RGB24 keeps no alpha: every pixel reads opaque, and the decoded image has no alpha channel.
    EXPECT_EQ(back->format(), format == TextureFormat::RGB24 ? TextureFormat::RGB24 : TextureFormat::RGBA32);
  }
}

TEST_F(AssetsTexture, DecodedFileRowsStartAtTheBottom) {
  // The fixture's top row is red, green; its bottom row blue, half-transparent white.
  auto* tex = Object::New<Texture2D>(1, 1);
  ASSERT_TRUE(tex->LoadImage(ReadFixture("Resources/Images/quad.png")));
  // PNG stores its rows from the top down, so the file's second row lands at y = 0.
  EXPECT_EQ(tex->GetPixel32(0, 0), Color32(0, 0, 255, 255));
  EXPECT_EQ(tex->GetPixel32(1, 0), Color32(255, 255, 255, 128));
  EXPECT_EQ(tex->GetPixel32(0, 1), Color32(255, 0, 0, 255));
  EXPECT_EQ(tex->GetPixel32(1, 1), Color32(0, 255, 0, 255));
  EXPECT_EQ(tex->format(), TextureFormat::RGBA32);
}

#ifdef VAREL_HAVE_JPEG
TEST_F(AssetsTexture, DecodesJpegOpaqueAndBottomUp) {
  // The fixture's top half is red, its bottom half blue (lossy, so compared loosely).
  auto* tex = Object::New<Texture2D>(1, 1);
  ASSERT_TRUE(tex->LoadImage(ReadFixture("Resources/Images/photo.jpg")));
  EXPECT_EQ(tex->width(), 16);
  EXPECT_EQ(tex->height(), 8);
  EXPECT_EQ(tex->format(), TextureFormat::RGB24);
  // Rows 0 and 7 are the ones farthest from the border between the two colours, where lossy
  // compression blurs least. The limits allow a channel to be almost 40 away from 0 or 255.
  Color32 bottom = tex->GetPixel32(8, 0), top = tex->GetPixel32(8, 7);
  EXPECT_LT(bottom.r, 40);
  EXPECT_GT(bottom.b, 215);
  EXPECT_GT(top.r, 215);
  EXPECT_LT(top.b, 40);
  EXPECT_EQ(top.a, 255);
}
#endif

TEST_F(AssetsTexture, LoadImageRefusesBadDataAndKeepsTheTexture) {
  auto* tex = Object::New<Texture2D>(2, 1);
  tex->SetPixel(0, 0, kRed);
  std::string png = ReadFixture("Resources/Images/quad.png");
  // Four kinds of bad input: nothing at all, plain text, a PNG cut in half, and a JPEG opening
  // with no image behind it. The explicit length of 20 takes in the literal's closing zero byte.
  for (std::string bad : {std::string(), std::string("not an image"), png.substr(0, png.size() / 2),
                          std::string("\xFF\xD8\xFF\xE0 truncated jpeg", 20)}) {
    // The same texture goes through every round, so a failed load that changed its size or first
    // pixel would be caught at once.
    EXPECT_FALSE(tex->LoadImage(bad));
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->GetPixel32(0, 0), Color32(255, 0, 0, 255));
  }
}

TEST_F(AssetsTexture, BilinearResizeOfTwoByTwo) {
  auto* tex = Object::New<Texture2D>(2, 2);
  // Red channel: 0 and 160 on the bottom row, 48 and 240 on the top row.
  tex->SetPixels32({{0, 0, 0, 255}, {160, 0, 0, 255}, {48, 0, 0, 255}, {240, 0, 0, 255}});
  // Sampling halfway between the four pixel centres averages them.
  EXPECT_NEAR(tex->GetPixelBilinear(0.5f, 0.5f).r * 255, (0 + 160 + 48 + 240) / 4.0, 1e-3);
  EXPECT_NEAR(tex->GetPixelBilinear(0.0f, 1.0f).r * 255, 48, 1e-3);  // clamped at the corner
  // The resize works in place and returns the texture itself.
  EXPECT_EQ(tex->ResizeBilinear(4, 4), tex);
  ASSERT_EQ(tex->width(), 4);
  ASSERT_EQ(tex->height(), 4);
  // New pixel centres fall at -0.25, 0.25, 0.75, 1.25 source pixels on each axis, clamped to [0, 1]:
  // weights 0, 0.25, 0.75, 1 towards the second source pixel.
  const int expected[4][4] = {
      {0, 40, 120, 160},   // bottom source row
      {12, 54, 138, 180},  // 3/4 bottom + 1/4 top
      {36, 82, 174, 220},  // 1/4 bottom + 3/4 top
      {48, 96, 192, 240},  // top source row
  };
  // Pixel (1, 1) has weight 0.25 on both axes: the bottom row gives 0.75 * 0 + 0.25 * 160 = 40,
  // the top row 0.75 * 48 + 0.25 * 240 = 96, and 0.75 * 40 + 0.25 * 96 = 54.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(tex->GetPixel32(x, y).r, expected[y][x]) << x << "," << y;
      EXPECT_EQ(tex->GetPixel32(x, y).a, 255);
    }
  EXPECT_THROW(tex->ResizeBilinear(0, 4), TextureError);
}

TEST_F(AssetsTexture, PixelAccessRules) {
  auto* tex = Object::New<Texture2D>(2, 2, TextureFormat::RGB24);
  EXPECT_EQ(tex->GetPixel32(0, 0), Color32(0, 0, 0, 255));  // opaque from the start
  tex->SetPixel(1, 1, Color(2.0f, 0.5f, -1.0f, 0.0f));
  EXPECT_EQ(tex->GetPixel32(1, 1), Color32(255, 128, 0, 255));  // clamped, rounded, kept opaque
  tex->SetPixel(5, 5, kRed);                                // outside: ignored
  // The lookup is clamped to (1, 1), which also shows that the red written to (5, 5) was dropped
  // and not clamped onto that pixel.
  EXPECT_EQ(tex->GetPixel32(9, 9), Color32(255, 128, 0, 255));    // outside: the nearest edge pixel
  // One colour for four pixels is refused.
  EXPECT_THROW(tex->SetPixels32({Color32()}), TextureError);
  EXPECT_THROW(Object::New<Texture2D>(0, 3), TextureError);
  EXPECT_THROW(Object::New<Texture2D>(Texture2D::kMaxSize + 1, 1), TextureError);
}

TEST_F(AssetsTexture, WhiteTextureSurvivesReset) {
  Texture2D* white = Texture2D::whiteTexture();
  EXPECT_EQ(white, Texture2D::whiteTexture());
  EXPECT_EQ(white->GetPixel(3, 3).r, 1.0f);
  EXPECT_EQ(white->GetPixel32(3, 3), Color32(255, 255, 255, 255));
  Ref<Texture2D> ref = white;
  // The reset destroys the shared white texture, so the old pointer must not be used afterwards.
  // The next call to whiteTexture supplies a live one.
  ResetEngine();
  EXPECT_FALSE(ref);
  ASSERT_NE(Texture2D::whiteTexture(), nullptr);
  EXPECT_EQ(Texture2D::whiteTexture()->GetPixel32(0, 0), Color32(255, 255, 255, 255));
}

TEST_F(AssetsTexture, SpriteCreateChecksItsRectangle) {
  auto* tex = Object::New<Texture2D>(8, 4);
  // The rectangle ends exactly at the texture's right edge, which is allowed. The pivot is a
  // fraction of the rectangle, (0.25 * 4, 1 * 4) = (1, 4) pixels, and the size is 4 / 50 = 0.08
  // units.
  Sprite* s = Sprite::Create(tex, Rect(4, 0, 4, 4), {0.25f, 1.0f}, 50);
  EXPECT_EQ(s->texture(), tex);
  EXPECT_EQ(s->pivotPixels(), Vector2(1, 4));
  EXPECT_EQ(s->size(), Vector2(0.08f, 0.08f));
  EXPECT_EQ(Sprite::Create(tex, Rect(0, 0, 8, 4))->pixelsPerUnit(), 100.0f);
  // 5 + 4 = 9 runs past the width of 8.
  EXPECT_THROW(Sprite::Create(tex, Rect(5, 0, 4, 4)), SpriteError);
  EXPECT_THROW(Sprite::Create(tex, Rect(0, 0, 0, 4)), SpriteError);
  EXPECT_THROW(Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 0), SpriteError);
  EXPECT_THROW(Sprite::Create(nullptr, Rect(0, 0, 1, 1)), SpriteError);
  // The sprite does not keep its texture alive: it stays usable itself and reports null once the
  // texture is destroyed.
  Object::DestroyImmediate(tex);
  EXPECT_EQ(s->texture(), nullptr);
}

}  // namespace
}  // namespace engine
