#pragma once
// The publisher's web API.
#include <map>
#include <string>

#include "account/sdk_manager.h"
#include "core/singleton.h"

namespace varel::game {

class OpenApiManager : public SingleMonoBehaviour<OpenApiManager> {
 public:
  // Web API host per SDK type (a setting); types without an entry have no web API.
  std::map<SDKType, std::string> hostTable;
  // The host picked by Init, "" when none.
  std::string host;

  // Picks the host for the current SDK type, when the table has one.
  void Init() {
    auto sdk = SDKManager::gi();
    const SDKType type = sdk ? sdk->SDKParams.SDKType : SDKType::None;
    if (auto it = hostTable.find(type); it != hostTable.end()) host = it->second;
  }
};

}  // namespace varel::game
