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
  // During a pass the entry is only blanked, and the list is compacted when the pass ends.
  void Remove(T* c) {
    ObjectLink link = c->link();
    if (passes_ > 0) {
      for (Ref<T>& r : items_)
        if (r.link() == link) {
          r.reset();
          blanks_ = true;
        }
      return;
    }
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const Ref<T>& r) { return r.link() == link; }),
                 items_.end());
  }
  void Clear() {
    items_.clear();
    blanks_ = false;
  }
  // Components added by a step wait for the next pass; removed or destroyed ones are skipped at once.
  // Allocates nothing.
  template <class F>
  void ForEach(F&& fn) {
    ++passes_;
    const size_t count = items_.size();
    for (size_t i = 0; i < count && i < items_.size(); ++i)
      if (T* c = items_[i].get())
        if (c->isActiveAndEnabled()) fn(*c);
    if (--passes_ == 0 && blanks_) {
      items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Ref<T>& r) { return !r; }),
                   items_.end());
      blanks_ = false;
    }
  }

 private:
  std::vector<Ref<T>> items_;
  int passes_ = 0;
  bool blanks_ = false;
};

}  // namespace engine::anim_detail
