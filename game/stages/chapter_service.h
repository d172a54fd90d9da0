#pragma once
// The client's copy of the main story map: stage records by chapter, the chapters loaded whole, the star
// totals and claimed treasures per chapter and difficulty, and the highest chapters opened. Kept current from
// the server's pushes; emptied on "LOG_OUT".
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "frame/view/opening.h"
#include "game/stages/stage_data.h"
#include "net/frame.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

namespace varel::game {

class SweepResponseData;

class ChapterService : public BaseService<ChapterService> {
 public:
  using StageMap = std::map<int, std::shared_ptr<StageData>>;

  struct PairHash {
    size_t operator()(const std::pair<int, int>& p) const {
      return std::hash<int64_t>()((static_cast<int64_t>(p.first) << 32) ^ static_cast<uint32_t>(p.second));
    }
  };

  std::set<int> initedChapterDict;  // chapters whose whole stage list has been loaded
  // Chapter id to (stage id to record): filed under the row's chapter, or under the chapter a whole-chapter
  // load asked for.
  std::map<int, StageMap> ChapterDataDict;
  std::map<int, std::map<int, std::shared_ptr<ChapterData>>> chapterTreasureDic;  // chapter, difficulty
  // (chapter, difficulty): a star treasure can be claimed. In arrival order.
  engine::OrderedMap<std::pair<int, int>, bool, PairHash> chapterTreasureRedDot;

  // ---- login, cache and pushes
  void InitializeData();
  std::vector<int> AllNeedIDs() const;
  std::vector<int> FunctionOpenNeedIDs() const;
  int QASendStageID() const;
  std::vector<int> WeChatAutoCompleteIDs() const;
  // The records of the given main stages, from the cache or the server; `onEnd` runs before the call
  // returns when all are cached.
  void RequestSpeStageData(const std::vector<int>& stageIDs, CallBack<StageMap> onEnd);
  // Files a record under its row's chapter; false (logged) for a stage without a row.
  bool AddStageDataToDict(std::shared_ptr<StageData> data);
  void LogicMsgL2CStoryUpd(TcpClientEventArgs e);
  void LogicMsgL2CChapterUpd(TcpClientEventArgs e);
  void ResetData();

  // ---- chapter loading
  // Makes sure the stage lists of chapterID and chapterID + 1 and the chapter records are in, then `onBack`;
  // `onFailed` once one of them is refused or unreadable. Each is a read asked once while it is out.
  void InitChapterData(int chapterID, CallBack<> onBack, CallBack<> onFailed = {});
  void RequestStageData(int chapterID, CallBack<> onBack, CallBack<> onFailed = {});
  void RequestChapterData(CallBack<> onBack, CallBack<> onFailed = {});
  // Whether the chapter records have come since the login: until then a chapter's record is a stand-in that
  // GetChapterData makes, with no stars and nothing claimed.
  bool ChapterRecordsIn() const { return chapterRecordsIn; }

  // ---- queries
  // Any cached record of the stage, whatever its chapter.
  std::shared_ptr<StageData> GetStageData(int stageId) const;
  // The cached record of a main stage, under its row's chapter; null when not known.
  std::shared_ptr<StageData> GetMainStageData(int stageID) const;
  // Creates and keeps an empty record when there is none.
  std::shared_ptr<ChapterData> GetChapterData(int chapter, int diff);
  struct StarInfo {
    int current = 0;  // stars earned
    int needed = 0;   // stars the last treasure needs
  };
  int GetTreasureIndex(int chapter, int diff, bool& canCollect, StarInfo& starInfo, int& collectedCount);
  // (chapters with a claimable treasure, this chapter has one in the other difficulty, ... in this one).
  std::tuple<std::vector<int>, bool, bool> GetRedDot(int chapter, int diff) const;
  // restSweepCount -1: the fight record's attempts decide.
  bool StageCanSweep(int stageID, int restSweepCount) const;
  bool IsHardChapterOpen(int chapterID) const;
  bool ChapterAllPassed(int chapterID, bool isHard) const;
  bool isFirstEnter(int chapterID) const { return chapterID > MaxNormalChapter(); }
  int MaxNormalChapter() const;
  void MaxNormalChapter(int value);
  int MaxHardChapter() const;
  void MaxHardChapter(int value);

  // ---- actions
  // One request of each until its answer comes: a chapter and difficulty's star treasure, a sweep, a
  // stage's attempt purchase.
  ClaimGate requests;
  void CollectReward(int chapter, int diff, const std::vector<int>& rewards);
  // `onFailed`, when given, runs when the sweep is refused or its reply can't be read; a sweep asked for
  // while one is awaited is not sent, and calls nothing. The view opens over `asker` only (the screen tapped;
  // once its opening has ended the rewards are told in a tip).
  void SweepMainStage(int stateId, int sweepNum, CallBack<std::shared_ptr<SweepResponseData>> callback,
                      bool showSweepView, CallBack<> onFailed = {}, Opening<engine::Component> asker = {});
  void RequestBuyStageFightCount(int stageID, CallBack<std::shared_ptr<StageData>> onBack);

 private:
  // Builds, files and announces the record of a story update; null when it can't be filed.
  std::shared_ptr<StageData> ApplyStoryUpd(const l2c_story_upd& msg);
  void SetRedDot(const ChapterData& data);
  void LoadChapterRecords(CallBack<> onBack, CallBack<> onFailed);
  static std::string StoredKey(const char* suffix);

  bool listening = false;
  bool chapterRecordsIn = false;
};

}  // namespace varel::game
