#pragma once
// What the network client asks of the layers above it: the popup queue, the scenes, the login screen, the
// SDK bridge and the services that the login starts. The owner of each installs it at start; an unset hook
// reads as that layer being absent (nothing shown, nothing reset, the value empty).
#include <cstdint>
#include <functional>
#include <string>

#include "core/callback.h"

namespace varel::game {

// The popup queue's loading kinds the client uses (the same numbers as the queue's).
enum class NetLoading { MSG = 1, TCP = 2 };

// The SDK bridge's values a login reads.
struct NetSdkValues {
  bool isOversea = false;
  bool isNativeSdk = false;
  std::string appKey;
  int appId = 0;
  int cchId = 0;
  int mdId = 0;
  int pf = 0;
  std::string deviceId;
  std::string adId;
  std::string imei;
  bool runsOnIos = false;
};

struct NetHooks {
  // ---- the popup queue, main thread only
  std::function<void(float seconds, int priority, NetLoading type, CallBack<> onTimeout, bool countDown)> wait;
  std::function<void(int priority, NetLoading type)> stopWait;
  std::function<void()> stopAllLoading;
  std::function<bool(NetLoading type)> hasLoading;
  // The reconnect dialog: text, left, middle and right actions, the middle button alone.
  std::function<void(const std::string& text, CallBack<> left, CallBack<> middle, CallBack<> right, bool middleOnly)>
      showReconnectWindow;
  std::function<void()> closeReconnectTip;
  std::function<void(const std::string& text)> showTip;

  // ---- scenes and the login screen, main thread only
  std::function<std::string()> sceneName;
  // Loads "Login" in place of the current scene and calls `loaded` when it is in.
  std::function<void(CallBack<> loaded)> loadLoginScene;
  // A login screen exists (also the first one, which the splash opens without a scene transition).
  std::function<bool()> loginScreenShown;
  // A login attempt is under way on the login screen (its lock is set).
  std::function<bool()> loginUnderWay;
  std::function<bool()> nameCreationOpen;
  std::function<void()> unlockLogin;

  // ---- the SDK bridge
  std::function<NetSdkValues()> sdk;
  std::function<void()> sdkOffline;
  std::function<bool()> bindSwitch;
  std::function<void()> clearBindSwitch;
  std::function<void(int bindType)> setBindType;
  // The Apple values the SDK bridge keeps across runs: identifier, token (protected storage), session key.
  std::function<std::string()> appleUserIdentifier;
  std::function<void(const std::string&)> setAppleUserIdentifier;
  std::function<std::string()> appleUserToken;
  std::function<void(const std::string&)> setAppleUserToken;
  std::function<std::string()> appleSessionKey;
  std::function<void(const std::string&)> setAppleSessionKey;
  // The pending platform binding of the settings screen: user id, token, bind type.
  std::function<std::string()> bindUserId;
  std::function<std::string()> bindToken;
  std::function<int()> bindType;

  // ---- the services of a login
  // The per-login data of the services, dropped on the way back to the login screen.
  std::function<void()> resetLoginData;
  // Every download of the content host cancelled.
  std::function<void()> cancelDownloads;
  // The start-up after l2c_initialize; `parsed` is the l2c_initialize message. The steps are the services'
  // own: see LogicProcessor.
  std::function<void(const void* parsed, CallBack<> afterInventory)> startAccountServices;
  std::function<void(CallBack<> afterCharacters)> startCharacters;
  std::function<void(const void* parsed)> startModules;
  // The clothing assets of every owned outfit fetched (or declined); `done` runs on the main thread.
  std::function<void(CallBack<> done)> fetchAllCloth;
  // After the start-up: the highest cleared normal stage, attributes and pictures.
  std::function<int()> maxNormalStage;
  std::function<void()> afterLoginComplete;
  // The installed hot-update version text.
  std::function<std::string()> hotUpdateVersion;
  // Tells the logic server that the player's own avatar changed.
  std::function<void()> avatarChanged;

  static NetHooks& Get();
};

}  // namespace varel::game
