#pragma once
// Re-binds the particle materials below its object to the shaders of the downloaded content, by the last
// part of each material's shader name, at its first frame.
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {
class Material;
}

namespace varel::game {

class ResetShader : public engine::Component {
 public:
  static constexpr const char* kShaderFolder = "Base/Shaders/";

  std::vector<engine::Ref<engine::Material>> materials;
  std::vector<engine::Ref<engine::Transform>> transforms;

  // The resource path of the content's shader for a shader name: the part after the last "/" under
  // the shader folder. Empty, logged, for a name whose last part is no plain asset name (AssetName).
  static std::string ShaderPathOf(const std::string& shaderName);

 protected:
  void OnFirstFrame() override;
};

}  // namespace varel::game
