#pragma once
// Plain attribute buffs: the row's attribute deltas for the buff's life, nothing else.
#include "game/skills/buffs/buff.h"

namespace varel::game {

class UpdateAttrHandler : public Buff {
 public:
  void Init(std::shared_ptr<WaitRole> sender, std::shared_ptr<WaitRole> buffTarget,
            std::shared_ptr<BuffModel> buffModel, std::shared_ptr<Skill> skill, bool playSounds,
            std::any args) override;
};

}  // namespace varel::game
