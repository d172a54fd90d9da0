#pragma once
// A map that keeps insertion order, for behaviour that depends on "table order". Lookups hash; erasing
// is linear in the size (the maps it serves are small or rarely shrink).
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  bool Contains(const K& key) const { return index_.count(key) != 0; }

  // The value under `key`, appended with a default value when absent.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    index_.emplace(key, items_.size());
    items_.emplace_back(key, V{});
    return items_.back().second;
  }
  // Replaces the value in place (keeping its position) or appends.
  void Set(const K& key, V value) { (*this)[key] = std::move(value); }

  bool Erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    size_t pos = it->second;
    index_.erase(it);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
    for (auto& [k, i] : index_)
      if (i > pos) --i;
    return true;
  }

  void Clear() {
    items_.clear();
    index_.clear();
  }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  std::vector<K> Keys() const {
    std::vector<K> keys;
    keys.reserve(items_.size());
    for (auto& [k, v] : items_) keys.push_back(k);
    return keys;
  }

 private:
  std::vector<value_type> items_;
  std::unordered_map<K, size_t, Hash, Eq> index_;
};

}  // namespace engine
