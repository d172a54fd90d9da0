#pragma once
// The components of one kind that the Animation phase advances: added when enabled, removed when
// disabled, in enable order. Internal to engine/anim.
#include <algorithm>
#include <vector>

#include "engine/object/game_object.h"

namespace engine::anim_detail {

template <class T>
class LiveSet {
 public:
  void Add(T* c) {
    if (std::none_of(items_.begin(), items_.end(), [&](const Ref<T>& r) { return r.link() == c->link(); }))
      items_.push_back(Ref<T>(c));
  }
  void Remove(T* c) {
    ObjectLink link = c->link();
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const Ref<T>& r) { return r.link() == link || !r; }),
                 items_.end());
  }
  void Clear() { items_.clear(); }
  // Over a snapshot: components enabled or disabled by a step take effect from the next frame, and
  // one destroyed meanwhile is skipped.
  template <class F>
  void ForEach(F&& fn) {
    std::vector<Ref<T>> snapshot = items_;
    for (const Ref<T>& r : snapshot)
      if (T* c = r.get())
        if (c->isActiveAndEnabled()) fn(*c);
  }

 private:
  std::vector<Ref<T>> items_;
};

}  // namespace engine::anim_detail
