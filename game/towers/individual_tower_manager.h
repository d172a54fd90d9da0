#pragma once
// The way into both towers: the level about to be fought and the start buff the role's enhanced clothes give,
// which the battle set-up reads. The tower screen is not built yet: an open request is kept in `openRequests`
// (the entry level; 0 for the multi tower) and logged, and `onOpen` does not run.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "game/towers/tower_level_info.h"

namespace varel::game {

class IndividualTowerManager : public SingleMonoBehaviour<IndividualTowerManager> {
 public:
  // The character whose tower levels are shown.
  int CurRoleID = 0;
  // The level being entered, for either tower.
  std::shared_ptr<TowerLevelInfo> CurLevelInfo;
  // The individual tower's enhancement: (buff id, attribute text), set when a level is entered.
  std::optional<std::pair<int, std::string>> CurBuffInfo;
  std::vector<int> openRequests;

  // An individual level chosen on the ladder: remembers its role; an open level goes to the pre-battle screen
  // with the role's clothes buff.
  void EnterTowerLevel(const TowerLevelInfo& levelInfo);
  // A multi-tower level: the same hand-over, the clothes buff left as it is.
  void EnterMultiTower(const TowerLevelInfo& levelInfo);
  // The clothes buff of `CurRoleID`; none when "SingleStageBuffAttribute" gives no attribute.
  void SetCurEnhancedBuffInfo();
  // The ratios of the role's enhancing clothes the player owns, in hundredths of a percent.
  int GetRoleTotalAddRatio(int roleID) const;

  void OpenIndividualView(int enterRoloLevel, CallBack<> onOpen = {}) {
    (void)onOpen;
    engine::console::Warning("IndividualTowerManager: no tower screen");
    openRequests.push_back(enterRoloLevel);
  }
  // The multi tower's screen, opened straight from the battle; until the screen exists, kept as entry 0.
  void OpenMultiTowerDirectly(CallBack<> onOpen = {}) {
    (void)onOpen;
    engine::console::Warning("IndividualTowerManager: no multi-tower screen");
    openRequests.push_back(0);
  }
};

}  // namespace varel::game
