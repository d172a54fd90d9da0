#pragma once
// Reopens the pre-battle screen for a stage once a battle's result screen closes, and sweeps it once on
// the way when asked. It keeps no state of its own.
#include "core/singleton.h"
#include "game/battle/fight_type.h"

namespace varel::game {

class PreBattleManager : public SingleMonoBehaviour<PreBattleManager> {
 public:
  void OpenPrebattle(FightType fightType, int stageId, bool doSweep);
};

}  // namespace varel::game
