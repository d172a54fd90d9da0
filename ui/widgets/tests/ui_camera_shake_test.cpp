// The camera image effect: copied unchanged without a material, drawn through it with the scaled offset.
#include "ui/widgets/ui_camera_shake.h"

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "tests/support/game_fixture.h"

namespace varel::testing {
namespace {

class UICameraShakeTest : public GameTest {};

TEST_F(UICameraShakeTest, TheOffsetGoesToTheMaterialScaledByTheShockAmount) {
  auto* shake = engine::GameObject::Create("Camera")->AddComponent<UICameraShake>();
  auto* source = engine::Object::New<engine::RenderTexture>(8, 8);
  auto* destination = engine::Object::New<engine::RenderTexture>(8, 8);
  shake->OnRenderImage(source, destination);
  // No material is set yet, so the picture goes over by a plain copy.
  EXPECT_EQ(destination->lastBlitMaterial(), nullptr);

  auto* material = engine::Material::Create("Base/Shaders/CameraShake");
  shake->material = material;
  // The third part is not zero on purpose: the result must drop it. With an amount of 2, (3, -2,
  // 7) becomes (6, -4, 0, 0).
  shake->Delta = {3, -2, 7};
  struct Case {
    float amount;
    engine::Vector4 expected;
  };
  // The second case shows that an amount of 0 still draws through the material and overwrites the
  // offset left by the first.
  for (const Case& c : {Case{2, {6, -4, 0, 0}}, Case{0, {0, 0, 0, 0}}}) {
    shake->ShockAmount = c.amount;
    shake->OnRenderImage(source, destination);
    EXPECT_EQ(destination->lastBlitMaterial(), material);
    EXPECT_EQ(material->GetVector("_Delta"), c.expected) << c.amount;
  }
}

}  // namespace
}  // namespace varel::testing
