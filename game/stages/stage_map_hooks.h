#pragma once
// What the stage maps ask of the features above them (battle resources, the story player, the pre-battle
// screen, fishing): installed by the top layer at start. An unset hook is logged and its step skipped.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/callback.h"

namespace varel::game {

class StageData;

struct StageMapHooks {
  // The key of the stage's battle files, which the resource check makes sure are present.
  std::function<int64_t(const StageData& stage)> battleResourceKey;
  std::function<void(int stageID)> enterMainMapStory;
  std::function<void(std::shared_ptr<StageData> stage)> enterActivityMapStory;
  // Opens the pre-battle screen on the stage.
  std::function<void(std::shared_ptr<StageData> stage)> openPreBattle;
  std::function<void(int storyID)> enterSpeechGame;
  // Opens the fishing screen on that space.
  std::function<void(int fishSpaceID)> openFishSpace;
  // Why a stage is locked: the unlock popup or view, or its conditions.
  std::function<void(std::shared_ptr<StageData> stage)> showUnlockTips;
  // Whether the stage's story holds a dress-up mini-game step; the answer may come later.
  std::function<void(const StageData& stage, std::function<void(bool)> answer)> hasClothingGame;
  // Opens the claw machine on that machine.
  std::function<void(int machineId)> openClawMachine;

  // Starts loading the battle scene template in the background while a map is up.
  std::function<void()> preloadBattleScene;
  // Puts the character's model, dressed for the story, into its render texture for the character map.
  std::function<void(int roleId)> showMapRole;

  static StageMapHooks& Get() {
    static StageMapHooks hooks;
    return hooks;
  }
};

}  // namespace varel::game
