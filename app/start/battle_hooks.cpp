// The main map's stages start their battles through the story service, which sends c2l_story_start and
// calls back only when the server let the stage start; the battle is entered for the stage the reply names.
#include "app/start/battle_hooks.h"

#include "game/battle/battle_service.h"
#include "game/story/game_story_service.h"
#include "proto/logic.pb.h"

namespace varel::game {

void InstallBattleStarts() {
  for (FightType type : {FightType::Story, FightType::Cave, FightType::Random})
    BattleService::RegisterStart(type, [](int stageId, CallBack<int> onStarted) {
      GameStoryService::Create();
      GameStoryService::gi()->RequesStoryNode(stageId, [onStarted](const l2c_story_start& reply) {
        if (onStarted) onStarted(reply.stage_id());
      });
    });
}

namespace {
const bool g_battleHooksInstalled = (InstallBattleStarts(), true);
}  // namespace

}  // namespace varel::game
