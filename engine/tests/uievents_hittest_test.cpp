// What a finger reaches: the hit-test helper against the real pointer dispatch, the screen's edge, the order
// of hits across raycasters drawing into one root canvas, and canvas groups under real taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/hit_test.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_fixture.h"

namespace {

using namespace engine;

class HitTest : public varel::testing::UiScreen<varel::testing::EngineTest> {
 protected:
  // A child stretched over its parent with a canvas and a graphic raycaster of its own, as a view template's
  // "MainView/Canvas" is.
  static GameObject* NestedCanvas(const std::string& name, GameObject* parent, bool raycaster = true) {
    GameObject* go = Stretch(name, parent);
    go->AddComponent<Canvas>();
    if (raycaster) go->AddComponent<GraphicRaycaster>();
    return go;
  }
  // An image centred at a screen point under any parent (the canvas is the screen, 1 unit a pixel).
  static GameObject* ImageAtUnder(const std::string& name, GameObject* parent, Vector2 screen, Vector2 size) {
    GameObject* go = GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    RectTransform* rt = go->rectTransform();
    rt->anchorMin({0, 0});
    rt->anchorMax({0, 0});
    rt->sizeDelta(size);
    Canvas::ForceUpdateCanvases();
    engine::Rect pr = RectTransformUtil::GetScreenRect(parent->rectTransform());
    rt->anchoredPosition(screen - pr.position());
    go->AddComponent<Image>();
    return go;
  }
  static std::string TopPath(Vector2 p) { return HierarchyPath(TopmostHit(p).gameObject.get()); }
};

TEST_F(HitTest, AnswersWhatTheDispatchPicksAndWhyAnObjectIsNotReached) {
  GameObject* home = ImageAt("Home", {300, 300}, {200, 200});
  ImageAtUnder("Label", home, {300, 300}, {100, 50});
  ImageAt("Under", {700, 700}, {200, 200});
  ImageAt("Cover", {720, 720}, {200, 200});
  ImageAt("Empty", {500, 1500}, {0, 100});
  ImageAt("Off", {-200, 500}, {300, 100});
  ImageAt("Faint", {500, 1000}, {100, 100})->GetComponent<Image>()->raycastTarget(false);
  GameObject* hidden = ImageAt("Hidden", {800, 1200}, {100, 100});
  hidden->SetActive(false);
  driver.Step();

  struct Case {
    const char* path;
    bool reached;
    std::string reason;  // a part of it
  };
  const Case cases[] = {
      {"Canvas/Home", true, ""},  // the hit is its child Label
      {"Canvas/Under", false, "covered at its centre (700, 700) by Canvas/Cover"},
      {"Canvas/Empty", false, "'Empty' has an empty rectangle on screen"},
      {"Canvas/Off", false, "its centre (-200, 500) is off the 1080x1920 screen"},
      {"Canvas/Faint", false, "nothing is hit at its centre (500, 1000)"},
  };
  // The same answers with the event system present and without one.
  for (bool withSystem : {true, false}) {
    SCOPED_TRACE(withSystem ? "with an event system" : "without one");
    if (!withSystem) Object::DestroyImmediate(system->gameObject());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      GameObject* go = GameObject::Find(c.path);
      ASSERT_NE(go, nullptr);
      TouchCheck check = CheckTouch(go);
      EXPECT_EQ(check.reached, c.reached);
      EXPECT_NE(check.reason.find(c.reason), std::string::npos) << check.reason;
      EXPECT_EQ(check.reason.empty(), c.reached) << check.reason;
    }
    EXPECT_EQ(HierarchyPath(CheckTouch(home).hit.get()), "Canvas/Home/Label");
    EXPECT_EQ(CheckTouch(hidden).reason, "'Hidden' is not active");
    EXPECT_EQ(CheckTouch(nullptr).reason, "no object to press");
  }
}

TEST_F(HitTest, TheTopmostHitIsWhatARealPressLandsOn) {
  ImageAt("Back", {540, 960}, {800, 800});
  ImageAt("Left", {400, 960}, {200, 200});
  GameObject* right = ImageAt("Right", {700, 960}, {200, 200});
  ImageAtUnder("Badge", right, {760, 1020}, {60, 60});
  driver.Step();
  auto* module = system->GetComponent<PointerInputModule>();
  for (Vector2 p : {Vector2{400, 960}, Vector2{700, 960}, Vector2{760, 1020}, Vector2{200, 600}, Vector2{20, 20}}) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    int finger = input.Press(p);
    input.Step();
    PointerEventData* data = module->GetPointerData(finger);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->pointerCurrentRaycast.gameObject.get(), TopmostHit(p).gameObject.get());
    input.Release(finger);
    input.Step();
  }
  EXPECT_EQ(TopPath({760, 1020}), "Canvas/Right/Badge");
  EXPECT_EQ(TopPath({20, 20}), "");
}

// Today's fault: a control reaching below the screen took a touch at y = -525.
TEST_F(HitTest, APointOffTheScreenHitsNothing) {
  GameObject* camGo = GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic(true);
  cam->orthographicSize(9.6f);
  // Reaches 600 pixels past every edge of the screen.
  GameObject* huge = ImageAt("Huge", {540, 960}, {2280, 3120});
  struct Point {
    Vector2 p;
    bool hit;
  };
  const Point points[] = {
      {{540, -525}, false}, {{-1, 960}, false},  {{1081, 960}, false}, {{540, 1921}, false},
      {{-300, -300}, false}, {{0, 0}, true},     {{1080, 1920}, true}, {{540, 960}, true},
  };
  for (RenderMode mode : {RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera}) {
    SCOPED_TRACE(mode == RenderMode::ScreenSpaceOverlay ? "overlay" : "camera");
    Canvas* c = canvas->GetComponent<Canvas>();
    c->renderMode(mode);
    if (mode == RenderMode::ScreenSpaceCamera) c->worldCamera(cam);
    driver.Step();
    ASSERT_EQ(c->eventCamera().has_value(), mode == RenderMode::ScreenSpaceCamera);
    for (const Point& pt : points) {
      SCOPED_TRACE(::testing::Message() << pt.p.x << "," << pt.p.y);
      EXPECT_EQ(TopmostHit(pt.p).gameObject.get(), pt.hit ? huge : nullptr);
    }
  }
  // A real finger there presses nothing either.
  struct Clicks : Component, IPointerClickHandler {
    int n = 0;
    void OnPointerClick(PointerEventData&) override { ++n; }
  };
  auto* clicks = huge->AddComponent<Clicks>();
  input.Tap(Vector2{540, -525});
  EXPECT_EQ(clicks->n, 0);
  input.Tap(Vector2{540, 5});
  EXPECT_EQ(clicks->n, 1);
}

// A view opened later in a higher layer holder covers the view under it, whichever of the two canvases'
// raycasters was enabled first, with or without a raycaster on the root canvas, between UI updates as after
// them.
TEST_F(HitTest, APopupInAHigherHolderCoversTheHomeViewUnderIt) {
  for (bool rootRaycaster : {true, false})
    for (bool popupFirst : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "root raycaster " << rootRaycaster << ", popup made first " << popupFirst);
      canvas->GetComponent<GraphicRaycaster>()->enabled(rootRaycaster);
      GameObject* views = Stretch("Views", canvas);
      GameObject* bottom = Stretch("Bottom", views);
      GameObject* top = Stretch("Top", views);
      auto makeHome = [&] {
        GameObject* home = NestedCanvas("HomeView", bottom);
        ImageAtUnder("Battle", home, {900, 200}, {200, 120});
        ImageAtUnder("Banner", home, {540, 1500}, {800, 300});
      };
      auto makePopup = [&] {
        GameObject* popup = NestedCanvas("RewardView", top);
        ImageAtUnder("Mask", popup, {540, 960}, {1080, 1920});
        ImageAtUnder("Close", popup, {540, 1500}, {160, 160});
      };
      if (popupFirst) {
        makePopup();
        makeHome();
      } else {
        makeHome();
        makePopup();
      }
      for (bool updated : {false, true}) {
        SCOPED_TRACE(updated ? "after a UI update" : "before one");
        if (updated) driver.Step();
        EXPECT_EQ(CheckTouch(GameObject::Find("Canvas/Views/Bottom/HomeView/Battle")).reason,
                  "covered at its centre (900, 200) by Canvas/Views/Top/RewardView/Mask");
        EXPECT_EQ(TopPath({540, 1500}), "Canvas/Views/Top/RewardView/Close");
      }
      // Closed, the home view takes its taps again.
      GameObject::Find("Canvas/Views/Top/RewardView")->SetActive(false);
      EXPECT_TRUE(CheckTouch(GameObject::Find("Canvas/Views/Bottom/HomeView/Battle")).reached);
      Object::DestroyImmediate(views);
    }
}

// A control of a nested canvas is covered by a panel of the parent canvas drawn after it, and covers one
// drawn before it.
TEST_F(HitTest, ANestedCanvasControlAndASiblingPanelOfItsParentCanvasCompareByDrawOrder) {
  for (bool panelAfter : {true, false}) {
    SCOPED_TRACE(panelAfter ? "panel drawn after" : "panel drawn before");
    GameObject* holder = Stretch("Holder", canvas);
    GameObject* panel = ImageAtUnder("Panel", holder, {300, 300}, {400, 400});
    GameObject* view = NestedCanvas("View", holder);
    ImageAtUnder("Btn", view, {300, 300}, {100, 100});
    if (panelAfter) panel->transform()->SetAsLastSibling();
    driver.Step();
    EXPECT_EQ(TopPath({300, 300}), panelAfter ? "Canvas/Holder/Panel" : "Canvas/Holder/View/Btn");
    // Moved between updates, the order follows at once.
    panel->transform()->SetSiblingIndex(panelAfter ? 0 : 1);
    EXPECT_EQ(TopPath({300, 300}), panelAfter ? "Canvas/Holder/View/Btn" : "Canvas/Holder/Panel");
    Object::DestroyImmediate(holder);
  }
}

// A canvas sorting on its own draws after its root canvas's own graphics at the same sorting order, so its
// images are in front of later siblings of the root canvas, with a raycaster of its own or through the
// root's; a lower order puts it behind.
TEST_F(HitTest, AnOverrideSortingCanvasDrawsAfterItsRootCanvasAtTheSameOrder) {
  struct Case {
    bool ownRaycaster;
    int order;
    const char* top;
  };
  const Case cases[] = {
      {false, 0, "Canvas/Pop/PopImage"},
      {true, 0, "Canvas/Pop/PopImage"},
      {false, -1, "Canvas/Late"},
      {true, -1, "Canvas/Late"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "own raycaster " << c.ownRaycaster << ", order " << c.order);
    GameObject* pop = NestedCanvas("Pop", canvas, c.ownRaycaster);
    pop->GetComponent<Canvas>()->overrideSorting(true);
    pop->GetComponent<Canvas>()->sortingOrder(c.order);
    ImageAtUnder("PopImage", pop, {500, 500}, {200, 200});
    GameObject* late = ImageAt("Late", {500, 500}, {200, 200});
    EXPECT_EQ(TopPath({500, 500}), c.top) << "before a UI update";
    driver.Step();
    EXPECT_EQ(TopPath({500, 500}), c.top);
    Object::DestroyImmediate(pop);
    Object::DestroyImmediate(late);
  }
}

// The draw numbers of the last UI update and those worked out afresh between updates are the same.
TEST_F(HitTest, DrawNumbersBetweenUpdatesMatchTheUpdates) {
  GameObject* a = ImageAt("A", {100, 100}, {50, 50});
  ImageAtUnder("A1", a, {100, 100}, {20, 20});
  GameObject* nested = NestedCanvas("Nested", canvas);
  ImageAtUnder("N1", nested, {200, 200}, {50, 50});
  GameObject* sorting = NestedCanvas("Sorting", nested, false);
  sorting->GetComponent<Canvas>()->overrideSorting(true);
  ImageAtUnder("S1", sorting, {300, 300}, {50, 50});
  ImageAtUnder("S2", sorting, {300, 300}, {50, 50});
  ImageAtUnder("N2", nested, {200, 200}, {50, 50});
  ImageAt("Off", {400, 400}, {50, 50})->SetActive(false);
  ImageAt("B", {500, 500}, {50, 50});
  GameObject* other = GameObject::Create("Other", true);
  other->AddComponent<Canvas>();
  ImageAtUnder("O1", other, {600, 600}, {50, 50});
  driver.Step();

  std::vector<std::pair<std::string, int>> updated, fresh;
  auto numbers = [](std::vector<std::pair<std::string, int>>& out) {
    out.clear();
    for (Graphic* g : Graphic::raycastTargets()) out.emplace_back(HierarchyPath(g->gameObject()), UiSystem::DrawNumber(g));
    std::sort(out.begin(), out.end());
  };
  numbers(updated);
  // Any change at all: the numbers are worked out again.
  a->transform()->localPosition(a->transform()->localPosition());
  numbers(fresh);
  EXPECT_EQ(fresh, updated);
  const std::vector<std::pair<std::string, int>> expected = {
      {"Canvas/A", 0},         {"Canvas/A/A1", 1},         {"Canvas/B", 4},
      {"Canvas/Nested/N1", 2}, {"Canvas/Nested/N2", 3},    {"Canvas/Nested/Sorting/S1", 5},
      {"Canvas/Nested/Sorting/S2", 6}, {"Other/O1", 0},
  };
  EXPECT_EQ(updated, expected);
}

// A canvas group that blocks no raycasts lets the touch through to what lies under it; one that is not
// interactable takes the touch, but its controls do not press.
TEST_F(HitTest, CanvasGroupsUnderRealTaps) {
  struct Case {
    const char* what;
    std::function<void(GameObject* over)> change;
    int underClicks, overClicks;
  };
  const Case cases[] = {
      {"no change", [](GameObject*) {}, 0, 1},
      {"blocks no raycasts", [](GameObject* o) { o->GetComponent<CanvasGroup>()->blocksRaycasts(false); }, 1, 0},
      {"a parent that blocks none",
       [](GameObject* o) { o->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts(false); },
       1, 0},
      {"not interactable", [](GameObject* o) { o->GetComponent<CanvasGroup>()->interactable(false); }, 0, 0},
      {"a parent not interactable, ignored",
       [](GameObject* o) {
         o->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->interactable(false);
         o->GetComponent<CanvasGroup>()->ignoreParentGroups(true);
       },
       0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* under = ImageAt("Under", {540, 960}, {400, 400});
    int underClicks = 0, overClicks = 0;
    under->AddComponent<Button>()->onClick.AddListener([&] { ++underClicks; });
    GameObject* layer = Stretch("Layer", canvas);
    GameObject* over = ImageAtUnder("Over", layer, {540, 960}, {400, 400});
    over->AddComponent<Button>()->onClick.AddListener([&] { ++overClicks; });
    over->AddComponent<CanvasGroup>();
    c.change(over);
    driver.Step();
    input.Tap(Vector2{540, 960});
    EXPECT_EQ(underClicks, c.underClicks);
    EXPECT_EQ(overClicks, c.overClicks);
    Object::DestroyImmediate(under);
    Object::DestroyImmediate(layer);
  }
}

}  // namespace
