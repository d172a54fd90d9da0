// The game settings step (a local override file, else the content host's file per app version and
// channel), the legal notice, and the network-trouble confirmation.
#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/loop/wall_clock.h"
#include "engine/assets/files.h"
#include "engine/base/json_depth.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/net/http.h"
#include "engine/platform/app.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {


// The content host is reached over http(s) only, as the --content-host flag requires: another scheme would
// read local files (file://) or fail every request at once. An empty address leaves the setting unchanged.
void RequireHttpHost(const std::string& address) {
  // The scheme is tested on the trimmed text because the address is also trimmed where URLs are
  // built from it. An address of blanks alone is not empty and is refused.
  const std::string text = engine::Trim(address);
  if (address.empty() || engine::StartsWith(text, "http://") || engine::StartsWith(text, "https://")) return;
  throw std::runtime_error("\"CDN_ADDRESS\" must be an http(s) address, not '" + address + "'");
}

// Returns an object or throws; ApplyGameSetting turns the exception into the retry question. The
// nesting depth is tested on the raw text, before a tree is built from it.
nlohmann::json ParseObject(const std::string& text) {
  if (!engine::JsonWithinDepth(text)) throw std::runtime_error("nested too deep");
  nlohmann::json json = nlohmann::json::parse(text);
  if (!json.is_object()) throw std::runtime_error("not a JSON object");
  return json;
}

// A value of another type counts as absent: "ip": 5 gives an empty string, which the callers take
// as "leave the setting unchanged".
std::string TextOf(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An integer of the file: `fallback` when absent, refused with its key when it is none of T's range (a port
// past 65535 names no port).
template <class T = int>
T Whole(const nlohmann::json& json, const char* key, T fallback) {
  return engine::JsonMemberIntOrThrow<std::runtime_error>(json, key, fallback);
}

}  // namespace

// Declining runs cancelCallBack when there is one and quits the game otherwise. Without a confirm
// hook the call only logs, and neither callback runs.
void ResourceManager::NetConfim(const std::string& tips, CallBack<> okCallBack, CallBack<> cancelCallBack) {
  auto& hooks = ResourcesJoins::Get();
  CallBack<> cancel([cancelCallBack] {
    if (cancelCallBack) {
      engine::console::Log("quit game");
      cancelCallBack();
      return;
    }
    QuitGame();
  });
  if (!hooks.confirm) {
    engine::console::Error("No confirmation can be shown: " + tips);
    return;
  }
  hooks.confirm(tips, CallBack<>([okCallBack] {
                  if (okCallBack) okCallBack();
                }),
                cancel);
}

void ResourceManager::QuitGame() {
  engine::console::Log("quit game");
  if (ResourcesJoins::Get().quit)
    ResourcesJoins::Get().quit();
  else
    engine::app::RequestQuit();
}

// Doubles the wait with each failure: 1, 2, 4, 8, 16, then 32 seconds from the sixth on, held
// under kMaxRetryDelay. The clamp makes a count of 0 behave like 1.
double ResourceManager::RetryDelay(int failures) {
  return std::min(kMaxRetryDelay, std::ldexp(1.0, std::clamp(failures, 1, 6) - 1));
}

// The seconds a busy host (503 or 429) asks for, or 0 for no request. The date form of Retry-After
// holds characters other than digits and so counts as no request.
double ResourceManager::RetryAfterOf(const engine::http::Response& response) {
  if (response.status != 503 && response.status != 429) return 0;
  const std::string text = engine::Trim(response.Header("Retry-After"));
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  // stod throws on a number too large for a double, so a text of more than six digits is taken as
  // the cap without being converted.
  return text.size() > 6 ? kMaxRetryDelay : std::min(std::stod(text), kMaxRetryDelay);
}

void ResourceManager::NoteFailedAnswer(const engine::http::Response& response) {
  // When several answers fail before the next retry, the longest wait asked for is the one that
  // counts.
  hostAskedWait = std::max(hostAskedWait, RetryAfterOf(response));
}

double ResourceManager::UnattendedWait(int failures) {
  // Taken and cleared in one step, also when a player is present, so that an old request does not
  // lengthen a later round. With three failures and 10 seconds asked, an unattended client waits
  // max(4, 10) = 10.
  const double asked = std::exchange(hostAskedWait, 0);
  return unattended ? std::max(RetryDelay(failures), asked) : 0;
}

// `failures` is the calling step's own counter, raised here and cleared by that step once it
// succeeds. The wait is fixed before the question is shown but starts to run only when it is
// confirmed.
void ResourceManager::AskRetry(int& failures, const std::string& textKey, CallBack<> retry) {
  ++failures;
  const double wait = UnattendedWait(failures);
  engine::Ref<ResourceManager> self(this);
  NetConfim(LanguageText(textKey), CallBack<>([self, wait, retry] {
              // The manager may be gone by the time the question is answered, hence the weak
              // reference and the test.
              if (self) self->RetryLater(wait, retry);
            }));
}

void ResourceManager::RetryLater(double seconds, CallBack<> retry) {
  // The lambda captures nothing on purpose: coroutine parameters are copied into the coroutine's
  // frame, while captures would end with this temporary lambda at the first suspension.
  KeepRetry(StartRoutine([](double until, CallBack<> retry) -> engine::Routine {
    // The do-while lets at least one frame pass even for a wait of 0, so the retry does not run
    // inside the callback that asked for it.
    do co_await engine::NextFrame{};
    while (engine::WallSeconds() < until);
    co_await engine::WaitEndOfFrame{};
    if (retry) retry();
  }(engine::WallSeconds() + seconds, std::move(retry))));
}

void ResourceManager::KeepRetry(engine::RoutineHandle handle) {
  // Finished routines are swept out whenever a new one is added, so the list does not grow with
  // the number of retries.
  std::erase_if(retryRoutines, [](const engine::RoutineHandle& h) { return !h.running(); });
  if (handle.running()) retryRoutines.push_back(std::move(handle));
}

// A GameSetting.json in the data folder wins, and the content host is then not asked. callBack
// runs only after a file was applied or found switched off; each failure leads to the retry
// question, which starts this method from the top.
void ResourceManager::LoadGameSetting(CallBack<> callBack) {
  engine::console::Log("加载GameSetting");
  auto retry = [this, callBack] {
    engine::Ref<ResourceManager> self(this);
    AskRetry(settingsFailures, "网络异常,是否重试", CallBack<>([self, callBack] {
               if (self) self->LoadGameSetting(callBack);
             }));
  };
  try {
    auto settings = GameSetting::gi();
    // Thrown inside the try, so a missing asset ends in the same question as a network failure.
    if (!settings) throw GameSettingError(std::string("no game settings at ") + GameSetting::kPath);
    const std::string local = PERSISTENT_HEADER + "GameSetting.json";
    if (engine::files::Present(local)) {
      engine::console::Log("game setting url: " + local);
      const std::string text = engine::files::ReadAllText(local, ContentCap::kSettings);
      // An empty override does not fall back to the host: as long as the file is there, the retry
      // reads it again.
      if (text.empty()) {
        engine::console::Error("load local game setting failed.");
        retry();
        return;
      }
      ApplyGameSetting(text, true, callBack);
      return;
    }
    const int cchId = SdkParameters().cchId;
    engine::console::Log("cchid:" + std::to_string(cchId));
    // For app version 1.2.0 and cchId 185 the path ends in
    // "/Settings/1.2.0/GameSetting.cch_185.json".
    const std::string url = engine::Trim(settings->CDN_ADDRESS) + "/" + NET_ASSETS + "/Settings/" +
                            engine::app::Version() + "/GameSetting.cch_" + std::to_string(cchId) + ".json";
    engine::console::Log("game setting url: " + url);
    engine::Ref<ResourceManager> self(this);
    LoadNetAssetAsync(
        url, typeid(engine::TextAsset), NetResourceType::CDN, {}, {},
        FailedHandler([retry](LoadResourcePtr, std::any) {
          engine::console::Error("load net game setting failed.");
          retry();
        }),
        CompleteHandler([self, callBack](LoadResourcePtr r, std::any) {
          if (!self) return;
          // Anything but a text asset becomes an empty string, which the parser refuses, so it
          // ends in the retry question.
          auto* text = r ? dynamic_cast<engine::TextAsset*>(r->data.get()) : nullptr;
          self->ApplyGameSetting(text ? text->text() : std::string(), false, callBack);
        }),
        false);
  } catch (const std::exception& e) {
    engine::console::Error(std::string("load net game setting exception.") + " " + e.what());
    retry();
  }
}

// The local file holds its values at the top level, the host's under "setting", then the platform
// key, then "gameSetting". In both cases the values are read and checked before the first
// assignment, so a bad file leaves the settings as they were.
void ResourceManager::ApplyGameSetting(const std::string& text, bool local, CallBack<> callBack) {
  engine::console::Log("load game setting success.");
  engine::console::Log("net game setting: \n" + text);
  auto settings = GameSetting::gi();
  try {
    const nlohmann::json json = ParseObject(text);
    if (local) {
      const std::string cdn = TextOf(json, "CDN_ADDRESS"), net = TextOf(json, "NET_ASSETS"), ip = TextOf(json, "ip");
      RequireHttpHost(cdn);
      const uint32_t port = Whole<uint16_t>(json, "port", 0);
      // -1 marks an absent key, as 0 does for the port; both leave the current value alone.
      const int serverType = Whole(json, "serverType", -1);
      if (!cdn.empty()) settings->CDN_ADDRESS = cdn;
      if (!net.empty()) settings->NET_ASSETS = net;
      if (!ip.empty()) settings->ip = ip;
      if (port != 0) settings->port = port;
      if (serverType != -1) settings->serverType = serverType;
      engine::console::Log("reset game setting.");
      Init();
    } else {
      platformType = "Android";
      // at() throws when "setting" is missing, which leads to the retry question, whereas a
      // missing platform block merely means there is nothing to override.
      const nlohmann::json& setting = json.at("setting");
      const char* key = platformType == "Android" ? "android" : "ios";
      engine::console::Log("net game setting target is: " + platformType);
      if (setting.contains(key) && setting[key].is_object() && Whole(setting[key], "state", 0) == 1) {
        const nlohmann::json values = setting[key].value("gameSetting", nlohmann::json::object());
        const std::string cdn = TextOf(values, "CDN_ADDRESS"), net = TextOf(values, "NET_ASSETS");
        const std::string ip = TextOf(values, "ip");
        RequireHttpHost(cdn);
        const uint32_t port = Whole<uint16_t>(values, "port", 0);
        // Unlike the local file, a switched-on host block without "serverType" sets the id to 1.
        const int serverType = Whole(values, "serverType", 1);  // read before anything is applied
        if (!cdn.empty()) settings->CDN_ADDRESS = cdn;
        if (!net.empty()) settings->NET_ASSETS = net;
        if (!ip.empty()) settings->ip = ip;
        if (port != 0) settings->port = port;
        settings->serverType = serverType;
        engine::console::Log("reset game setting.");
        Init();
      } else {
        engine::console::Log("no need reset game setting.");
      }
    }
  } catch (const std::exception& e) {
    // An unreadable file is handled like a missing one: the player may retry.
    const std::string file =
        local ? "GameSetting.json" : "GameSetting.cch_" + std::to_string(SdkParameters().cchId) + ".json";
    engine::console::Error(std::string(local ? "load local game setting failed. " : "load net game setting failed. ") +
                           file + ": " + e.what());
    engine::Ref<ResourceManager> self(this);
    AskRetry(settingsFailures, "网络异常,是否重试", CallBack<>([self, callBack] {
               if (self) self->LoadGameSetting(callBack);
             }));
    return;
  }
  // Cleared only on success, so a later failure starts again with the shortest wait.
  settingsFailures = 0;
  if (callBack) callBack();
}

void ResourceManager::LoadCopyright() {
  auto settings = GameSetting::gi();
  if (!settings) return;
  const std::string url = engine::Trim(settings->CDN_ADDRESS) + "/" + settings->NET_ASSETS + "/Copyright.txt";
  // The notice must not hold the start-up: its own, shorter time-out.
  engine::http::Options options;
  options.maxBodyBytes = ContentCap::kSettings;
  auto request = engine::http::Send(url, options, settings->copyrightWaitSeconds);
  if (!request->Wait(settings->copyrightWaitSeconds + 0.5) || !request->result().ok()) {
    engine::console::Warning("Copyright info not loaded: " + url + ": " + request->result().error);
    return;
  }
  copyRightInfo = request->result().body;
  engine::console::Log("版号信息:" + copyRightInfo);
}

}  // namespace varel::game
