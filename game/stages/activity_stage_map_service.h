#pragma once
// The activity stage maps' records. The activity's own loading and pushes come with the activity-map
// feature; until then the cache holds what is put into it, and the entry test reads only the cached record.
#include <map>
#include <memory>

#include "core/callback.h"
#include "core/singleton.h"
#include "game/stages/stage_data.h"

namespace varel::game {

class SweepResponseData;

class ActivityStageMapService : public BaseService<ActivityStageMapService> {
 public:
  // Chapter id to (stage id to record): the stages of the current activity.
  std::map<int, std::map<int, std::shared_ptr<StageData>>> ChapterDataDict;

  std::shared_ptr<StageData> GetStageData(int stageId) const {
    for (const auto& [chapter, stages] : ChapterDataDict)
      if (auto it = stages.find(stageId); it != stages.end()) return it->second;
    return nullptr;
  }

  // False when the stage is not cached or not open; the activity's own checks come with its records.
  bool StageCanEnter(int stageId, bool showTips) const;
  // Sweeps an activity stage (54206, reply 54207); an error answer is logged and ends it.
  void SweepStage(int stageId, int sweepNum, CallBack<std::shared_ptr<SweepResponseData>> callback,
                  bool showSweepView);
};

}  // namespace varel::game
