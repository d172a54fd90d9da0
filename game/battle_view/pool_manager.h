#pragma once
// Pools of battle effects and floating numbers. The effect pool holds the templates a battle registered
// before its scene opened, each with the number of copies to keep ready, and makes those copies at the
// battle's start so that no template is loaded while fighting.
#include <algorithm>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace varel::game {

class EffectPool {
 public:
  struct Entry {
    engine::Ref<engine::GameObject> prefab;
    int preloadCount = 0;
    std::vector<engine::Ref<engine::GameObject>> waiting;  // ready copies, hidden
  };

  // Drops the templates and every copy, waiting or active.
  void Clear() {
    for (auto& [name, entry] : entries)
      for (auto& copy : entry.waiting)
        if (copy) engine::Object::Destroy(copy.get());
    for (auto& copy : active)
      if (copy) engine::Object::Destroy(copy.get());
    entries.Clear();
    active.clear();
    initialised = false;
  }

  // A template registered again keeps the larger count.
  void Add2Pool(engine::GameObject* prefab, int preloadCount) {
    if (!prefab) return;
    Entry& entry = entries[prefab->name()];
    entry.prefab = prefab;
    entry.preloadCount = std::max(entry.preloadCount, preloadCount);
  }

  // Makes the ready copies of every registered template under holder (hidden).
  void Init(engine::Transform* holder) {
    for (auto& [name, entry] : entries) {
      if (!entry.prefab) continue;
      while (static_cast<int>(entry.waiting.size()) < entry.preloadCount) {
        engine::GameObject* copy = engine::Instantiate(entry.prefab.get(), holder);
        copy->name(name);
        copy->SetActive(false);
        entry.waiting.push_back(copy);
      }
    }
    initialised = true;
  }

  // Puts a copy in use back among the ready ones of its name, hidden.
  void ReturnBack(engine::GameObject* copy) {
    if (!copy) return;
    copy->SetActive(false);
    std::erase_if(active, [copy](const auto& a) { return a.get() == copy || !a; });
    if (Entry* entry = entries.Find(copy->name()))
      if (std::none_of(entry->waiting.begin(), entry->waiting.end(), [copy](const auto& w) { return w.get() == copy; }))
        entry->waiting.push_back(copy);
  }

  int PreloadCount(const std::string& name) const {
    const Entry* entry = entries.Find(name);
    return entry ? entry->preloadCount : 0;
  }
  size_t ReadyCopies(const std::string& name) const {
    const Entry* entry = entries.Find(name);
    return entry ? entry->waiting.size() : 0;
  }

  engine::OrderedMap<std::string, Entry> entries;
  std::vector<engine::Ref<engine::GameObject>> active;
  bool initialised = false;
};

class PoolManager : public SingleMonoBehaviour<PoolManager> {
 public:
  varel::game::EffectPool EffectPool;
};

}  // namespace varel::game
