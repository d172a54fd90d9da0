#pragma once
// One buff on a fighter: a component on the fighter's unit object. The buff system derives a handler per
// buff kind; this base holds what the battle reads of any buff and how one ends.
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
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

namespace detail {
// Whether a component is of buff kind T, learnt once per class and kept in a small table by class: every
// hook of the buff system walks every unit's buffs, and a cast of each component per walk was most of a
// battle's time. A class met once the table is three quarters full is cast each time. Main thread only.
template <class T>
struct BuffKind {
  static_assert(std::is_base_of_v<BuffHandler, T>);
  struct Slot {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  static constexpr size_t kSlots = 64;
  static inline std::array<Slot, kSlots> slots{};
  static inline size_t used = 0;

  static bool Of(engine::Component& c) {
    const std::type_info* type = &typeid(c);
    const auto bits = reinterpret_cast<std::uintptr_t>(type);
    for (size_t i = (bits >> 4 ^ bits >> 10) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
      Slot& slot = slots[i];
      if (slot.type == type) return slot.is;
      if (!slot.type) return Learn(slot, c, type);
    }
  }

 private:
  static bool Learn(Slot& slot, engine::Component& c, const std::type_info* type) {
    const bool is = dynamic_cast<T*>(&c) != nullptr;
    if (used < kSlots / 4 * 3) {
      slot = {type, is};
      ++used;
    }
    return is;
  }
};
}  // namespace detail

// `visit` with each of the object's components of buff kind T, in component order: what `GetComponents<T>`
// finds, without a cast per component.
template <class T, class Visit>
void VisitBuffsOn(const engine::GameObject& go, Visit&& visit) {
  for (engine::Component* c : go.components())
    if (c && detail::BuffKind<T>::Of(*c)) visit(static_cast<T*>(c));
}

template <class T>
std::vector<T*> BuffsOn(const engine::GameObject& go) {
  std::vector<T*> out;
  VisitBuffsOn<T>(go, [&out](T* buff) { out.push_back(buff); });
  return out;
}

// What `GetComponent<T>` finds.
template <class T>
T* FirstBuffOn(const engine::GameObject& go) {
  for (engine::Component* c : go.components())
    if (c && detail::BuffKind<T>::Of(*c)) return static_cast<T*>(c);
  return nullptr;
}

// The buff kinds whose presence the card tests when the player picks a focus target; the buff system
// derives its freeze and conceal buffs from these.
class FreezeBuff : public BuffHandler {};
class ConcealBuff : public BuffHandler {};
// The counter-attack buff: the battle hands its handler to the counter-attack action's end.
class AttackBackBuff : public BuffHandler {};

}  // namespace varel::game
