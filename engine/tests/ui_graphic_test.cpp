/*
 * Tests what a UI graphic turns into: the mesh it builds, the material it is drawn with, whether
 * it is culled and which points hit it. A test places images on a canvas, changes settings and
 * runs frames with driver.Step(); the frame is what rebuilds meshes, runs mesh modifiers, updates
 * clipping and advances colour fades. Raycast answers, native sizes and materials can be read
 * straight after a setter, with no frame between. Small components defined here alter or record a
 * mesh while it is being built, and the tests read the outcome from the image or the component.
 */
#include "engine/loop/time.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/tests/ui_support.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"

namespace {

using namespace engine;
using varel::testing::ExpectVec;

// Images are placed from the canvas's centre, which the raycast tests take to be {540, 960} on the
// screen, with one canvas unit to a pixel: an image at {100, 0} is centred on {640, 960}.
class UiGraphicTest : public varel::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
  }
  Image* MakeImage(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    return Add<Image>(MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size));
  }
  // `rect` is the sprite's part of the texture, in pixels. `ppu` scales the size the sprite asks
  // for: 200 x 100 pixels give 200 x 100 units at 100, and half of that at 200.
  static Sprite* MakeSprite(int texW, int texH, Rect rect, float ppu = 100) {
    auto* tex = Object::New<Texture2D>(texW, texH);
    return Sprite::Create(tex, rect, {0.5f, 0.5f}, ppu);
  }
  // Adds up half the absolute cross product of two edges for each triangle, so winding does not
  // matter. Overlapping triangles count twice, so the sum is the covered area only for a mesh
  // without overlaps. An empty index list gives 0.
  static float MeshArea(const UIMesh& m) {
    float area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const Vector3& a = m.vertices[static_cast<size_t>(m.indices[i])].position;
      const Vector3& b = m.vertices[static_cast<size_t>(m.indices[i + 1])].position;
      const Vector3& c = m.vertices[static_cast<size_t>(m.indices[i + 2])].position;
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
  }
  Canvas* canvas = nullptr;
};

TEST_F(UiGraphicTest, FillAmountIsClampedAndNativeSizeFollowsPixelsPerUnit) {
  Image* img = MakeImage("img", canvas->transform(), {0, 0}, {10, 10});
  // Amounts out of range are pulled to the nearer end: 1.5 to 1, and -0.25 to 0.
  img->fillAmount(1.5f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
  img->fillAmount(-0.25f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.0f);
  img->fillAmount(0.4f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.4f);

  struct Case {
    float ppu;
    Vector2 size;
  };
  for (Case c : {Case{100, {200, 100}}, Case{200, {100, 50}}, Case{50, {400, 200}}}) {
    SCOPED_TRACE(c.ppu);
    img->sprite(MakeSprite(256, 128, {10, 0, 200, 100}, c.ppu));
    img->rectTransform()->anchorMax(Vector2{1, 1});  // stretched anchors collapse first
    img->SetNativeSize();
    // With the anchors together the size delta is the size. If they stayed apart, the parent's
    // size would be added to it.
    EXPECT_EQ(img->rectTransform()->anchorMax(), img->rectTransform()->anchorMin());
    ExpectVec(RectTransformUtil::GetRect(img->rectTransform()).size(), c.size);
    EXPECT_FLOAT_EQ(img->preferredWidth(), c.size.x);
  }
  driver.Step();
  // The sprite's part of the texture.
  const auto& v = img->mesh().vertices;
  // Vertex 0 is the bottom-left corner and vertex 2 the top-right. The sprite starts at pixel 10
  // and is 200 wide, so u runs from 10/256 to 210/256. The last sprite's 50 pixels per unit
  // changes its size but not these values.
  ASSERT_EQ(v.size(), 4u);
  ExpectVec(v[0].uv0, Vector2{10.0f / 256, 0});
  ExpectVec(v[2].uv0, Vector2{210.0f / 256, 100.0f / 128});
}

TEST_F(UiGraphicTest, FilledImagesCoverTheirShareOfTheRectangle) {
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
  };
  // The radial amounts are ones where symmetry makes the share of the area equal to the amount.
  // Others would not fit this check: a quarter of a radial 90 sweeps 22.5 degrees, which covers
  // about 0.207 of a square and not 0.25.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, Image::OriginLeft, true, 0.25f},
      {Image::FillMethod::Horizontal, Image::OriginRight, true, 0.6f},
      {Image::FillMethod::Vertical, Image::OriginTop, true, 0.3f},
      {Image::FillMethod::Radial90, Image::Origin90BottomLeft, true, 0.5f},
      {Image::FillMethod::Radial90, Image::Origin90TopRight, false, 0.5f},
      {Image::FillMethod::Radial180, Image::Origin180Bottom, true, 0.5f},
      {Image::FillMethod::Radial180, Image::Origin180Left, false, 0.5f},
      {Image::FillMethod::Radial360, Image::Origin360Top, true, 0.25f},
      {Image::FillMethod::Radial360, Image::Origin360Bottom, true, 0.75f},
      {Image::FillMethod::Radial360, Image::Origin360Left, false, 0.5f},
      {Image::FillMethod::Radial360, Image::Origin360Right, true, 1.0f},
      {Image::FillMethod::Radial360, Image::Origin360Right, true, 0.0f},
  };
  Image* img = MakeImage("img", canvas->transform(), {0, 0}, {100, 100});
  img->sprite(MakeSprite(64, 64, {0, 0, 64, 64}));
  img->type(Image::Type::Filled);
  // One image serves the whole table. The four fill settings are written for every case, so none
  // depends on the one before.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << "/" << c.origin << " " << c.amount);
    img->fillMethod(c.method);
    img->fillOrigin(c.origin);
    img->fillClockwise(c.clockwise);
    img->fillAmount(c.amount);
    driver.Step();
    // The image is 100 x 100, hence the 10000; the tolerance is one square unit. An amount of 0
    // must leave no area, which an empty mesh also satisfies.
    EXPECT_NEAR(MeshArea(img->mesh()), 10000 * c.amount, 1.0f);
  }
  // Which side fills: a quarter of a radial 360 from the top, clockwise, is the top-right quarter.
  img->fillMethod(Image::FillMethod::Radial360);
  img->fillOrigin(Image::Origin360Top);
  img->fillClockwise(true);
  img->fillAmount(0.25f);
  driver.Step();
  // Positions are relative to the image's centre, so the top-right quarter has no negative
  // coordinate. An empty mesh would pass this loop too, but the table above has already checked
  // that the same settings cover 2500.
  for (const auto& v : img->mesh().vertices) {
    EXPECT_GE(v.position.x, -1e-3f);
    EXPECT_GE(v.position.y, -1e-3f);
    // UVs follow the position within the rectangle.
    EXPECT_NEAR(v.uv0.x, (v.position.x + 50) / 100, 1e-4f);
  }
}

// Sets the alpha of the vertices of one character or quad: the per-character effect pattern.
class QuadAlpha : public Component, public MeshModifier {
 public:
  // Selects vertices 4 * quad to 4 * quad + 3, so that quad must exist and the mesh must still
  // hold four vertices a quad. An effect that turns it into a plain triangle list, as Shadow does,
  // must not run before this one.
  int quad = 0;
  uint8_t alpha = 0;
  int calls = 0;
  std::vector<std::string>* order = nullptr;
  // Vertices are reached through copies: one is read out, its alpha replaced, and the copy written
  // back. Without the last call the mesh would keep its old value. The alpha is overwritten, not
  // multiplied with the old one.
  void ModifyMesh(VertexHelper& vh) override {
    ++calls;
    if (order) order->push_back("alpha");
    for (int k = 0; k < 4; ++k) {
      UIVertex v;
      vh.PopulateUIVertex(v, quad * 4 + k);
      v.color.a = alpha;
      vh.SetUIVertex(v, quad * 4 + k);
    }
  }
};

class Recorder : public Component, public MeshModifier {
 public:
  // Has to be set before the first rebuild, as ModifyMesh writes through it without a check.
  std::vector<std::string>* order = nullptr;
  // Stays -1 until the first call, so a recorder that did not run can't be taken for one that saw
  // an empty mesh.
  int seenVerts = -1;
  void ModifyMesh(VertexHelper& vh) override {
    order->push_back("recorder");
    seenVerts = vh.currentVertCount();
  }
};

TEST_F(UiGraphicTest, MeshModifiersRunOnEveryRebuildInComponentOrder) {
  Image* img = MakeImage("img", canvas->transform(), {0, 0}, {100, 100});
  std::vector<std::string> order;
  auto* alpha = img->gameObject()->AddComponent<QuadAlpha>();
  alpha->alpha = 40;
  alpha->order = &order;
  auto* rec = img->gameObject()->AddComponent<Recorder>();
  rec->order = &order;
  driver.Step();
  // QuadAlpha was added first and so runs first. The recorder after it sees the four vertices of a
  // plain image's quad.
  EXPECT_EQ(order, (std::vector<std::string>{"alpha", "recorder"}));
  EXPECT_EQ(rec->seenVerts, 4);
  for (const auto& v : img->mesh().vertices) EXPECT_EQ(v.color.a, 40);

  // Only a dirty graphic rebuilds; a modifier's change is a vertices-dirty call.
  driver.Step();
  EXPECT_EQ(alpha->calls, 1);
  // Writing the field marks nothing as changed. Without SetVerticesDirty the mesh would keep alpha
  // 40.
  alpha->alpha = 200;
  img->SetVerticesDirty();
  driver.Step();
  EXPECT_EQ(alpha->calls, 2);
  EXPECT_EQ(img->mesh().vertices[0].color.a, 200);
  // A disabled modifier is skipped.
  alpha->enabled(false);
  img->SetVerticesDirty();
  driver.Step();
  EXPECT_EQ(alpha->calls, 2);
  // The value is 255 and not 200 because a rebuild starts from the image's own vertices, so what a
  // modifier did last time does not linger.
  EXPECT_EQ(img->mesh().vertices[0].color.a, 255);
}

class Throws : public Component, public MeshModifier {
 public:
  void ModifyMesh(VertexHelper&) override { throw std::runtime_error("broken effect"); }
};

TEST_F(UiGraphicTest, AFailingModifierCostsOnlyItsOwnGraphic) {
  Image* bad = MakeImage("bad", canvas->transform(), {0, 0}, {10, 10});
  bad->gameObject()->AddComponent<Throws>();
  Image* good = MakeImage("good", canvas->transform(), {0, 0}, {10, 10});
  driver.Step();
  // The exception ends in the log and does not escape from driver.Step(). The good image is built
  // once and is up to date, while the bad one stays dirty because its build did not complete.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "broken effect"));
  EXPECT_EQ(good->rebuildCount(), 1);
  EXPECT_FALSE(good->verticesDirty());
  EXPECT_TRUE(bad->verticesDirty());
}

TEST_F(UiGraphicTest, ShadowAndOutlineAddCopiesOfTheVertices) {
  Image* img = MakeImage("img", canvas->transform(), {0, 0}, {100, 100});
  img->color(Color{1, 1, 1, 0.5f});
  auto* shadow = img->gameObject()->AddComponent<Shadow>();
  shadow->effectDistance(Vector2{3, -2});
  shadow->effectColor(Color{0, 0, 0, 1});
  driver.Step();
  const UIMesh& m = img->mesh();
  ASSERT_EQ(m.vertices.size(), 12u);  // six stream vertices, plus six for the shadow
  ASSERT_EQ(m.indices.size(), 12u);
  // The shadow comes first (drawn under), offset, in the effect colour with the graphic's alpha.
  ExpectVec(m.vertices[0].position, m.vertices[6].position + Vector3{3, -2, 0});
  // An image alpha of 0.5 is 128 out of 255 and the effect colour is opaque, so the shadow gets
  // 128 * 255 / 255 = 128. With useGraphicAlpha off it takes the effect's own 255.
  EXPECT_EQ(m.vertices[0].color.r, 0);
  EXPECT_EQ(m.vertices[0].color.a, 128 * 255 / 255);
  EXPECT_EQ(m.vertices[6].color, Color32(Color{1, 1, 1, 0.5f}));
  // The effect's setter marks the graphic itself: the next frame shows the change with no call to
  // SetVerticesDirty.
  shadow->useGraphicAlpha(false);
  driver.Step();
  EXPECT_EQ(img->mesh().vertices[0].color.a, 255);
  // Both components are limited to 600 either way, so {1000, -1000} is stored as {600, -600}.
  shadow->effectDistance(Vector2{1000, -1000});
  EXPECT_EQ(shadow->effectDistance(), (Vector2{600, -600}));

  shadow->enabled(false);
  auto* outline = img->gameObject()->AddComponent<Outline>();
  driver.Step();
  // Five sets of six vertices make 30, and the original set starts at 4 * 6 = 24.
  EXPECT_EQ(img->mesh().vertices.size(), 30u);  // four copies and the original
  // The originals stay last and unmoved.
  ExpectVec(img->mesh().vertices[24].position, Vector3{-50, -50, 0});
  outline->enabled(false);
  driver.Step();
  // With both effects off the image is back to a quad with shared corners: four vertices, not six.
  EXPECT_EQ(img->mesh().vertices.size(), 4u);
}

TEST_F(UiGraphicTest, RectMask2DCullsAndClipsRaycasts) {
  // The mask covers -100 to 100 across. Inside spans -25 to 25, straddling 75 to 125, and both
  // outside and unmasked 275 to 325. As the last two stand in the same place, their difference in
  // culling comes from maskable alone.
  auto* maskRt = MakeRect("viewport", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  auto* mask = Add<RectMask2D>(maskRt);
  Image* inside = MakeImage("inside", maskRt, {0, 0}, {50, 50});
  Image* straddling = MakeImage("straddling", maskRt, {100, 0}, {50, 50});
  Image* outside = MakeImage("outside", maskRt, {300, 0}, {50, 50});
  Image* unmasked = MakeImage("unmasked", maskRt, {300, 0}, {50, 50});
  unmasked->maskable(false);
  driver.Step();
  EXPECT_FALSE(inside->canvasRenderer().cull());
  EXPECT_FALSE(straddling->canvasRenderer().cull());
  EXPECT_TRUE(outside->canvasRenderer().cull());
  EXPECT_FALSE(unmasked->canvasRenderer().cull());
  EXPECT_TRUE(inside->canvasRenderer().hasRectClipping());
  varel::testing::ExpectRect(mask->canvasRect(), Rect{-100, -100, 200, 200});

  Vector2 centre{540, 960};
  EXPECT_TRUE(inside->Raycast(centre));
  // 90 is on the image and within the mask. 110 is still on the image, which ends at 125, but past
  // the mask's edge at 100.
  EXPECT_TRUE(straddling->Raycast(centre + Vector2{90, 0}));
  EXPECT_FALSE(straddling->Raycast(centre + Vector2{110, 0}));  // on the image, outside the mask
  EXPECT_FALSE(outside->Raycast(centre + Vector2{300, 0}));
  EXPECT_FALSE(unmasked->Raycast(centre + Vector2{300, 0}));   // the mask's raycast filter still applies

  // Scrolled into view.
  outside->rectTransform()->anchoredPosition(Vector2{0, 50});
  // Clipping is brought up to date by the frame, so this step has to come before the cull flag is
  // read.
  driver.Step();
  EXPECT_FALSE(outside->canvasRenderer().cull());
  EXPECT_TRUE(outside->Raycast(centre + Vector2{0, 50}));
  mask->enabled(false);
  driver.Step();
  EXPECT_FALSE(inside->canvasRenderer().hasRectClipping());
  EXPECT_TRUE(straddling->Raycast(centre + Vector2{110, 0}));
}

TEST_F(UiGraphicTest, RaycastTargetPaddingAndAlphaHitTest) {
  Image* img = MakeImage("img", canvas->transform(), {0, 0}, {100, 100});
  Vector2 centre{540, 960};
  EXPECT_TRUE(img->Raycast(centre + Vector2{45, 0}));
  // The third value is the right side: that edge moves in from 50 to 40, so the point at 45
  // misses.
  img->raycastPadding(Vector4{0, 0, 10, 0});
  EXPECT_FALSE(img->Raycast(centre + Vector2{45, 0}));
  img->raycastPadding(Vector4{0, 0, 0, 0});
  img->raycastTarget(false);
  EXPECT_FALSE(img->Raycast(centre));
  img->raycastTarget(true);

  // Left half transparent, right half opaque.
  auto* tex = Object::New<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color{1, 1, 1, x < 2 ? 0.0f : 1.0f});
  // The four texels are stretched over 100 units, 25 to a texel. A point 25 left of the centre
  // falls in the transparent half, columns 0 and 1, and a point 25 right of it in the opaque half.
  img->sprite(Sprite::Create(tex, Rect{0, 0, 4, 4}));
  img->alphaHitTestMinimumThreshold(0.5f);
  EXPECT_FALSE(img->Raycast(centre + Vector2{-25, 0}));
  EXPECT_TRUE(img->Raycast(centre + Vector2{25, 0}));
  // At a threshold of 0 no alpha is too low, so the transparent half is hit again.
  img->alphaHitTestMinimumThreshold(0);
  EXPECT_TRUE(img->Raycast(centre + Vector2{-25, 0}));

  img->enabled(false);
  EXPECT_FALSE(img->Raycast(centre));
}

TEST_F(UiGraphicTest, MaskStencilMaterials) {
  Image* maskImg = MakeImage("mask", canvas->transform(), {0, 0}, {100, 100});
  auto* mask = maskImg->gameObject()->AddComponent<Mask>();
  Image* child = MakeImage("child", maskImg->rectTransform(), {0, 0}, {300, 300});
  Material* base = Graphic::defaultGraphicMaterial();
  EXPECT_EQ(maskImg->material(), base);
  EXPECT_EQ(Graphic::defaultGraphicMaterial(), base);  // shared

  // The stencil settings go into a separate material. Written into the default one, they would
  // reach the other graphics that share it.
  Material* writes = maskImg->materialForRendering();
  ASSERT_NE(writes, base);
  EXPECT_EQ(writes->GetInt("_Stencil"), 1);
  EXPECT_EQ(writes->GetInt("_ColorMask"), 15);
  EXPECT_EQ(maskImg->materialForRendering(), writes);  // cached
  mask->showMaskGraphic(false);
  // Hiding the mask's own image takes the colour mask from 15 to 0, so the material cached for the
  // old setting must not be handed out for the new one.
  EXPECT_EQ(maskImg->materialForRendering()->GetInt("_ColorMask"), 0);

  Material* reads = child->materialForRendering();
  EXPECT_EQ(reads->GetInt("_Stencil"), 1);
  EXPECT_EQ(reads->GetInt("_StencilComp"), 3);
  EXPECT_FALSE(base->HasProperty("_Stencil"));  // the shared material is untouched
  child->maskable(false);
  EXPECT_EQ(child->materialForRendering(), base);

  Vector2 centre{540, 960};
  // The child reaches 150 each way and the mask 50, so 40 is inside both and 120 on the child
  // alone. The mask turns 120 down although the child is no longer maskable: that setting changes
  // the child's material, not the mask's say in raycasts.
  EXPECT_TRUE(child->Raycast(centre + Vector2{40, 0}));
  EXPECT_FALSE(child->Raycast(centre + Vector2{120, 0}));  // outside the mask's rectangle
  // Disabling the mask ends both of its effects without a frame: the point outside it is hit
  // again, and its image goes back to the shared material.
  mask->enabled(false);
  EXPECT_TRUE(child->Raycast(centre + Vector2{120, 0}));
  EXPECT_EQ(maskImg->materialForRendering(), base);
}

TEST_F(UiGraphicTest, CrossFadesStepWithTheFrames) {
  Image* img = MakeImage("img", canvas->transform(), {0, 0}, {100, 100});
  // One frame is a quarter of the 0.4 s fade. Red goes from 1 towards 0 and reads 0.75; alpha goes
  // from 1 towards 0.5 and reads 0.875.
  img->CrossFadeColor(Color{0, 0, 0, 0.5f}, 0.4f, false, true);
  driver.Step();  // 0.1 s
  EXPECT_NEAR(img->canvasRenderer().GetColor().r, 0.75f, 1e-4f);
  EXPECT_NEAR(img->canvasRenderer().GetColor().a, 0.875f, 1e-4f);
  driver.Step(3);
  EXPECT_NEAR(img->canvasRenderer().GetColor().r, 0.0f, 1e-4f);
  // Scaled time stops at time scale 0 unless the fade ignores it.
  img->CrossFadeAlpha(1, 0.2f, false);
  Time::timeScale(0);
  driver.Step();
  EXPECT_NEAR(img->canvasRenderer().GetColor().a, 0.5f, 1e-4f);
  // This fade takes over from the stalled one and starts at the current 0.5. One frame is half of
  // its 0.2 s, which gives 0.75 even though the time scale is still 0.
  img->CrossFadeAlpha(1, 0.2f, true);
  driver.Step();
  EXPECT_NEAR(img->canvasRenderer().GetColor().a, 0.75f, 1e-4f);
  EXPECT_NEAR(img->canvasRenderer().GetColor().r, 0.0f, 1e-4f);  // alpha only
  // A duration of 0 sets the colour at once, with no frame.
  img->CrossFadeColor(Color::white(), 0, true, true);
  EXPECT_EQ(img->canvasRenderer().GetColor(), Color::white());
  // The time scale is static and not part of the objects built here, so the test puts it back.
  Time::timeScale(1);
}

TEST_F(UiGraphicTest, RawImageShowsItsUvRect) {
  auto* raw = Add<RawImage>(MakeRect("raw", canvas->transform()));
  auto* tex = Object::New<Texture2D>(64, 32);
  raw->texture(tex);
  // Selects the right half of a 64 x 32 texture at full height. The native size is 0.5 * 64 by 1 *
  // 32, so 32 x 32, and u runs from 0.5 to 1.
  raw->uvRect(Rect{0.5f, 0, 0.5f, 1});
  raw->SetNativeSize();
  ExpectVec(raw->rectTransform()->sizeDelta(), Vector2{32, 32});
  EXPECT_EQ(raw->mainTexture(), tex);
  driver.Step();
  ExpectVec(raw->mesh().vertices[0].uv0, Vector2{0.5f, 0});
  ExpectVec(raw->mesh().vertices[2].uv0, Vector2{1, 1});
  // The image does not keep its texture alive. A destroyed one reads as null, and the white
  // texture takes its place for drawing.
  Object::DestroyImmediate(tex);
  EXPECT_EQ(raw->texture(), nullptr);
  EXPECT_EQ(raw->mainTexture(), Texture2D::whiteTexture());
}

// A camera's picture shown in place of a texture: one replaces the other, and the size comes from the target.
TEST_F(UiGraphicTest, RawImageShowsARenderTargetInPlaceOfATexture) {
  auto* raw = Add<RawImage>(MakeRect("raw", canvas->transform()));
  auto* tex = Object::New<Texture2D>(64, 32);
  auto* target = Object::New<RenderTexture>(128, 256, 0);
  // Both calls go to overloads of one setter, and the later call clears what the earlier one set.
  // The test goes from texture to target and back to see this in both directions.
  raw->texture(tex);
  raw->texture(target);
  EXPECT_EQ(raw->texture(), nullptr);
  EXPECT_EQ(raw->renderTexture(), target);
  raw->SetNativeSize();
  ExpectVec(raw->rectTransform()->sizeDelta(), Vector2{128, 256});
  raw->texture(tex);
  EXPECT_EQ(raw->renderTexture(), nullptr);
  EXPECT_EQ(raw->texture(), tex);
  raw->texture(target);
  Object::DestroyImmediate(target);
  EXPECT_EQ(raw->renderTexture(), nullptr);
  Object::DestroyImmediate(tex);
}

}  // namespace
