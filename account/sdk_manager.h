#pragma once
// The bridge to the publisher SDK of the host app: numbered requests go out through the engine's host, JSON
// answers come back to "OnResult" of the object named SDKManager, to the one callback kept per request code.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/singleton.h"
#include "engine/reflect/reflect.h"
#include "net/login_type.h"

namespace varel::game {

enum class SDKType { None = 0, Native = 1, NativeOstrin = 2, Oversea = 3, VarelOversea = 4 };

// Request and answer codes.
enum class SDKResultType {
  Init = 100,
  Login = 101,
  Switch = 102,
  Pay = 103,
  UploadInfo = 104,
  ExitGame = 105,
  Logout = 106,
  GetDeviceId = 200,
  ConfigInfo = 201,
  GoogleTranslate = 202,
  Bind = 203,
  Share = 204,
  Naver = 205,
  Review = 206,
  GameOnLine = 207,
  ConsumeGoogleOrder = 401,
  CustomerService = 501,
  FaceBookEvent = 601,
  AdjustEvent = 602,
  Purchase3rdEvent = 603,
  ClearNotification = 701,
  RegisterNotification = 702,
};

// The kind of a role report.
enum class SDKUploadType { RoleGuideOver = 0, RoleCreate = 1, RoleEnterGame = 2, RoleUpgrade = 3, RoleRename = 4 };

// The share channel, sent as the share request's "type".
enum class ShareType { WeChat = 0, TimeLine = 1, Weibo = 2, QQ = 3, QZone = 4, FaceBook = 5, Line = 6 };

// The store account bound to a guest account.
enum class DefaultAccountBindType { None = 0, Apple = 1, Google = 2, Facebook = 3 };

// Milestones of start-up and login reported to the publisher once per device.
enum class DeviceUpload {
  IconLaunch = 10001,
  SDKInitSucc = 100011,
  StartLoading = 100015,
  InitStep = 10002,
  ClickEnterServer = 10003,
  RegistStart = 10004,
  SDKLoginSucc = 100041,
  SendEnterServer = 10005,
  RoleNameStart = 10006,
  RoleSucc = 10007,
  GameStart = 10008,
  FirstStoryStart = 10009,
  FirstStoryEnd = 10010,
};

// The build's SDK settings asset "SDKParams.asset" of the built-in resources; a few fields are filled at
// run time from the SDK's configuration answer.
struct SDKParams : engine::Reflected {
  ::varel::game::SDKType SDKType = ::varel::game::SDKType::None;
  int GameId = 0;
  std::string AppKey;  // sent with the SDK token login
  std::string PayKey;
  int AppId = 0;
  int CchId = 0;  // distribution channel id
  int MdId = 0;   // media id
  std::string DeviceID;
  std::string AppleAppId;      // the App Store id of the game
  std::string FeedbackFormId;  // the customer-service form of the feedback window (overseas)
  std::string AdId;
  std::string Imei;
};

// An answer's fields, every value as text.
using SDKAnswer = std::map<std::string, std::string>;
using SDKCallBack = std::function<void(int state, const SDKAnswer& answer)>;

class SDKManager : public SingleMonoBehaviour<SDKManager> {
  ENGINE_REFLECT(SDKManager)

 public:
  static constexpr const char* kParamsPath = "SDKParams.asset";
  static constexpr const char* kLoginFirstTip = "请登录后再使用客服功能哦!";

  ::varel::game::SDKParams SDKParams;

  bool DovmarLoginSuccess = false;
  std::string openId;  // "uid" of the last successful publisher login
  bool DoingSwitch = false;
  bool changingScene = false;
  bool CanLoginWithApple = false;
  ::varel::game::LoginType loginType = ::varel::game::LoginType::Account;
  ::varel::game::ShareType shareType = ::varel::game::ShareType::WeChat;
  // Apple sign-in state; the session key and the token are secrets, kept in the host's credential store.
  std::string AppleSessionKey;
  std::string AppleUserIdentifier;
  std::string AppleUserToken;
  DefaultAccountBindType AcountBindType = DefaultAccountBindType::None;
  bool AcountBindSwitch = false;
  bool TouriseRedDot = true;

  // The web API's device step upload (step, device id, channel id in decimal); installed by the web API.
  std::function<void(int step, const std::string& deviceId, const std::string& channelId)> deviceStepUpload;

  // Loads the settings asset; without one the defaults stay, which is running without an SDK.
  void OnCreated() override;

  // Once, at start-up: the Apple state, the route into the host and the listeners when an SDK is present,
  // else the development ids.
  void Init();

  bool IsOversea() const;
  // The platform id of the reports.
  int Pf() const;
  // Whether requests reach a host SDK: any SDK type but None.
  bool HasProxy() const { return SDKParams.SDKType != ::varel::game::SDKType::None; }

  // ---- requests
  void InitSDK(SDKCallBack callBack);
  void DovmarLogin(SDKCallBack callBack);
  void DovmarLogout(SDKCallBack callBack);
  void VarelLogin(::varel::game::LoginType type, SDKCallBack callBack);
  void VarelLogout(::varel::game::LoginType type, SDKCallBack callBack);
  void Switch(SDKCallBack callBack);
  void Pay(const std::string& jsonString, SDKCallBack callBack);
  // Role report (domestic SDK only); an empty createTime takes the account's creation time.
  void UploadInfo(SDKUploadType uploadType, const std::string& name, const std::string& createTime);
  void ExitGame(SDKCallBack callBack);
  void GetConfigInfo(SDKCallBack callBack);
  void Share(const std::string& imgPath, const std::string& text, SDKCallBack callBack);
  void GuideToAppStoreReview();
  void GameOnLine(bool isOnline);
  void ConsumeGoogleOrder(const std::string& orderNumber, SDKCallBack callBack);
  // The domestic SDK knows the player only after its own login: before that the player is told to log in
  // and nothing is sent.
  void CustomerService(const std::string& showType, const std::string& showConversationFlag,
                       const std::string& formID);
  void OpenSuggestWindow();
  void FBEvent(const std::string& jsonStr);
  void ADEvent(const std::string& evnetToken);
  void Purchase3rdEvent(const std::string& price, const std::string& currency, const std::string& productID,
                        const std::string& orderID);
  void ClearAndroidNotification();
  void RegisterAndroidNotification(int type, const std::string& title, const std::string& text, int64_t timeStamp);
  // Asks the configuration and hands the step with the answer's device id to the web API.
  void UploadDeviceInfo(DeviceUpload step);

  // An answer of the host.
  void OnResult(std::string jsonString);
  // Back to the login scene; nothing while a return is under way.
  void BackToLogin();

  // The answer as it may be logged: allow-listed keys only, since answers carry tokens, receipts and the
  // IMEI.
  static std::string LoggableAnswer(const std::string& jsonString);

 private:
  std::string RoleReport(SDKUploadType uploadType, const std::string& name, const std::string& createTime) const;
  void Request(SDKResultType code, const std::string& param, SDKCallBack callBack);
  void Send(SDKResultType code, const std::string& param);
  // False when the reaction met an answer without a key it needs: the stored callback is not run.
  bool React(int msgId, int state, const SDKAnswer& answer);
  void OnEnterGame(int maxNormal);
  void OnLevelUpdate(int characterId, int level);

  std::map<int, SDKCallBack> callBackDict;
  bool listening_ = false;
};

}  // namespace varel::game
