/*
 * Queues scene loads so that one runs at a time, loads view templates through a routine, and tears
 * down a scene along with the caches and listeners tied to it. A scene request joins a queue, and
 * the completion handler of the running load starts the next one. OnFrame polls the scene and view
 * operations for progress, while their completion arrives separately. Results leave through the
 * optional hooks in ResourcesJoins, each tested before it is called.
 */
#include "resources/resource_manager.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/assets/files.h"
#include "engine/loop/loop.h"
#include "engine/net/http.h"
#include "engine/platform/app.h"
#include "resources/game_setting.h"
#include "resources/http_down_load.h"
#include "core/messenger.h"
#include "engine/tween/tween.h"
#include "engine/assets/resources.h"
#include "engine/base/json_depth.h"
#include "engine/base/text.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/register.h"
#include "resources/resources_joins.h"

namespace varel::game {
namespace {

// The folder of screen templates among the built-in resources (the view manager's template folder).
constexpr const char* kViewFolder = "Prefabs/UI/MVCUI/";

// The parameters are taken by value because the routine outlives the call that started it. It ends
// in either failed or callBack, and a loaded template with no sink installed counts as a failure.
engine::Routine LoadView(std::shared_ptr<engine::ResourceRequest> request, std::string viewName,
                         CallBack<> callBack, CallBack<> failed) {
  co_await std::shared_ptr<engine::AsyncOperation>(request);
  engine::console::Log("Load <" + viewName + "> View Completed.");
  auto* prefab = request->Get<engine::GameObject>();
  auto& sink = ResourcesJoins::Get().viewTemplateSink;
  if (!prefab || !sink) {
    engine::console::Error("LoadViewAsync: " + viewName + (prefab ? " has nowhere to go" : " has no template"));
    if (failed) failed();
    co_return;
  }
  sink(prefab);
  if (callBack) callBack();
}

}  // namespace

void ResourceManager::ClearScene() {
  if (engine::Scene* active = engine::scenes::GetActiveScene()) {
    // The loop walks its own copy of the list, since destroying roots changes the scene's.
    std::vector<engine::GameObject*> roots = active->GetRootGameObjects();
    for (engine::GameObject* root : roots) engine::Object::DestroyImmediate(root);
  }
  if (auto& clearViews = ResourcesJoins::Get().clearViewsSink) clearViews();
  ClearResource();
  Messenger::Clear();
  engine::Tweens::KillAll();
  // Comes after the objects, views, cache entries and tweens are dropped, because assets they
  // still held would not count as unused.
  engine::resources::UnloadUnusedAssets();
  engine::console::Log("GC is completed");
}

std::shared_ptr<ToSceneData> ResourceManager::LoadSceneAsync(const std::string& sceneName,
                                                             engine::LoadSceneMode loadMode, std::any data,
                                                             CallBack<float> progressHandler,
                                                             CallBack<engine::Scene*, std::any> callBack,
                                                             CallBack<std::string> failHandler) {
  engine::console::Log("Staring loading scene:" + sceneName);
  auto record = std::make_shared<ToSceneData>(sceneName, loadMode, std::move(data), std::move(progressHandler),
                                              std::move(callBack));
  record->failHandler = std::move(failHandler);
  sceneQueue.push_back(record);
  // When idle, a load that cannot start calls failHandler before this function returns, so the
  // handler must already be on the record.
  if (!sceneLoading) StartNextSceneLoad();
  return record;
}

void ResourceManager::StartNextSceneLoad() {
  // Repeats only past loads that fail to start: with A and B queued and no operation for A, A's
  // failHandler runs and B starts in the same call.
  while (!sceneLoading && !sceneQueue.empty()) {
    auto record = sceneQueue.front();
    sceneQueue.pop_front();
    auto op = engine::scenes::LoadSceneAsync(record->sceneName, record->loadModel);
    if (!op) {
      engine::console::Error("Load <" + record->sceneName + "> Scene Failed.");
      if (record->failHandler) record->failHandler(record->sceneName);
      continue;
    }
    sceneLoading = record;
    sceneLoadOp = op;
    engine::Ref<ResourceManager> self(this);
    op->OnCompleted([self, record](engine::AsyncOperation&) {
      if (!self) return;
      ResourceManager* me = self.get();
      if (record->progressHandler) record->progressHandler(1.0f);
      // Cleared before callBack, so a LoadSceneAsync made inside it can start at once; the
      // StartNextSceneLoad below then finds sceneLoading set and does nothing.
      me->sceneLoading.reset();
      me->sceneLoadOp.reset();
      engine::console::Log("Load <" + record->sceneName + "> Scene Completed.");
      if (auto& sceneName = ResourcesJoins::Get().sceneNameSink) sceneName(record->sceneName);
      // The second argument wraps the shared record, not the caller's data directly.
      if (record->callBack) record->callBack(engine::scenes::GetSceneByName(record->sceneName), std::any(record));
      me->StartNextSceneLoad();
    });
  }
}

void ResourceManager::LoadViewAsync(const std::string& viewName, CallBack<float> progressHandler, CallBack<> callBack,
                                    CallBack<> failed) {
  auto request = engine::resources::LoadAsync<engine::GameObject>(kViewFolder + viewName);
  // Only the latest view request reports progress; an earlier one still finishes through its own
  // routine.
  viewLoadRR = request;
  viewLoadProgress = std::move(progressHandler);
  StartRoutine(LoadView(request, viewName, std::move(callBack), std::move(failed)));
}

void ResourceManager::OnFrame() {
  // Stops once the operation is done; the final 1.0 comes from the completion handler.
  if (sceneLoading && sceneLoadOp && !sceneLoadOp->isDone() && sceneLoading->progressHandler)
    sceneLoading->progressHandler(sceneLoadOp->progress());
  if (viewLoadRR && viewLoadProgress) {
    if (viewLoadRR->isDone()) {
      // Both members are emptied before the call, so a new LoadViewAsync made by the handler is
      // not wiped afterwards.
      CallBack<float> progress = std::move(viewLoadProgress);
      viewLoadRR.reset();
      viewLoadProgress = {};
      progress(1.0f);
    } else {
      viewLoadProgress(viewLoadRR->progress());
    }
  }
  ReportProgress();
}

void ResourceManager::OnDestroyed() {
  for (auto& [key, r] : cache)
    if (r->data) engine::resources::Release(r->data.get());
  cache.clear();
  prepLoad.clear();
}

std::string ResourceManager::LanguageText(const std::string& key, const std::vector<std::string>& values) {
  auto& hook = ResourcesJoins::Get().text;
  return hook ? hook(key, values) : key;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ResourceManager, engine::Component) {}
