// The tutorial reads character levels and the running battle through these: the character service and the
// battle sit beside it (both include the guide).
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "game/battle/battle_manager.h"
#include "game/battle/view/battle_view_model.h"
#include "game/characters/character_service.h"
#include "game/guide/guide_joins.h"
#include "game/guide/player_guide_manager.h"

namespace varel::game {

void top::WireGuide() {
  const engine::joins::WiringStep step("top::WireGuide");
  GuideJoins::Get().runningBattle = []() -> std::optional<RunningBattle> {
    auto battle = BattleManager::gi();
    if (!battle || !battle->BattleData) return std::nullopt;
    RunningBattle running;
    running.mainStage = battle->BattleData->IsMainStage();
    running.stageId = battle->BattleData->FightStageId;
    running.over = !battle->battleModel || battle->battleModel->battleIsCompleted;
    return running;
  };
  // A tutorial step stops the battle as one of its pauses, so the menu or the app's pause can't restart it,
  // and the speed that comes back is the battle's own.
  GuideJoins::Get().holdBattle = [](bool hold) {
    static const char kGuidePause = 0;
    if (hold) BattleViewModel::Pause(&kGuidePause);
    else BattleViewModel::Resume(&kGuidePause);
  };
}

}  // namespace varel::game
