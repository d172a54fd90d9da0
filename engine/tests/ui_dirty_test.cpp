// The UI update visits only what changed: changes that reach it by other paths than a plain setter (hooks
// during the update, reparenting, activation, destroys, component settings) must still be seen; a still
// pointer (the mouse, a finger held down) is raycast again only when something it could hit changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/tests/ui_support.h"

namespace {

using namespace engine;
using varel::testing::ExpectRect;

// Keeps one root canvas, and its rect transform as the parent for the rectangles under test. The
// rectangles expected below are relative to the graphic's own pivot: a 40 x 60 image with a
// centred pivot reads {-20, -30, 40, 60} wherever it stands.
class UiDirtyTest : public varel::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas", false);
    root = canvas->gameObject()->rectTransform();
  }
  // A fixed-size image at `pos` from the parent's centre.
  Image* Img(const std::string& name, Transform* parent, Vector2 pos = {0, 0}, Vector2 size = {100, 100}) {
    // Both anchors sit at the parent's centre, so resizing the parent leaves this image's size
    // alone. Use Stretched for a size that has to follow the parent.
    return Add<Image>(MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size));
  }
  // Fills its parent.
  static RectTransform* Stretched(const std::string& name, Transform* parent) {
    // Anchors at opposite corners with a zero size delta make the rectangle equal to the parent's,
    // so its size can change with no setter called on it.
    return MakeRect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  }

  Canvas* canvas = nullptr;
  RectTransform* root = nullptr;
};

// Resizes another rectangle when its own mesh is rebuilt (inside the UI update, after the walk).
class ResizesOther : public Image {
 public:
  // Empty until the test fills it in, so the hook's first build resizes nothing.
  Ref<RectTransform> other;
  Vector2 size;

 protected:
  void OnRectChanged() override {
    if (RectTransform* o = other.get()) o->sizeDelta(size);
  }
};

// The first frame builds both images. In the second the hook is rebuilt at 120 x 120 and resizes
// the target, which the walk has already passed. The target's change must outlive that frame, so
// that the third one builds it at 40 x 60.
TEST_F(UiDirtyTest, AChangeMadeDuringTheUpdateIsWalkedInTheNext) {
  Image* target = Img("Target", root, {300, 0});
  auto* hook = Add<ResizesOther>(MakeRect("Hook", root));
  driver.Step();
  hook->other = Ref<RectTransform>(target->rectTransform());
  hook->size = {40, 60};
  hook->rectTransform()->sizeDelta({120, 120});  // its rebuild resizes the target
  driver.Step();
  ExpectRect(hook->builtRect(), {-60, -60, 120, 120});
  driver.Step();
  ExpectRect(target->builtRect(), {-20, -30, 40, 60});
}

TEST_F(UiDirtyTest, AReparentedGraphicTakesItsNewDrawOrderAndClip) {
  // Clipped is created before Open, so graphics below it get the lower depths. The mask draws
  // nothing itself and takes no number.
  RectTransform* clipped = MakeRect("Clipped", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, 0}, {200, 200});
  auto* mask = Add<RectMask2D>(clipped);
  RectTransform* open = MakeRect("Open", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {200, 200});
  Image* a = Img("A", open);
  Image* b = Img("B", open, {500, 0});  // far outside the mask once moved there
  driver.Step();
  ASSERT_EQ(a->depth(), 0);
  ASSERT_EQ(b->depth(), 1);
  EXPECT_FALSE(b->canvasRenderer().hasRectClipping());

  // Passing false keeps the local placement, so B now stands 500 to the right of the mask's
  // centre: its left edge is at 450, while the mask ends at 100.
  b->transform()->SetParent(clipped, false);
  driver.Step();
  EXPECT_EQ(b->depth(), 0) << "the mask's subtree is drawn first";
  EXPECT_EQ(a->depth(), 1);
  EXPECT_TRUE(b->canvasRenderer().hasRectClipping());
  ExpectRect(b->canvasRenderer().clipRect(), mask->canvasRect());
  EXPECT_TRUE(b->canvasRenderer().cull()) << "wholly outside the mask";

  b->rectTransform()->anchoredPosition({0, 0});
  driver.Step();
  EXPECT_FALSE(b->canvasRenderer().cull()) << "moved inside the mask";

  // Into another root canvas: numbered there, and the first canvas closes its gap.
  Canvas* other = MakeCanvas("Other", false);
  // C is in the canvas before A arrives, so C gets depth 0 and A, the later sibling, gets 1.
  Image* c = Img("C", other->transform());
  a->transform()->SetParent(other->transform(), false);
  driver.Step();
  EXPECT_EQ(c->depth(), 0);
  EXPECT_EQ(a->depth(), 1);
  EXPECT_EQ(b->depth(), 0);
  EXPECT_FALSE(a->canvasRenderer().hasRectClipping());
}

TEST_F(UiDirtyTest, WhatChangedWhileSwitchedOffIsSeenWhenSwitchedOn) {
  // A step is a whole scenario with its own expectations. The lambdas capture the test's locals by
  // reference, so they have to run before the test returns.
  struct Case {
    const char* name;
    std::function<void()> step;
  };
  RectTransform* panel = MakeRect("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});

  // A stretched image, off while its parent is resized.
  RectTransform* fill = Stretched("Fill", panel);
  Image* fillImage = Add<Image>(fill);

  // A column whose first row is an empty spacer (no graphic of its own).
  RectTransform* column = MakeRect("Column", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 0}, {100, 300});
  auto* columnGroup = Add<VerticalLayoutGroup>(column);
  // With the height neither controlled nor expanded, the children keep their set heights. Row's
  // centre is then 100 for the spacer plus half of its own 50 below the top, -125, or -25 with the
  // spacer off.
  columnGroup->childControlHeight(false);
  columnGroup->childForceExpandHeight(false);
  RectTransform* spacer = MakeRect("Spacer", column, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  Image* row = Img("Row", column, {0, 0}, {100, 50});

  // An image below a canvas group whose alpha changed while the group was disabled.
  RectTransform* faded = MakeRect("Faded", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-400, 0});
  auto* group = Add<CanvasGroup>(faded);
  Image* fadedImage = Img("FadedImage", faded);
  driver.Step();
  ASSERT_NEAR(row->rectTransform()->anchoredPosition().y, -125, 1e-3f);

  std::vector<Case> cases = {
      {"stretched child resized with its parent",
       [&] {
         // A frame runs with the image off both before and after the resize, so switching it on
         // must by itself lead to a build at the new size.
         fill->gameObject()->SetActive(false);
         driver.Step();
         panel->sizeDelta({300, 160});
         driver.Step();
         fill->gameObject()->SetActive(true);
         driver.Step();
         ExpectRect(fillImage->builtRect(), {-150, -80, 300, 160});
       }},
      {"layout group child switched off and on",
       [&] {
         spacer->gameObject()->SetActive(false);
         driver.Step();
         EXPECT_NEAR(row->rectTransform()->anchoredPosition().y, -25, 1e-3f) << "the row moves up";
         spacer->gameObject()->SetActive(true);
         driver.Step();
         EXPECT_NEAR(row->rectTransform()->anchoredPosition().y, -125, 1e-3f);
       }},
      {"canvas group alpha set while disabled",
       [&] {
         // A disabled group passes on an alpha of 1 whatever it is set to. The 0.25 shows no
         // effect at first and has to be picked up by enabling the group, since nothing is set
         // afterwards.
         group->enabled(false);
         driver.Step();
         group->alpha(0.25f);
         driver.Step();
         EXPECT_FLOAT_EQ(fadedImage->canvasRenderer().GetInheritedAlpha(), 1.0f);
         group->enabled(true);
         driver.Step();
         EXPECT_FLOAT_EQ(fadedImage->canvasRenderer().GetInheritedAlpha(), 0.25f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.step();
  }
}

TEST_F(UiDirtyTest, SettingsThatMoveNoTransformReachTheWalk) {
  RectTransform* clip = MakeRect("Clip", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  auto* mask = Add<RectMask2D>(clip);
  Image* inside = Img("Inside", clip);
  auto* group = Add<CanvasGroup>(clip);
  driver.Step();
  Rect before = mask->canvasRect();

  // The values are left, bottom, right, top: the origin moves by 10 and 20, the width loses 10 +
  // 30 and the height 20 + 40.
  mask->padding({10, 20, 30, 40});
  driver.Step();
  ExpectRect(mask->canvasRect(), {before.x + 10, before.y + 20, before.width - 40, before.height - 60});
  ExpectRect(inside->canvasRenderer().clipRect(), mask->canvasRect());

  inside->maskable(false);
  driver.Step();
  EXPECT_FALSE(inside->canvasRenderer().hasRectClipping());

  group->alpha(0.5f);
  driver.Step();
  EXPECT_FLOAT_EQ(inside->canvasRenderer().GetInheritedAlpha(), 0.5f);
  // Kept as the expected value for the end of the test. Nothing moves the image from here on, so
  // bounds computed afresh must equal these.
  Rect placed = inside->canvasRenderer().canvasBounds();

  // Not clipped and no target: no bounds kept; becoming a target places them.
  inside->raycastTarget(false);
  driver.Step();
  inside->raycastTarget(true);
  // Setting the flag computes nothing by itself; the bounds come with the next frame.
  EXPECT_EQ(inside->canvasRenderer().boundsUpdate(), 0u);
  driver.Step();
  EXPECT_NE(inside->canvasRenderer().boundsUpdate(), 0u);
  ExpectRect(inside->canvasRenderer().canvasBounds(), placed);
}

TEST_F(UiDirtyTest, AStretchedLayoutFarBelowAResizedRectangleLaysOutAgain) {
  RectTransform* panel = MakeRect("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  // Panel is the one whose size is set. Middle and Inner get theirs through their anchors, so the
  // resize has to travel down two levels to reach the layout group, whose single cell fills the
  // width: 200, then 500.
  RectTransform* inner = Stretched("Inner", Stretched("Middle", panel));
  Add<HorizontalLayoutGroup>(inner);
  RectTransform* cell = MakeRect("Cell", inner);
  driver.Step();
  ASSERT_NEAR(RectTransformUtil::GetRect(cell).width, 200, 1e-3f);
  panel->sizeDelta({500, 100});
  driver.Step();
  EXPECT_NEAR(RectTransformUtil::GetRect(cell).width, 500, 1e-3f);
}

TEST_F(UiDirtyTest, ADestroyedDirtyObjectIsDroppedAndItsSiblingsRenumbered) {
  // The draw order is A, B, C with depths 0, 1 and 2. Panel has no graphic and takes no number.
  RectTransform* panel = MakeRect("Panel", root);
  Image* a = Img("A", panel);
  Image* b = Img("B", panel);
  Image* c = Img("C", root);
  driver.Step();
  ASSERT_EQ(c->depth(), 2);

  // The move leaves A changed at the moment it is destroyed. The next update must not reach the
  // dead object through that change, and B and C both move down by one.
  a->rectTransform()->anchoredPosition({10, 10});
  Object::DestroyImmediate(a->gameObject());
  driver.Step();
  EXPECT_EQ(b->depth(), 0);
  EXPECT_EQ(c->depth(), 1);

  // Deferred: the changed child and its parent go at the end of the frame, after the walk saw them.
  b->rectTransform()->anchoredPosition({20, 20});
  Object::Destroy(panel->gameObject());
  // Two frames are needed: the first still walks B and destroys the panel at its end, the second
  // gives C its new depth.
  driver.Step(2);
  EXPECT_EQ(c->depth(), 0);

  // A changed root canvas destroyed before the update.
  root->localScale({2, 2, 2});
  // Takes the whole hierarchy with it. Code added below must not use canvas, root or c, as the
  // pointers are not cleared.
  Object::DestroyImmediate(canvas->gameObject());
  driver.Step();
  EXPECT_TRUE(Canvas::SortingCanvasesInDrawOrder().empty());
}

// ---- the mouse

int g_raycasts = 0;

// Counts the hit tests asked of it, then returns the plain image's answer, so counting changes no
// result. Enter and exit go to `log` as the object's name and the event, for instance "Img:Enter";
// while `log` is null they are dropped.
class CountingImage : public Image, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  std::vector<std::string>* log = nullptr;
  bool Raycast(Vector2 p, const CanvasCamera* cam) override {
    ++g_raycasts;
    return Image::Raycast(p, cam);
  }
  void OnPointerEnter(PointerEventData&) override {
    if (log) log->push_back(name() + ":Enter");
  }
  void OnPointerExit(PointerEventData&) override {
    if (log) log->push_back(name() + ":Exit");
  }
};

// The mouse, and a finger held down, alike.
TEST_F(UiDirtyTest, AStillPointerIsRaycastAgainOnlyWhenWhatItCouldHitChanged) {
  GameObject* es = GameObject::Create("EventSystem");
  es->AddComponent<EventSystem>();
  es->AddComponent<PointerInputModule>();
  canvas->gameObject()->AddComponent<GraphicRaycaster>();
  for (bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "touch" : "mouse");
    // Parks the mouse off the screen. In the touch pass the finger is then the one pointer over
    // the image, and in the mouse pass the move to the centre is what enters it.
    InputDevice::MouseMove({-100, -100});
    // Hides the fixture's member of the same name. The image holds a pointer to this vector, which
    // lives for one pass of the loop.
    std::vector<std::string> log;
    RectTransform* holder = MakeRect("Holder", root);
    auto* group = Add<CanvasGroup>(holder);
    auto* img = Add<CountingImage>(MakeRect("Img", holder));
    img->log = &log;
    driver.Step();
    Vector2 centre = RectTransformUtil::GetScreenRect(img->rectTransform()).center();
    g_raycasts = 0;
    if (touch)
      InputDevice::TouchDown(0, centre);
    else
      InputDevice::MouseMove(centre);
    driver.Step();
    ASSERT_EQ(log, std::vector<std::string>{"Img:Enter"});
    driver.Step();  // the UI update of the frame above placed nothing new
    int still = g_raycasts;
    driver.Step(3);
    EXPECT_EQ(g_raycasts, still) << "nothing changed under a still pointer";

    struct Case {
      const char* name;
      std::function<void()> change;
      std::vector<std::string> events;
    };
    // The cases come in pairs, the second undoing the first, so their order matters: an exit can
    // be seen only if the pointer was over the image before. The pointer itself stays still
    // throughout.
    std::vector<Case> cases = {
        {"moved away", [&] { img->rectTransform()->anchoredPosition({400, 0}); }, {"Img:Exit"}},
        {"moved back", [&] { img->rectTransform()->anchoredPosition({0, 0}); }, {"Img:Enter"}},
        {"group stops raycasts", [&] { group->blocksRaycasts(false); }, {"Img:Exit"}},
        {"group lets them through", [&] { group->blocksRaycasts(true); }, {"Img:Enter"}},
        {"no longer a target", [&] { img->raycastTarget(false); }, {"Img:Exit"}},
        {"a target again", [&] { img->raycastTarget(true); }, {"Img:Enter"}},
        {"padding shrinks it away", [&] { img->raycastPadding({60, 60, 60, 60}); }, {"Img:Exit"}},
        {"padding back", [&] { img->raycastPadding({0, 0, 0, 0}); }, {"Img:Enter"}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      log.clear();
      c.change();
      // One frame must be enough for the event to follow the change.
      driver.Step();
      EXPECT_EQ(log, c.events);
    }

    // A press or a release raycasts even with nothing changed; so does a move.
    driver.Step(2);
    // Taken after two quiet frames and again before the release, so that both inputs have to raise
    // the count by themselves.
    int before = g_raycasts;
    if (touch) {
      InputDevice::TouchMove(0, centre + Vector2{1, 0});
      driver.Step();
      EXPECT_GT(g_raycasts, before);
      before = g_raycasts;
      InputDevice::TouchUp(0);
    } else {
      InputDevice::MouseButton(0, true);
      driver.Step();
      EXPECT_GT(g_raycasts, before);
      before = g_raycasts;
      InputDevice::MouseButton(0, false);
    }
    driver.Step();
    EXPECT_GT(g_raycasts, before);
    driver.Step();
    // Removes this pass's image before the log it points to goes out of scope, and leaves nothing
    // of it under the pointer of the next pass.
    Object::DestroyImmediate(holder->gameObject());
  }
}

}  // namespace
