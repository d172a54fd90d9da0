/*
 * Checks how material properties behave when reached by name, and how UI components take and give
 * their fields through reflection. The first test writes to one material, then clones it to show
 * that the two hold separate values and that the version number follows the material's own writes.
 * The second fills Text, Image and GridLayoutGroup from JSON under one canvas, then instantiates
 * the text's object and steps a frame before looking at the mesh. Later expectations in each test
 * build on the state left by earlier lines.
 */
#include <nlohmann/json.hpp>

#include "engine/reflect/json_copy.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/tests/ui_support.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

class UiMaterialTest : public varel::testing::UiTest {};

TEST_F(UiMaterialTest, PropertiesByNameAndInstances) {
  Shader* s = Shader::Find("Base/Shaders/Outline");
  ASSERT_NE(s, nullptr);
  // A repeated lookup gives the same pointer, which is why the material's shader can be compared
  // by address below.
  EXPECT_EQ(Shader::Find("Base/Shaders/Outline"), s);
  EXPECT_EQ(s->name(), "Base/Shaders/Outline");
  EXPECT_EQ(Shader::Find(""), nullptr);

  Material* m = Material::Create("Base/Shaders/Outline");
  EXPECT_EQ(m->shader(), s);
  EXPECT_EQ(m->renderQueue(), Shader::kQueueTransparent);
  m->renderQueue(2450);
  EXPECT_EQ(m->renderQueue(), 2450);

  // An unset number reads as zero, so HasProperty is what tells "never set" from "set to 0".
  EXPECT_FALSE(m->HasProperty("_Width"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Width"), 0);  // missing: zero
  m->SetFloat("_Width", 1.5f);
  m->SetInt("_Steps", 3);
  m->SetColor("_Color", Color{1, 0, 0, 1});
  m->SetVector("_Offset", Vector4{1, 2, 3, 4});
  auto* tex = Object::New<Texture2D>(2, 2);
  m->SetTexture("_MainTex", tex);
  EXPECT_TRUE(m->HasProperty("_Width"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Width"), 1.5f);
  EXPECT_EQ(m->GetInt("_Width"), 1);        // floats read as ints, truncated
  EXPECT_FLOAT_EQ(m->GetFloat("_Steps"), 3);
  EXPECT_EQ(m->color(), (Color{1, 0, 0, 1}));
  // Colours and vectors read as each other component by component, from r as x to a as w.
  EXPECT_EQ(m->GetVector("_Color"), (Vector4{1, 0, 0, 1}));
  EXPECT_EQ(m->GetColor("_Offset"), (Color{1, 2, 3, 4}));
  EXPECT_EQ(m->mainTexture(), tex);
  // Names come back in the order they were set above, not sorted.
  EXPECT_EQ(m->GetPropertyNames(), (std::vector<std::string>{"_Width", "_Steps", "_Color", "_Offset", "_MainTex"}));

  uint32_t version = m->version();
  Material* copy = Material::CreateInstance(m);
  EXPECT_EQ(copy->name(), m->name() + " (Instance)");
  // The names already differ by the suffix, so SameAs does not take the name into account.
  EXPECT_TRUE(copy->SameAs(*m));
  copy->SetFloat("_Width", 4);
  EXPECT_FLOAT_EQ(m->GetFloat("_Width"), 1.5f);  // independent
  EXPECT_FALSE(copy->SameAs(*m));
  // Neither making the copy nor writing to it counts as a change to the source.
  EXPECT_EQ(m->version(), version);
  m->SetFloat("_Width", 2);
  EXPECT_NE(m->version(), version);

  Object::DestroyImmediate(tex);
  // The material does not keep a destroyed texture alive: the property reads as null afterwards.
  EXPECT_EQ(m->mainTexture(), nullptr);

  // The cast selects the overload that takes a Shader pointer rather than the one that takes a
  // name.
  EXPECT_THROW(Material::Create(static_cast<Shader*>(nullptr)), MaterialError);
  EXPECT_THROW(Material::Create(""), MaterialError);
  EXPECT_THROW(Material::CreateInstance(nullptr), MaterialError);
  EXPECT_THROW(m->shader(nullptr), MaterialError);
}

TEST_F(UiMaterialTest, ComponentsAreRegisteredForTemplatesAndCopies) {
  Canvas* canvas = MakeCanvas();
  auto* rt = MakeRect("label", canvas->transform());
  auto* text = Add<Text>(rt);
  // Fields by name, enums by value name, as templates give them.
  detail::ReadJsonInto(registry::Of<Text>(), text,
                       nlohmann::json{{"text", "hi"}, {"fontSize", 30}, {"alignment", "MiddleCenter"},
                                      {"horizontalOverflow", "Overflow"}, {"color", "#FF0000FF"},
                                      {"raycastTarget", false}});
  EXPECT_EQ(text->text(), "hi");
  EXPECT_EQ(text->fontSize(), 30);
  EXPECT_EQ(text->alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(text->horizontalOverflow(), HorizontalWrapMode::Overflow);
  // Two hex digits per channel with alpha last: FF is 255 of 255, so 1, and 00 is 0.
  EXPECT_EQ(text->color(), (Color{1, 0, 0, 1}));
  EXPECT_FALSE(text->raycastTarget());
  nlohmann::json dumped = ToJson(*text);
  EXPECT_EQ(dumped["alignment"], "MiddleCenter");
  EXPECT_TRUE(dumped["material"].is_null());  // the default material is not written out

  auto* img = Add<Image>(MakeRect("img", canvas->transform()));
  detail::ReadJsonInto(registry::Of<Image>(), img,
                       nlohmann::json{{"type", "Filled"}, {"fillMethod", "Horizontal"}, {"fillAmount", 2.5}});
  EXPECT_EQ(img->type(), Image::Type::Filled);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);  // through the clamping setter
  auto* grid = Add<GridLayoutGroup>(MakeRect("grid", canvas->transform()));
  detail::ReadJsonInto(registry::Of<GridLayoutGroup>(), grid,
                       nlohmann::json{{"padding", {{"left", 4}, {"top", 2}}}, {"constraint", "FixedColumnCount"},
                                      {"constraintCount", 3}, {"startCorner", "LowerRight"}});
  EXPECT_EQ(grid->padding().left, 4);
  EXPECT_EQ(grid->padding().top, 2);
  EXPECT_EQ(grid->constraint(), GridLayoutGroup::Constraint::FixedColumnCount);
  EXPECT_EQ(grid->startCorner(), GridLayoutGroup::Corner::LowerRight);
  // An unknown enum name is an error, not a silent fallback to some default value.
  EXPECT_THROW(detail::ReadJsonInto(registry::Of<Text>(), text, nlohmann::json{{"alignment", "Sideways"}}), ReflectError);

  // Instantiate copies every registered field.
  auto* outline = rt->gameObject()->AddComponent<Outline>();
  outline->effectDistance(Vector2{2, -3});
  GameObject* copy = Instantiate(rt->gameObject(), canvas->transform());
  auto* t2 = copy->GetComponent<Text>();
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(t2->text(), "hi");
  EXPECT_EQ(t2->alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(copy->GetComponent<Outline>()->effectDistance(), (Vector2{2, -3}));
  driver.Step();
  // 60 vertices: two characters, six vertices for each quad, and five layers, which are the text
  // itself and four more from the copied outline.
  EXPECT_EQ(t2->mesh().vertices.size(), 2u * 6 * 5);
}

}  // namespace
