#pragma once
// What both towers keep besides their levels: the weekly reset's count-down, the refused start's tip and the
// records' arrival-ordered maps.
#include <algorithm>

#include "engine/base/ordered_map.h"
#include "game/battle/tower_level_info.h"

namespace varel::game {

// Seconds to a server-side moment, counted on the device's real clock from when the server named them, so
// every screen opened later counts from the same moment, whatever the game's time scale.
class TowerCountDown {
 public:
  int Left() const;
  void Set(int seconds);

 private:
  double end_ = 0;  // engine real time
};

// The info popup of a refused tower start (text 2688).
void ShowTowerStartRefused();

// A map that iterates in the order its keys arrived (a replaced key keeps its place), with a std::map-like
// find.
template <class K, class V>
class ArrivalMap : public engine::OrderedMap<K, V> {
 public:
  using typename engine::OrderedMap<K, V>::iterator;
  using typename engine::OrderedMap<K, V>::const_iterator;
  iterator find(const K& key) {
    return std::find_if(this->begin(), this->end(), [&](const auto& item) { return item.first == key; });
  }
  const_iterator find(const K& key) const {
    return std::find_if(this->begin(), this->end(), [&](const auto& item) { return item.first == key; });
  }
  void clear() { this->Clear(); }
};

}  // namespace varel::game
