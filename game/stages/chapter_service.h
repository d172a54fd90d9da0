#pragma once
// The stage records the server sent, by chapter.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "proto/logic_fwd.h"

namespace varel::game {

enum class StageMapType { Main = 0, Activity = 1 };
enum class StageState { Close = 0, Lock = 1, Open = 2, Finish = 3 };

// A stage's fight record.
struct FightInfo {
  int MaxWave = 0;  // the furthest wave reached in this stage's fights
};

class StageData {
 public:
  StageMapType MapType = StageMapType::Main;
  int StageID = 0;
  StageState State = StageState::Close;
  bool IsPassed = false;
  bool StoryIsComleted = false;  // the stage's story has been completed
  int FinishedCount = 0;
  std::optional<std::vector<int>> NodeIDs;  // finished unique node ids of the stage's story; may be none
  std::vector<PTGameElement> Element;                   // the cost to unlock the stage
  std::vector<std::vector<std::string>> UnlockCondStrs;  // groups of condition strings
  FightInfo FightResult;
};

class ChapterService : public BaseService<ChapterService> {
 public:
  // Chapter id to (map stage id to record).
  std::map<int, std::map<int, std::shared_ptr<StageData>>> ChapterDataDict;

  // The record of a stage in any chapter; null when the server sent none.
  std::shared_ptr<StageData> GetStageData(int stageId) const {
    for (auto& [chapter, stages] : ChapterDataDict) {
      auto it = stages.find(stageId);
      if (it != stages.end()) return it->second;
    }
    return nullptr;
  }

  // The record of a main-map stage; null when none is loaded.
  std::shared_ptr<StageData> GetMainStageData(int stageId) const {
    auto data = GetStageData(stageId);
    return data && data->MapType == StageMapType::Main ? data : nullptr;
  }

  // The records of `stageIDs` by id: those held at once, the others after asking the server. An id without a
  // StageData row, or one the server sends no record for, is logged and left out; a failed answer still
  // calls back, with what was held. The story player defines it until the stage maps are built.
  void RequestSpeStageData(const std::vector<int>& stageIDs,
                           std::function<void(std::map<int, std::shared_ptr<StageData>>)> onEnd);

  // Chapters that have a hard stage open or finished.
  std::set<int> openHardChapters;
  // The highest hard chapter reached.
  int MaxHardChapter = 0;

  bool IsHardChapterOpen(int chapterID) const { return openHardChapters.count(chapterID) != 0; }
};

}  // namespace varel::game
