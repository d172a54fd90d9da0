/*
 * Passes the game's requests to the platform's SDK as a number and a text, and brings the answers
 * back to the caller. Request stores the callback under the request's code and Send forwards the
 * call; the host later calls OnResult by name, which parses the JSON, lets React update the
 * manager's own state, and then runs the callback waiting under the answer's msgID. Init must name
 * the receiver before it sends anything. Other methods build reports from account data and
 * settings, or lead back to the login scene after a logout.
 */
#include "account/sdk_manager.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "account/account_joins.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/time_service.h"
#include "engine/assets/assets.h"
#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/routine.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/platform/host.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "frame/frame_joins.h"
#include "net/auth_processor.h"
#include "net/game_tcp_client.h"
#include "net/net_joins.h"
#include "resources/game_setting.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

using json = nlohmann::json;

constexpr const char* kLevelUpdate = "LEVEL_UPDATE";
constexpr const char* kLoginScene = "Login";
constexpr int kPlayerCharacterId = 1;

// Answer keys whose values may reach the log. Everything else (tokens, receipts, the IMEI, ids of the
// player's store accounts) is left out by name.
constexpr const char* kLoggableKeys[] = {"msgID", "state", "IsHighLevel", "appID", "cchID", "mdID"};

bool IsLoggable(const std::string& key) {
  for (const char* k : kLoggableKeys)
    if (key == k) return true;
  return false;
}

int Code(SDKResultType code) { return static_cast<int>(code); }

// Accepts the whole text or nothing: "12" gives 12, while "", "12a", "+12" and a number beyond int
// give nullopt.
std::optional<int> IntOf(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// A flat JSON object of strings, numbers and booleans, every value read as text; nullopt for anything else.
std::optional<SDKAnswer> ParseAnswer(const std::string& text) {
  if (!engine::JsonWithinDepth(text)) return std::nullopt;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  SDKAnswer answer;
  // A number 1 becomes "1" and true becomes "true", so readers compare text only. A single null,
  // array or object value refuses the whole answer.
  for (auto& [key, value] : doc.items()) {
    if (value.is_string()) answer[key] = value.get<std::string>();
    else if (value.is_number() || value.is_boolean()) answer[key] = value.dump();
    else return std::nullopt;
  }
  return answer;
}

bool OnAndroid() { return engine::app::Platform() == "Android"; }
bool OnIos() { return engine::app::Platform() == "iOS"; }

}  // namespace

void SDKManager::OnCreated() {
  auto resources = ResourceManager::gi();
  auto* asset = resources ? resources->LoadResources<engine::DataAsset>(kParamsPath) : nullptr;
  auto params = asset ? asset->As<::varel::game::SDKParams>() : nullptr;
  // A copy, so the ids written later by Init and React do not change the loaded asset.
  if (params) SDKParams = *params;
  else engine::console::Warning(std::string("SDKManager: no settings asset ") + kParamsPath + ", running without an SDK");
}

// Order matters: the receiver is named before the first request, since UploadDeviceInfo at once
// asks the SDK for its config and the answer comes in through OnResult.
void SDKManager::Init() {
  auto host = engine::host::Current();
  AppleSessionKey = host->GetCredential("AppleSessionKey").value_or("");
  AppleUserToken = host->GetCredential("AppleUserToken").value_or("");
  AppleUserIdentifier = engine::Prefs::GetString("AppleUserIdentifier");
  // The host delivers answers to this object by name.
  engine::host::SetSdkReceiver(gameObject() ? gameObject()->name() : "SDKManager", "OnResult");
  if (SDKParams.SDKType != SDKType::None) {
    // A second Init must not add the listeners again, or each entry and level-up could be reported
    // twice.
    if (!listening_) {
      listening_ = true;
      Messenger::AddEventListener(Notif::INHOUSE_LOGIN_INIT_DATA_COMPLETED, this,
                                  CallBack<int>([this](int maxNormal) { OnEnterGame(maxNormal); }));
      Messenger::AddEventListener(kLevelUpdate, this,
                                  CallBack<int, int>([this](int id, int level) { OnLevelUpdate(id, level); }));
    }
    UploadDeviceInfo(DeviceUpload::IconLaunch);
    return;
  }
  // With no SDK there is no config answer to fill in the ids, so they are set here, and the device
  // id comes from the engine.
  SDKParams.AppId = 101356;
  SDKParams.CchId = 213;
  SDKParams.MdId = 20000;
  SDKParams.DeviceID = engine::device::UniqueIdentifier();
  SDKParams.AdId.clear();
  SDKParams.Imei.clear();
}

bool SDKManager::IsOversea() const {
  return SDKParams.SDKType == SDKType::Oversea || SDKParams.SDKType == SDKType::VarelOversea;
}

int SDKManager::Pf() const {
  // 32-bit arithmetic, wrapping as the ids of the settings make it.
  auto wrap = [](int64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); };
  // With AppId 101356, MdId 200000 and CchId 213 give 213 + 1356 * 1000 = 1356213; any other MdId,
  // such as 20000, gives 20000 + 1356 * 100000 = 135620000, and CchId plays no part.
  if (SDKParams.MdId == 200000) return wrap(int64_t(SDKParams.CchId) + int64_t(SDKParams.AppId % 10000) * 1000);
  return wrap(int64_t(SDKParams.MdId % 100000) + int64_t(SDKParams.AppId % 10000) * 100000);
}

// ---- requests

void SDKManager::Send(SDKResultType code, const std::string& param) {
  if (!HasProxy()) return;
  engine::host::Current()->SdkCall(Code(code), param);
}

void SDKManager::Request(SDKResultType code, const std::string& param, SDKCallBack callBack) {
  // Stored before sending, so an answer that arrives during the call already finds its callback.
  // There is one slot per code: a second request of the same kind replaces a callback still
  // waiting.
  callBackDict[Code(code)] = std::move(callBack);
  Send(code, param);
}

void SDKManager::InitSDK(SDKCallBack callBack) { Request(SDKResultType::Init, "", std::move(callBack)); }

void SDKManager::DovmarLogin(SDKCallBack callBack) {
  // DovmarLogout on Android left this flag set; it is cleared first, so that just this one login
  // goes out as a switch.
  if (DoingSwitch) {
    DoingSwitch = false;
    // The host answers a switch with a login answer, so the callback waits under the login code.
    callBackDict[Code(SDKResultType::Login)] = std::move(callBack);
    Send(SDKResultType::Switch, "");
    return;
  }
  Request(SDKResultType::Login, "", std::move(callBack));
}

void SDKManager::DovmarLogout(SDKCallBack callBack) {
  // No logout is sent on Android: the game returns to the login scene, and the flag turns the next
  // DovmarLogin into an account switch.
  if (OnAndroid()) {
    DoingSwitch = true;
    BackToLogin();
    return;
  }
  Request(SDKResultType::Logout, "", std::move(callBack));
}

void SDKManager::VarelLogin(::varel::game::LoginType type, SDKCallBack callBack) {
  Request(SDKResultType::Login, std::to_string(static_cast<int>(type)), std::move(callBack));
}

void SDKManager::VarelLogout(::varel::game::LoginType type, SDKCallBack callBack) {
  // Here only the remembered identifier is forgotten; the SDK is not asked.
  if (type == LoginType::Apple && OnAndroid()) {
    AppleUserIdentifier.clear();
    return;
  }
  Request(SDKResultType::Logout, std::to_string(static_cast<int>(type)), std::move(callBack));
}

void SDKManager::Switch(SDKCallBack callBack) { Request(SDKResultType::Switch, "", std::move(callBack)); }

void SDKManager::Pay(const std::string& jsonString, SDKCallBack callBack) {
  Request(SDKResultType::Pay, jsonString, std::move(callBack));
}

std::string SDKManager::RoleReport(SDKUploadType uploadType, const std::string& name,
                                   const std::string& createTime) const {
  auto account = AccountDataService::gi();
  // Null until there is account data; the creation time then falls back to "0" and the role name
  // to an empty text.
  const AccountData* data = account && account->HasAccountData() ? &account->getAccountData() : nullptr;
  std::string created = createTime;
  if (created.empty()) created = data ? std::to_string(data->createTime) : "0";
  int level = 1;
  // A role being created has level 1, whatever level is known from before.
  if (uploadType != SDKUploadType::RoleCreate) {
    if (auto known = FrameJoins::Get().PlayerLevel()) level = *known;
  }
  auto settings = GameSetting::gi();
  const std::string server = settings ? engine::Trim(settings->ip) : "";
  // The game settings carry no server type yet: the server is named by its address alone.
  const std::string serverId = "0";
  // ordered_json keeps the keys in the order the SDK documents.
  nlohmann::ordered_json report;
  report["UploadType"] = std::to_string(static_cast<int>(uploadType));
  report["CreateTime"] = created;
  report["RoleID"] = std::to_string(AuthProcessor::ID);
  report["RoleName"] = uploadType == SDKUploadType::RoleCreate ? name : (data ? data->name : "");
  // The level is the one value written as a number; the others are text.
  report["RoleLevel"] = level;
  report["ServerID"] = serverId;
  report["RealServerID"] = serverId;
  report["ServerName"] = server;
  report["RealServerName"] = server;
  report["Balance"] = "0";
  report["VIPLevel"] = "0";
  report["PartyName"] = "无";
  report["Extra"] = uploadType == SDKUploadType::RoleRename ? name : "";
  if (uploadType == SDKUploadType::RoleRename) report["OldName"] = name;
  if (uploadType == SDKUploadType::RoleUpgrade) {
    auto time = TimeService::gi();
    report["UpgradeTime"] = std::to_string(time ? time->GetTime_UnixLong() : 0);
  }
  // Invalid UTF-8 in a name is replaced; the default handler would throw out of the report.
  return report.dump(-1, ' ', false, json::error_handler_t::replace);
}

void SDKManager::UploadInfo(SDKUploadType uploadType, const std::string& name, const std::string& createTime) {
  if (SDKParams.SDKType != SDKType::Native) return;
  Send(SDKResultType::UploadInfo, RoleReport(uploadType, name, createTime));
}

void SDKManager::ExitGame(SDKCallBack callBack) { Request(SDKResultType::ExitGame, "", std::move(callBack)); }

void SDKManager::GetConfigInfo(SDKCallBack callBack) {
  Request(SDKResultType::ConfigInfo, "", std::move(callBack));
}

void SDKManager::Share(const std::string& imgPath, const std::string& text, SDKCallBack callBack) {
  nlohmann::ordered_json param{{"img", imgPath}, {"text", text}, {"type", static_cast<int>(shareType)}};
  Request(SDKResultType::Share, param.dump(-1, ' ', false, json::error_handler_t::replace), std::move(callBack));
}

void SDKManager::GuideToAppStoreReview() { Send(SDKResultType::Review, ""); }

void SDKManager::GameOnLine(bool isOnline) {
  if (SDKParams.SDKType != SDKType::Native) return;
  Send(SDKResultType::GameOnLine, isOnline ? "1" : "0");
}

void SDKManager::ConsumeGoogleOrder(const std::string& orderNumber, SDKCallBack callBack) {
  Request(SDKResultType::ConsumeGoogleOrder, orderNumber, std::move(callBack));
}

void SDKManager::CustomerService(const std::string& showType, const std::string& showConversationFlag,
                                 const std::string& formID) {
  if (SDKParams.SDKType == SDKType::Native && !DovmarLoginSuccess) {
    if (auto& tip = NetJoins::Get().showTip) tip(kLoginFirstTip);
    return;
  }
  int uid = engine::Prefs::GetInt("PlayerUID", 0);
  auto settings = GameSetting::gi();
  nlohmann::ordered_json param;
  param["playerName"] = engine::Prefs::GetString("PlayerName");
  // The stored int holds an unsigned id: -1 is sent as "4294967295", and 0, the default for no
  // player, as empty text.
  param["playerUid"] = uid == 0 ? "" : std::to_string(static_cast<uint32_t>(uid));
  param["ServerID"] = settings ? engine::Trim(settings->ip) : "";
  param["PlayershowConversationFlag"] = showConversationFlag;
  param["Type"] = showType;
  param["formID"] = formID;
  // The player's name is free text: replaced, not thrown on, where it is not valid UTF-8.
  Send(SDKResultType::CustomerService, param.dump(-1, ' ', false, json::error_handler_t::replace));
}

void SDKManager::OpenSuggestWindow() {
  if (SDKParams.SDKType == SDKType::VarelOversea) {
    CustomerService("5", "1", SDKParams.FeedbackFormId);
    return;
  }
  Send(SDKResultType::CustomerService, "");
}

void SDKManager::FBEvent(const std::string& jsonStr) { Send(SDKResultType::FaceBookEvent, jsonStr); }

void SDKManager::ADEvent(const std::string& evnetToken) {
  Send(SDKResultType::AdjustEvent, json{{"evnetToken", evnetToken}}.dump());
}

void SDKManager::Purchase3rdEvent(const std::string& price, const std::string& currency,
                                  const std::string& productID, const std::string& orderID) {
  nlohmann::ordered_json param{{"price", price}, {"currency", currency}, {"productID", productID}, {"orderID", orderID}};
  Send(SDKResultType::Purchase3rdEvent, param.dump(-1, ' ', false, json::error_handler_t::replace));
}

void SDKManager::ClearAndroidNotification() { Send(SDKResultType::ClearNotification, ""); }

void SDKManager::RegisterAndroidNotification(int type, const std::string& title, const std::string& text,
                                             int64_t timeStamp) {
  nlohmann::ordered_json param{{"type", type}, {"title", title}, {"text", text}, {"timeStamp", timeStamp}};
  Send(SDKResultType::RegisterNotification, param.dump(-1, ' ', false, json::error_handler_t::replace));
}

void SDKManager::UploadDeviceInfo(DeviceUpload step) {
  // The step is reported from within the config answer, because React has by then stored the
  // device id and, for the native SDK on Android, the CchId that is sent along. Without state 1, a
  // device id or an installed deviceStepUpload nothing is reported.
  GetConfigInfo([this, step](int state, const SDKAnswer& answer) {
    if (state != 1) return;
    auto id = answer.find("deviceID");
    if (id == answer.end()) return;
    if (deviceStepUpload) deviceStepUpload(static_cast<int>(step), id->second, std::to_string(SDKParams.CchId));
  });
}

// ---- answers

std::string SDKManager::LoggableAnswer(const std::string& jsonString) {
  if (!engine::JsonWithinDepth(jsonString)) return "(not readable)";
  json doc = json::parse(jsonString, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return "(not a JSON object)";
  json shown = json::object();
  size_t withheld = 0;
  for (auto& [key, value] : doc.items()) {
    // A nested value is withheld even under a listed key. {"msgID":2,"state":1,"uid":"7"} is
    // logged as {"msgID":2,"state":1} (1 more keys withheld).
    if (IsLoggable(key) && (value.is_primitive())) shown[key] = value;
    else ++withheld;
  }
  std::string text = shown.dump(-1, ' ', false, json::error_handler_t::replace);
  if (withheld) text += " (" + std::to_string(withheld) + " more keys withheld)";
  return text;
}

// Updates the manager's own state before any callback sees the answer. False means a needed key is
// missing or unreadable, and OnResult then drops the answer without running the callback; a failed
// login or config request returns true, so that its caller hears of it.
bool SDKManager::React(int msgId, int state, const SDKAnswer& answer) {
  auto need = [&answer](const char* key) -> const std::string* {
    auto it = answer.find(key);
    return it == answer.end() ? nullptr : &it->second;
  };
  switch (static_cast<SDKResultType>(msgId)) {
    case SDKResultType::Init:
      if (state == 1) UploadDeviceInfo(DeviceUpload::SDKInitSucc);
      else if (state == 0) InitSDK(nullptr);
      return true;
    case SDKResultType::Login: {
      // A failed login changes nothing here, but its callback still runs.
      if (state != 1) return true;
      DovmarLoginSuccess = true;
      // A login answer without ids still reaches the login screen, which then ends the attempt: the
      // screen must not stay locked waiting for an answer that was dropped.
      if (const std::string* uid = need("uid")) openId = *uid;
      return true;
    }
    case SDKResultType::ExitGame:
      if (state == 1) engine::app::RequestQuit();
      return true;
    case SDKResultType::Logout:
      if (state == 1) BackToLogin();
      return true;
    case SDKResultType::ConfigInfo: {
      if (state != 1) return true;
      const std::string* device = need("deviceID");
      if (!device) return false;
      SDKParams.DeviceID = *device;
      SDKParams.AdId.clear();
      if (SDKParams.SDKType == SDKType::VarelOversea) {
        // On iOS the answer decides and only "1" turns Apple login on; on other platforms it is on
        // without asking.
        if (OnIos()) {
          const std::string* high = need("IsHighLevel");
          if (!high) return false;
          CanLoginWithApple = *high == "1";
        } else {
          CanLoginWithApple = true;
        }
      }
      if (SDKParams.SDKType == SDKType::Native && OnAndroid()) {
        // Each id must be there and be a whole number: "213" is taken, while "213x" or a missing
        // key refuses the answer.
        for (auto [key, field] : {std::pair{"appID", &SDKParams.AppId}, {"cchID", &SDKParams.CchId},
                                  {"mdID", &SDKParams.MdId}}) {
          const std::string* text = need(key);
          std::optional<int> value = text ? IntOf(*text) : std::nullopt;
          if (!value) return false;
          *field = *value;
        }
        const std::string* imei = need("sdkIMEI");
        if (!imei) return false;
        SDKParams.Imei = *imei;
      }
      return true;
    }
    default:
      return true;
  }
}

void SDKManager::OnResult(std::string jsonString) {
  engine::console::Log("SDK OnResult: " + LoggableAnswer(jsonString));
  std::optional<SDKAnswer> answer = ParseAnswer(jsonString);
  if (!answer) {
    engine::console::Warning("SDK OnResult: not a flat JSON object, dropped");
    return;
  }
  auto id = answer->find("msgID");
  std::optional<int> msgId = id == answer->end() ? std::nullopt : IntOf(id->second);
  auto st = answer->find("state");
  // A missing state counts as -1, which is neither success (1) nor 0 and is passed on to the
  // callback; a state that is present but no integer drops the answer.
  std::optional<int> state = st == answer->end() ? std::optional<int>(-1) : IntOf(st->second);
  if (!msgId || !state) {
    engine::console::Warning("SDK OnResult: no integer msgID or state, dropped");
    return;
  }
  if (!React(*msgId, *state, *answer)) {
    engine::console::Warning("SDK OnResult: answer " + std::to_string(*msgId) + " lacks a key it needs");
    return;
  }
  // Payment answers with a PayType go to the store's receiver first. If it returns true the answer
  // is used up, and the callback waiting under Pay is neither run nor removed.
  if (*msgId == Code(SDKResultType::Pay) && AccountJoins::Get().storeAnswers && answer->count("PayType")) {
    StoreAnswerReceiver receiver = AccountJoins::Get().storeAnswers;  // may be replaced by what it runs
    if (receiver(*answer)) return;
  }
  auto entry = callBackDict.find(*msgId);
  if (entry == callBackDict.end()) return;
  // Taken out first: the callback may send a new request of the same code.
  SDKCallBack callBack = entry->second;
  // The login callback stays in place, so a further login answer without a new request reaches the
  // same callback again. The others are removed and run once per request.
  if (*msgId != Code(SDKResultType::Login)) callBackDict.erase(entry);
  if (callBack) callBack(*state, *answer);
}

void SDKManager::BackToLogin() {
  // One load at a time: calls made while the login scene is loading are ignored.
  if (changingScene) return;
  GameOnLine(false);
  changingScene = true;
  auto load = engine::scenes::LoadSceneAsync(kLoginScene, engine::LoadSceneMode::Single);
  engine::Ref<SDKManager> self(this);
  // The connection is closed only once the login scene is there. The manager is held by reference
  // and tested, since the load may end after it is gone.
  auto done = [self](engine::AsyncOperation&) {
    if (auto client = GameTcpClient::gi()) client->Close();
    if (self) self->changingScene = false;
  };
  // With no load started nothing would ever clear the flag, and each later return to the login
  // would be ignored.
  if (load) load->OnCompleted(done);
  else if (self) self->changingScene = false;
}

void SDKManager::OnEnterGame(int) {
  UploadDeviceInfo(DeviceUpload::GameStart);
  UploadInfo(SDKUploadType::RoleEnterGame, "", "");
  // The reference is a parameter, not a capture, so it lives in the routine's frame across the
  // wait. Unscaled time keeps the two seconds even while game time is paused or slowed.
  StartRoutine([](engine::Ref<SDKManager> self) -> engine::Routine {
    co_await engine::WaitUnscaled(2.0f);
    if (self) self->GameOnLine(true);
  }(engine::Ref<SDKManager>(this)));
  if (SDKParams.SDKType == SDKType::VarelOversea) {
    auto host = engine::host::Current();
    // A credential store that throws must not stop the entry into the game; the failure is only
    // logged.
    try {
      host->DeleteCredential("AppleUserToken");
      // An empty key is not written, so it cannot replace a stored one.
      if (!AppleSessionKey.empty()) host->SetCredential("AppleSessionKey", AppleSessionKey);
    } catch (const std::exception& e) {
      engine::console::Error(std::string("SDKManager: Apple sign-in state not kept: ") + e.what());
    }
  }
}

void SDKManager::OnLevelUpdate(int characterId, int) {
  // Other characters' level-ups arrive by the same message: (1, 20) is reported, (5, 20) is not.
  if (characterId == kPlayerCharacterId) UploadInfo(SDKUploadType::RoleUpgrade, "", "");
}

}  // namespace varel::game

ENGINE_REGISTER_ENUM(varel::game::SDKType, {{"None", 0}, {"Native", 1}, {"NativeOstrin", 2}, {"Oversea", 3},
                                            {"VarelOversea", 4}});

ENGINE_REGISTER(varel::game::SDKParams, void) {
  using P = varel::game::SDKParams;
  t.Field("SDKType", &P::SDKType);
  t.Field("GameId", &P::GameId);
  t.Field("AppKey", &P::AppKey);
  t.Field("PayKey", &P::PayKey);
  t.Field("AppId", &P::AppId);
  t.Field("CchId", &P::CchId);
  t.Field("MdId", &P::MdId);
  t.Field("DeviceID", &P::DeviceID);
  t.Field("AppleAppId", &P::AppleAppId);
  t.Field("FeedbackFormId", &P::FeedbackFormId);
  t.Field("AdId", &P::AdId);
  t.Field("Imei", &P::Imei);
}

ENGINE_REGISTER(varel::game::SDKManager, engine::Component) {
  // Registered by name because Init gives the host the text "OnResult"; renaming one needs the
  // other.
  t.Method("OnResult", &varel::game::SDKManager::OnResult);
}
