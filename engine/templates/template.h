#pragma once
// Object trees from JSON templates (".prefab") and scene files (".scene"); the format is in
// docs/TEMPLATES.md. This is the only code that knows it.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/join.h"
#include "engine/base/test_seam.h"
#include "engine/reflect/serialize.h"

namespace engine {

class GameObject;
class Scene;

// A template that can't be loaded; the message names the file and the place inside it:
// "Prefabs/UI/MVCUI/MainView.prefab: Canvas/Close: Button.onClick: unknown method 'Closee' on MainView".
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace templates {

// Finds a nested template's document by resource path (without extension); a null JSON value when
// there is none. The assets module installs its own; null restores the default, which reads
// <AssetsRoot()>/Resources/<path>.prefab.
using Resolver = std::function<nlohmann::json(const std::string& resourcePath)>;
void SetResolver(Resolver resolver);
// The content folder templates and scene files are read from; empty (the default) means the platform's
// (app::AssetsPath()).
void SetAssetsRoot(std::string dir);
std::string AssetsRoot();
// Used when a call passes no loader of its own.
void SetDefaultAssetLoader(AssetLoaderHook loader);

// Builds the tree under a BuildScope(target); with a scene, its root is then awakened. With no target it
// is an asset-side tree: in no scene, running no hooks, for Instantiate to copy. Nothing is left behind
// when it throws.
GameObject* Build(const nlohmann::json& doc, const std::string& fileLabel, Scene* target,
                  const AssetLoaderHook& loader = {});
// Reads a template file; errors name it by its path under <assets>/Resources when it lies there.
GameObject* LoadFile(const std::string& path, Scene* target, const AssetLoaderHook& loader = {});

// A scene file's roots, built into the scene first, then each awakened, in file order.
std::vector<GameObject*> BuildScene(const nlohmann::json& doc, const std::string& fileLabel, Scene& into,
                                    const AssetLoaderHook& loader = {});
std::vector<GameObject*> LoadSceneFile(const std::string& path, Scene& into, const AssetLoaderHook& loader = {});
// <AssetsRoot()>/Scenes/<name>.scene
std::string SceneFilePath(std::string_view name);
// Makes scene loads by name read scene files (the scene module's content source). Call again after a
// test has installed a source of its own.
void InstallSceneFiles();
// Told when a scene file read through InstallSceneFiles fails to build, before the scene module logs it and
// goes on with the scene empty: the client's walk shows it, and a first scene that fails ends the run.
// Empty, the log is all.
extern TestSeam<void(std::string_view scene, const std::string& error)> SceneFailureHandler;

// A live subtree in the template format: fields only where they differ from a new component's, references
// inside the subtree as paths, assets by the path they were loaded from. Nested templates come out
// expanded. Throws TemplateError for a component whose class is not registered.
nlohmann::json Dump(const GameObject* root);

}  // namespace templates
}  // namespace engine
