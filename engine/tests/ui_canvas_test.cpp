/*
 * Checks canvas scaling, inherited group values, draw order and mesh rebuilds on small
 * hierarchies. Scale factors, draw orders, graphic depths and meshes are settled in the UI update,
 * so the tests change properties, run a step or ForceUpdateCanvases, and then read. The group
 * queries need no step, as they are read straight after a change.
 */
#include "engine/platform/device.h"
#include "engine/tests/ui_support.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace {

using namespace engine;
using varel::testing::ExpectVec;

class UiCanvasTest : public varel::testing::UiTest {};

TEST_F(UiCanvasTest, ScalerMatchesTheReferenceResolution) {
  struct Case {
    int w, h;
    ScreenMatchMode mode;
    float match;
    float scale;
  };
  // The scale comes from two ratios to the 1080 x 1920 reference. A 1080 x 2400 screen has 1 for
  // width and 1.25 for height: match 0 takes the first, 1 the second, and 0.5 their geometric
  // mean, sqrt(1.25). For 2160 x 1920, with ratios 2 and 1, Expand takes the smaller and Shrink
  // the larger.
  const Case cases[] = {
      {1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0, 1.0f},
      {540, 960, ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f},
      {1440, 2560, ScreenMatchMode::MatchWidthOrHeight, 1, 4.0f / 3.0f},
      {1080, 2400, ScreenMatchMode::MatchWidthOrHeight, 0, 1.0f},
      {1080, 2400, ScreenMatchMode::MatchWidthOrHeight, 1, 1.25f},
      {1080, 2400, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1.25f)},
      {2160, 1920, ScreenMatchMode::Expand, 0, 1.0f},
      {2160, 1920, ScreenMatchMode::Shrink, 0, 2.0f},
  };
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  EXPECT_EQ(scaler->referenceResolution(), (Vector2{1080, 1920}));
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " match " << c.match);
    device::SetResolution(c.w, c.h, true);
    scaler->screenMatchMode(c.mode);
    scaler->matchWidthOrHeight(c.match);
    driver.Step();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    // The root rectangle is the screen in canvas units, centred on the screen.
    auto* rt = canvas->gameObject()->rectTransform();
    // Size is in canvas units but position in pixels: 1080 x 2400 at scale 1.25 gives a rectangle
    // of 864 x 1920 centred at (540, 1200).
    ExpectVec(RectTransformUtil::GetRect(rt).size(), Vector2{c.w / c.scale, c.h / c.scale}, 1e-2f);
    ExpectVec(rt->position(), Vector3{c.w * 0.5f, c.h * 0.5f, 0});
  }
  scaler->uiScaleMode(CanvasScaleMode::ConstantPixelSize);
  scaler->scaleFactor(2);
  driver.Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
}

TEST_F(UiCanvasTest, CanvasGroupEffectiveValues) {
  Canvas* canvas = MakeCanvas();
  auto* a = MakeRect("a", canvas->transform());
  auto* b = MakeRect("b", a);
  auto* c = MakeRect("c", b);
  auto* d = MakeRect("d", c);
  auto* ga = Add<CanvasGroup>(a);
  ga->alpha(0.5f);
  auto* gb = Add<CanvasGroup>(b);
  gb->alpha(0.5f);
  gb->interactable(false);
  auto* gc = Add<CanvasGroup>(c);
  gc->alpha(0.8f);
  gc->ignoreParentGroups(true);
  gb->blocksRaycasts(false);

  struct Case {
    GameObject* go;
    float alpha;
    bool interactable, blocks;
  };
  // Alpha multiplies down the chain, so b has 0.5 * 0.5 = 0.25, and one false flag turns it off
  // for everything below. The group on c ignores its parents and starts afresh, and d, which has
  // no group, takes over c's values.
  const Case cases[] = {
      {a->gameObject(), 0.5f, true, true},
      {b->gameObject(), 0.25f, false, false},
      {c->gameObject(), 0.8f, true, true},
      {d->gameObject(), 0.8f, true, true},
      {canvas->gameObject(), 1.0f, true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.go->name());
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(k.go), k.alpha);
    EXPECT_EQ(CanvasGroup::EffectiveInteractable(k.go), k.interactable);
    EXPECT_EQ(CanvasGroup::EffectiveBlocksRaycasts(k.go), k.blocks);
  }
  // A disabled group counts for nothing; the group that ignored its parents no longer hides b's values.
  gc->enabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(d->gameObject()), 0.25f);
  EXPECT_FALSE(CanvasGroup::EffectiveInteractable(d->gameObject()));
  ga->alpha(3);  // clamped
  EXPECT_FLOAT_EQ(ga->alpha(), 1);

  // Graphics receive the alpha product in the UI update.
  auto* img = Add<Image>(d);
  driver.Step();
  // The group on a now has alpha 1 and c's is disabled, which leaves 1 * 0.5 from b.
  EXPECT_FLOAT_EQ(img->canvasRenderer().GetInheritedAlpha(), 0.5f);
  EXPECT_NEAR(img->EffectiveColor().a, 0.5f, 1e-6f);
  EXPECT_FALSE(img->Raycast({540, 960}));  // b stops raycasts
  gb->blocksRaycasts(true);
  // No step is needed in between: the raycast sees the changed flag at once.
  EXPECT_TRUE(img->Raycast({540, 960}));
}

TEST_F(UiCanvasTest, DrawOrderBySortingOrderThenHierarchy) {
  Canvas* high = MakeCanvas("high");
  Canvas* low = MakeCanvas("low");
  Canvas* same = MakeCanvas("same");
  high->sortingOrder(5);
  low->sortingOrder(1);
  same->sortingOrder(5);
  auto* nestedRt = MakeRect("nested", low->transform());
  auto* nested = Add<Canvas>(nestedRt);
  auto* plainRt = MakeRect("plain", low->transform());
  auto* plain = Add<Canvas>(plainRt);
  nested->overrideSorting(true);
  nested->sortingOrder(3);
  auto* worldGo = GameObject::Create("world", true);
  auto* world = worldGo->AddComponent<Canvas>();
  world->renderMode(RenderMode::WorldSpace);
  world->sortingOrder(100);
  driver.Step();

  std::vector<Canvas*> order = Canvas::SortingCanvasesInDrawOrder();
  // Five of the six canvases: plain does not override sorting, so it has no place of its own here.
  // The render order checked below is the index in this list.
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], world);  // camera and world canvases draw before overlays
  EXPECT_EQ(order[1], low);
  EXPECT_EQ(order[2], nested);
  EXPECT_EQ(order[3], high);
  EXPECT_EQ(order[4], same);  // same order: later in the hierarchy draws later
  EXPECT_EQ(high->renderOrder(), 3);
  EXPECT_EQ(plain->renderOrder(), low->renderOrder());  // a nested canvas without override draws with its parent
  EXPECT_EQ(plain->rootCanvas(), low);
  EXPECT_EQ(nested->rootCanvas(), low);
  EXPECT_FALSE(nested->isRootCanvas());
  // RootCanvasOf climbs to the outermost canvas, while CanvasOf stops at the nearest one, here on
  // the object itself.
  EXPECT_EQ(RootCanvasOf(nestedRt->gameObject()), low);
  EXPECT_EQ(CanvasOf(nestedRt->gameObject()), nested);

  // Graphics take depths in hierarchy order within their sorting canvas.
  auto* g0 = Add<Image>(MakeRect("g0", low->transform()));
  auto* g1 = Add<Image>(MakeRect("g1", plainRt));
  auto* g2 = Add<Image>(MakeRect("g2", nestedRt));
  auto* g3 = Add<Image>(MakeRect("g3", low->transform()));
  driver.Step();
  EXPECT_EQ(g1->depth(), 0);  // plain comes before g0 among low's children
  EXPECT_EQ(g0->depth(), 1);
  EXPECT_EQ(g3->depth(), 2);
  EXPECT_EQ(g2->depth(), 0);  // nested sorts on its own
  std::vector<Graphic*> drawn = low->GetGraphics();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0], g1);
  EXPECT_EQ(drawn[2], g3);
  g1->gameObject()->SetActive(false);
  driver.Step();
  // An inactive graphic loses its depth and the ones after it move up.
  EXPECT_EQ(g1->depth(), -1);
  EXPECT_EQ(g0->depth(), 0);
}

TEST_F(UiCanvasTest, ForceUpdateCanvasesRebuildsNow) {
  Canvas* canvas = MakeCanvas();
  auto* img = Add<Image>(MakeRect("img", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}));
  EXPECT_TRUE(img->verticesDirty());
  Canvas::ForceUpdateCanvases();
  EXPECT_FALSE(img->verticesDirty());
  ASSERT_EQ(img->mesh().vertices.size(), 4u);
  // Vertex 2 is the top right corner, relative to the centred pivot: half of 40 x 20.
  ExpectVec(img->mesh().vertices[2].position, Vector3{20, 10, 0});
  int builds = img->rebuildCount();
  img->rectTransform()->sizeDelta(Vector2{60, 20});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(img->rebuildCount(), builds + 1);  // a new rectangle rebuilds the mesh
  ExpectVec(img->mesh().vertices[2].position, Vector3{30, 10, 0});
  // Nothing has changed since the last update, so no mesh is built again.
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(img->rebuildCount(), builds + 1);
}

}  // namespace
