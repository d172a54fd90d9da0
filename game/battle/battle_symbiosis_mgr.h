#pragma once
// Groups of symbiotic fighters, each bound by one buff: when a member falls, a count-down of the buff's
// Parm1 rounds starts; when it runs out, every fallen member whose place is free is reborn there as a new
// unit with an early action and the group's buff. No part of the battle calls it yet: whoever wires it
// calls Init, Add2Symbiosis and the two round hooks.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "engine/object/game_object.h"

namespace varel::game {

class Role;
struct BuffModel;

class BattleSymbiosisMgr : public SingleClass<BattleSymbiosisMgr> {
 public:
  struct Group {
    int length = 0;  // rounds of the count-down
    std::vector<engine::Ref<Role>> members;  // in the order they joined
  };
  std::map<int, Group> enemySymbiosisRoles;  // by buff id
  std::map<int, int> countDownDict;          // buff id to rounds left, while counting down

  void Init();
  void Add2Symbiosis(const std::shared_ptr<BuffModel>& cfg, Role* role);
  void OnRoundStart() { UpdateCountDownList(); }
  void OnRoundEnd() {
    CountDown();
    CheckReborn();
  }

  void UpdateCountDownList();
  void CountDown();
  void CheckReborn();
  void RebornRole(Role* oldRole, int symbiosisBuffId);
  bool PosIsEmpty(int camp, int posIndex) const;
};

}  // namespace varel::game
