#pragma once
// Between the resources cache and the template-based kinds (prefabs, data assets).
namespace engine::resources::detail {

// Registers the .prefab and .asset kinds and installs the template loader's hooks.
void RegisterTemplateKinds();

}  // namespace engine::resources::detail
