#pragma once
// The stages of one stage-map activity at a time: loaded when its map opens, kept current by the stage
// pushes, with the highest chapters reached per activity run kept in the per-account store.
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "frame/view/opening.h"
#include "game/stages/stage_data.h"
#include "net/frame.h"
#include "ui/widgets/claim_gate.h"

namespace varel::game {

class ActivityInfo;
class SweepResponseData;
struct ActivityChapterInfoModel;
struct SubActivityChapterInfoModel;

class ActivityStageMapService : public BaseService<ActivityStageMapService> {
 public:
  // The activity whose map is loaded or loading; none outside an activity map.
  std::shared_ptr<ActivityInfo> CurActivityInfo;
  int MaxStageId = 0;
  int MaxHardStageId = 0;
  // Chapter id to (stage id to record): the stages of the current activity.
  std::map<int, std::map<int, std::shared_ptr<StageData>>> ChapterDataDict;

  void InitializeData();
  void ResetData() {
    ChapterDataDict.clear();
    requests.Clear();
  }
  // Makes the activity current at once and loads its stages; `onBack` once they are in.
  void RequestActivityMapData(std::shared_ptr<ActivityInfo> activityInfo, CallBack<> onBack);
  void ClearCurActivityStageData();
  void LogicMsgL2CActivityStoryUpd(TcpClientEventArgs e);
  int CurActivityId() const;

  // Any cached record of the stage, whatever its chapter.
  std::shared_ptr<StageData> GetStageData(int stageId) const;
  // The record under its row's chapter; null without a row, chapter or record.
  std::shared_ptr<StageData> GetActivityStageData(int stageID) const;
  void AddStageDataToDict(std::shared_ptr<StageData> data);

  // Without a current activity: 1 and 0, and the setters store nothing.
  int MaxNormalChapter() const;
  void MaxNormalChapter(int value);
  int MaxHardChapter() const;
  void MaxHardChapter(int value);

  // -1: the current activity's.
  std::vector<std::shared_ptr<ActivityChapterInfoModel>> GetActivityChapterInfos(int activityId) const;
  std::vector<std::shared_ptr<SubActivityChapterInfoModel>> GetActivitySubChapterInfos(int activityId) const;
  bool IsHardChapterOpen(int chapterID) const;
  bool ChapterAllPassed(int chapterID, bool isHard) const;
  bool StageCanEnter(int stageId, bool showTips) const;
  bool ActivityCanEnter(int activityId, bool showTips) const;
  bool StageCanSweep(int stageID, int restSweepCount) const;
  // Sweeps an activity stage (54206, reply 54207), one at a time; an error answer is logged and ends it.
  // The view opens over `asker` only (the screen tapped; once its opening has ended the rewards are told in a
  // tip).
  void SweepStage(int stageId, int sweepNum, CallBack<std::shared_ptr<SweepResponseData>> callback,
                  bool showSweepView, Opening<engine::Component> asker = {});

 private:
  static constexpr const char* kLoading = "map";
  static constexpr const char* kSweep = "sweep";
  bool listening = false;
  ClaimGate requests;  // the map's load and the sweeps
  std::string StoredKey(const char* name) const;
  int HighestChapter(bool hard) const;
};

}  // namespace varel::game
