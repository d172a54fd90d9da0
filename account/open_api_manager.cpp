/*
 * Builds the web API's GET requests and turns their answers into stored records, callbacks or
 * tips. OnCreated must run before Init, because it fills the host map in which Init looks up the
 * SDK type. A device step, announcement or gift request draws one random number, puts that same
 * number into the signature and the query, and goes through ApiRequest, which waits in a routine
 * and runs the answer handler only for a JSON object. After a transport error or an unreadable
 * answer the handler does not run, so a caller cannot count on being called back.
 */
#include "account/open_api_manager.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "config/text_db.h"
#include "core/utils/hash_random.h"
#include "core/utils/time_text.h"
#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/loop/routine.h"
#include "engine/net/http.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "frame/frame_joins.h"
#include "net/auth_processor.h"
#include "net/net_joins.h"
#include "resources/game_setting.h"
#include "resources/resources_joins.h"

namespace varel::game {
namespace {

using json = nlohmann::json;

// The engine bounds every request; the web API has no time-out of its own, so this only ends a host that
// never answers.
constexpr double kApiDeadlineSeconds = 60;
constexpr int kGiftUnknownResultText = 2359;

// Polled by WaitUntil; holding the shared pointer keeps the request alive for as long as the wait
// lasts.
struct ApiRequestDone {
  explicit ApiRequestDone(std::shared_ptr<engine::http::Request> r) : request(std::move(r)) {}
  std::shared_ptr<engine::http::Request> request;
  bool operator()() const { return request->isDone(); }
};

// A missing table or row still gives a visible text that names the id: 2359 becomes "One
// Tip:2359".
std::string ApiTextOf(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : "One Tip:" + std::to_string(id);
}

void ApiShowTipById(int id) {
  if (auto& tip = ResourcesJoins::Get().tip) tip(id);
}

void ApiShowTip(const std::string& text) {
  if (auto& tip = NetJoins::Get().showTip) tip(text);
}

// 32-bit arithmetic, wrapping as the ids of the settings make it.
int ApiTerrace(const SDKParams& p) {
  // With AppId 101356 and CchId 213 this is 213 + 1356 * 1000 = 1356213. The sum is made in 64
  // bits and cut to 32 through unsigned, so a large id wraps instead of overflowing a signed int.
  return static_cast<int>(static_cast<uint32_t>(int64_t(p.CchId) + int64_t(p.AppId % 10000) * 1000));
}

}  // namespace

void OpenApiManager::OnCreated() {
  auto settings = GameSetting::gi();
  if (!settings) {
    engine::console::Error("OpenApiManager: no game settings, the web API is off");
    return;
  }
  // Both native types share one host. None has no entry, so Init's lookup misses and the host set
  // below stays.
  ApiIpDict = {{SDKType::Native, settings->openApiHostNative},
               {SDKType::NativeOstrin, settings->openApiHostNative},
               {SDKType::Oversea, settings->openApiHostOversea},
               {SDKType::VarelOversea, settings->openApiHostVarelOversea}};
  apiIP = settings->openApiHostVarelOversea;
  privateKey = settings->openApiKey;
}

void OpenApiManager::Init() {
  auto sdk = SDKManager::gi();
  const SDKType type = sdk ? sdk->SDKParams.SDKType : SDKType::None;
  if (auto it = ApiIpDict.find(type); it != ApiIpDict.end()) apiIP = it->second;
  if (!sdk) return;
  engine::Ref<OpenApiManager> self(this);
  // The SDK manager keeps this function and may call it after this object is gone, hence the check
  // of self before use.
  sdk->deviceStepUpload = [self](int step, const std::string& deviceId, const std::string& channelId) {
    if (self) self->UploadDeviceInfo(step, deviceId, channelId);
  };
}

int OpenApiManager::randomNum() { return engine::SharedRandom().Range(0, 2147483647); }

// The parts are joined without separators, so command 100001, code "AB" and draw 7 hash "100001" +
// key + "AB7". The draw must be the one sent as randnum, or the digest does not match the request.
std::string OpenApiManager::Sign(int cmd, const std::string& key, const std::string& code, int random) {
  return Utils::GetMD5Key(std::to_string(cmd) + key + code + std::to_string(random));
}

std::string OpenApiManager::EscapeURL(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned, because a negative char would print as eight hex digits and be cut off by the
  // buffer. "a b/é" becomes "a+b%2F%C3%A9".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

// For example "213_abc_2". This is the key in the stored preferences, so a changed format would
// make steps already reported go out again.
std::string OpenApiManager::DeviceStepRecord(const std::string& cchID, const std::string& deviceID, int step) {
  return cchID + "_" + deviceID + "_" + std::to_string(step);
}

std::string OpenApiManager::ResultOf(const json& answer) {
  auto it = answer.find("ret");
  if (it == answer.end() || it->is_null()) return "";
  // A number is turned into text too, so "ret": 0 and "ret": "0" both compare equal to "0".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// key is the finished signature, not the secret. paramsString is appended as it is, so it has to
// start with "&" and have its values escaped already.
std::string OpenApiManager::Address(const std::string& key, const std::string& mod, const std::string& op, int cmd,
                                    int random, const std::string& paramsString) const {
  return "http://" + apiIP + "/openapi.php?key=" + key + "&mod=" + mod + "&op=" + op + "&cmd=" +
         std::to_string(cmd) + "&randnum=" + std::to_string(random) + paramsString;
}

void OpenApiManager::ApiRequest(int random, const std::string& key, const std::string& mod, const std::string& op,
                                int cmd, const std::string& paramsString, AnswerHandler onBack) {
  const std::string url = Address(key, mod, op, cmd, random, paramsString);
  // The signature stays out of the log, here and in the engine's error texts: with it a reader could send
  // the request again.
  const std::string shown = engine::http::MaskedUrl(url);
  engine::console::Log(shown);
  // The lambda captures nothing and takes its values as parameters: a coroutine moves its
  // parameters into its own frame, while captures would die with the temporary lambda once the
  // routine is suspended.
  StartRoutine([](std::string url, std::string shown, AnswerHandler onBack) -> engine::Routine {
    auto request = engine::http::Get(url, kApiDeadlineSeconds);
    co_await engine::WaitUntil(ApiRequestDone(request));
    const engine::http::Response response = request->result();
    if (!response.ok()) {
      engine::console::Log("OpenApiManager: " + (response.error.empty() ? "HTTP " + std::to_string(response.status)
                                                                          : response.error));
      co_return;
    }
    engine::console::Log(shown + " over: " + response.body);
    if (!engine::JsonWithinDepth(response.body)) {
      engine::console::Error("OpenApiManager: answer nested too deep");
      co_return;
    }
    // With exceptions off, malformed text yields a discarded value, caught by the next test.
    json answer = json::parse(response.body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
      engine::console::Error("OpenApiManager: answer is not a JSON object");
      co_return;
    }
    if (onBack) onBack(answer);
  }(url, shown, std::move(onBack)));
}

void OpenApiManager::UploadDeviceInfo(int uploadType, const std::string& deviceID, const std::string& cchID) {
  const std::string record = DeviceStepRecord(cchID, deviceID, uploadType);
  if (engine::Prefs::GetInt(record, 0) == 1) return;
  const int random = randomNum();
  // The device id comes from the SDK: escaped like the model, so it cannot add parameters of its own.
  const std::string params = "&step=" + std::to_string(uploadType) + "&pf=" + EscapeURL(cchID) + "&device=" +
                             EscapeURL(deviceID) + "&time=" + std::to_string(Utils::TimeStamp()) +
                             "&devicemodel=" + EscapeURL(engine::device::Model());
  ApiRequest(random, Sign(kDeviceStepCmd, privateKey, "", random), "mobilesync", "loginRecord", kDeviceStepCmd, params,
             [record](const json& answer) {
               // The step is recorded only after an answer with result "0", so a failed report is
               // sent again at the next call. The record is saved at once and does not depend on a
               // regular shutdown.
               if (ResultOf(answer) != "0") return;
               engine::Prefs::SetInt(record, 1);
               engine::Prefs::Save();
             });
}

void OpenApiManager::GetAnnouncement(std::function<void(const std::string&, const std::string&)> onBack) {
  auto sdk = SDKManager::gi();
  auto settings = GameSetting::gi();
  const int random = randomNum();
  const std::string params = "&pf=" + std::to_string(sdk ? sdk->SDKParams.CchId : 0) +
                             "&zoneid=" + std::to_string(settings ? settings->serverType : 1);
  ApiRequest(random, Sign(kAnnouncementCmd, privateKey, "", random), "bulletinboard", "bulletinboard",
             kAnnouncementCmd, params, [onBack = std::move(onBack)](const json& answer) {
               if (ResultOf(answer) != "0") {
                 engine::console::Warning("OpenApiManager: no announcement, result " + ResultOf(answer));
                 return;
               }
               // Missing or non-string fields stay empty, and onBack still runs with them: result
               // "0" alone decides.
               std::string title, content;
               if (auto data = answer.find("data"); data != answer.end() && data->is_object()) {
                 if (auto t = data->find("title"); t != data->end() && t->is_string()) title = t->get<std::string>();
                 if (auto c = data->find("content"); c != data->end() && c->is_string())
                   content = c->get<std::string>();
               }
               if (onBack) onBack(title, content);
             });
}

void OpenApiManager::GotGift(const std::string& code, std::function<void(bool)> onBack) {
  auto sdk = SDKManager::gi();
  auto settings = GameSetting::gi();
  SDKParams params = sdk ? sdk->SDKParams : SDKParams{};
  int level = 1;
  if (auto known = FrameJoins::Get().PlayerLevel()) level = *known;
  const int random = randomNum();
  const std::string query = "&card=" + EscapeURL(code) + "&userid=" + std::to_string(AuthProcessor::ID) +
                            "&zoneid=" + std::to_string(settings ? settings->serverType : 1) +
                            "&openid=" + EscapeURL(AuthProcessor::Account) + "&level=" + std::to_string(level) +
                            "&terrace=" + std::to_string(ApiTerrace(params));
  // The signature covers the code as entered, while the query carries its escaped form.
  ApiRequest(random, Sign(kGiftCmd, privateKey, code, random), "gift", "checkcdkey", kGiftCmd, query,
             [onBack = std::move(onBack)](const json& answer) {
               auto done = [&onBack](bool ok) {
                 if (onBack) onBack(ok);
               };
               // An absent "ret" ends here without a tip. A null one passes and reads as "", which
               // lands in the last branch.
               if (!answer.contains("ret")) {
                 engine::console::Warning("领取失败");
                 done(false);
                 return;
               }
               const std::string ret = ResultOf(answer);
               static const std::map<std::string, int> kFailureTexts = {
                   {"20032", 2435}, {"20047", 2437}, {"20054", 2840}, {"20057", 2438}, {"20064", 2439}};
               if (ret == "0") {
                 ApiShowTipById(2434);
                 done(true);
               } else if (ret == "20030") {
                 ApiShowTipById(2436);
               } else if (auto it = kFailureTexts.find(ret); it != kFailureTexts.end()) {
                 ApiShowTipById(it->second);
                 done(false);
               } else {
                 // An unlisted result is appended to the text, so the player sees the raw number:
                 // with no text row, "20099" shows as "One Tip:235920099".
                 ApiShowTip(ApiTextOf(kGiftUnknownResultText) + ret);
                 done(false);
               }
             });
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::OpenApiManager, engine::Component) {}
