#pragma once
// The dress-up challenge: its worn set (one record or none per position 0 to 6) and the rank worked out
// from it. The rank's scoring comes with the challenge screen; until then each recount is logged.
#include <array>
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "frame/items/equip_item.h"
#include "game/minigames/mini_game_cloth_change_service.h"

namespace varel::game {

class MiniGameClothChangeManager : public SingleMonoBehaviour<MiniGameClothChangeManager> {
 public:
  int curStageId = 0;
  MiniGameClothChangeService::RewardTable rewardTable;
  unsigned star = 0;
  // The server's score of the last challenge that answered; the speech game's bonus reads it.
  unsigned serverRank = 0;

  // The player confirmed the outfit or the count-down ran out: `clothIds` one per occupied position, in
  // position order.
  void EndGame(int stageId, const std::vector<int>& clothIds);

  std::array<std::shared_ptr<EquipItem>, 7> MiniGameRoleEquipping{};
  int rankCalculations = 0;

  void CalculateRank() {
    ++rankCalculations;
    engine::console::Log("MiniGameClothChangeManager: the rank is scored by the challenge screen");
  }
};

// The challenge list: its records in list order (pieces not owned carry amount 0).
class MiniGameSpawnItemBtn : public engine::Component {
 public:
  std::vector<std::shared_ptr<EquipItem>> showingList;
};

}  // namespace varel::game
