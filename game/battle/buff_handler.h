#pragma once
// One buff on a fighter: a component on the fighter's unit object. The buff system derives a handler per
// buff kind; this base holds what the battle reads of any buff and how one ends.
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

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

// Calls `visit` with each of the object's components of buff kind T, in component order: what
// `GetComponents<T>` gives. Every hook of the buff system walks every unit's buffs, and a cast of each
// component per walk was most of a battle's time, so whether a class is a T is learnt once per class. The
// classes are kept in the order first met and searched from the one after the last found: units list their
// components in the same order, so the next one is mostly there. Main thread only.
template <class T, class Visit>
void VisitBuffsOn(const engine::GameObject& go, Visit&& visit) {
  static_assert(std::is_base_of_v<BuffHandler, T>);
  static std::vector<std::pair<const std::type_info*, bool>> classes;
  static size_t next = 0;
  for (engine::Component* c : go.components()) {
    if (!c) continue;
    const std::type_info* type = &typeid(*c);
    const size_t n = classes.size();
    size_t at = n;
    for (size_t i = 0, probe = next; i < n; ++i, ++probe) {
      if (probe >= n) probe = 0;
      if (classes[probe].first == type) {
        at = probe;
        break;
      }
    }
    if (at == n) classes.emplace_back(type, dynamic_cast<T*>(c) != nullptr);
    next = at + 1;
    if (classes[at].second) visit(static_cast<T*>(c));
  }
}

template <class T>
std::vector<T*> BuffsOn(const engine::GameObject& go) {
  std::vector<T*> out;
  VisitBuffsOn<T>(go, [&out](T* buff) { out.push_back(buff); });
  return out;
}

// The buff kinds whose presence the card tests when the player picks a focus target; the buff system
// derives its freeze and conceal buffs from these.
class FreezeBuff : public BuffHandler {};
class ConcealBuff : public BuffHandler {};
// The counter-attack buff: the battle hands its handler to the counter-attack action's end.
class AttackBackBuff : public BuffHandler {};

}  // namespace varel::game
