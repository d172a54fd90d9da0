#pragma once
// Custom animations on a character model: the asset that carries one (a JSON text asset with its
// "customAnimation") and the player on the model object that plays it. The model runtime draws nothing
// here, so the player keeps the animations it was asked to play.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "resources/resource_manager.h"

namespace varel::game {

class CAT2SO {
 public:
  std::string customAnimation;

  // Null (logged) when the asset is missing or is not such an asset.
  static std::shared_ptr<CAT2SO> Load(const std::string& path) {
    auto* text = ResourceManager::LoadByResources<engine::TextAsset>(path);
    if (!text) {
      engine::console::Error("CAT2SO: no asset at " + path);
      return nullptr;
    }
    auto json = nlohmann::json::parse(text->text(), nullptr, false);
    if (!json.is_object() || !json.contains("customAnimation") || !json["customAnimation"].is_string()) {
      engine::console::Error("CAT2SO: " + path + " carries no custom animation");
      return nullptr;
    }
    auto asset = std::make_shared<CAT2SO>();
    asset->customAnimation = json["customAnimation"].get<std::string>();
    return asset;
  }
};

class CustomAnimationPlayer : public engine::Component {
 public:
  std::shared_ptr<CAT2SO> m_CAT2SO;
  std::vector<std::string> played;
  void PlayACustomAnimation(const std::string& animation) { played.push_back(animation); }
};

}  // namespace varel::game
