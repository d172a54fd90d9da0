#pragma once
// What the stage maps ask of the features above them (battle resources, the story player, the pre-battle
// screen, fishing): installed by the top layer at start. An unset hook is logged and its step skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"

namespace varel::game {

class RandomStageClientInfo;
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
  // Opens the pre-battle screen on a random fight.
  std::function<void(std::shared_ptr<RandomStageClientInfo> stage)> openRandomPreBattle;
  // The battle files' key of a daily stage.
  std::function<int64_t(int dailyId)> dailyBattleResourceKey;
  // Opens the pre-battle screen on a daily stage with its stars met, attempts a day and attempts left.
  std::function<void(int dailyId, std::vector<bool> stars, int maxCount, int restCount)> openDailyPreBattle;
  // Opens the fishing screen on that space for a random fishing task.
  std::function<void(int fishSpaceID, std::shared_ptr<RandomStageClientInfo> stage)> openRandomFishSpace;
  // Why a stage is locked: the unlock popup or view, or its conditions.
  std::function<void(std::shared_ptr<StageData> stage)> showUnlockTips;
  // Whether the stage's story holds a dress-up mini-game step; the answer may come later.
  std::function<void(const StageData& stage, std::function<void(bool)> answer)> hasClothingGame;
  // Opens the claw machine on that machine.
  std::function<void(int machineId)> openClawMachine;
  // The side-stage hub's ways out: the public-opinion screen (marked as opened from the hub) and a fishing
  // activity's current round (`onEntered` once it is playable).
  std::function<void()> openPublicOpinionFromHub;
  std::function<void(int activityId, CallBack<> onEntered)> enterFishActivity;
  // Opens the activity store, the calling screen named for the way back.
  std::function<void(int storeId, const std::string& view)> openActivityShop;
  // Whether a chapter package of that chapter is still on sale; the gift-bag list of the running packages.
  std::function<bool(int chapter)> chapterGiftBagOnSale;
  std::function<void()> openGiftBagList;
  // Sets the home screen's character display up again (after a random fight's pre-battle screen is left).
  std::function<void()> resetHomeRole;
  // Shows the home screen's character alone on the home background.
  std::function<void(int roleId)> showHubRole;

  // Starts loading the battle scene template in the background while a map is up.
  std::function<void()> preloadBattleScene;
  // Puts the character's model, dressed for the story, into its render texture for the character map.
  std::function<void(int roleId)> showMapRole;
  // Plays the named custom animation on that character's model, shown by `showMapRole`.
  std::function<void(int roleId, const std::string& expression)> playMapRoleExpression;

  static StageMapHooks& Get() {
    static StageMapHooks hooks;
    return hooks;
  }
};

}  // namespace varel::game
