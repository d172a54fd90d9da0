#pragma once
// A tower level as the server sent it, in the stage tables' text formats: the towers keep the levels, the
// battle is set up from them.
#include <memory>
#include <string>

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

}  // namespace varel::game
