#pragma once
// A tower level as the server sent it, in the stage tables' text formats.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/ordered_map.h"

class SingleStageInfo;
class MultiTowerStageInfo;
class MultiTowerStageBuffInfo;

namespace varel::game {

enum class TowerLevelState : int { Close = 0, Open = 1, Win = 2 };

struct TowerLevelInfo {
  // Placeholder levels (above and below the current one) keep the defaults.
  TowerLevelInfo() = default;
  // An individual-tower level; a null stage leaves the default (closed, index 0).
  TowerLevelInfo(const SingleStageInfo* stage, TowerLevelState state);
  // A multi-tower level (its stage id is its place on the ladder); a null stage leaves a closed default.
  TowerLevelInfo(const MultiTowerStageInfo* stage, TowerLevelState state);

  bool IsIndividual = true;
  int RoleID = 0;
  int StageID = 0;
  int StageIdx = 0;  // 1-based place on the ladder
  TowerLevelState State = TowerLevelState::Close;
  int RoundCount = 0;  // waves
  std::string ATType;
  std::string NpcSet;
  std::string NpcDisplay;
  std::string SpeBuff;  // tower buff entries separated by ";"
  std::string WinCondition;
  std::string FailCondition;
  int SpecialText = 0;
  std::string BGMChangeCondition;
  int Desc = 0;
  std::string Recommend;
  std::string Parm1, Parm2, Parm3;
  // The wish offer of a multi-tower level, set by the ladder, never by the constructors.
  std::shared_ptr<MultiTowerStageBuffInfo> BuffInfo;
};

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

// A map that iterates in the order its keys arrived (a replaced key keeps its place), with the std::map-like
// find the battle set-up reads it with.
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
