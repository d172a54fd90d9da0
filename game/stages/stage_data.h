#pragma once
// The client's records of stages and chapters as the logic server reports them, joined with their table rows.
// A record is built once and never edited: every server update builds a new one that replaces it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "proto/logic_fwd.h"

namespace varel::game {

struct StageDataModel;
struct ActivityStageDataModel;

enum class StageMapType { Main = 0, Activity = 1 };
// The numbers travel on the wire.
enum class StageState { Close = 0, Lock = 1, Open = 2, Finish = 3 };
// 0 to 3 are the server states; the rest mark the special nodes the map views place.
enum class StageMapNodeState {
  Close = 0,
  Lock = 1,
  Open = 2,
  Finish = 3,
  RandomStage = 4,
  Fish = 5,
  ClawMachine = 6,
  Speech = 7,
  Start = 8,
  End = 9,
};
enum class StageMapNodeFlag { None = -1, Guide = 0, ClothingGame = 1, StoryNFight = 2 };
// The stage tables' column Type.
enum class StageType { Fight = 0, Story = 1, Random = 2, StoryNFight = 3 };

// A stage's fight record.
struct FightInfo {
  int RemainingCount = 0;  // attempts left today, for a stage with a daily limit
  bool IsWon = false;
  int MaxWave = 0;  // the furthest wave reached (main map only)
  std::vector<int> StarIDs;  // the star conditions met
  std::vector<int> KilledMonsters;
  std::vector<int> LineUp;  // the team of the recorded fight

  FightInfo() = default;
  explicit FightInfo(const CombatInfo& combat);
};

class StageData {
 public:
  StageMapType MapType = StageMapType::Main;
  int StageID = 0;
  StageState State = StageState::Close;
  int64_t RemainingSecond = 0;
  bool Paid = false;  // the entry cost has been paid
  int BuyCount = 0;   // purchases of extra attempts (main map only)
  bool StoryIsComleted = false;
  int FinishedCount = 0;
  std::optional<std::vector<int>> NodeIDs;  // the story nodes already played, in the server's order
  std::vector<int> FrontStageIDs;           // the stages to pass first, each once, in the server's order
  std::vector<std::vector<std::string>> UnlockCondStrs;  // per lock entry, one "type_param_param" per trigger
  FightInfo FightResult;
  bool HasFightResult = false;  // false for a stage the server did not report
  std::vector<StoryLockInfo> LockInfos;  // activity map only
  std::vector<PTGameElement> Element;    // activity map only: the items whose possession unlocks the stage
  StageMapNodeState NodeState = StageMapNodeState::Close;
  std::vector<bool> StarStates;

  // Copies, the empty record and destruction stay implicit: readers that only hold records (the story
  // records, tests) link no stage library.
  StageData() = default;
  explicit StageData(const l2c_story_upd& msg);
  explicit StageData(const ActivityStoryStage& msg);
  // A stage the server did not report: closed, no fight record.
  StageData(StageMapType type, int stageID);

  void InitClientData(StageMapNodeState nodeTpe);
  void RefreshStarStates();

  // The row of the record's map table; null for the other table's type or when the table has no row.
  template <class T>
  std::shared_ptr<T> GetCfg() const;

  bool IsPassed() const { return State == StageState::Finish; }
  // The row's Diffculty on either map; 0 without a row.
  int Difficulty() const;
  // The Sorting of the passed front stages in this record's chapter and difficulty.
  std::vector<int> FrontNodesSorting() const;

 private:
  std::shared_ptr<StageDataModel> mainCfg;
  std::shared_ptr<ActivityStageDataModel> activityCfg;
};

template <>
inline std::shared_ptr<StageDataModel> StageData::GetCfg<StageDataModel>() const {
  return mainCfg;
}
template <>
inline std::shared_ptr<ActivityStageDataModel> StageData::GetCfg<ActivityStageDataModel>() const {
  return activityCfg;
}

// Whether a stage list holds an open or passed hard stage (both maps' chapters ask this of their cache).
bool AnyHardStageOpen(const std::map<int, std::shared_ptr<StageData>>& stages);

// The star total and the claimed star treasures of one chapter in one difficulty (1 normal, 2 hard).
struct ChapterData {
  int chapterID = 0;
  int diffculty = 0;
  bool isCompeleted = false;
  int currentStars = 0;
  std::vector<int> collectedTreasures;  // ids of StageRewardDB rows

  ChapterData(int chapter, int diff) : chapterID(chapter), diffculty(diff) {}
  explicit ChapterData(const l2c_chapter_upd& msg);
};

}  // namespace varel::game
