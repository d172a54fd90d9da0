#pragma once
// What the stage maps ask of the features above them (battle resources, the story player, the pre-battle
// screen, fishing, the towers): filled by the top's wiring and the towers' (WireTowersJoins). An unset hook
// is logged and its step skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/base/join.h"
#include "frame/view/opening.h"

namespace varel::game {

class RandomStageClientInfo;
class StageData;

struct StagesJoins {
  // Whether a map entrance (`what`, for the log) must open nothing now: a screen is on its way, or one the
  // map cannot be entered under is open. Asked before the entrance shows anything, its loading included.
  engine::RequiredJoin<bool(const std::string& what)> entranceRefused{"StagesJoins::entranceRefused"};
  // The key of the stage's battle files, which the resource check makes sure are present.
  engine::RequiredJoin<int64_t(const StageData& stage)> battleResourceKey{"StagesJoins::battleResourceKey"};
  // A stage's story, and a speech node's story below: none once `asker`'s opening (the node tapped) has ended
  // while the stage's records, the server's start or the files were awaited.
  engine::RequiredJoin<void(int stageID, Opening<engine::Component> asker)> enterMainMapStory{
      "StagesJoins::enterMainMapStory"};
  engine::RequiredJoin<void(std::shared_ptr<StageData> stage, Opening<engine::Component> asker)>
      enterActivityMapStory{"StagesJoins::enterActivityMapStory"};
  // Opens the pre-battle screen on the stage.
  engine::RequiredJoin<void(std::shared_ptr<StageData> stage)> openPreBattle{"StagesJoins::openPreBattle"};
  engine::RequiredJoin<void(int storyID, Opening<engine::Component> asker)> enterSpeechGame{
      "StagesJoins::enterSpeechGame"};
  // Opens the fishing screen on that space.
  engine::RequiredJoin<void(int fishSpaceID)> openFishSpace{"StagesJoins::openFishSpace"};
  // Opens the pre-battle screen on a random fight.
  engine::RequiredJoin<void(std::shared_ptr<RandomStageClientInfo> stage)> openRandomPreBattle{
      "StagesJoins::openRandomPreBattle"};
  // The battle files' key of a daily stage.
  engine::RequiredJoin<int64_t(int dailyId)> dailyBattleResourceKey{"StagesJoins::dailyBattleResourceKey"};
  // Opens the pre-battle screen on a daily stage with its stars met, attempts a day and attempts left.
  engine::RequiredJoin<void(int dailyId, std::vector<bool> stars, int maxCount, int restCount)>
      openDailyPreBattle{"StagesJoins::openDailyPreBattle"};
  // Opens the fishing screen on that space for a random fishing task.
  engine::RequiredJoin<void(int fishSpaceID, std::shared_ptr<RandomStageClientInfo> stage)>
      openRandomFishSpace{"StagesJoins::openRandomFishSpace"};
  // Why a stage is locked: the unlock popup or view, or its conditions.
  engine::RequiredJoin<void(std::shared_ptr<StageData> stage)> showUnlockTips{"StagesJoins::showUnlockTips"};
  // Whether the stage's story holds a dress-up mini-game step; the answer may come later.
  engine::RequiredJoin<void(const StageData& stage, std::function<void(bool)> answer)> hasClothingGame{
      "StagesJoins::hasClothingGame"};
  // Opens the claw machine on that machine.
  engine::RequiredJoin<void(int machineId)> openClawMachine{"StagesJoins::openClawMachine"};
  // The side-stage hub's ways out: the public-opinion screen (marked as opened from the hub) and a fishing
  // activity's current round (`onEntered` once it is playable; neither once `asker`'s opening has ended).
  engine::RequiredJoin<void()> openPublicOpinionFromHub{"StagesJoins::openPublicOpinionFromHub"};
  engine::RequiredJoin<void(int activityId, CallBack<> onEntered, Opening<engine::Component> asker)>
      enterFishActivity{"StagesJoins::enterFishActivity"};
  // Whether a chapter package of that chapter is still on sale; the gift-bag list of the running packages.
  engine::RequiredJoin<bool(int chapter)> chapterGiftBagOnSale{"StagesJoins::chapterGiftBagOnSale"};
  engine::RequiredJoin<void()> openGiftBagList{"StagesJoins::openGiftBagList"};
  // Sets the home screen's character display up again (after a random fight's pre-battle screen is left).
  engine::RequiredJoin<void()> resetHomeRole{"StagesJoins::resetHomeRole"};
  // Shows the home screen's character alone on the home background.
  engine::RequiredJoin<void(int roleId)> showHubRole{"StagesJoins::showHubRole"};

  // Puts the character's model, dressed for the story, into its render texture for the character map.
  engine::RequiredJoin<void(int roleId)> showMapRole{"StagesJoins::showMapRole"};
  // Plays the named custom animation on that character's model, shown by `showMapRole`.
  engine::RequiredJoin<void(int roleId, const std::string& expression)> playMapRoleExpression{
      "StagesJoins::playMapRoleExpression"};

  // The side-stage hub's way into the individual tower (`onOpen` once it is shown; neither once `asker`'s
  // opening has ended); false when there is no tower to open.
  engine::RequiredJoin<bool(CallBack<> onOpen, Opening<engine::Component> asker)> openIndividualTower{
      "StagesJoins::openIndividualTower"};

  static StagesJoins& Get();
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireStagesJoins();

// The maps' one question before an entrance: entranceRefused, whose absence is logged and refuses nothing.
bool MapEntranceRefused(const std::string& what);

}  // namespace varel::game
