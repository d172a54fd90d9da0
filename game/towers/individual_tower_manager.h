#pragma once
// The way into both towers: the level about to be fought and the start buff the role's enhanced clothes give,
// which the battle reads through its tower joins (game/battle/battle_joins.h), and the opening of the tower
// screen (TowersJoins).
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "game/battle/tower_level_info.h"
#include "game/towers/towers_joins.h"

namespace varel::game {

class IndividualTowerManager : public SingleMonoBehaviour<IndividualTowerManager> {
 public:
  // The character whose tower levels are shown.
  int CurRoleID = 0;
  // The level being entered, for either tower.
  std::shared_ptr<TowerLevelInfo> CurLevelInfo;
  // The individual tower's enhancement: (buff id, attribute text), set when a level is entered.
  std::optional<std::pair<int, std::string>> CurBuffInfo;

  // An individual level chosen on the ladder: remembers its role; an open level goes to the pre-battle screen
  // with the role's clothes buff.
  void EnterTowerLevel(const TowerLevelInfo& levelInfo);
  // A multi-tower level: the same hand-over, the clothes buff left as it is.
  void EnterMultiTower(const TowerLevelInfo& levelInfo);
  // The clothes buff of `CurRoleID`; none when "SingleStageBuffAttribute" gives no attribute.
  void SetCurEnhancedBuffInfo();
  // The ratios of the role's enhancing clothes the player owns, in hundredths of a percent.
  int GetRoleTotalAddRatio(int roleID) const;

  // Both towers' data, then the screen; nonzero `enterRoloLevel` opens it on `CurRoleID`'s ladder. A failed
  // request, or answers that come after `askedFrom`'s opening ended, open nothing and skip `onOpen`.
  void OpenIndividualView(int enterRoloLevel, CallBack<> onOpen = {},
                          Opening<engine::Component> askedFrom = {}) {
    if (auto& open = TowersJoins::Get().openIndividualView)
      open(*this, enterRoloLevel != 0, std::move(onOpen), askedFrom);
    else engine::console::Error("IndividualTowerManager: no tower screen");
  }
  // The multi tower's data, then the screen on its current level; likewise nothing after a failed request or
  // once `askedFrom`'s opening has ended.
  void OpenMultiTowerDirectly(CallBack<> onOpen = {}, Opening<engine::Component> askedFrom = {}) {
    if (auto& open = TowersJoins::Get().openMultiTowerDirectly) open(*this, std::move(onOpen), askedFrom);
    else engine::console::Error("IndividualTowerManager: no tower screen");
  }
};

}  // namespace varel::game
