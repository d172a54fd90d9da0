#pragma once
// A queued scene load: what to load, how, and whom to tell.
#include <any>
#include <string>

#include "core/callback.h"
#include "engine/scene/scene.h"

namespace varel::game {

struct ToSceneData {
  std::string sceneName;
  engine::LoadSceneMode loadModel = engine::LoadSceneMode::Single;
  std::any data;
  CallBack<float> progressHandler;
  CallBack<engine::Scene*, std::any> callBack;
  // Called instead of callBack when the scene cannot be loaded (may be null).
  CallBack<std::string> failHandler;

  ToSceneData() = default;
  ToSceneData(std::string sceneName, engine::LoadSceneMode loadModel, std::any data, CallBack<float> progressHandler,
              CallBack<engine::Scene*, std::any> callBack)
      : sceneName(std::move(sceneName)),
        loadModel(loadModel),
        data(std::move(data)),
        progressHandler(std::move(progressHandler)),
        callBack(std::move(callBack)) {}
};

}  // namespace varel::game
