#pragma once
// What the frame reads from, and asks of, the layers above it (the popup queue, the account, the features).
// The layer that owns an answer installs it when it starts; an unset hook reads as that layer being absent.
#include <functional>
#include <optional>
#include <string>

#include "core/callback.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace varel::game {

class CharacterInfo;

struct FrameHooks {
  // The popup queue: a tip by text or by text id, and the end of every loading overlay.
  std::function<void(const std::string& text)> showTip;
  std::function<void(int textId)> showTipById;
  std::function<void()> stopAllLoading;

  // The SDK: whether it is the overseas one (the server's switch alone then opens a function), and the
  // channel id.
  std::function<bool()> overseasSdk;
  std::function<int()> sdkChannel;

  // The player's level; the highest normal stage passed. Nullopt without the service holding it.
  std::function<std::optional<int>()> playerLevel;
  std::function<std::optional<int>()> maxNormalStage;
  // Whether this character update is a level change of the player's character.
  std::function<bool(const CharacterInfo&)> isPlayerLevelChange;
  // Whether the stage of the chapter is passed: nullopt when the chapter's stages are unknown or empty,
  // false for a stage the chapter lacks.
  std::function<std::optional<bool>(int chapter, int stageId)> stagePassed;

  // The battle scene's preload when the main stage opens; the local notifications' registration when the
  // application pauses.
  std::function<void()> preloadBattleScene;
  std::function<void()> registerNotifications;

  // The home screen: whether its login lock holds, so that queued tips wait.
  std::function<bool()> homeLoginLocked;

  // Widgets the frame drives: the touch trail's fit to the screen (landscape in battle), and the scene
  // wipe's alpha sweep (the sweep component on an object, null without one; its bottom-to-top opening or
  // closing sweep; its speed factor).
  std::function<void(bool battle)> fitTouchTrail;
  std::function<engine::Component*(engine::GameObject*)> alphaSweepOn;
  std::function<void(engine::Component* sweep, bool closing, CallBack<> onEnd)> runAlphaSweep;
  std::function<void(engine::Component* sweep, float rate)> alphaSweepRate;

  // The one set of hooks; installers assign its members.
  static FrameHooks& Get();
};

}  // namespace varel::game
