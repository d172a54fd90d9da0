#pragma once
// The controller of the running battle. So far it takes the battle's set-up at the entry and makes the
// battle's own managers; the rounds come with the rest of the battle flow.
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

  // Takes a new battle's set-up: makes the round log and the unit registry in the battle scene where there
  // are none, and the ready copies of the effects the entry registered.
  void Initialize(std::shared_ptr<varel::game::BattleData> battleData);
};

}  // namespace varel::game
