// The character models' drawables take the colour of a subtree at once.
#include "game/models/model_drawable_renderer.h"

#include "core/extension_transform.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using ModelDrawableTest = varel::testing::GameTest;

// Actor carries no drawable itself. Body is its child and Hair its grandchild, so the colour has
// to travel through two levels of the hierarchy.
TEST_F(ModelDrawableTest, SubtreeOpacityRecoloursEveryDrawableAndShowsItAtOnce) {
  auto* actor = engine::GameObject::Create("Actor");
  auto* body = engine::GameObject::Create("Body");
  body->transform()->SetParent(actor->transform());
  auto* hair = engine::GameObject::Create("Hair");
  hair->transform()->SetParent(body->transform());
  auto* bodyDrawable = body->AddComponent<ModelDrawableRenderer>();
  auto* hairDrawable = hair->AddComponent<ModelDrawableRenderer>();
  // Other has no parent here, which makes it the control: it must stay white when Actor's subtree
  // is recoloured.
  auto* outside = engine::GameObject::Create("Other")->AddComponent<ModelDrawableRenderer>();

  hairDrawable->Color(engine::Color{1, 0, 0, 1});  // set but not yet swapped in
  EXPECT_EQ(hairDrawable->MeshColor(), engine::Color::white());

  const engine::Color faded{1, 1, 1, 0.3f};
  // The faded colour replaces the red still pending on Hair, and MeshColor is read with no frame
  // stepped in between.
  ExtensionTransform::SetAllPersonModelOpacity(actor->transform(), faded);
  for (auto* drawable : {bodyDrawable, hairDrawable}) {
    EXPECT_EQ(drawable->Color(), faded);
    EXPECT_EQ(drawable->MeshColor(), faded);
  }
  EXPECT_EQ(outside->MeshColor(), engine::Color::white());
}

}  // namespace
}  // namespace varel::game
