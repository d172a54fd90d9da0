#pragma once
// The battle screen's state flags, read and written by the battle flow: whether a wave runs, is over, the
// battle is over and won, and whether ultimates still wait after the wave ended.
#include <vector>

namespace varel::game {

class BattleViewModel {
 public:
  bool battleIsStart = false;
  bool roundIsOver = false;
  bool battleIsCompleted = false;
  bool isWin = false;
  bool hasWaitingSkill = false;
  std::vector<int> diesMonster;  // ids of the monsters killed, for drops
  bool isRelatedDrop = false;

  void SetRoundCompleted() {
    battleIsStart = false;
    roundIsOver = true;
  }
};

}  // namespace varel::game
