#pragma once
// One buff on a fighter: a component on the fighter's unit object. The buff system derives a handler per
// buff kind; this base holds what the battle reads of any buff and how one ends.
#include <memory>

#include "engine/object/game_object.h"

namespace varel::game {

class Role;
struct BuffModel;

class BuffHandler : public engine::Component {
 public:
  engine::Ref<Role> senderRole;  // who put it on
  std::shared_ptr<BuffModel> buffModel;
  int round = 0;        // counted rounds lived
  int publicRound = 0;  // public rounds lived
  int remainRound = 0;
  bool isDestroy = false;
  engine::Ref<engine::Component> effect;  // the buff's effect in the battle view, if any

  // Ends the buff once: gives back what it changed, removes the component at the end of the frame (it reads
  // destroyed meanwhile) and refreshes the card's icons.
  void Destroy();

  // Whether the card shows it: an icon, not ending, and within both of its lifetimes.
  bool IsShown() const;

 protected:
  // The buff kind's undoing of its attribute changes.
  virtual void RestoreAttributes() {}
};

// The buff kinds whose presence the card tests when the player picks a focus target; the buff system
// derives its freeze and conceal buffs from these.
class FreezeBuff : public BuffHandler {};
class ConcealBuff : public BuffHandler {};
// The counter-attack buff: the battle hands its handler to the counter-attack action's end.
class AttackBackBuff : public BuffHandler {};

}  // namespace varel::game
