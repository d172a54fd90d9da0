#pragma once
// The dress-up challenge.
#include "core/singleton.h"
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
};

}  // namespace varel::game
