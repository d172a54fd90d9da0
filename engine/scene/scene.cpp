/*
 * Queues scene loads and unloads and carries them out later, when RunLoads walks the queue.
 * Everything works on one shared State: the owned scenes, the active one, the queue, the listeners
 * and the content source. A completed load adds a scene, lets the source fill it, tells the
 * listeners and then completes its operation, if it has one. GetActiveScene, sceneCount and
 * KeptScene create the kept scene and an untitled one on demand.
 */
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/lifecycle.h"
#include "engine/scene/scene_registry.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
  if (done_) {
    fn(*this);
    return;
  }
  completed_.push_back(std::move(fn));
}

// The flag is set and the list moved out before any callback runs, so a callback that registers
// another has it run at once instead of growing the list being walked. A second call does nothing.
void AsyncOperation::Complete() {
  if (done_) return;
  done_ = true;
  progress_ = 1;
  auto fns = std::move(completed_);
  completed_.clear();
  for (auto& fn : fns) fn(*this);
}

namespace {

struct PendingLoad {
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  std::shared_ptr<AsyncOperation> op;  // null for a plain load
  bool unload = false;
};

struct State {
  std::vector<std::unique_ptr<Scene>> loaded;
  // Held apart from the loaded list, so a single load, which empties that list, leaves it alone.
  std::unique_ptr<Scene> kept;
  Scene* active = nullptr;
  int asyncFrames = 3;
  std::vector<PendingLoad> pending;
  std::map<int, std::function<void(Scene&, LoadSceneMode)>> loadedListeners;
  std::map<int, std::function<void(Scene&)>> unloadedListeners;
  // One counter serves both listener maps, and Reset leaves it running, so an old id is not handed
  // out again.
  int nextListener = 1;
  SceneSource source;
};

State& S() {
  static State s;
  return s;
}

int g_nextHandle = 1;

void EnsureScenes() {
  auto& s = S();
  if (!s.kept) s.kept = SceneRegistry::MakeScene("KeptAcrossLoads");
  if (s.loaded.empty()) {
    // Objects made before any load live in an untitled scene, replaced by the first single load.
    s.loaded.push_back(SceneRegistry::MakeScene(""));
    s.active = s.loaded.back().get();
  }
}

bool Exists(std::string_view name) {
  auto& src = S().source;
  return src.exists && src.exists(name);
}

void NotifyUnloaded(Scene& scene) {
  // A copy is walked, so a listener may add or remove listeners; one removed during the walk is
  // still called this time.
  auto listeners = S().unloadedListeners;
  for (auto& [id, fn] : listeners) fn(scene);
}

void UnloadScene(Scene* scene) {
  auto& s = S();
  SceneRegistry::DestroyContent(*scene);
  SceneRegistry::SetLoaded(*scene, false);
  NotifyUnloaded(*scene);
  // Looked up only now, because destroy hooks and listeners have just run and may have changed the
  // list.
  auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](auto& p) { return p.get() == scene; });
  if (it == s.loaded.end()) return;
  // Keeps the Scene alive until the active pointer has moved off it.
  std::unique_ptr<Scene> keep = std::move(*it);
  s.loaded.erase(it);
  if (s.active == scene) s.active = s.loaded.empty() ? nullptr : s.loaded.front().get();
}

void CompleteLoad(PendingLoad& load) {
  auto& s = S();
  if (load.unload) {
    // The name is resolved only here; if the scene has gone since the request, the operation still
    // completes.
    if (Scene* scene = scenes::GetSceneByName(load.name)) UnloadScene(scene);
    if (load.op) load.op->Complete();
    return;
  }
  if (load.mode == LoadSceneMode::Single) {
    while (!s.loaded.empty()) UnloadScene(s.loaded.back().get());
  }
  s.loaded.push_back(SceneRegistry::MakeScene(load.name));
  Scene* scene = s.loaded.back().get();
  if (load.mode == LoadSceneMode::Single || !s.active) s.active = scene;
  try {
    if (s.source.build) s.source.build(load.name, *scene);
  } catch (const std::exception& e) {
    // After a failed build the scene stays loaded with whatever was built so far; the listeners
    // are still called and the operation still completes.
    console::Error(fmt::format("scene '{}' failed to load: {}", load.name, e.what()));
  }
  SceneRegistry::SetLoaded(*scene, true);
  auto listeners = s.loadedListeners;
  for (auto& [id, fn] : listeners) fn(*scene, load.mode);
  if (load.op) load.op->Complete();
}

}  // namespace

void InstallSceneSource(SceneSource source) { S().source = std::move(source); }

std::unique_ptr<Scene> SceneRegistry::MakeScene(std::string name) {
  auto scene = std::make_unique<Scene>();
  scene->name_ = std::move(name);
  scene->handle_ = g_nextHandle++;
  scene->loaded_ = true;
  return scene;
}

void SceneRegistry::DestroyContent(Scene& scene) {
  // Last root first, until none is left: hooks may make new roots here, or hand objects to other scenes.
  for (;;) {
    GameObject* last = nullptr;
    // The search starts anew after each destroy, since a hook may have changed the list. Roots
    // already being destroyed are skipped, so the loop does not pick them again.
    for (auto it = scene.roots_.view().rbegin(); it != scene.roots_.view().rend(); ++it)
      if (!(*it)->beingDestroyed()) {
        last = *it;
        break;
      }
    if (!last) break;
    Object::DestroyImmediate(last);
  }
}

void SceneRegistry::AddRoot(Scene* scene, GameObject* go) {
  go->scene_ = scene;
  if (scene) scene->roots_.PushBack(go);
}

void SceneRegistry::RemoveRoot(Scene* scene, GameObject* go) {
  if (go->scene_ == scene) go->scene_ = nullptr;
  if (scene) scene->roots_.Remove(go);
}

void SceneRegistry::MoveRoot(Scene* scene, GameObject* go, int index) {
  if (scene) scene->roots_.Move(go, index);
}

void SceneRegistry::MoveToKept(GameObject* root) {
  Scene* kept = scenes::KeptScene();
  if (root->scene_ == kept || !root->scene_) return;
  RemoveRoot(root->scene_, root);
  AddRoot(kept, root);
}

void SceneRegistry::RunLoads() {
  auto& s = S();
  if (s.pending.empty()) return;
  // Loads requested by the loads completed here (scene-loaded listeners) wait for the next frame.
  auto pending = std::move(s.pending);
  s.pending.clear();
  std::vector<PendingLoad> still;
  for (auto& load : pending) {
    if (load.op && !load.unload) {
      // With 3 frames the step is 0.3: progress goes 0.3, 0.6, 0.9 over three passes and the load
      // completes on the fourth. The 1e-4 margin absorbs float rounding in these sums.
      float step = 0.9f / static_cast<float>(std::max(1, s.asyncFrames));
      bool holding = load.op->progress() >= 0.9f - 1e-4f && !load.op->allowSceneActivation();
      if (load.op->progress() < 0.9f - 1e-4f) load.op->SetProgress(std::min(0.9f, load.op->progress() + step));
      else if (!holding) {
        CompleteLoad(load);
        continue;
      }
      // A load held at 0.9 goes back to the queue without blocking the entries behind it, which
      // may complete first.
      still.push_back(std::move(load));
      continue;
    }
    CompleteLoad(load);
  }
  // Entries still waiting go ahead of those requested during this pass, which keeps request order.
  still.insert(still.end(), std::make_move_iterator(s.pending.begin()), std::make_move_iterator(s.pending.end()));
  s.pending = std::move(still);
}

void SceneRegistry::Reset() {
  auto& s = S();
  // Objects are already freed by the engine reset; drop the scene records only.
  s.loaded.clear();
  s.kept.reset();
  s.active = nullptr;
  s.pending.clear();
  s.asyncFrames = 3;
  s.loadedListeners.clear();
  s.unloadedListeners.clear();
  // Leaves a new kept scene and a new untitled active scene; the content source stays installed.
  EnsureScenes();
}

namespace scenes {

Scene* GetActiveScene() {
  EnsureScenes();
  return S().active;
}

// Null and the kept scene are refused, since neither is in the loaded list.
bool SetActiveScene(Scene* scene) {
  for (auto& p : S().loaded)
    if (p.get() == scene) {
      S().active = scene;
      return true;
    }
  return false;
}

// With the same name loaded twice, the earlier one is returned, so an unload by name takes that
// one.
Scene* GetSceneByName(std::string_view name) {
  for (auto& p : S().loaded)
    if (p->name() == name) return p.get();
  return nullptr;
}

int sceneCount() {
  EnsureScenes();
  return static_cast<int>(S().loaded.size());
}

Scene* GetSceneAt(int index) {
  auto& l = S().loaded;
  return index >= 0 && index < static_cast<int>(l.size()) ? l[index].get() : nullptr;
}

Scene* KeptScene() {
  EnsureScenes();
  return S().kept.get();
}

bool SceneExists(std::string_view name) { return Exists(name); }

void LoadScene(std::string_view name, LoadSceneMode mode) {
  if (!Exists(name)) {
    console::Error(fmt::format("scene '{}' couldn't be loaded: there is no such scene", name));
    return;
  }
  S().pending.push_back(PendingLoad{std::string(name), mode, nullptr, false});
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  if (!Exists(name)) {
    console::Error(fmt::format("scene '{}' couldn't be loaded: there is no such scene", name));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  S().pending.push_back(PendingLoad{std::string(name), mode, op, false});
  return op;
}

std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name) {
  if (!GetSceneByName(name)) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  S().pending.push_back(PendingLoad{std::string(name), LoadSceneMode::Additive, op, true});
  return op;
}

void SetAsyncLoadFrames(int frames) { S().asyncFrames = std::max(1, frames); }

int AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn) {
  int id = S().nextListener++;
  S().loadedListeners[id] = std::move(fn);
  return id;
}
void RemoveSceneLoadedListener(int id) { S().loadedListeners.erase(id); }
int AddSceneUnloadedListener(std::function<void(Scene&)> fn) {
  int id = S().nextListener++;
  S().unloadedListeners[id] = std::move(fn);
  return id;
}
void RemoveSceneUnloadedListener(int id) { S().unloadedListeners.erase(id); }

}  // namespace scenes
}  // namespace engine
