#pragma once
// The tutorial steps the stand-in keeps for an account, as the next login's progress load answers them.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/prefs.h"
#include "frame/local/native_data_manager.h"
#include "game/guide/player_guide_manager.h"
#include "tools/standin/accounts.h"

namespace varel::testing {}

namespace varel::game::testing {
// Code in varel::game that names `testing::X` of varel::testing still finds it once this namespace exists.
using namespace varel::testing;

inline std::map<int, int> KeptGuideSteps(const standin::AccountStore& accounts, const std::string& name) {
  std::map<int, int> out;
  auto account = accounts.Find(name);
  if (!account || account->player.empty()) return out;
  const nlohmann::json player = nlohmann::json::parse(account->player);
  if (player.contains("guide") && player["guide"].is_array())
    for (const auto& entry : player["guide"]) out[entry.value("sectionID", 0)] = entry.value("stepID", 0);
  return out;
}

// The device's own copy of the progress for `name`, as the login's local store opens it.
inline void StoreDeviceProgress(const std::string& name, const nlohmann::json& local) {
  nlohmann::json store = {{PlayerGuideManager::kProgressKey, local.dump()}, {NativeDataManager::RoleAtMain, 1}};
  engine::Prefs::SetString(NativeDataManager::StoreKey(name), store.dump());
}

}  // namespace varel::game::testing
