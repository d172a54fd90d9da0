#pragma once
// Scenes by name from scene files (assets/Scenes/<name>.scene, a list of root objects in the template
// format). Loads complete in the SceneLoads phase at the end of the frame; asynchronous loads report
// progress by frames (loads run while the time scale is 0) and stop at 0.9 until activation.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object_list.h"

namespace engine {

class GameObject;

struct RootSlot;  // engine/object/game_object.h
using RootList = ObjectList<GameObject, RootSlot>;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene {
 public:
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  // Live roots in order.
  RootList::View GetRootGameObjects() const { return roots_.view(); }
  int rootCount() const { return roots_.size(); }

 private:
  friend struct SceneRegistry;
  friend class GameObject;
  friend class Transform;
  friend struct Lifecycle;
  std::string name_;
  int handle_ = 0;
  bool loaded_ = false;
  RootList roots_;
};

// Something that completes over frames: scene loads, resource loads, web requests.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // A scene load with activation held back stays at 0.9.
  bool allowSceneActivation() const { return allowActivation_; }
  void allowSceneActivation(bool on) { allowActivation_ = on; }
  // Called once when done (at once if already done).
  void OnCompleted(std::function<void(AsyncOperation&)> fn);

  // For producers.
  void SetProgress(float p) { progress_ = p; }
  void Complete();

 private:
  std::vector<std::function<void(AsyncOperation&)>> completed_;
  float progress_ = 0;
  bool done_ = false;
  bool allowActivation_ = true;
};

namespace scenes {
Scene* GetActiveScene();
bool SetActiveScene(Scene* scene);
Scene* GetSceneByName(std::string_view name);
int sceneCount();  // loaded scenes, the kept objects' scene not counted
Scene* GetSceneAt(int index);
// The pseudo-scene of objects kept across scene loads.
Scene* KeptScene();
bool SceneExists(std::string_view name);

// Single loads replace every loaded scene except the kept objects; both complete at the end of the frame.
void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
// Frames an asynchronous load takes before it reaches 0.9 (a setting; default 3).
void SetAsyncLoadFrames(int frames);

int AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn);
void RemoveSceneLoadedListener(int id);
int AddSceneUnloadedListener(std::function<void(Scene&)> fn);
void RemoveSceneUnloadedListener(int id);
}  // namespace scenes

}  // namespace engine
