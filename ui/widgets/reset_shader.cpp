/*
 * Gathers the distinct materials of the particle renderers among the collected transforms, then
 * gives each the shader of the same name loaded through ResourceManager. A material keeps its
 * present shader when the name is refused, the load yields nothing or there is no manager.
 */
#include "ui/widgets/reset_shader.h"

#include <algorithm>

#include "core/extension_transform.h"
#include "engine/anim/particle_system.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "resources/resource_manager.h"
#include "ui/widgets/asset_name.h"

namespace varel::game {

// Only the part after the last slash counts: "Effects/Glow" becomes kShaderFolder followed by
// "Glow.shader". An empty result means the name was refused, and the caller skips that material.
std::string ResetShader::ShaderPathOf(const std::string& shaderName) {
  const size_t slash = shaderName.rfind('/');
  const std::string part = slash == std::string::npos ? shaderName : shaderName.substr(slash + 1);
  // The name comes with downloaded materials: it must not steer the load out of the shader folder.
  if (!AssetName::IsPlain(part, "ResetShader, shader " + shaderName)) return {};
  return kShaderFolder + part + ".shader";
}

void ResetShader::OnFirstFrame() {
  materials.clear();
  std::vector<engine::Transform*> below;
  ExtensionTransform::FindAllChild(transform(), below);
  for (engine::Transform* t : below) transforms.emplace_back(t);
  for (const auto& ref : transforms) {
    engine::Transform* t = ref.get();
    if (!t) continue;
    auto* renderer = t->gameObject()->GetComponent<engine::ParticleSystemRenderer>();
    if (!renderer) continue;
    // Renderers may share a material; the search by pointer keeps one entry each, so its shader is
    // loaded once.
    for (engine::Material* m : renderer->materials())
      if (std::none_of(materials.begin(), materials.end(), [m](const auto& r) { return r.get() == m; }))
        materials.emplace_back(m);
  }
  auto resources = ResourceManager::gi();
  if (!resources) return;
  for (const auto& ref : materials) {
    engine::Material* m = ref.get();
    if (!m || !m->shader()) continue;
    const std::string path = ShaderPathOf(m->shader()->name());
    if (path.empty()) continue;
    if (auto* shader = resources->LoadResources<engine::Shader>(path)) m->shader(shader);
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ResetShader, engine::Component) {}
