#pragma once
// Internal to the engine: the loaded scenes and the queue of pending loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {

class GameObject;

struct SceneRegistry {
  static void AddRoot(Scene* scene, GameObject* go);
  static void RemoveRoot(Scene* scene, GameObject* go);
  static void MoveRoot(Scene* scene, GameObject* go, int index);
  // A root object leaves its scene for the kept objects' scene (templates on the asset side stay).
  static void MoveToKept(GameObject* root);
  // The SceneLoads phase.
  static void RunLoads();
  static void Reset();

  static std::unique_ptr<Scene> MakeScene(std::string name);
  static void SetLoaded(Scene& scene, bool loaded) { scene.loaded_ = loaded; }
  // Destroys the scene's roots at once, last root first.
  static void DestroyContent(Scene& scene);
};

// Where scene content comes from (the template module installs the scene-file reader).
struct SceneSource {
  std::function<bool(std::string_view name)> exists;
  std::function<void(std::string_view name, Scene& into)> build;
};
void InstallSceneSource(SceneSource source);

}  // namespace engine
