// The graphic raycaster over real canvases: order across canvases and sorting orders and hierarchy,
// canvas groups, raycast targets, rect masks, reversed graphics; and taps by object path.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input_driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Each test builds its canvases with MakeCanvas and Img, then reads what lies under a point with
// HitsAt, front-most name first.
class Raycast : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* es = GameObject::Create("EventSystem");
    system = es->AddComponent<EventSystem>();
    // The module is what lets the tap test reach handlers; the other tests call RaycastAll on the
    // event system directly.
    es->AddComponent<PointerInputModule>();
  }

  Canvas* MakeCanvas(const char* name, int sortingOrder) {
    GameObject* go = GameObject::Create(name, true);
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder(sortingOrder);
    go->AddComponent<GraphicRaycaster>();
    return c;
  }
  // A square image centred at `center` (screen pixels; the canvas is the screen).
  Image* Img(const char* name, GameObject* parent, Vector2 center, float size = 200) {
    GameObject* go = GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    RectTransform* rt = go->rectTransform();
    // With both anchors on the parent's lower-left corner, sizeDelta is the full size and
    // anchoredPosition counts from that corner.
    rt->anchorMin({0, 0});
    rt->anchorMax({0, 0});
    rt->sizeDelta({size, size});
    // Relative to the parent's lower-left corner when the parent is the canvas.
    Vector2 parentCorner = Vector2::zero();
    // A canvas parent starts at the screen's corner, so the zero offset stands. Any other parent
    // needs its own corner taken off: Ok, centred at 350 in a Panel that starts at 150, is
    // anchored at 200.
    if (auto* prt = parent->rectTransform(); prt && parent->GetComponent<Canvas>() == nullptr) {
      // The parent's screen rectangle is read next, so its layout has to be up to date first.
      Canvas::ForceUpdateCanvases();
      Rect pr = RectTransformUtil::GetScreenRect(prt);
      parentCorner = pr.position();
    }
    rt->anchoredPosition(center - parentCorner);
    return go->AddComponent<Image>();
  }
  // Pass false for `update` to raycast against changes made since the last canvas update, without
  // forcing a new one.
  std::vector<std::string> HitsAt(Vector2 p, bool update = true) {
    if (update) Canvas::ForceUpdateCanvases();
    PointerEventData data(system);
    data.position = p;
    std::vector<RaycastResult> hits;
    system->RaycastAll(data, hits);
    std::vector<std::string> names;
    // The raycast order is kept, so comparing the names checks the sorting as well as the hits.
    for (const auto& h : hits) names.push_back(h.gameObject->name());
    return names;
  }

  EventSystem* system = nullptr;
  InputDriver input{driver};
};

using Names = std::vector<std::string>;

TEST_F(Raycast, FrontMostFirstAcrossCanvasesSortingOrdersAndHierarchy) {
  Canvas* low = MakeCanvas("Low", 0);
  Canvas* high = MakeCanvas("High", 5);
  Img("LowBack", low->gameObject(), {500, 500});
  Img("LowFront", low->gameObject(), {500, 500});  // later sibling: drawn on top
  Img("HighOnly", high->gameObject(), {500, 500});
  Canvas* same = MakeCanvas("SameAsLow", 0);     // same order as Low, later in the hierarchy
  Img("SameImage", same->gameObject(), {500, 500});

  // Order 5 beats 0, the later of the two canvases at 0 comes before Low, and inside Low the later
  // sibling leads.
  EXPECT_EQ(HitsAt({500, 500}), (Names{"HighOnly", "SameImage", "LowFront", "LowBack"}));
  // The squares all cover 400..600, so nothing lies under 50.
  EXPECT_EQ(HitsAt({50, 50}), Names{});

  // Dropping High from 5 to -1 puts it behind both canvases at 0, while those two keep their
  // order.
  high->sortingOrder(-1);
  EXPECT_EQ(HitsAt({500, 500}), (Names{"SameImage", "LowFront", "LowBack", "HighOnly"}));
}

TEST_F(Raycast, NestedOverrideSortingCanvasSortsByItsOwnOrder) {
  Canvas* root = MakeCanvas("Root", 0);
  GameObject* popup = GameObject::Create("Popup", true);
  popup->transform()->SetParent(root->transform(), false);
  // Popup is stretched over the whole root canvas. Img takes a parent with a Canvas as starting at
  // the screen's corner, which holds here only because of this.
  popup->rectTransform()->anchorMin({0, 0});
  popup->rectTransform()->anchorMax({1, 1});
  popup->rectTransform()->sizeDelta({0, 0});
  auto* nested = popup->AddComponent<Canvas>();
  nested->overrideSorting(true);
  // Order 10 against the root's 0 is what puts InPopup first; by hierarchy alone AfterPopup would
  // be in front of it.
  nested->sortingOrder(10);
  Img("InPopup", popup, {300, 300});
  Img("AfterPopup", root->gameObject(), {300, 300});  // later in the hierarchy, but in the lower canvas
  EXPECT_EQ(HitsAt({300, 300}), (Names{"InPopup", "AfterPopup"}));
}

TEST_F(Raycast, WhatLetsThePointerThrough) {
  // One change made to a fresh Front and Back pair, and the names still expected under the pointer
  // afterwards.
  struct Case {
    const char* what;
    std::function<void(Image* front, Image* back)> change;
    Names hits;
  };
  const Case cases[] = {
      {"nothing", [](Image*, Image*) {}, {"Front", "Back"}},
      {"raycastTarget off", [](Image* f, Image*) { f->raycastTarget(false); }, {"Back"}},
      {"group blocks no raycasts",
       [](Image* f, Image*) { f->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts(false); },
       {"Back"}},
      {"parent group ignored",
       [](Image* f, Image*) {
         f->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts(false);
         // Holder's group lets raycasts through, but Front's own group ignores its parents and
         // keeps its default blocking, so Front is hit again.
         f->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups(true);
       },
       {"Front", "Back"}},
      {"disabled graphic", [](Image* f, Image*) { f->enabled(false); }, {"Back"}},
      {"inactive object", [](Image* f, Image*) { f->gameObject()->SetActive(false); }, {"Back"}},
      {"turned away", [](Image* f, Image*) { f->transform()->localEulerAngles({0, 180, 0}); }, {"Back"}},
      {"padding shrinks the hit area", [](Image* f, Image*) { f->raycastPadding({0, 0, 150, 0}); }, {"Back"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas* canvas = MakeCanvas("Canvas", 0);
    Image* back = Img("Back", canvas->gameObject(), {400, 400});
    // Holder has no graphic, so it never shows up in the hits; it gives the parent group case an
    // object above Front that is not above Back.
    GameObject* holder = GameObject::Create("Holder", true);
    holder->transform()->SetParent(canvas->transform(), false);
    holder->rectTransform()->anchorMin({0, 0});
    holder->rectTransform()->anchorMax({1, 1});
    holder->rectTransform()->sizeDelta({0, 0});
    Image* front = Img("Front", holder, {400, 400});
    c.change(front, back);
    // Both squares cover 300..500. A padding of 150 leaves Front a strip 50 wide along one edge,
    // which 420 misses. Turned by 180 degrees about its centre, Front still covers the point, so
    // that case depends on its facing alone.
    EXPECT_EQ(HitsAt({420, 420}), c.hits);
    // Destroyed at once, or this case's images would still lie under the point in the next one.
    Object::DestroyImmediate(canvas->gameObject());
  }
}

// Raycasts between UI updates see what changed since the last one: places, targets, objects.
TEST_F(Raycast, ChangesSinceTheLastUpdateAreSeen) {
  Canvas* canvas = MakeCanvas("Canvas", 0);
  Canvas* other = MakeCanvas("Other", 0);
  Image* a = Img("A", canvas->gameObject(), {300, 300});
  Img("B", canvas->gameObject(), {700, 700});
  // This call updates the canvases and sets the starting state; the calls below pass false until
  // the last one.
  ASSERT_EQ(HitsAt({300, 300}), Names{"A"});

  a->rectTransform()->anchoredPosition({700, 700});
  EXPECT_EQ(HitsAt({300, 300}, false), Names{}) << "moved away";
  EXPECT_EQ(HitsAt({700, 700}, false), (Names{"B", "A"})) << "moved under B, its later sibling";
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(HitsAt({700, 700}, false), (Names{"A", "B"}));
  a->transform()->SetAsFirstSibling();
  EXPECT_EQ(HitsAt({700, 700}, false), (Names{"B", "A"}));

  a->raycastTarget(false);
  EXPECT_EQ(HitsAt({700, 700}, false), Names{"B"});
  a->enabled(false);
  // Being made a target again while disabled must not list A; only enabling it does.
  a->raycastTarget(true);
  EXPECT_EQ(HitsAt({700, 700}, false), Names{"B"}) << "a disabled target is not listed";
  a->enabled(true);
  // A comes back at its place among the siblings, under B, and not on top as the latest one added.
  EXPECT_EQ(HitsAt({700, 700}, false), (Names{"B", "A"}));

  // Without keeping the world position, A holds its anchored place of 700, 700 under the new
  // canvas, so the same point still hits it.
  a->transform()->SetParent(other->transform(), false);
  EXPECT_EQ(HitsAt({700, 700}, false), (Names{"A", "B"})) << "Other is later among canvases of one order";
  Object::DestroyImmediate(a->gameObject());
  EXPECT_EQ(HitsAt({700, 700}, false), Names{"B"});
  // The full update must agree with the result found before it.
  EXPECT_EQ(HitsAt({700, 700}), Names{"B"});
}

TEST_F(Raycast, RectMaskClipsWhatLiesOutsideIt) {
  Canvas* canvas = MakeCanvas("Canvas", 0);
  Image* viewport = Img("Viewport", canvas->gameObject(), {500, 500}, 200);  // 400..600
  viewport->gameObject()->AddComponent<RectMask2D>();
  // Viewport starts at 400, 400, so Img anchors Row at 100, 250 inside it.
  Img("Row", viewport->gameObject(), {500, 650}, 200);                       // 550..750: half outside
  // Height 580 is inside both Row (550..750) and the mask (400..600); 700 below is inside Row
  // only.
  EXPECT_EQ(HitsAt({500, 580}), (Names{"Row", "Viewport"}));
  EXPECT_EQ(HitsAt({500, 700}), Names{}) << "outside the mask nothing below it is hit";
}

TEST_F(Raycast, TapByPathClicksThroughTheWholePath) {
  Canvas* canvas = MakeCanvas("Canvas", 0);
  Img("Panel", canvas->gameObject(), {300, 300}, 300);
  GameObject* panel = GameObject::Find("Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  Img("Ok", panel, {350, 350}, 100);
  // The handler goes on Panel and Ok gets none, so a tap on Ok counts only if the click travels up
  // to its parent.
  struct Clicks : Component, IPointerClickHandler {
    int n = 0;
    void OnPointerClick(PointerEventData&) override { ++n; }
  };
  auto* clicks = panel->AddComponent<Clicks>();
  driver.Step();

  input.Tap("Canvas/Panel/Ok");
  EXPECT_EQ(clicks->n, 1) << "the panel is the nearest click handler above Ok";
  EXPECT_EQ(InputDriver::ScreenCenter("Canvas/Panel/Ok"), Vector2(350, 350));
  EXPECT_THROW(input.Tap("Canvas/Missing"), InputDriverError);
  // Ok itself stays active here; its inactive parent is enough to make the tap throw.
  panel->SetActive(false);
  EXPECT_THROW(input.Tap("Canvas/Panel/Ok"), InputDriverError);
}

}  // namespace
