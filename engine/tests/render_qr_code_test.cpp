#include "engine/render/qr_code.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class QrCodeTest : public varel::testing::EngineTest {};

// A dark 7 × 7 ring with a dark 3 × 3 centre at (x, y): one of the three finder patterns.
bool HasFinderAt(const QrCode& code, int x0, int y0) {
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
      const bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
      if (code.At(x0 + x, y0 + y) != (ring || centre)) return false;
    }
  return true;
}

TEST_F(QrCodeTest, EncodesTheTextWithItsFinderPatternsAndNoQuietZone) {
  const QrCode small = EncodeQr("https://example.com/varel");
  EXPECT_EQ(small.size, 25) << "version 2 at the lowest correction";
  EXPECT_TRUE(HasFinderAt(small, 0, 0));
  EXPECT_TRUE(HasFinderAt(small, small.size - 7, 0));
  EXPECT_TRUE(HasFinderAt(small, 0, small.size - 7));
  EXPECT_GT(EncodeQr(std::string(500, 'x')).size, small.size);
  // UTF-8 goes in as bytes.
  EXPECT_NO_THROW(EncodeQr("分享"));
}

TEST_F(QrCodeTest, EmptyOrOversizedTextsAreRefused) {
  EXPECT_THROW(EncodeQr(""), QrError);
  EXPECT_THROW(EncodeQr(std::string(4000, 'x')), QrError);
}

TEST_F(QrCodeTest, TheRenderingFillsThePictureWithTheTopRowAtTheTop) {
  const QrCode code = EncodeQr("HELLO");
  Texture2D* picture = RenderQr(code, 210, 210);
  ASSERT_EQ(code.size, 21);
  for (int y = 0; y < code.size; ++y)
    for (int x = 0; x < code.size; ++x) {
      // Module (x, y) from the top covers texture pixels x * 10.., (20 - y) * 10.. from the bottom.
      const Color32 pixel = picture->GetPixel32(x * 10 + 5, (20 - y) * 10 + 5);
      EXPECT_EQ(pixel.r, code.At(x, y) ? 0 : 255) << x << "," << y;
      EXPECT_EQ(pixel.a, 255);
    }
  EXPECT_THROW(RenderQr(code, 0, 10), TextureError);
}

}  // namespace
}  // namespace engine
