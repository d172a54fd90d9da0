#pragma once
// The publisher's web API: device step reports, the login announcement and gift codes, each a signed GET
// whose JSON answer goes to the request's own handler. The hosts and the signing secret are build settings
// (GameSetting).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "account/sdk_manager.h"
#include "core/singleton.h"

namespace varel::game {

class OpenApiManager : public SingleMonoBehaviour<OpenApiManager> {
 public:
  static constexpr int kDeviceStepCmd = 105005;
  static constexpr int kAnnouncementCmd = 101002;
  static constexpr int kGiftCmd = 100001;

  // The web API host per SDK type; None has none.
  std::map<SDKType, std::string> ApiIpDict;
  // The host in use: the VarelOversea one until Init picks the build's.
  std::string apiIP;
  // The signing secret shared with the web API.
  std::string privateKey;

  using AnswerHandler = std::function<void(const nlohmann::json& answer)>;

  // Reads the hosts and the secret from the game settings.
  void OnCreated() override;
  // Picks the host of the current SDK type and takes over the SDK bridge's device step reports.
  void Init();

  // A start-up or login milestone, reported at most once per channel, device and step on this device.
  void UploadDeviceInfo(int uploadType, const std::string& deviceID, const std::string& cchID);
  // onBack runs only for an answer with result "0".
  void GetAnnouncement(std::function<void(const std::string& title, const std::string& content)> onBack);
  // Shows the outcome as a tip; onBack may be empty.
  void GotGift(const std::string& code, std::function<void(bool)> onBack);

  // The GET of one request, as a routine of this object; onBack gets the answer when it is a JSON object.
  void ApiRequest(int randomNum, const std::string& key, const std::string& mod, const std::string& op, int cmd,
                  const std::string& paramsString, AnswerHandler onBack);

  // A fresh draw from 0 to 2147483646.
  static int randomNum();
  // 32 lower-case hex digits of MD5 over the command, the secret, `code` (gift codes only) and the draw.
  static std::string Sign(int cmd, const std::string& privateKey, const std::string& code, int randomNum);
  // Form encoding over UTF-8: letters, digits and "-._*" stay, a space becomes "+", every other byte %XX.
  static std::string EscapeURL(const std::string& text);
  // The stored record of a reported device step.
  static std::string DeviceStepRecord(const std::string& cchID, const std::string& deviceID, int step);
  // "ret" of an answer as text, "" when absent.
  static std::string ResultOf(const nlohmann::json& answer);

 private:
  std::string Address(const std::string& key, const std::string& mod, const std::string& op, int cmd,
                      int randomNum, const std::string& paramsString) const;
};

}  // namespace varel::game
