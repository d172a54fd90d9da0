#pragma once
// What the frame reads from, and asks of, the layers above it (the SDK, the account, the stage records, the
// features).
// The layer that owns an answer fills it in the client's wiring step; every one is required.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/base/join.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace varel::game {

class CharacterInfo;

struct FrameHooks {
  // The SDK: whether it is the overseas one (the server's switch alone then opens a function), and the
  // channel id.
  engine::RequiredJoin<bool()> overseasSdk{"FrameHooks::overseasSdk"};
  engine::RequiredJoin<int()> sdkChannel{"FrameHooks::sdkChannel"};

  // A character's level; nullopt without the roster holding it. The player is character kPlayerCharacterId.
  static constexpr int kPlayerCharacterId = 1;
  engine::RequiredJoin<std::optional<int>(int roleId)> characterLevel{"FrameHooks::characterLevel"};
  std::optional<int> PlayerLevel() const {
    return characterLevel ? characterLevel(kPlayerCharacterId) : std::nullopt;
  }
  // Whether this character update is a level change of the player's character.
  engine::RequiredJoin<bool(const CharacterInfo&)> isPlayerLevelChange{"FrameHooks::isPlayerLevelChange"};
  // The server's records of main stages, as the stage map keeps them. `loadStages` asks the server for the
  // ones not held yet and then runs `done` (at once when all are held; also when the server refused, which
  // leaves them unknown); a stage the server's reply leaves out is held as not passed. `stagePassed` answers
  // from the held record; without one, false when its chapter's records are held, nullopt when none are.
  engine::RequiredJoin<void(const std::vector<int>& stageIds, std::function<void()> done)> loadStages{
      "FrameHooks::loadStages"};
  engine::RequiredJoin<std::optional<bool>(int stageId)> stagePassed{"FrameHooks::stagePassed"};

  // The battle scene's preload when the main stage opens; the local notifications' registration when the
  // application pauses.
  engine::RequiredJoin<void()> preloadBattleScene{"FrameHooks::preloadBattleScene"};
  engine::RequiredJoin<void()> registerNotifications{"FrameHooks::registerNotifications"};

  // The home screen: whether its login lock holds, so that queued tips wait.
  engine::RequiredJoin<bool()> homeLoginLocked{"FrameHooks::homeLoginLocked"};

  // Widgets the frame drives: the touch trail's fit to the screen (landscape in battle), and the scene
  // wipe's alpha sweep (the sweep component on an object, null without one; its bottom-to-top opening or
  // closing sweep; its speed factor).
  engine::RequiredJoin<void(bool battle)> fitTouchTrail{"FrameHooks::fitTouchTrail"};
  engine::RequiredJoin<engine::Component*(engine::GameObject*)> alphaSweepOn{"FrameHooks::alphaSweepOn"};
  engine::RequiredJoin<void(engine::Component* sweep, bool closing, CallBack<> onEnd)> runAlphaSweep{
      "FrameHooks::runAlphaSweep"};
  engine::RequiredJoin<void(engine::Component* sweep, float rate)> alphaSweepRate{
      "FrameHooks::alphaSweepRate"};

  // The one set, declared when the program loads; the wiring step fills its members.
  static FrameHooks& Get();
};

}  // namespace varel::game
