// Template and scene files through the strict loader, read from a file as the client reads them. A refused
// file names itself and leaves no object behind; an accepted template is an asset-side tree that is then
// instantiated and destroyed, an accepted scene file's roots are destroyed again (their hooks may have made
// objects that live on, as the app's managers do, so only the scene's roots are checked then).
#include <string>

#include "engine/assets/resources.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/object/lifecycle.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "tests/fuzz/harness.h"

namespace varel::fuzz {
namespace {

// Assets the file named are cached by the resources, which is no leak: they go first.
size_t LiveObjects() {
  engine::resources::UnloadUnusedAssets();
  engine::Lifecycle::RunDestroys();
  return engine::ObjectTable::Get().LiveCount();
}

}  // namespace

int FuzzTemplate(const uint8_t* data, size_t size) {
  Setup();
  constexpr const char* kReader = "template";
  const std::string path = WriteScratch("Fuzz.prefab", {reinterpret_cast<const char*>(data), size});
  const size_t before = LiveObjects();
  engine::GameObject* root = nullptr;
  try {
    root = engine::templates::LoadFile(path, nullptr);
  } catch (const engine::TemplateError& e) {
    CheckRefusal(kReader, e.what());
    Check(LiveObjects() == before, kReader, "a refused template left objects behind");
    return 0;
  }
  Check(root != nullptr, kReader, "an accepted template built nothing");
  // The copy's hooks may make objects that outlive it (the app's managers), so only its place is checked.
  engine::Scene* scene = engine::scenes::GetActiveScene();
  const int roots = scene ? scene->rootCount() : 0;
  engine::GameObject* copy = engine::Instantiate(root);
  engine::Object::DestroyImmediate(copy);
  Check(!scene || scene->rootCount() == roots, kReader, "a destroyed copy kept its place in the scene");
  engine::Object::DestroyImmediate(root);
  return 0;
}

int FuzzScene(const uint8_t* data, size_t size) {
  Setup();
  constexpr const char* kReader = "scene";
  const std::string path = WriteScratch("Fuzz.scene", {reinterpret_cast<const char*>(data), size});
  engine::Scene* scene = engine::scenes::GetActiveScene();
  Check(scene != nullptr, kReader, "no active scene");
  const int roots = scene->rootCount();
  const size_t before = LiveObjects();
  std::vector<engine::GameObject*> built;
  try {
    built = engine::templates::LoadSceneFile(path, *scene);
  } catch (const engine::TemplateError& e) {
    CheckRefusal(kReader, e.what());
    Check(scene->rootCount() == roots, kReader, "a refused scene file left roots in the scene");
    Check(LiveObjects() == before, kReader, "a refused scene file left objects behind");
    return 0;
  }
  for (engine::GameObject* go : built) engine::Object::DestroyImmediate(go);
  Check(scene->rootCount() == roots, kReader, "a scene file's roots outlived their destruction");
  return 0;
}

}  // namespace varel::fuzz
