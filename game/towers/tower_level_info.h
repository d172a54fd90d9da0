#pragma once
// A tower level as the server sent it, in the stage tables' text formats.
#include <string>

namespace varel::game {

struct TowerLevelInfo {
  int StageID = 0;
  int RoundCount = 0;  // waves
  std::string ATType;
  std::string NpcSet;
  std::string SpeBuff;  // tower buff entries separated by ";"
  std::string WinCondition;
  std::string FailCondition;
  std::string BGMChangeCondition;
};

}  // namespace varel::game
