// The main map's stages start their battles through the story service, which sends c2l_story_start and
// calls back only when the server let the stage start; the battle is entered for the stage the reply names.
#include "app/start/battle_hooks.h"

#include <optional>

#include "game/battle/battle_service.h"
#include "game/battle_view/battle_view.h"
#include "game/battle_view/effects/effect.h"
#include "game/battle_view/pre_battle_manager.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_service.h"
#include "proto/logic.pb.h"
#include "ui/widgets/ps_helper.h"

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
const bool g_battleHooksInstalled = [] {
  InstallBattleStarts();
  // A won story battle goes on in its story; a result screen's way back reopens the stage's pre-battle screen.
  BattleView::continueStory = [] {
    auto story = GameStoryManager::gi();
    if (!story || !story->CurStoryActions) return false;  // a stage fought from the map, not from its story
    story->EnterStoryFromBattleView();
    return true;
  };
  BattleView::openPrebattle = [](FightType type, int stageId, bool doSweep) {
    if (auto preBattle = PreBattleManager::gi()) preBattle->OpenPrebattle(type, stageId, doSweep);
  };
  // A sing effect's particles report their end with the effect's fighter.
  PSHelper::EffectRoleOf = [](engine::GameObject& go) -> std::optional<engine::Ref<Role>> {
    const Effect* effect = go.GetComponentInParent<Effect>(true);
    if (!effect) return std::nullopt;
    return effect->role;
  };
  return true;
}();
}  // namespace

}  // namespace varel::game
