#pragma once
// Between the resources cache and the template-based kinds (prefabs, data assets).
#include <string>

namespace engine {
class Object;
}

namespace engine::resources::detail {

// Registers the .prefab and .asset kinds.
void RegisterTemplateKinds();
// Registers the .mat kind.
void RegisterMaterialKind();
// Points the template reader's nested-template resolver and default asset loader at the resources.
void InstallHooks();

// Tells the template writer where a loaded asset came from, so that a dump names it the same way.
void NoteOrigin(const Object* asset, const std::string& path, const std::string& type, const std::string& sub);

}  // namespace engine::resources::detail
