#pragma once
// The small SRP-6 group the login tests use (quick to compute), and the game settings asset that points the
// client at a local auth server with it.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/resources.h"

namespace varel::testing {

inline constexpr const char* kTestSrpN = "0FFF86573BB7A41D55C4E7BD3EFEAB7A3A713B76028DA1A991EF846C907B82ADB";
inline constexpr int kTestSrpG = 2;

// Writes the settings asset under `dataPath`/BuiltIn and makes that the resource root, which it returns.
inline std::string WriteGameSetting(const std::string& dataPath, int authPort, int startupTimeoutSeconds = 30) {
  const std::string root = dataPath + "/BuiltIn";
  std::filesystem::create_directories(root + "/ScriptableObjects");
  std::ofstream(root + "/ScriptableObjects/GameSetting.asset")
      << R"({"$type": "GameSetting", "ip": "127.0.0.1", "port": )" << authPort
      << R"(, "loginStartupTimeoutSeconds": )" << startupTimeoutSeconds << R"(, "srpG": )" << kTestSrpG
      << R"(, "srpN": ")" << kTestSrpN << R"("})";
  engine::resources::SetRoot(root);
  return root;
}

}  // namespace varel::testing
