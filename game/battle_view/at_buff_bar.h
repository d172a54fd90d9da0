#pragma once
// The action-time buff slots: which buff of the wave's set the current action picks up. The slot icons
// and their flight come with the battle screen's presentation; headless, only the slot count moves.
#include <memory>

#include "config/tables/skill_tables.h"
#include "engine/object/game_object.h"

namespace varel::game {

class WaitRole;

class ATBuffBar : public engine::Component {
 public:
  // The set of rows of that `Type` (0: none); the slot count starts again.
  void InitATBuffs(int atBuffsType) {
    type_ = atBuffsType;
    slot_ = 0;
  }
  // One slot on; the first call after InitATBuffs shows slot 1.
  void UpadateATBar() { ++slot_; }
  std::shared_ptr<BattleBuffModel> GetCurRoundBuff() const {
    auto db = BattleBuffDB::gi();
    return db && type_ > 0 && slot_ > 0 ? db->GetModelByTypeAndRound(type_, slot_) : nullptr;
  }
  void DoGetATAnim(const WaitRole& /*action*/) {}

  int type() const { return type_; }
  int slot() const { return slot_; }

 private:
  int type_ = 0;
  int slot_ = 0;
};

}  // namespace varel::game
