#pragma once
// What the network client asks of the layers above it: the popup queue, the scenes, the login screen, the
// SDK bridge and the services that the login starts, which fill these joins. An empty one reads as that
// layer being absent (nothing shown, nothing reset, the value empty).
#include <string>

#include "core/callback.h"
#include "engine/base/join.h"

namespace varel::game {

// The popup queue's loading kinds the client uses (the same numbers as the queue's).
enum class NetLoading { MSG = 1, TCP = 2 };

struct NetJoins {
  // ---- the popup queue, main thread only
  engine::RequiredJoin<void(float seconds, int priority, NetLoading type, CallBack<> onTimeout,
                            bool countDown)>
      wait{"NetJoins::wait"};
  engine::RequiredJoin<void(int priority, NetLoading type)> stopWait{"NetJoins::stopWait"};
  engine::RequiredJoin<void()> stopAllLoading{"NetJoins::stopAllLoading"};
  engine::RequiredJoin<bool(NetLoading type)> hasLoading{"NetJoins::hasLoading"};
  // The reconnect dialog: text, left, middle and right actions, the middle button alone.
  engine::RequiredJoin<void(const std::string& text, CallBack<> left, CallBack<> middle, CallBack<> right,
                            bool middleOnly)>
      showReconnectWindow{"NetJoins::showReconnectWindow"};
  engine::RequiredJoin<void()> closeReconnectTip{"NetJoins::closeReconnectTip"};
  // An information tip by text, for every layer from here up (by text id: ResourcesJoins::tip).
  engine::RequiredJoin<void(const std::string& text)> showTip{"NetJoins::showTip"};

  // ---- scenes and the login screen, main thread only
  engine::RequiredJoin<std::string()> sceneName{"NetJoins::sceneName"};
  // Loads "Login" in place of the current scene and calls `loaded` when it is in.
  engine::RequiredJoin<void(CallBack<> loaded)> loadLoginScene{"NetJoins::loadLoginScene"};
  // A login screen exists (also the first one, which the splash opens without a scene transition).
  engine::RequiredJoin<bool()> loginScreenShown{"NetJoins::loginScreenShown"};
  // A login attempt is under way on the login screen (its lock is set).
  engine::RequiredJoin<bool()> loginUnderWay{"NetJoins::loginUnderWay"};
  engine::RequiredJoin<bool()> nameCreationOpen{"NetJoins::nameCreationOpen"};
  engine::RequiredJoin<void()> unlockLogin{"NetJoins::unlockLogin"};

  // ---- the SDK bridge (its parameters are ResourcesJoins::sdk)
  // The SDK told that the player is no longer online (on the way back to the login screen).
  engine::RequiredJoin<void()> sdkOffline{"NetJoins::sdkOffline"};
  // A platform binding is pending (the settings screen's bind panel sets it); cleared by the logic login.
  engine::RequiredJoin<bool()> bindSwitch{"NetJoins::bindSwitch"};
  engine::RequiredJoin<void()> clearBindSwitch{"NetJoins::clearBindSwitch"};
  engine::RequiredJoin<void(int bindType)> setBindType{"NetJoins::setBindType"};
  // The Apple values the SDK bridge keeps across runs: identifier, token (protected storage), session key.
  engine::RequiredJoin<std::string()> appleUserIdentifier{"NetJoins::appleUserIdentifier"};
  engine::RequiredJoin<void(const std::string&)> setAppleUserIdentifier{"NetJoins::setAppleUserIdentifier"};
  engine::RequiredJoin<std::string()> appleUserToken{"NetJoins::appleUserToken"};
  engine::RequiredJoin<void(const std::string&)> setAppleUserToken{"NetJoins::setAppleUserToken"};
  engine::RequiredJoin<std::string()> appleSessionKey{"NetJoins::appleSessionKey"};
  engine::RequiredJoin<void(const std::string&)> setAppleSessionKey{"NetJoins::setAppleSessionKey"};
  // The pending platform binding of the settings screen: user id, token, bind type.
  engine::RequiredJoin<std::string()> bindUserId{"NetJoins::bindUserId"};
  engine::RequiredJoin<std::string()> bindToken{"NetJoins::bindToken"};
  engine::RequiredJoin<int()> bindType{"NetJoins::bindType"};

  // ---- the services of a login
  // The per-login data of the services, dropped on the way back to the login screen.
  engine::RequiredJoin<void()> resetLoginData{"NetJoins::resetLoginData"};
  // The start-up after l2c_initialize; `parsed` is the l2c_initialize message. The steps are the services'
  // own: see LogicProcessor.
  engine::RequiredJoin<void(const void* parsed, CallBack<> afterInventory)> startAccountServices{
      "NetJoins::startAccountServices"};
  engine::RequiredJoin<void(CallBack<> afterCharacters)> startCharacters{"NetJoins::startCharacters"};
  engine::RequiredJoin<void(const void* parsed)> startModules{"NetJoins::startModules"};
  // The clothing assets of every owned outfit fetched (or declined); `done` runs on the main thread.
  engine::RequiredJoin<void(CallBack<> done)> fetchAllCloth{"NetJoins::fetchAllCloth"};
  // The highest cleared normal stage (0 before the first, or without the account).
  engine::RequiredJoin<int()> maxNormalStage{"NetJoins::maxNormalStage"};
  // After the start-up: attributes and pictures.
  engine::RequiredJoin<void()> afterLoginComplete{"NetJoins::afterLoginComplete"};
  // Tells the logic server that the player's own avatar changed.
  engine::RequiredJoin<void()> avatarChanged{"NetJoins::avatarChanged"};

  // Made on first use, so nothing of it exists while the program loads.
  static NetJoins& Get();
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireNetJoins();

}  // namespace varel::game
