#pragma once
// Sets up the crash-reporting agent: the app id for this build's SDK type, error logs reported on
// their own, and device facts attached to every report.
#include <map>
#include <string>

#include "account/sdk_manager.h"
#include "core/singleton.h"
#include "engine/reflect/reflect.h"

namespace varel::game {

// The agent's app ids per SDK type: the settings asset "ScriptableObjects/CrashReportSetting".
struct CrashReportSetting : engine::Reflected {
  static constexpr const char* kPath = "ScriptableObjects/CrashReportSetting";
  std::string nativeAppId;
  std::string varelOverseaAppId;
};

class CrashReportManager : public SingleClass<CrashReportManager> {
 public:
  CrashReportManager();

  std::map<SDKType, std::string> AppIDDict;
  // The id for every SDK type without an entry: the VarelOversea id.
  std::string DefaltAppID;

  // The agent as set up (what the agent itself offers is start, report and an extras provider).
  bool debugMode = false;
  bool autoReportErrors = false;
  bool quitOnReport = true;
  bool started = false;
  // The device's identifier as read when the agent started.
  std::string deviceUId;

  void Init(bool isDebug);
  // The id for the SDK type of "SDKParams" (read anew at each call), else DefaltAppID.
  std::string GetAppID() const;
  std::map<std::string, std::string> MyLogCallbackExtrasHandler() const;

 private:
  int listenerToken = 0;
};

}  // namespace varel::game
