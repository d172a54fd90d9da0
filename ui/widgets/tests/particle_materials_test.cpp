// The particle effects' materials: the glow tint scaled by its exponent and given back, and the shaders
// re-bound to the content's own by name.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/particle_system.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/reset_shader.h"
#include "ui/widgets/ui_partical_hd.h"

namespace varel::testing {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::ParticleSystemRenderer;
using varel::game::ResetShader;
using varel::game::UIParticalHD;

// Builds one effect object for both fixtures in this file. A null parent leaves it at the top of
// the scene, and a null shader name leaves that material slot unassigned, so a test creates just
// the materials it means to count.
ParticleSystemRenderer* Effect(const std::string& name, engine::Transform* parent, const char* shader,
                               const char* trailShader = nullptr) {
  auto* go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent, false);
  auto* renderer = go->AddComponent<ParticleSystemRenderer>();
  if (shader) renderer->sharedMaterial(Material::Create(shader));
  if (trailShader) renderer->trailMaterial(Material::Create(trailShader));
  return renderer;
}

class UIParticalHDTest : public GameTest {};

TEST_F(UIParticalHDTest, TintsScaleByTwoToTheExponentAndComeBackWhenDisabled) {
  const Color tint{0.4f, 0.2f, 0.1f, 0.5f}, trailTint{0.1f, 0.3f, 0.2f, 0.25f};
  ParticleSystemRenderer* sparks = Effect("Sparks", nullptr, "Particles/Additive", "Particles/Trail");
  // Kept before the component runs, because enabling swaps the renderer's material for a copy and
  // this pointer is then the one way to check that the original stayed as it was.
  Material* shared = sparks->sharedMaterial();
  shared->SetColor(UIParticalHD::kTintColor, tint);
  sparks->trailMaterial()->SetColor(UIParticalHD::kTintColor, trailTint);
  auto* plain = GameObject::Create("NoRenderer");

  auto* go = GameObject::Create("Story");
  // The object is inactive while the component is added and its list filled, since the colours are
  // recorded on enable. Filling tras after that would leave nothing recorded.
  go->SetActive(false);
  auto* hd = go->AddComponent<UIParticalHD>();
  // An object without a renderer and a null entry are both passed over: the list of three yields
  // two materials, both from sparks.
  hd->tras = {sparks->gameObject(), plain, nullptr};
  go->SetActive(true);

  // The particles' material is recorded as the renderer's own copy; the trail's as assigned.
  ASSERT_EQ(hd->materials.size(), 2u);
  Material* own = hd->materials[0].get();
  EXPECT_NE(own, shared);
  EXPECT_EQ(sparks->sharedMaterial(), own);
  EXPECT_EQ(hd->materials[1].get(), sparks->trailMaterial());
  EXPECT_EQ(hd->colors, (std::vector<Color>{tint, trailTint}));
  EXPECT_FLOAT_EQ(hd->intensity, -2);

  struct Case {
    float exponent, factor;
  };
  // The factor is 2 to the exponent, so 1 doubles, 0 leaves the colour alone and -2 quarters it.
  // The cases run on one object in turn and each starts from the recorded tint: after the first
  // case red is 0.8, yet exponent 0 expects 0.4 again.
  for (const Case& c : {Case{1, 2}, Case{0, 1}, Case{-2, 0.25f}}) {
    hd->SetHdrValue(c.exponent);
    EXPECT_FLOAT_EQ(hd->intensity, c.exponent);
    // Alpha becomes 1 whatever was recorded, here 0.5 for the particles and 0.25 for the trail.
    EXPECT_EQ(own->GetColor(UIParticalHD::kTintColor),
              (Color{tint.r * c.factor, tint.g * c.factor, tint.b * c.factor, 1}))
        << c.exponent;
    EXPECT_EQ(hd->materials[1]->GetColor(UIParticalHD::kTintColor),
              (Color{trailTint.r * c.factor, trailTint.g * c.factor, trailTint.b * c.factor, 1}))
        << c.exponent;
  }
  EXPECT_EQ(shared->GetColor(UIParticalHD::kTintColor), tint);

  // The tint is moved away from its recorded value first, so the check after disabling can tell a
  // real restore from no change. The recorded alpha comes back too.
  hd->SetHdrValue(1);
  go->SetActive(false);
  EXPECT_EQ(own->GetColor(UIParticalHD::kTintColor), tint);
  EXPECT_EQ(hd->materials[1]->GetColor(UIParticalHD::kTintColor), trailTint);

  // A second enable records the given-back colours again, beside the first records.
  go->SetActive(true);
  // The lists are appended to, not cleared: two records from the first enable plus two from the
  // second. Entry 2 is the same material as entry 0, and its colour is the plain tint because
  // disabling gave it back before it was read again. Recording the doubled 0.8 instead would make
  // the next doubling 1.6.
  ASSERT_EQ(hd->materials.size(), 4u);
  EXPECT_EQ(hd->materials[2].get(), own);
  EXPECT_EQ(hd->colors[2], tint);
  hd->SetHdrValue(1);
  EXPECT_EQ(own->GetColor(UIParticalHD::kTintColor), (Color{0.8f, 0.4f, 0.2f, 1}));
}

class ResetShaderTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Points resource loading at the fixture folder, where the tests expect
    // Base/Shaders/ParticleGlow to be found.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/ui/widgets/tests/fixtures/Resources");
    varel::game::ResourceManager::Create(true);
  }
  void TearDown() override {
    GameTest::TearDown();
    // The root is global state, so it is reset for the tests that follow.
    engine::resources::SetRoot({});
  }
};

TEST_F(ResetShaderTest, TheShaderPathIsTheNamesLastPartUnderTheShaderFolder) {
  struct Case {
    const char* name;
    const char* path;
  };
  // What counts is the text after the last slash. An empty last part gives an empty path, and so
  // does one holding two dots in a row, even inside a word as in a..b. The backslash name has no
  // forward slash to cut at and is refused as well, with an error that quotes it.
  for (const Case& c : {Case{"Legacy Shaders/Particles/ParticleGlow", "Base/Shaders/ParticleGlow.shader"},
                        Case{"ParticleGlow", "Base/Shaders/ParticleGlow.shader"},
                        Case{"Particles/", ""}, Case{"Particles/..", ""}, Case{"..\\..\\Secret", ""},
                        Case{"Particles/a..b", ""}})
    EXPECT_EQ(ResetShader::ShaderPathOf(c.name), c.path) << c.name;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Secret"));
}

// Every material of the renderers below the element, each once, gets the content's shader of its name;
// the element's own renderer and materials whose shader the content lacks keep theirs.
TEST_F(ResetShaderTest, MaterialsBelowTakeTheContentsShaders) {
  auto* effect = GameObject::Create("Effect");
  // Inactive until the whole tree stands, so the component starts with the children and the
  // hand-listed transform in place.
  effect->SetActive(false);
  ParticleSystemRenderer* own = effect->AddComponent<ParticleSystemRenderer>();
  own->sharedMaterial(Material::Create("Legacy/ParticleGlow"));
  ParticleSystemRenderer* glow = Effect("Glow", effect->transform(), "Legacy Shaders/ParticleGlow", "ParticleGlow");
  auto* holder = GameObject::Create("Holder");
  holder->transform()->SetParent(effect->transform(), false);
  ParticleSystemRenderer* missing = Effect("Missing", holder->transform(), "Custom/NotInContent");
  ParticleSystemRenderer* refused = Effect("Refused", holder->transform(), "Custom/..");
  auto* reset = effect->AddComponent<ResetShader>();
  reset->transforms.emplace_back(glow->transform());
  effect->SetActive(true);
  driver.Step();

  engine::Shader* content = engine::resources::Load<engine::Shader>("Base/Shaders/ParticleGlow");
  ASSERT_NE(content, nullptr);
  // The loaded shader is a different object from the one the engine finds by that name, so the
  // pointer comparisons below prove where the shader came from.
  EXPECT_NE(content, engine::Shader::Find("Base/Shaders/ParticleGlow"));
  // Glow was listed already and is listed again by the walk; its two materials are counted once each.
  EXPECT_EQ(reset->transforms.size(), 5u);
  // Two materials from Glow and one each from Missing and Refused. The element's own material is
  // not counted, just as its transform is not among the five.
  ASSERT_EQ(reset->materials.size(), 4u);
  EXPECT_EQ(glow->sharedMaterial()->shader(), content);
  EXPECT_EQ(glow->trailMaterial()->shader(), content);
  EXPECT_EQ(missing->sharedMaterial()->shader()->name(), "Custom/NotInContent");
  EXPECT_EQ(refused->sharedMaterial()->shader()->name(), "Custom/..");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Custom/.."));
  EXPECT_EQ(own->sharedMaterial()->shader()->name(), "Legacy/ParticleGlow");
}

}  // namespace
}  // namespace varel::testing
