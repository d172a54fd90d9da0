/*
 * Checks the geometry of UI rectangles: from anchors, pivot and size to a local rectangle, then to
 * world corners, and to and from screen points. Tests without a canvas call RectTransformUtil
 * directly, while those with one step the driver so that pending changes reach the transforms
 * before they are read. Expected numbers mostly come from a 400x300 parent whose pivot is its
 * centre, so its edges lie at x -200 and 200 and y -150 and 150.
 */
#include "engine/tests/ui_support.h"
#include "engine/ui/rect_util.h"

namespace {

using namespace engine;
using varel::testing::ExpectRect;
using varel::testing::ExpectVec;

class UiRectTest : public varel::testing::UiTest {};

// One placement and its expected result. The size is the parent's size times the anchor span, plus
// the size field, and the rectangle starts at minus pivot times that size. The local position is
// the point between the two anchors picked out by the pivot, plus pos.
struct RectCase {
  const char* name;
  // The size field is added to the anchor span, so it is the full size when the anchors coincide
  // and may be negative when they stretch: 400 - 20 gives 380.
  Vector2 anchorMin, anchorMax, pivot, pos, size;
  Rect rect;           // local, around the pivot
  Vector2 localPos;    // in the parent's space (parent 400x300, pivot at its centre)
};

TEST_F(UiRectTest, GetRectAndLocalPositionFromAnchorsPivotAndSize) {
  // For "left column" the height is 300 - 10 = 290, so y starts at -0.5 * 290 = -145. The anchor
  // point is (-200, 0), and 8 to its right gives x = -192.
  const RectCase cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-50, -25, 100, 50}, {10, 20}},
      {"stretch both", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -130, 380, 260}, {0, 0}},
      {"stretch with offset pivot", {0, 0}, {1, 1}, {0, 0}, {10, 10}, {-20, -40}, {0, 0, 380, 260}, {-190, -140}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 50}, {0, 0, 100, 50}, {-195, -145}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {-100, -50, 100, 50}, {195, 145}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {-200, -60, 400, 60}, {0, 150}},
      {"left column", {0, 0}, {0, 1}, {0, 0.5f}, {8, 0}, {40, -10}, {0, -145, 40, 290}, {-192, 0}},
  };
  auto* parent = MakeRect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* rt = MakeRect(c.name, parent, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
    ExpectRect(RectTransformUtil::GetRect(rt), c.rect);
    // GetRect is checked before this call, but localPosition is read only after it, since Sync
    // brings the transform up to date with the anchors.
    RectTransformUtil::Sync(rt);
    ExpectVec(rt->localPosition(), Vector3{c.localPos.x, c.localPos.y, 0});
  }
}

TEST_F(UiRectTest, WorldCornersGoThroughTheParentsPlacement) {
  auto* parent = MakeRect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {400, 300});
  parent->localScale(Vector3{2, 2, 1});
  // With the pivot at (0, 0) the child's origin is its bottom-left corner, so its position can be
  // compared with c[0] below.
  auto* rt = MakeRect("child", parent, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 20});
  Vector3 c[4];
  RectTransformUtil::GetWorldCorners(rt, c);
  // The child's corner sits at (-200 + 10, -150 + 10) in the parent, doubled, plus the parent's place.
  ExpectVec(c[0], Vector3{100 - 380, 50 - 280, 0});
  // Corner 2 is the top right, opposite corner 0. The 50x20 size is doubled by the parent's scale
  // to 100x40.
  ExpectVec(c[2], Vector3{100 - 380 + 100, 50 - 280 + 40, 0});
  // Transform::position agrees once synced.
  ExpectVec(rt->position(), c[0]);

  parent->localRotation(Quaternion::Euler(0, 0, 90));
  RectTransformUtil::GetWorldCorners(rt, c);
  // Rotated a quarter turn: the child's x axis now points up.
  ExpectVec(c[3] - c[0], Vector3{0, 100, 0});
}

TEST_F(UiRectTest, LocalAndAnchoredPositionsFollowEachOther) {
  auto* canvas = MakeCanvas();
  auto* parent = MakeRect("parent", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  auto* rt = MakeRect("child", parent, {0, 1}, {0, 1}, {0.5f, 0.5f}, {50, -50}, {100, 100});
  driver.Step();
  // The top-left anchor is at (-200, 150) in the parent, and adding (50, -50) gives (-150, 100).
  ExpectVec(rt->localPosition(), Vector3{-150, 100, 0});

  rt->localPosition(Vector3{0, 0, 5});
  driver.Step();
  // The reverse direction subtracts the anchor: (0, 0) - (-200, 150) = (200, -150). The z value
  // has no anchored counterpart and has to survive on its own.
  ExpectVec(rt->anchoredPosition(), Vector2{200, -150});
  EXPECT_FLOAT_EQ(rt->localPosition().z, 5);

  rt->anchoredPosition(Vector2{10, -10});
  driver.Step();
  ExpectVec(rt->localPosition(), Vector3{-190, 140, 5});

  // The parent grows: the top-left anchor moves, the anchored position stays.
  parent->sizeDelta(Vector2{600, 300});
  driver.Step();
  // The left edge moves from -200 to -300, so 10 to its right is now -290.
  ExpectVec(rt->localPosition(), Vector3{-290, 140, 5});
  ExpectVec(rt->anchoredPosition(), Vector2{10, -10});

  // Moved in world space (as a fly-to effect does).
  Vector3 before = rt->position();
  rt->position(before + Vector3{7, 3, 0});
  driver.Step();
  ExpectVec(rt->anchoredPosition(), Vector2{17, -7});
}

TEST_F(UiRectTest, SizeAndEdgeHelpers) {
  auto* parent = MakeRect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  auto* rt = MakeRect("child", parent, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransformUtil::SetSizeWithCurrentAnchors(rt, RectAxis::Horizontal, 100);
  RectTransformUtil::SetSizeWithCurrentAnchors(rt, RectAxis::Vertical, 200);
  ExpectVec(RectTransformUtil::GetRect(rt).size(), Vector2{100, 200});
  // The helper changes sizeDelta, not the anchors. They span 400 across and 0.5 * 300 = 150 up, so
  // the deltas are 100 - 400 = -300 and 200 - 150 = 50.
  ExpectVec(rt->sizeDelta(), Vector2{-300, 50});

  struct EdgeCase {
    RectEdge edge;
    float inset, size;
    Rect inParent;  // the child's rectangle in the parent's local space
  };
  // An inset is measured inwards from the named edge. For Right, x = 200 - 10 - 50 = 140, and for
  // Top, y = 150 - 20 - 30 = 100. The zeros belong to the other axis, which is not compared.
  const EdgeCase edges[] = {
      {RectEdge::Left, 10, 50, {-190, 0, 50, 0}},
      {RectEdge::Right, 10, 50, {140, 0, 50, 0}},
      {RectEdge::Top, 20, 30, {0, 100, 0, 30}},
      {RectEdge::Bottom, 20, 30, {0, -130, 0, 30}},
  };
  for (const auto& e : edges) {
    // The off-centre pivot shows that the inset is measured to the child's edge and not to its
    // pivot.
    auto* c = MakeRect("edge", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.7f}, {0, 0}, {0, 0});
    RectTransformUtil::SetInsetAndSizeFromParentEdge(c, e.edge, e.inset, e.size);
    Vector3 corners[4];
    // The parent sits unscaled at the world origin, so world corners can be compared directly with
    // values in its local space.
    RectTransformUtil::GetWorldCorners(c, corners);
    bool horizontal = e.edge == RectEdge::Left || e.edge == RectEdge::Right;
    if (horizontal) {
      EXPECT_NEAR(corners[0].x, e.inParent.x, 1e-3f);
      EXPECT_NEAR(corners[2].x - corners[0].x, e.inParent.width, 1e-3f);
    } else {
      EXPECT_NEAR(corners[0].y, e.inParent.y, 1e-3f);
      EXPECT_NEAR(corners[2].y - corners[0].y, e.inParent.height, 1e-3f);
    }
  }
}

TEST_F(UiRectTest, PivotMovesWithoutMovingTheRectangle) {
  auto* parent = MakeRect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  auto* rt = MakeRect("child", parent, {0.2f, 0.1f}, {0.6f, 0.9f}, {0.5f, 0.5f}, {12, -7}, {30, -20});
  rt->localScale(Vector3{2, 0.5f, 1});
  rt->localRotation(Quaternion::Euler(0, 0, 30));
  Vector3 before[4], after[4];
  RectTransformUtil::GetWorldCorners(rt, before);
  // The rectangle is 190x220, so the pivot moves by (-95, 110) in local units. That offset has to
  // go through the scale, giving (-190, 55), and then the 30 degree rotation before it is added to
  // the position. With stretched anchors the pivot also shifts the anchor point, so the anchored
  // position must make up for both.
  RectTransformUtil::SetPivotKeepingPosition(rt, Vector2{0, 1});
  EXPECT_EQ(rt->pivot(), (Vector2{0, 1}));
  RectTransformUtil::GetWorldCorners(rt, after);
  for (int i = 0; i < 4; ++i) ExpectVec(after[i], before[i]);
}

// A camera component as the render module's will be: it hands the UI its view.
class TestCamera : public Component, public CanvasCameraSource {
 public:
  // Tests change this directly, and the next GetCanvasCamera call returns the new value.
  CanvasCamera view;
  CanvasCamera GetCanvasCamera() const override { return view; }
};

TEST_F(UiRectTest, ScreenPointsToLocalPointsOverlayAndCamera) {
  auto* canvas = MakeCanvas();
  // The canvas centre is at pixel (540, 960), so the button covers x 540 to 740 and y 910 to 1010.
  auto* button = MakeRect("button", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 100});
  driver.Step();
  Vector2 local;
  ASSERT_TRUE(RectTransformUtil::ScreenPointToLocalPointInRectangle(button, {540 + 110, 960 + 20}, nullptr, local));
  ExpectVec(local, Vector2{10, 20});
  EXPECT_TRUE(RectTransformUtil::RectangleContainsScreenPoint(button, {540 + 100 + 99, 960}, nullptr));
  EXPECT_TRUE(RectTransformUtil::RectangleContainsScreenPoint(button, {540 + 200, 960 + 50}, nullptr));  // edge
  EXPECT_FALSE(RectTransformUtil::RectangleContainsScreenPoint(button, {540 + 201, 960}, nullptr));
  // The third padding component is the right side. A positive value pulls that edge in to 730,
  // leaving 735 outside, and the negative one below pushes it out to 750, taking in 745.
  EXPECT_FALSE(RectTransformUtil::RectangleContainsScreenPoint(button, {540 + 195, 960}, nullptr, Vector4{0, 0, 10, 0}));
  EXPECT_TRUE(RectTransformUtil::RectangleContainsScreenPoint(button, {540 + 205, 960}, nullptr, Vector4{0, 0, -10, 0}));
  ExpectRect(RectTransformUtil::GetScreenRect(button, nullptr), Rect{540, 910, 200, 100});

  // Half the screen: the scaler halves the canvas, canvas units stay the same.
  device::SetResolution(540, 960, true);
  driver.Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  // The button's centre is now at pixel 320. An offset of (5, 10) pixels divided by the scale of
  // 0.5 gives the same (10, 20) canvas units.
  ASSERT_TRUE(RectTransformUtil::ScreenPointToLocalPoint(button, {270 + 55, 480 + 10}, local));
  ExpectVec(local, Vector2{10, 20});
  ExpectVec(RectTransformUtil::WorldToScreenPoint(button, button->position()), Vector2{270 + 50, 480});

  // Through a camera: 10 world units tall over 960 pixels, canvas 100 in front of it.
  auto* camGo = GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<TestCamera>();
  cam->view.position = Vector3{3, 4, -10};
  cam->view.orthographicSize = 5;
  canvas->renderMode(RenderMode::ScreenSpaceCamera);
  canvas->worldCamera(cam);
  driver.Step();
  auto ec = canvas->eventCamera();
  // Must stop the test when empty, because the optional is dereferenced below.
  ASSERT_TRUE(ec.has_value());
  ExpectVec(canvas->transform()->position(), Vector3{3, 4, 90});
  ASSERT_TRUE(RectTransformUtil::ScreenPointToLocalPointInRectangle(button, {270 + 55, 480 + 10}, &*ec, local));
  // One world unit covers 960 / 10 = 96 pixels here, so small rounding in world space grows on the
  // way back. The wider tolerance allows for that.
  ExpectVec(local, Vector2{10, 20}, 1e-2f);
  Vector3 world = RectTransformUtil::ScreenToWorldPoint(&*ec, {270 + 55, 480 + 10}, 100);
  ExpectVec(RectTransformUtil::WorldToScreenPoint(&*ec, world), Vector2{270 + 55, 480 + 10}, 1e-2f);

  // A canvas behind the camera cannot be hit.
  cam->view.position = Vector3{3, 4, 200};
  // Fetched again to pick up the moved view. No step is run in between, so the canvas stays at z
  // 90 while the camera is at 200.
  ec = canvas->eventCamera();
  EXPECT_FALSE(RectTransformUtil::ScreenPointToLocalPointInRectangle(button, {270, 480}, &*ec, local));

  // Only camera components are taken as cameras.
  canvas->worldCamera(canvas);
  // The rejected assignment leaves the earlier camera in place and is reported in the log.
  EXPECT_EQ(canvas->worldCamera(), cam);
  EXPECT_TRUE(log.Contains("camera"));
}

}  // namespace
