#pragma once
// What the network client asks of the layers above it: the popup queue, the scenes, the login screen, the
// SDK bridge and the services that the login starts, which fill these joins. An empty one reads as that
// layer being absent (nothing shown, nothing reset, the value empty).
#include <cstdint>
#include <string>

#include "core/callback.h"
#include "engine/base/join.h"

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
  engine::RequiredJoin<void(float seconds, int priority, NetLoading type, CallBack<> onTimeout,
                            bool countDown)>
      wait{"NetHooks::wait"};
  engine::RequiredJoin<void(int priority, NetLoading type)> stopWait{"NetHooks::stopWait"};
  engine::RequiredJoin<void()> stopAllLoading{"NetHooks::stopAllLoading"};
  engine::RequiredJoin<bool(NetLoading type)> hasLoading{"NetHooks::hasLoading"};
  // The reconnect dialog: text, left, middle and right actions, the middle button alone.
  engine::RequiredJoin<void(const std::string& text, CallBack<> left, CallBack<> middle, CallBack<> right,
                            bool middleOnly)>
      showReconnectWindow{"NetHooks::showReconnectWindow"};
  engine::RequiredJoin<void()> closeReconnectTip{"NetHooks::closeReconnectTip"};
  // An information tip by text, for every layer from here up (by text id: ResourceHooks::tip).
  engine::RequiredJoin<void(const std::string& text)> showTip{"NetHooks::showTip"};

  // ---- scenes and the login screen, main thread only
  engine::RequiredJoin<std::string()> sceneName{"NetHooks::sceneName"};
  // Loads "Login" in place of the current scene and calls `loaded` when it is in.
  engine::RequiredJoin<void(CallBack<> loaded)> loadLoginScene{"NetHooks::loadLoginScene"};
  // A login screen exists (also the first one, which the splash opens without a scene transition).
  engine::RequiredJoin<bool()> loginScreenShown{"NetHooks::loginScreenShown"};
  // A login attempt is under way on the login screen (its lock is set).
  engine::RequiredJoin<bool()> loginUnderWay{"NetHooks::loginUnderWay"};
  engine::RequiredJoin<bool()> nameCreationOpen{"NetHooks::nameCreationOpen"};
  engine::RequiredJoin<void()> unlockLogin{"NetHooks::unlockLogin"};

  // ---- the SDK bridge
  engine::RequiredJoin<NetSdkValues()> sdk{"NetHooks::sdk"};
  // The SDK told that the player is no longer online (on the way back to the login screen).
  engine::RequiredJoin<void()> sdkOffline{"NetHooks::sdkOffline"};
  // A platform binding is pending (the settings screen's bind panel sets it); cleared by the logic login.
  engine::RequiredJoin<bool()> bindSwitch{"NetHooks::bindSwitch"};
  engine::RequiredJoin<void()> clearBindSwitch{"NetHooks::clearBindSwitch"};
  engine::RequiredJoin<void(int bindType)> setBindType{"NetHooks::setBindType"};
  // The Apple values the SDK bridge keeps across runs: identifier, token (protected storage), session key.
  engine::RequiredJoin<std::string()> appleUserIdentifier{"NetHooks::appleUserIdentifier"};
  engine::RequiredJoin<void(const std::string&)> setAppleUserIdentifier{"NetHooks::setAppleUserIdentifier"};
  engine::RequiredJoin<std::string()> appleUserToken{"NetHooks::appleUserToken"};
  engine::RequiredJoin<void(const std::string&)> setAppleUserToken{"NetHooks::setAppleUserToken"};
  engine::RequiredJoin<std::string()> appleSessionKey{"NetHooks::appleSessionKey"};
  engine::RequiredJoin<void(const std::string&)> setAppleSessionKey{"NetHooks::setAppleSessionKey"};
  // The pending platform binding of the settings screen: user id, token, bind type.
  engine::RequiredJoin<std::string()> bindUserId{"NetHooks::bindUserId"};
  engine::RequiredJoin<std::string()> bindToken{"NetHooks::bindToken"};
  engine::RequiredJoin<int()> bindType{"NetHooks::bindType"};

  // ---- the services of a login
  // The per-login data of the services, dropped on the way back to the login screen.
  engine::RequiredJoin<void()> resetLoginData{"NetHooks::resetLoginData"};
  // The start-up after l2c_initialize; `parsed` is the l2c_initialize message. The steps are the services'
  // own: see LogicProcessor.
  engine::RequiredJoin<void(const void* parsed, CallBack<> afterInventory)> startAccountServices{
      "NetHooks::startAccountServices"};
  engine::RequiredJoin<void(CallBack<> afterCharacters)> startCharacters{"NetHooks::startCharacters"};
  engine::RequiredJoin<void(const void* parsed)> startModules{"NetHooks::startModules"};
  // The clothing assets of every owned outfit fetched (or declined); `done` runs on the main thread.
  engine::RequiredJoin<void(CallBack<> done)> fetchAllCloth{"NetHooks::fetchAllCloth"};
  // The highest cleared normal stage (0 before the first, or without the account).
  engine::RequiredJoin<int()> maxNormalStage{"NetHooks::maxNormalStage"};
  // After the start-up: attributes and pictures.
  engine::RequiredJoin<void()> afterLoginComplete{"NetHooks::afterLoginComplete"};
  // Tells the logic server that the player's own avatar changed.
  engine::RequiredJoin<void()> avatarChanged{"NetHooks::avatarChanged"};

  static NetHooks& Get();
};

}  // namespace varel::game
