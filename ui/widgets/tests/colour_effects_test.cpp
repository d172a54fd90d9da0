/*
 * Checks the components that recolour UI elements, which work at two levels. Some act on the
 * images and texts of a whole subtree, so their tests build a small tree first, add the component
 * to its root and read the elements' colours, either at once or after a frame has run. The
 * gradients work on vertices instead: their tests pass a handmade quad straight to ModifyMesh and
 * read the colours back, with no rendering involved. Vertex order in that quad therefore decides
 * what each gradient check means.
 */
#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/vertex_helper.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/alpha_tuner.h"
#include "ui/widgets/mesh_gradients.h"
#include "ui/widgets/ui_gray.h"

namespace varel::game {
namespace {

using engine::Color;
using engine::Color32;

class ColourEffectsTest : public varel::testing::GameTest {
 protected:
  // A root with an image and a text below it, the text holding an image of its own below.
  engine::GameObject* Tree() {
    root = engine::GameObject::Create("Root", true);
    image = Add<engine::Image>(root, "Image");
    text = Add<engine::Text>(root, "Label");
    inner = Add<engine::Image>(text->gameObject(), "Inner");
    return root;
  }
  template <class C>
  C* Add(engine::GameObject* parent, const char* name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<C>();
  }
  // A quad from (0, 0) to (w, h), its vertices in the colour given.
  static engine::VertexHelper Quad(float w, float h, Color32 colour = {255, 255, 255, 255}) {
    // The order is bottom left, top left, top right, bottom right. Vertices 0 and 1 thus differ
    // only in height, and 1 and 2 only in x, which is how the tests tell a vertical gradient from
    // a horizontal one.
    engine::VertexHelper vh;
    engine::UIVertex q[4] = {{{0, 0, 0}, colour, {}}, {{0, h, 0}, colour, {}}, {{w, h, 0}, colour, {}},
                             {{w, 0, 0}, colour, {}}};
    vh.AddUIVertexQuad(q);
    return vh;
  }
  static Color32 At(const engine::VertexHelper& vh, int i) { return vh.vertices()[i].color; }

  engine::GameObject* root = nullptr;
  engine::Image* image = nullptr;
  engine::Text* text = nullptr;
  engine::Image* inner = nullptr;
};

TEST_F(ColourEffectsTest, GrayGreysImagesAndTextsAndSwitchesTouchesBack) {
  Tree();
  text->color({1, 0, 0, 1});
  auto* gray = root->AddComponent<UIGray>();
  // The elements are gathered as soon as the component is added: two images and one text, at any
  // depth.
  ASSERT_EQ(gray->graphics.size(), 3u);
  gray->grayMat = engine::Material::Create("UI/Default");
  gray->isGray = true;
  // Setting the flag changes nothing by itself; the switch is made when a frame runs.
  driver.Step(1);
  EXPECT_EQ(image->material(), gray->grayMat.get());
  EXPECT_EQ(inner->material(), gray->grayMat.get());
  // Images turn grey through the material, texts through their colour.
  EXPECT_EQ(text->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_FALSE(image->raycastTarget());
  EXPECT_FALSE(text->raycastTarget());

  gray->isGray = false;
  driver.Step(1);
  EXPECT_NE(image->material(), gray->grayMat.get()) << "the default material again";
  EXPECT_EQ(text->color(), (Color{1, 1, 1, 1})) << "texts lose their own colour";
  EXPECT_TRUE(image->raycastTarget());

  gray->isClick = true;
  // The flag is turned off by hand so that a component restoring touches would be caught: it would
  // switch it back on.
  image->raycastTarget(false);
  gray->isGray = true;
  driver.Step(1);
  gray->isGray = false;
  driver.Step(1);
  EXPECT_FALSE(image->raycastTarget()) << "with isClick the touch flags never change";

  // The list is not gathered again, so an image added later stays outside the effect.
  Add<engine::Image>(root, "Later");
  EXPECT_EQ(gray->graphics.size(), 3u);
}

TEST_F(ColourEffectsTest, ToBlackClampsTheLevelAndFadesTextsOnly) {
  Tree();
  text->color({1, 0, 0, 1});
  auto* black = root->AddComponent<UIToBlack>();
  const struct {
    float value, level;
  } cases[] = {{2, 1}, {-1, 0}, {0.25f, 0.25f}};
  // The cases run one after another on the same elements. An image takes the level in all four
  // channels, while a text keeps its red and takes the level as alpha only.
  for (const auto& c : cases) {
    black->SetToBlack(c.value);
    EXPECT_EQ(black->temp, c.level);
    EXPECT_EQ(image->color(), (Color{c.level, c.level, c.level, c.level})) << c.value;
    EXPECT_EQ(text->color(), (Color{1, 0, 0, c.level})) << c.value;
  }
}

TEST_F(ColourEffectsTest, AlphaTunerSetsOneAlphaOnItsSubtreeAtItsFirstFrame) {
  Tree();
  image->color({0.2f, 0.4f, 0.6f, 1});
  auto* tuner = root->AddComponent<AlphaTuner>();
  tuner->alpha = 0.3f;
  // Setting the value leaves the elements alone until the first frame.
  EXPECT_EQ(image->color().a, 1);
  driver.Step(1);
  EXPECT_EQ(image->color(), (Color{0.2f, 0.4f, 0.6f, 0.3f}));
  EXPECT_EQ(text->color().a, 0.3f);
  EXPECT_EQ(inner->color().a, 0.3f);
  // The image nested below the text is counted, which makes two images and one text.
  EXPECT_EQ(tuner->images.size(), 2u);
  EXPECT_EQ(tuner->texts.size(), 1u);
}

TEST_F(ColourEffectsTest, TextGradientMeetsTheMidColourAtItsCentre) {
  auto* fx = engine::GameObject::Create("Label", true)->AddComponent<UICustomTextGradient>();
  fx->topColor = {200, 100, 0, 255};
  fx->bottomColor = {0, 0, 200, 255};
  // Halfway between the two colours, channel by channel: (0 + 200) / 2 = 100, (0 + 100) / 2 = 50,
  // (200 + 0) / 2 = 100.
  const Color32 mid{100, 50, 100, 255};
  EXPECT_EQ(fx->CenterColor(fx->bottomColor, fx->topColor, 0.5f), mid);
  fx->center = 0.25f;
  EXPECT_EQ(fx->CenterColor(fx->bottomColor, fx->topColor, 0.25f), mid);
  // 0.125 is half the way to a centre at 0.25, so the colour is halfway from bottom to mid: red 0
  // to 100 gives 50, green 0 to 50 gives 25, blue 200 to 100 gives 150.
  EXPECT_EQ(fx->CenterColor(fx->bottomColor, fx->topColor, 0.125f), (Color32{50, 25, 150, 255}));
  engine::VertexHelper vh = Quad(10, 40);
  fx->ModifyMesh(vh);
  EXPECT_EQ(At(vh, 0), fx->bottomColor);
  EXPECT_EQ(At(vh, 1), fx->topColor);
  // A centre at 0 leaves no stretch below it to divide by; the whole quad is expected in the
  // bottom colour.
  fx->center = 0;
  fx->ModifyMesh(vh);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At(vh, i), fx->bottomColor);
}

TEST_F(ColourEffectsTest, GradientMultipliesAlongTheLabelAndOffsetShiftsIt) {
  auto* go = engine::GameObject::Create("Label", true);
  auto* fx = go->AddComponent<ui::Gradient>();
  const Color32 own{200, 100, 50, 128};
  engine::VertexHelper vh = Quad(100, 20, own);
  fx->ModifyMesh(vh);
  EXPECT_EQ(At(vh, 0), (Color32{0, 0, 0, 128})) << "leftmost black, alpha kept";
  EXPECT_EQ(At(vh, 2), own) << "rightmost keeps the label's colour";

  // The shift lowers each vertex's place on the gradient by 0.5: the left edge falls below the
  // start and stays black, the right edge reads the middle, 127.
  fx->Offset(0.5f);
  vh = Quad(100, 20, {255, 255, 255, 255});
  fx->ModifyMesh(vh);
  EXPECT_EQ(At(vh, 0), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(At(vh, 2), (Color32{127, 127, 127, 255})) << "the rightmost reach half brightness";

  // Override takes the gradient's alpha as well, so 255 replaces the label's 128.
  fx->BlendMode(ui::Gradient::Blend::Override);
  fx->GradientType(ui::Gradient::Type::Vertical);
  fx->Offset(0);
  vh = Quad(100, 20, own);
  fx->ModifyMesh(vh);
  EXPECT_EQ(At(vh, 0), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(At(vh, 1), (Color32{255, 255, 255, 255}));

  go->SetActive(false);
  vh = Quad(100, 20, own);
  fx->ModifyMesh(vh);
  EXPECT_EQ(At(vh, 0), own) << "inactive: the mesh stays";
}

TEST_F(ColourEffectsTest, ImageGradientReplacesColoursAlongItsAxis) {
  auto* fx = engine::GameObject::Create("Image", true)->AddComponent<ui::ImageGradient>();
  fx->gradient = engine::Gradient({{Color{1, 0, 0, 1}, 0}, {Color{0, 0, 1, 1}, 1}}, {{1, 0}, {1, 1}});
  engine::VertexHelper vh = Quad(10, 40);
  fx->ModifyMesh(vh);
  EXPECT_EQ(At(vh, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(At(vh, 1), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(fx->vertexList.size(), 6u);
  fx->GradientType = ui::ImageGradient::Type::Horizontal;
  // The mesh is already coloured by the first pass. That does not matter, because this gradient
  // replaces colours and never multiplies them.
  fx->ModifyMesh(vh);
  EXPECT_EQ(At(vh, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(At(vh, 2), (Color32{0, 0, 255, 255}));
  // With no width and no height, a place along the axis would be 0 / 0.
  vh = Quad(0, 0);  // one point: the gradient's start
  fx->ModifyMesh(vh);
  EXPECT_EQ(At(vh, 3), (Color32{255, 0, 0, 255}));
}

}  // namespace
}  // namespace varel::game
