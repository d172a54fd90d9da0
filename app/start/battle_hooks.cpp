// Every fight type starts through the service of the feature that owns its stages, which sends the start
// request, reports a refusal itself and calls back only when the server let the stage start. The battle is
// entered for the stage the reply names where it names one (the story and activity starts), else for the
// stage asked for.
#include "app/start/battle_hooks.h"

#include <functional>
#include <optional>

#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_service.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/effects/effect.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/daily_mission_service.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_service.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/multi_tower_service.h"
#include "proto/logic.pb.h"
#include "ui/widgets/ps_helper.h"
#include "ui/widgets/widgets_joins.h"

namespace varel::game {

namespace {
CallBack<> EnterAsked(int stageId, CallBack<int> onStarted) {
  return CallBack<>([stageId, onStarted] {
    if (onStarted) onStarted(stageId);
  });
}
template <class Reply>
std::function<void(const Reply&)> EnterReplied(CallBack<int> onStarted) {
  return [onStarted](const Reply& reply) {
    if (onStarted) onStarted(reply.stage_id());
  };
}

}  // namespace

void WireBattleStarts() {
  for (FightType type : {FightType::Story, FightType::Cave, FightType::Random})
    BattleService::RegisterStart(type, [](int stageId, CallBack<int> onStarted) {
      GameStoryService::Create();
      GameStoryService::gi()->RequesStoryNode(stageId, EnterReplied<l2c_story_start>(onStarted));
    });
  BattleService::RegisterStart(FightType::Daily, [](int stageId, CallBack<int> onStarted) {
    DailyMissionService::Create();
    DailyMissionService::gi()->StartMission(stageId, EnterAsked(stageId, onStarted));
  });
  for (FightType type : {FightType::ActivityStory, FightType::ActivityCave})
    BattleService::RegisterStart(type, [](int stageId, CallBack<int> onStarted) {
      // Nothing is sent for a stage whose activity cannot be entered; the service's tip tells why.
      ActivityStageMapService::Create();
      if (!ActivityStageMapService::gi()->StageCanEnter(stageId, true)) return;
      GameStoryService::Create();
      GameStoryService::gi()->RequesActivityStoryNode(stageId, EnterReplied<l2c_activity_story_start>(onStarted));
    });
  BattleService::RegisterStart(FightType::Individual, [](int stageId, CallBack<int> onStarted) {
    IndividualTowerService::Create();
    IndividualTowerService::gi()->StartStageBattle(stageId, EnterAsked(stageId, onStarted));
  });
  BattleService::RegisterStart(FightType::MultiTower, [](int stageId, CallBack<int> onStarted) {
    MultiTowerService::Create();
    MultiTowerService::gi()->StartBattle(stageId, EnterAsked(stageId, onStarted));
  });
}

void top::WireBattle() {
  const engine::joins::WiringStep step("top::WireBattle");
  WireBattleStarts();
  // A won story battle goes on in its story; a result screen's way back reopens the stage's pre-battle screen.
  BattleJoins::Get().continueStory = [] {
    auto story = GameStoryManager::gi();
    if (!story || !story->CurStoryActions) return false;  // a stage fought from the map, not from its story
    // A story whose way out was taken as its battle began is over: the battle leads to the map.
    if (story->isExiting) return false;
    story->EnterStoryFromBattleView();
    return true;
  };
  BattleJoins::Get().openPrebattle = [](FightType type, int stageId, bool doSweep) {
    if (auto preBattle = PreBattleManager::gi()) preBattle->OpenPrebattle(type, stageId, doSweep);
  };
  // A sing effect's particles report their end with the effect's fighter.
  WidgetsJoins::Get().effectRoleOf = [](engine::GameObject& go) -> std::optional<engine::Ref<Role>> {
    const Effect* effect = go.GetComponentInParent<Effect>(true);
    if (!effect) return std::nullopt;
    return effect->role;
  };
}

}  // namespace varel::game
