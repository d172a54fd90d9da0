#include "app/start/crash_report_manager.h"

#include <fmt/format.h>

#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "engine/platform/host.h"
#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::CrashReportSetting, void) {
  t.Field("nativeAppId", &varel::game::CrashReportSetting::nativeAppId);
  t.Field("varelOverseaAppId", &varel::game::CrashReportSetting::varelOverseaAppId);
}

namespace varel::game {
namespace {

std::shared_ptr<SDKParams> LoadSdkParams() {
  auto* asset = engine::resources::Load<engine::DataAsset>("SDKParams");
  return asset ? asset->As<SDKParams>() : nullptr;
}

}  // namespace

CrashReportManager::CrashReportManager() {
  auto* asset = engine::resources::Load<engine::DataAsset>(CrashReportSetting::kPath);
  auto setting = asset ? asset->As<CrashReportSetting>() : nullptr;
  if (!setting) {
    engine::console::Error(std::string("CrashReportManager: no app ids at ") + CrashReportSetting::kPath);
    return;
  }
  AppIDDict[SDKType::Native] = setting->nativeAppId;
  AppIDDict[SDKType::VarelOversea] = setting->varelOverseaAppId;
  DefaltAppID = setting->varelOverseaAppId;
}

std::string CrashReportManager::GetAppID() const {
  auto params = LoadSdkParams();
  const SDKType type = params ? params->SDKType : SDKType::None;
  if (auto it = AppIDDict.find(type); it != AppIDDict.end()) return it->second;
  return DefaltAppID;
}

void CrashReportManager::Init(bool isDebug) {
  // Debug mode as given; default configuration (no channel, version or user, no start delay).
  debugMode = isDebug;
  // Every error-level log line goes to the agent; a report never quits the app; no further log callback.
  autoReportErrors = true;
  quitOnReport = false;
  // The listener outlives this manager (the log may be torn down first at exit, so it is never removed):
  // it reports only while this manager is the current one.
  if (!listenerToken) {
    static int tokens = 0;
    listenerToken = ++tokens;
    engine::console::AddListener([token = listenerToken](const engine::LogEntry& entry) {
      // A host may log the report it makes: that line is not reported again.
      thread_local bool reporting = false;
      if (entry.level < engine::LogLevel::Error || reporting) return;
      auto self = CrashReportManager::gi();
      if (!self || self->listenerToken != token || !self->started || !self->autoReportErrors) return;
      reporting = true;
      try {
        engine::host::Current()->CrashAgentReport(entry.text);
      } catch (...) {
        reporting = false;
        throw;
      }
      reporting = false;
    });
  }
  const std::string appId = GetAppID();
  if (appId.empty()) {
    engine::console::Warning("CrashReportManager: no app id, the crash agent is not started");
    return;
  }
  // Read once, here: the extras are made inside the log listener, which must not go back into the data
  // folder code whose failure it may be reporting.
  deviceUId = engine::device::UniqueIdentifier();
  auto host = engine::host::Current();
  host->CrashAgentStart(appId);
  started = true;
  host->SetCrashExtrasProvider([] {
    auto self = CrashReportManager::gi();
    return self ? self->MyLogCallbackExtrasHandler() : engine::CrashExtras{};
  });
}

std::map<std::string, std::string> CrashReportManager::MyLogCallbackExtrasHandler() const {
  if (debugMode) engine::console::Log("extra handler");
  std::map<std::string, std::string> extras;
  extras["ScreenSolution"] = fmt::format("{0}x{1}", engine::device::ScreenWidth(), engine::device::ScreenHeight());
  extras["deviceModel"] = engine::device::Model();
  extras["deviceName"] = engine::device::Name();
  extras["deviceType"] = engine::ToString(engine::device::Type());
  extras["deviceUId"] = deviceUId.empty() ? engine::device::UniqueIdentifier() : deviceUId;
  extras["gDId"] = fmt::format("{0}", engine::device::GraphicsDeviceId());
  extras["gDName"] = engine::device::GraphicsDeviceName();
  extras["gDVdr"] = engine::device::GraphicsDeviceVendor();
  extras["gDVer"] = engine::device::GraphicsDeviceVersion();
  extras["gDVdrID"] = fmt::format("{0}", engine::device::GraphicsDeviceVendorId());
  extras["graphicsMemorySize"] = fmt::format("{0}", engine::device::GraphicsMemorySize());
  extras["systemMemorySize"] = fmt::format("{0}", engine::device::SystemMemorySize());
  extras["engineVersion"] = engine::device::EngineVersion();
  if (debugMode) engine::console::Log("Package extra data");
  return extras;
}

}  // namespace varel::game
