#pragma once
// What the frame reads from, and asks of, the layers above it (the SDK, the account, the stage records, the
// inventory, the features).
// The layer that owns an answer fills it in the client's wiring step; every one is required.
#include <cstdint>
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

struct FrameJoins {

  // A character's level; nullopt without the roster holding it. The player is character kPlayerCharacterId.
  static constexpr int kPlayerCharacterId = 1;
  engine::RequiredJoin<std::optional<int>(int roleId)> characterLevel{"FrameJoins::characterLevel"};
  std::optional<int> PlayerLevel() const {
    return characterLevel ? characterLevel(kPlayerCharacterId) : std::nullopt;
  }
  // Whether this character update is a level change of the player's character.
  engine::RequiredJoin<bool(const CharacterInfo&)> isPlayerLevelChange{"FrameJoins::isPlayerLevelChange"};
  // The server's records of main stages, as the stage map keeps them. `loadStages` asks the server for the
  // ones not held yet and then runs `done` (at once when all are held; also when the server refused, which
  // leaves them unknown); a stage the server's reply leaves out is held as not passed. `stagePassed` answers
  // from the held record; without one, false when its chapter's records are held, nullopt when none are.
  engine::RequiredJoin<void(const std::vector<int>& stageIds, std::function<void()> done)> loadStages{
      "FrameJoins::loadStages"};
  engine::RequiredJoin<std::optional<bool>(int stageId)> stagePassed{"FrameJoins::stagePassed"};

  // The battle scene's preload when the main stage opens; the local notifications' registration when the
  // application pauses.
  engine::RequiredJoin<void()> preloadBattleScene{"FrameJoins::preloadBattleScene"};
  engine::RequiredJoin<void()> registerNotifications{"FrameJoins::registerNotifications"};

  // The home screen: whether its login lock holds, so that queued tips wait.
  engine::RequiredJoin<bool()> homeLoginLocked{"FrameJoins::homeLoginLocked"};

  // Widgets the frame drives: the touch trail's fit to the screen (landscape in battle), and the scene
  // wipe's alpha sweep (the sweep component on an object, null without one; its bottom-to-top opening or
  // closing sweep; its speed factor).
  engine::RequiredJoin<void(bool battle)> fitTouchTrail{"FrameJoins::fitTouchTrail"};
  engine::RequiredJoin<engine::Component*(engine::GameObject*)> alphaSweepOn{"FrameJoins::alphaSweepOn"};
  engine::RequiredJoin<void(engine::Component* sweep, bool closing, CallBack<> onEnd)> runAlphaSweep{
      "FrameJoins::runAlphaSweep"};
  engine::RequiredJoin<void(engine::Component* sweep, float rate)> alphaSweepRate{
      "FrameJoins::alphaSweepRate"};

  // What the layers below the inventory read of the player's possessions; unset (a test without the
  // inventory), every count reads 0. The owned count of any item (clothes included), 0 without an Item row.
  engine::RequiredJoin<int64_t(int itemId)> itemNum{"FrameJoins::itemNum"};
  engine::RequiredJoin<int64_t()> gold{"FrameJoins::gold"};
  engine::RequiredJoin<int32_t()> diamond{"FrameJoins::diamond"};
  int64_t ItemNum(int itemId) const { return itemNum ? itemNum(itemId) : 0; }
  int64_t Gold() const { return gold ? gold() : 0; }
  int32_t Diamond() const { return diamond ? diamond() : 0; }

  // Made on first use, so that nothing registers while the program loads; the wiring step fills it.
  static FrameJoins& Get();
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireFrameJoins();

}  // namespace varel::game
