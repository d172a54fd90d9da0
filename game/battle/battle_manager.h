#pragma once
// Battle flow on the screen side.
#include <memory>

#include "core/singleton.h"
#include "game/battle/battle_data.h"

namespace varel::game {

class BattleManager : public SingleMonoBehaviour<BattleManager> {
 public:
  std::shared_ptr<varel::game::BattleData> BattleData;  // the running battle's set-up

  // The running battle's kind; NONE outside a battle.
  static FightType CurrentFightType() {
    auto mgr = gi();
    return mgr && mgr->BattleData ? mgr->BattleData->FightType : FightType::NONE;
  }
};

}  // namespace varel::game
