// Cameras: finding them, the world/screen maths, rendering on demand and in the frame's Render phase,
// and the image hook.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/tests/math_support.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// What an effect saw during one call. Size and pixel are copied at that moment, because the effect
// may then tint the source.
struct HookCall {
  std::string camera;
  RenderTexture* source = nullptr;
  RenderTexture* destination = nullptr;
  int sourceWidth = 0, sourceHeight = 0;
  Color32 sourcePixel;
  int frame = 0;
};

// One list for the whole process, shared by the effects and the tests; the fixture's SetUp empties
// it so that tests don't see each other's calls.
std::vector<HookCall>& Calls() {
  static std::vector<HookCall> calls;
  return calls;
}

// Records each call and passes the image on, optionally tinting it first.
class RecordingEffect : public Component, public ImageEffect {
 public:
  bool passOn = true;
  bool tint = false;
  Color32 tintColor{0, 255, 0, 255};
  void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
    HookCall call;
    // Camera::current() is set only while a camera renders. The check keeps a call from outside a
    // render from failing here.
    call.camera = Camera::current() ? Camera::current()->name() : "";
    call.source = source;
    call.destination = destination;
    call.sourceWidth = source->width();
    call.sourceHeight = source->height();
    // Must be read before the tint below, to record what the camera or the previous effect
    // delivered.
    call.sourcePixel = source->GetPixel32(0, 0);
    call.frame = Time::frameCount();
    Calls().push_back(call);
    // Paints over the source itself, so the copy that follows hands on the tinted image.
    if (tint) source->Fill(Color(tintColor));
    if (passOn) Graphics::Blit(source, destination);
  }
};

class RenderCameraTest : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, as it prepares the engine that the tests' objects are created
    // in.
    EngineTest::SetUp();
    Calls().clear();
  }

  // The default position looks at the origin from ten units away, since an unrotated camera faces
  // +z.
  Camera* MakeCamera(const std::string& name, Vector3 position = {0, 0, -10}) {
    auto* go = GameObject::Create(name);
    go->transform()->position(position);
    // Returns a camera that is already enabled and, with no target texture set, renders to the
    // screen.
    return go->AddComponent<Camera>();
  }
};

// The order of the cameras is that in which they were enabled. A disabled component, an inactive
// object and a destroyed object each take a camera out of the running.
TEST_F(RenderCameraTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* other = MakeCamera("Other");
  Camera* first = MakeCamera("First");
  first->gameObject()->tag("MainCamera");
  Camera* second = MakeCamera("Second");
  second->gameObject()->tag("MainCamera");
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::allCamerasCount(), 3);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{other, first, second}));

  first->enabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{other}));

  first->enabled(true);  // enabled again: now the only tagged one
  EXPECT_EQ(Camera::main(), first);
  Object::DestroyImmediate(first->gameObject());
  // `second` still carries the tag but its object is inactive, so there is no main camera until it
  // is activated again.
  EXPECT_EQ(Camera::main(), nullptr);
  second->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::main(), second);
}

TEST_F(RenderCameraTest, ViewportFollowsScreenOrTargetTexture) {
  device::SetResolution(1080, 1920, true);
  Camera* cam = MakeCamera("Cam");
  EXPECT_EQ(cam->pixelWidth(), 1080);
  EXPECT_EQ(cam->pixelHeight(), 1920);
  cam->rect(Rect{0.5f, 0.25f, 0.5f, 0.5f});
  // The rect is in fractions of the target: x 0.5 × 1080 = 540, y 0.25 × 1920 = 480, width 540 and
  // height 960. The aspect below follows from these pixels: 540 / 960 = 0.5625.
  EXPECT_EQ(cam->pixelRect(), (Rect{540, 480, 540, 960}));
  EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
  // Viewport points are relative to the camera's own rect: (810 - 540) / 540 = 0.5 and (960 - 480)
  // / 960 = 0.5. The z passes through unchanged.
  ExpectNear(cam->ScreenToViewportPoint({810, 960, 3}), {0.5f, 0.5f, 3});
  ExpectNear(cam->ViewportToScreenPoint({1, 1, 0}), {1080, 1440, 0});
  cam->rect(Rect{-1, 0, 3, 1});  // edges clamp to the target
  EXPECT_EQ(cam->pixelWidth(), 1080);

  auto* rt = Object::New<RenderTexture>(256, 128);
  cam->targetTexture(rt);
  cam->rect(Rect{0, 0, 1, 1});
  EXPECT_EQ(cam->pixelWidth(), 256);
  EXPECT_EQ(cam->pixelHeight(), 128);
  Object::DestroyImmediate(rt);
  // A destroyed target reads as null, and the camera goes back to measuring against the screen.
  EXPECT_EQ(cam->targetTexture(), nullptr);
  EXPECT_EQ(cam->pixelWidth(), 1080);
}

TEST_F(RenderCameraTest, OrthographicWorldAndScreenMaths) {
  device::SetResolution(1080, 1920, true);
  Camera* cam = MakeCamera("Ortho", {1, 2, -10});
  cam->orthographic(true);
  cam->orthographicSize(5);
  // 10 world units over 1920 pixels; 5.625 over 1080.
  ExpectNear(cam->WorldToScreenPoint({1, 2, 0}), {540, 960, 10});
  // The top right corner: half of 5.625 is 2.8125 to the right, and the size of 5 is half the
  // height. The z of a screen point is the distance in front of the camera, here 4 - (-10) = 14.
  ExpectNear(cam->WorldToScreenPoint({1 + 2.8125f, 2 + 5, 4}), {1080, 1920, 14});
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {1 - 2.8125f, 2 - 5, 0});
  // The z of 1 is again a distance, so the world z is -10 + 1 = -9; the top edge lies at 2 + 5 =
  // 7.
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 1}), {1, 7, -9});

  // The z of 123 has no influence: the ray starts on the near plane, 0.3 in front of the camera.
  // In an orthographic view the pixel moves the origin and leaves the direction alone.
  Ray ray = cam->ScreenPointToRay({1080, 960, 123});
  ExpectNear(ray.origin, {1 + 2.8125f, 2, -10 + 0.3f});
  ExpectNear(ray.direction, {0, 0, 1});

  // Rotated a quarter turn about y: it looks along +x, its right is -z.
  cam->transform()->rotation(Quaternion::Euler(0, 90, 0));
  ExpectNear(cam->WorldToScreenPoint({6, 2, -10}), {540, 960, 5});
  // The right edge is 2.8125 along the camera's right, which is now -z.
  ExpectNear(cam->ScreenToWorldPoint({1080, 960, 5}), {6, 2, -10 - 2.8125f});
  ExpectNear(cam->ScreenPointToRay({540, 960, 0}).direction, {1, 0, 0});
}

TEST_F(RenderCameraTest, PerspectiveWorldAndScreenMaths) {
  device::SetResolution(1000, 1000, true);
  Camera* cam = MakeCamera("Persp", {0, 0, 0});
  cam->fieldOfView(90);  // the view spans +-z at distance z
  ExpectNear(cam->WorldToScreenPoint({0, 0, 2}), {500, 500, 2});
  ExpectNear(cam->WorldToScreenPoint({2, 2, 2}), {1000, 1000, 2});
  // At distance 4 the view reaches 4 to each side. x is -1/4 of that, so (1 - 0.25) / 2 × 1000 =
  // 375, and y is 0.5/4, so (1 + 0.125) / 2 × 1000 = 562.5.
  ExpectNear(cam->WorldToScreenPoint({-1, 0.5f, 4}), {375, 562.5f, 4});
  ExpectNear(cam->ScreenToWorldPoint({0, 1000, 3}), {-3, 3, 3});
  Ray center = cam->ScreenPointToRay({500, 500, 0});
  ExpectNear(center.origin, {0, 0, 0.3f});
  ExpectNear(center.direction, {0, 0, 1});
  Ray corner = cam->ScreenPointToRay({1000, 1000, 0});
  ExpectNear(corner.direction, Vector3{1, 1, 1}.normalized());
  // The origin lies on the near plane, at z 0.3, and not 0.3 along the slanted ray.
  ExpectNear(corner.origin, {0.3f, 0.3f, 0.3f});
  // A point in the camera's own plane gives finite numbers.
  Vector3 flat = cam->WorldToScreenPoint({1, 0, 0});
  // The depth is 0 there, and dividing by it unchecked would give an infinity.
  EXPECT_TRUE(std::isfinite(flat.x));
}

// Every conversion is undone by its opposite, for both projections, with and without a rotation
// and a partial rect.
TEST_F(RenderCameraTest, WorldScreenRoundTrips) {
  device::SetResolution(720, 1280, true);
  struct Case {
    const char* name;
    bool ortho;
    Vector3 position;
    Vector3 euler;
    Rect rect;
  };
  const Case cases[] = {
      {"ortho", true, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
      {"ortho turned", true, {3, -2, 5}, {15, 40, 10}, {0.1f, 0.2f, 0.5f, 0.6f}},
      {"perspective", false, {0, 1, -10}, {0, 0, 0}, {0, 0, 1, 1}},
      {"perspective turned", false, {-4, 2, 7}, {-20, 130, 5}, {0.25f, 0, 0.75f, 0.5f}},
  };
  const Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-7, 4, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera* cam = MakeCamera(c.name, c.position);
    cam->orthographic(c.ortho);
    cam->orthographicSize(4);
    cam->fieldOfView(50);
    cam->rect(c.rect);
    cam->transform()->rotation(Quaternion::Euler(c.euler));
    for (const Vector3& p : points) {
      Vector3 screen = cam->WorldToScreenPoint(p);
      // Works because the screen point keeps the depth in z; a pixel alone would only give a line.
      ExpectNear(cam->ScreenToWorldPoint(screen), p, 2e-3f);
      Vector3 viewport = cam->WorldToViewportPoint(p);
      ExpectNear(cam->ViewportToWorldPoint(viewport), p, 2e-3f);
      // Measured in pixels, of which there are hundreds across the view, so the tolerance is wider
      // than for world units.
      ExpectNear(cam->ViewportToScreenPoint(viewport), screen, 2e-2f);
      // The ray through the point's pixel passes through the point.
      Ray ray = cam->ScreenPointToRay(screen);
      Vector3 toPoint = p - ray.origin;
      // Signed on purpose: the third point is behind the turned perspective camera, and the ray's
      // line meets it at a negative distance.
      float along = Vector3::Dot(toPoint, ray.direction);
      ExpectNear(ray.GetPoint(along), p, 5e-3f);
    }
  }
}

TEST_F(RenderCameraTest, UiSeesTheCameraThroughCanvasCamera) {
  device::SetResolution(540, 960, true);
  Camera* cam = MakeCamera("UICamera", {3, 4, -10});
  cam->orthographic(true);
  cam->orthographicSize(5);
  // Goes through the interface, as the UI code would, so that the test doesn't depend on the
  // Camera class for this.
  CanvasCameraSource* source = cam;
  CanvasCamera view = source->GetCanvasCamera();
  ExpectNear(view.position, {3, 4, -10});
  EXPECT_FLOAT_EQ(view.orthographicSize, 5);
  EXPECT_EQ(view.pixelWidth, 540);
  EXPECT_EQ(view.pixelHeight, 960);
  // The UI's view has its own conversion, which must agree with the camera's or clicks and drawing
  // would drift apart.
  ExpectNear(view.WorldToScreenPoint({3, 4, 0}), cam->WorldToScreenPoint({3, 4, 0}));

  // A canvas takes it as its camera.
  auto* canvas = GameObject::Create("Canvas", true)->AddComponent<Canvas>();
  canvas->renderMode(RenderMode::ScreenSpaceCamera);
  canvas->worldCamera(cam);
  EXPECT_EQ(canvas->worldCamera(), cam);
  // An assertion that stops the test, since the next line reads the optional's value.
  ASSERT_TRUE(canvas->eventCamera().has_value());
  EXPECT_EQ(canvas->eventCamera()->pixelHeight, 960);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(RenderCameraTest, RenderOnDemandCallsTheImageHookOnceWithSourceAndDestination) {
  Camera* cam = MakeCamera("Portrait");
  auto* rt = Object::New<RenderTexture>(64, 32);
  cam->targetTexture(rt);
  cam->clearFlags(CameraClearFlags::SolidColor);
  cam->backgroundColor(Color::red());
  cam->enabled(false);  // rendered only when asked
  auto* effect = cam->gameObject()->AddComponent<RecordingEffect>();
  effect->tint = true;

  // The texture's storage is made on first use, here by the render itself.
  EXPECT_FALSE(rt->IsCreated());
  cam->Render();
  // Stops the test if there is no call, because the next line takes a reference to the first.
  ASSERT_EQ(Calls().size(), 1u);
  const HookCall& call = Calls()[0];
  EXPECT_EQ(call.camera, "Portrait");
  EXPECT_EQ(call.destination, rt);
  ASSERT_NE(call.source, nullptr);
  // The effect reads from a temporary image of the target's size, so it never reads the texture it
  // is writing to.
  EXPECT_NE(call.source, rt);
  EXPECT_TRUE(call.source->isTemporary());
  EXPECT_EQ(call.sourceWidth, 64);
  EXPECT_EQ(call.sourceHeight, 32);
  EXPECT_EQ(call.sourcePixel, Color32(255, 0, 0, 255));  // the clear colour
  // The last pixel of the 64 by 32 texture, so the copy covered it to the far corner.
  EXPECT_EQ(rt->GetPixel32(63, 31), Color32(0, 255, 0, 255));  // what the effect passed on
  EXPECT_EQ(cam->renderCount(), 1);
  // Once the render is over no camera is the current one.
  EXPECT_EQ(Camera::current(), nullptr);

  driver.Step(2);  // disabled: the frame's pass leaves it alone
  EXPECT_EQ(Calls().size(), 1u);

  // Without an enabled effect the target just gets the clear colour.
  effect->enabled(false);
  // Render() works on a disabled camera; `enabled` only governs the frame's own pass.
  cam->Render();
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(rt->GetPixel32(10, 10), Color32(255, 0, 0, 255));
  EXPECT_EQ(cam->renderCount(), 2);
}

TEST_F(RenderCameraTest, ImageEffectsChainInComponentOrderToTheScreen) {
  device::SetResolution(40, 20, true);
  Camera* cam = MakeCamera("Main");
  cam->clearFlags(CameraClearFlags::SolidColor);
  cam->backgroundColor(Color::blue());
  // The right half of a 40 pixel wide screen, which makes the effects' images 20 pixels wide.
  cam->rect(Rect{0.5f, 0, 0.5f, 1});
  auto* first = cam->gameObject()->AddComponent<RecordingEffect>();
  first->tint = true;
  cam->gameObject()->AddComponent<RecordingEffect>();

  cam->Render();
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].sourcePixel, Color32(0, 0, 255, 255));
  // There is an intermediate image between the two effects, and only the last effect gets the real
  // destination.
  EXPECT_EQ(Calls()[0].destination, Calls()[1].source);  // the first one's result feeds the second
  EXPECT_EQ(Calls()[1].sourcePixel, Color32(0, 255, 0, 255));
  EXPECT_EQ(Calls()[1].destination, nullptr);  // the screen
  EXPECT_EQ(Calls()[1].sourceWidth, 20);
  EXPECT_TRUE(Graphics::lastBlit().toScreen);

  // The screen shows it once the Render phase presents it: this camera's half, then black.
  Calls().clear();
  driver.Step();
  EXPECT_EQ(Calls().size(), 2u);
  Texture2D shot(40, 20);
  ReadPixels(shot, Rect{0, 0, 40, 20}, 0, 0);
  // x 30 is in the camera's half, pixels 20 to 39, and shows the first effect's green. x 10 is in
  // the half no camera covers.
  EXPECT_EQ(shot.GetPixel32(30, 10), Color32(0, 255, 0, 255));
  EXPECT_EQ(shot.GetPixel32(10, 10), Color32(0, 0, 0, 255));
}

TEST_F(RenderCameraTest, AnEffectThatThrowsIsLoggedAndTheRenderGoesOn) {
  // Stands before the recording effect, so the one recorded call shows that the chain went on
  // after the exception.
  struct Throwing : Component, ImageEffect {
    void OnRenderImage(RenderTexture*, RenderTexture*) override { throw std::runtime_error("shader missing"); }
  };
  Camera* cam = MakeCamera("Cam");
  auto* rt = Object::New<RenderTexture>(8, 8);
  cam->targetTexture(rt);
  cam->gameObject()->AddComponent<Throwing>();
  cam->gameObject()->AddComponent<RecordingEffect>();
  cam->Render();
  EXPECT_TRUE(log.Contains("shader missing"));
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(cam->renderCount(), 1);
  // The failed effect must not leave the camera marked as rendering.
  EXPECT_EQ(Camera::current(), nullptr);
}

// Lower depth renders first, so that higher ones end up on top; equal depths keep the order in
// which the cameras were enabled.
TEST_F(RenderCameraTest, RenderPhaseRendersEnabledCamerasByDepth) {
  Camera* back = MakeCamera("Back");
  back->depth(-1);
  Camera* top = MakeCamera("Top");
  top->depth(5);
  Camera* middle = MakeCamera("Middle");
  Camera* tie = MakeCamera("Tie");  // same depth as Middle, enabled later
  Camera* off = MakeCamera("Off");
  off->enabled(false);
  Camera* hidden = MakeCamera("Hidden");
  hidden->gameObject()->SetActive(false);
  // The disabled and the hidden camera get an effect too, so that rendering them by mistake would
  // show up in the calls.
  for (Camera* c : {back, top, middle, tie, off, hidden}) {
    c->targetTexture(Object::New<RenderTexture>(4, 4));
    c->gameObject()->AddComponent<RecordingEffect>();
  }

  driver.Step();
  std::vector<std::string> order;
  for (const HookCall& c : Calls()) order.push_back(c.camera);
  EXPECT_EQ(order, (std::vector<std::string>{"Back", "Middle", "Tie", "Top"}));
  // The hook saw the same frame number as after the step, so the render belongs to that frame.
  EXPECT_EQ(Calls().back().frame, Time::frameCount());

  // Depth changes take effect at the next frame.
  Calls().clear();
  // 10 is above Top's 5, which moves Back from the first place to the last.
  back->depth(10);
  driver.Step();
  order.clear();
  for (const HookCall& c : Calls()) order.push_back(c.camera);
  EXPECT_EQ(order, (std::vector<std::string>{"Middle", "Tie", "Top", "Back"}));
  EXPECT_EQ(off->renderCount(), 0);
  EXPECT_EQ(hidden->renderCount(), 0);
}

TEST_F(RenderCameraTest, ACameraRenderingInsideItsOwnRenderIsRefused) {
  struct Recursive : Component, ImageEffect {
    void OnRenderImage(RenderTexture* s, RenderTexture* d) override {
      // Asks the camera that is calling this hook to render again. If it were not refused, the
      // hook would call itself without end.
      GetComponent<Camera>()->Render();
      Graphics::Blit(s, d);
    }
  };
  Camera* cam = MakeCamera("Loop");
  cam->targetTexture(Object::New<RenderTexture>(4, 4));
  cam->gameObject()->AddComponent<Recursive>();
  cam->Render();
  // Only the outer render counts; the refused one returns with a log message and lets the effect
  // finish its copy.
  EXPECT_EQ(cam->renderCount(), 1);
  EXPECT_TRUE(log.Contains("while it is rendering"));
}

}  // namespace
}  // namespace engine
