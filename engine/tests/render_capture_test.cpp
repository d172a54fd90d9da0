// Screen captures: the composed screen of the last frame, by camera depth and viewport, and captures
// taken at the end of a frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/render/screen_capture.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class RenderCaptureTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    device::SetResolution(40, 30, true);
  }
  Camera* MakeCamera(const std::string& name, float depth, Color background, Rect rect = {0, 0, 1, 1}) {
    auto* cam = GameObject::Create(name)->AddComponent<Camera>();
    cam->depth(depth);
    cam->clearFlags(CameraClearFlags::SolidColor);
    cam->backgroundColor(background);
    cam->rect(rect);
    return cam;
  }
};

TEST_F(RenderCaptureTest, ScreenshotHasTheScreenSizeAndTheCamerasClearColoursByDepth) {
  Texture2D* before = ScreenCapture::CaptureScreenshotAsTexture();
  EXPECT_EQ(before->width(), 40);
  EXPECT_EQ(before->height(), 30);
  EXPECT_EQ(before->format(), TextureFormat::RGB24);
  EXPECT_EQ(before->GetPixel32(20, 15), Color32(0, 0, 0, 255));  // nothing rendered yet

  // The full-screen camera draws first (lower depth); the other covers the right half after it.
  Camera* right = MakeCamera("Right", 1, Color::red(), {0.5f, 0, 0.5f, 1});
  MakeCamera("Full", 0, Color::blue());
  // Rendering to a texture leaves the screen alone.
  Camera* offscreen = MakeCamera("Offscreen", 9, Color::green());
  offscreen->targetTexture(Object::New<RenderTexture>(4, 4));
  // Depth-only clears keep what is under them.
  Camera* overlay = MakeCamera("Overlay", 10, Color::white());
  overlay->clearFlags(CameraClearFlags::Depth);

  driver.Step();
  Texture2D* shot = ScreenCapture::CaptureScreenshotAsTexture();
  EXPECT_EQ(shot->GetPixel32(5, 5), Color32(0, 0, 255, 255));
  EXPECT_EQ(shot->GetPixel32(19, 29), Color32(0, 0, 255, 255));
  EXPECT_EQ(shot->GetPixel32(20, 0), Color32(255, 0, 0, 255));
  EXPECT_EQ(shot->GetPixel32(39, 29), Color32(255, 0, 0, 255));

  right->depth(-1);  // now under the full-screen one
  driver.Step();
  Texture2D* next = ScreenCapture::CaptureScreenshotAsTexture();
  EXPECT_EQ(next->GetPixel32(39, 29), Color32(0, 0, 255, 255));

  // A new screen size takes effect at once.
  device::SetResolution(20, 10, true);
  driver.Step();
  Texture2D* small = ScreenCapture::CaptureScreenshotAsTexture();
  EXPECT_EQ(small->width(), 20);
  EXPECT_EQ(small->height(), 10);
  EXPECT_EQ(small->GetPixel32(19, 9), Color32(0, 0, 255, 255));
}

TEST_F(RenderCaptureTest, CaptureAfterTheFrameSeesThatFramesScreen) {
  Camera* cam = MakeCamera("Main", 0, Color::red());
  driver.Step();
  cam->backgroundColor(Color::green());

  // Read during the frame: still the last one's. Read at its end: this one's.
  std::vector<Color32> seen;
  struct Reader : Component {
    std::vector<Color32>* out = nullptr;
    void OnFrame() override {
      Texture2D* shot = ScreenCapture::CaptureScreenshotAsTexture();
      out->push_back(shot->GetPixel32(0, 0));
      Object::DestroyImmediate(shot);
    }
  };
  auto* reader = cam->gameObject()->AddComponent<Reader>();
  reader->out = &seen;
  Ref<Texture2D> captured;
  int capturedFrame = -1;
  reader->StartRoutine(ScreenCapture::CaptureAfterFrame([&](Texture2D* t) {
    captured = t;
    capturedFrame = Time::frameCount();
  }));
  int frame = Time::frameCount() + 1;
  driver.Step();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], Color32(255, 0, 0, 255));
  ASSERT_TRUE(captured);
  EXPECT_EQ(capturedFrame, frame);
  EXPECT_EQ(captured->GetPixel32(0, 0), Color32(0, 255, 0, 255));
  EXPECT_EQ(captured->width(), 40);
}

TEST_F(RenderCaptureTest, CaptureScreenshotWritesAPngAtTheEndOfTheFrame) {
  MakeCamera("Main", 0, Color(0, 0, 1));
  std::string path = DataPath() + "/shots/ScreenShot.png";
  ScreenCapture::CaptureScreenshot(path);
  EXPECT_FALSE(std::filesystem::exists(path));
  driver.Step();
  ASSERT_TRUE(std::filesystem::exists(path));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Texture2D read(1, 1);
  ASSERT_TRUE(read.LoadImage(bytes));
  EXPECT_EQ(read.width(), 40);
  EXPECT_EQ(read.GetPixel32(3, 3), Color32(0, 0, 255, 255));
  EXPECT_THROW(ScreenCapture::CaptureScreenshot(""), RenderError);
}

}  // namespace
}  // namespace engine
