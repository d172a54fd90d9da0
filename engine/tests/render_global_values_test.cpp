// Global shader values: what materials read for names they hold no property of.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class GlobalShaderValuesTest : public varel::testing::EngineTest {};

TEST_F(GlobalShaderValuesTest, MaterialsFallBackToGlobalsAndTheirOwnPropertiesWin) {
  Material* plain = Material::Create("UI/Default");
  Material* own = Material::Create("UI/Default");
  own->SetVector("_Time", Vector4{1, 2, 3, 4});
  own->SetFloat("_Glow", 0.25f);

  Shader::SetGlobalVector("_Time", Vector4{9, 8, 7, 6});
  Shader::SetGlobalFloat("_Glow", 3.5f);

  EXPECT_EQ(plain->GetVector("_Time"), (Vector4{9, 8, 7, 6}));
  EXPECT_EQ(plain->GetColor("_Time"), (Color{9, 8, 7, 6}));  // vectors and colours read each other
  EXPECT_FLOAT_EQ(plain->GetFloat("_Glow"), 3.5f);
  EXPECT_EQ(plain->GetInt("_Glow"), 3);
  EXPECT_FALSE(plain->HasProperty("_Time"));  // a global is not the material's own property

  EXPECT_EQ(own->GetVector("_Time"), (Vector4{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(own->GetFloat("_Glow"), 0.25f);

  Shader::SetGlobalVector("_Time", Vector4::zero());
  EXPECT_EQ(plain->GetVector("_Time"), Vector4::zero());
  EXPECT_EQ(Shader::GetGlobalVector("_Time"), Vector4::zero());
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Missing"), 0.0f);
}

TEST_F(GlobalShaderValuesTest, AnEngineResetForgetsTheGlobals) {
  Shader::SetGlobalFloat("_Glow", 2);
  ResetEngine();
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Glow"), 0.0f);
  EXPECT_FLOAT_EQ(Material::Create("UI/Default")->GetFloat("_Glow"), 0.0f);
}

}  // namespace
}  // namespace engine
