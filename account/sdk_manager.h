#pragma once
// The publisher SDK's bridge object and its settings.
#include <string>

#include "core/singleton.h"
#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "engine/platform/host.h"
#include "engine/reflect/reflect.h"
#include "resources/resource_manager.h"

namespace varel::game {

enum class SDKType { None = 0, Native = 1, NativeOstrin = 2, Oversea = 3, VarelOversea = 4 };

// The settings asset "SDKParams.asset" of the built-in resources.
struct SDKParams : engine::Reflected {
  ::varel::game::SDKType SDKType = ::varel::game::SDKType::None;
  int CchId = 0;  // distribution channel id
  // Filled with development values when there is no SDK.
  std::string AppId;
  std::string ChannelId;
  std::string MediumId;
  std::string DeviceId;
  std::string AdvertId;
  std::string IMEI;
};

class SDKManager : public SingleMonoBehaviour<SDKManager> {
 public:
  static constexpr const char* kParamsPath = "SDKParams.asset";

  ::varel::game::SDKParams SDKParams;
  // The stored Apple sign-in values; secrets, so they live in the host's credential store.
  std::string AppleSessionKey;
  std::string AppleUserIdentifier;
  std::string AppleUserToken;

  // Loads the settings asset through the resource manager; without one (or without the manager) the
  // defaults stay, which is running without an SDK.
  void OnCreated() override {
    auto resources = ResourceManager::gi();
    auto* asset = resources ? resources->LoadResources<engine::DataAsset>(kParamsPath) : nullptr;
    auto params = asset ? asset->As<::varel::game::SDKParams>() : nullptr;
    if (params) SDKParams = *params;
    else engine::console::Warning(std::string("SDKManager: no settings asset ") + kParamsPath + ", running without an SDK");
  }

  void Init() {
    auto host = engine::host::Current();
    AppleSessionKey = host->GetCredential("AppleSessionKey").value_or("");
    AppleUserIdentifier = host->GetCredential("AppleUserIdentifier").value_or("");
    AppleUserToken = host->GetCredential("AppleUserToken").value_or("");
    if (SDKParams.SDKType != ::varel::game::SDKType::None) {
      // The platform proxies are the account subsystem's; until they exist the client runs as without one.
      engine::console::Warning("SDKManager: no platform proxy for SDK type " +
                               std::to_string(static_cast<int>(SDKParams.SDKType)) + " in this build");
      return;
    }
    if (SDKParams.AppId.empty()) SDKParams.AppId = "0";
    if (SDKParams.ChannelId.empty()) SDKParams.ChannelId = std::to_string(SDKParams.CchId);
    if (SDKParams.MediumId.empty()) SDKParams.MediumId = "0";
    SDKParams.DeviceId = engine::device::UniqueIdentifier();
    SDKParams.AdvertId.clear();
    SDKParams.IMEI.clear();
  }
};

}  // namespace varel::game
