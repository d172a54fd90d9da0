// The stage maps enter stages through the features above them: the battle files' key, the story player,
// the speech story, the unlock tips and the story's dress-up question. The pre-battle screen, the fishing
// screen and the claw machine answer once they are built.
#include "app/start/stage_map_hooks.h"

#include <string>

#include "app/entry/enter_manager.h"
#include "engine/base/log.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/battle_res_analysis.h"
#include "game/characters/magic_positions.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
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
  hooks.preloadBattleScene = [] {
    if (auto battle = BattleMgr::gi()) battle->LoadBattleScenePrefab();
  };
  hooks.showMapRole = [](int roleId) {
    auto capture = Live2DCapture::gi();
    if (!capture) return;
    if (roleId < 1 || roleId > MagicPositions::CurrentMaxRoleID) {
      engine::console::Error("stage map: role " + std::to_string(roleId) + " has no model");
      return;
    }
    constexpr int kSpecialPart = 6;
    capture->OpenTheOnlyLive2D(roleId, Live2DCapture::BGType::empty, 1);
    ClothChanging::UpdateRoleDress(roleId, ClothChanging::ClothingMode::AVG, true);
    ClothChanging::takeOffCloth(roleId, kSpecialPart);
    capture->SetLive2DHolderWithRenderTexture(roleId, MagicPositions::PositionForMainV4[roleId - 1], true);
  };
}

}  // namespace varel::game
