#include "game/guide/guide_joins.h"

#include <optional>

#include "account/account_joins.h"
#include "engine/base/join.h"
#include "game/guide/player_guide_manager.h"

namespace varel::game {

GuideJoins& GuideJoins::Get() {
  static GuideJoins joins;
  return joins;
}

void WireGuideJoins() {
  const engine::joins::WiringStep step("WireGuideJoins");
  // A stage-triggered section the player has not begun brings the login to the stage map, where it starts.
  AccountJoins::Get().goToStageMapDirect = [] {
    auto guide = PlayerGuideManager::gi();
    return guide && guide->EnterGameGoToStageMapDirect;
  };
  // The section running, for every layer below that waits on the tutorial (the tailoring waits on its own).
  AccountJoins::Get().runningGuide = []() -> std::optional<int> {
    auto guide = PlayerGuideManager::gi();
    if (!guide || !guide->isInGuideProgressing()) return std::nullopt;
    return guide->ProgressingGuideID();
  };
}

}  // namespace varel::game
