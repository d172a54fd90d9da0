// The stage maps enter stages through the features above them: the battle files' key, the story player,
// the speech story, the unlock tips and the story's dress-up question. The pre-battle screen, the fishing
// screen and the claw machine answer once they are built.
#include "app/start/stage_map_hooks.h"

#include "app/entry/enter_manager.h"
#include "game/battle/battle_res_analysis.h"
#include "game/stages/stage_data.h"
#include "game/stages/stage_map_hooks.h"
#include "game/story/game_story_manager.h"
#include "game/story/story_manager.h"

namespace varel::game {

void InstallStageMapHooks() {
  auto& hooks = StageMapHooks::Get();
  hooks.battleResourceKey = [](const StageData& stage) { return BattleResAnalysis::GetKey(stage); };
  hooks.enterMainMapStory = [](int stageID) {
    if (auto story = StoryManager::gi()) story->EnterMainMapStory(stageID, false);
  };
  hooks.enterActivityMapStory = [](std::shared_ptr<StageData> stage) {
    if (auto story = StoryManager::gi()) story->EnterActivityMapStory(std::move(stage), false);
  };
  hooks.enterSpeechGame = [](int storyID) {
    if (auto story = GameStoryManager::gi()) story->EnterStoryContainSpeechGame(storyID, true);
  };
  hooks.showUnlockTips = [](std::shared_ptr<StageData> stage) {
    if (auto enter = EnterManager::gi()) enter->NeedUnLock(std::move(stage));
  };
  hooks.hasClothingGame = [](const StageData& stage, std::function<void(bool)> answer) {
    constexpr int kDressUpWindow = 2;  // the dress-up mini-game's story window
    if (auto story = GameStoryManager::gi()) story->HaveTheTypeNode(stage, kDressUpWindow, answer);
  };
}

}  // namespace varel::game
