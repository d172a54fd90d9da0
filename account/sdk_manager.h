#pragma once
// The publisher SDK's bridge object and its settings.
#include <cstdio>
#include <string>

#include "core/singleton.h"
#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/device.h"
#include "engine/platform/host.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/reflect.h"
#include "frame/frame_hooks.h"
#include "resources/game_setting.h"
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

  // The SDK bridge's request code of the customer-service page.
  static constexpr int kCustomerServiceCode = 501;
  static constexpr const char* kLoginFirstTip = "请登录后再使用客服功能哦!";

  // Set once the publisher SDK has answered a login with success.
  bool DovmarLoginSuccess = false;

  // The SDK's customer-service page. The domestic SDK knows the player only after its own login, so
  // before that the player is told to log in and nothing is sent.
  void CustomerService(const std::string& showType, const std::string& showConversationFlag,
                       const std::string& formID) {
    if (SDKParams.SDKType == ::varel::game::SDKType::Native && !DovmarLoginSuccess) {
      if (auto& tip = FrameHooks::Get().showTip) tip(kLoginFirstTip);
      return;
    }
    int uid = engine::Prefs::GetInt("PlayerUID", 0);
    auto settings = GameSetting::gi();
    std::string param = "{";
    auto add = [&param](const char* key, const std::string& value) {
      if (param.size() > 1) param += ",";
      param += JsonText(key) + ":" + JsonText(value);
    };
    add("playerName", engine::Prefs::GetString("PlayerName"));
    add("playerUid", uid == 0 ? "" : std::to_string(uid));
    add("ServerID", settings ? engine::Trim(settings->ip) : "");
    add("PlayershowConversationFlag", showConversationFlag);
    add("Type", showType);
    add("formID", formID);
    param += "}";
    CallSDKMethod(kCustomerServiceCode, param);
  }

  // Into the host's SDK bridge. Without an SDK there is no route: the request is dropped.
  void CallSDKMethod(int code, const std::string& param) {
    if (SDKParams.SDKType == ::varel::game::SDKType::None) {
      engine::console::Log("SDKManager: no SDK, request " + std::to_string(code) + " dropped");
      return;
    }
    engine::host::Current()->SdkCall(code, param);
  }

  // A JSON string literal: the player's name is free text and must not break the object around it.
  static std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
          } else {
            out += static_cast<char>(c);
          }
      }
    }
    return out + "\"";
  }

  void Init() {
    auto host = engine::host::Current();
    AppleSessionKey = host->GetCredential("AppleSessionKey").value_or("");
    AppleUserIdentifier = host->GetCredential("AppleUserIdentifier").value_or("");
    AppleUserToken = host->GetCredential("AppleUserToken").value_or("");
    if (SDKParams.SDKType != ::varel::game::SDKType::None) {
      // Requests go to the host's SDK bridge; the SDK's answers, listeners and device report are the
      // account feature's and not handled in this build.
      engine::console::Warning("SDKManager: SDK type " + std::to_string(static_cast<int>(SDKParams.SDKType)) +
                               ": answers and device reports are not handled in this build");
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
