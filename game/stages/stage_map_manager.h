#pragma once
// The single entry to the stage maps: which chapter, difficulty and role map opens (after the chapter's
// records are in), entering a stage node as a story or through the pre-battle screen, and the chapter
// questions the map views ask. The features above it answer through StagesJoins.
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "frame/view/opening.h"
#include "game/stages/stage_data.h"

namespace varel::game {

struct ChapterInfoModel;
struct ActivityChapterInfoModel;

class StageMapManager : public SingleMonoBehaviour<StageMapManager> {
 public:
  // The map shown last, recorded by the map views and the pre-battle model.
  StageMapType CurMapType = StageMapType::Main;
  int CurChapterID = 1;
  bool CurIsHard = false;
  int CurRoleId = 0;

  void OnCreated() override;

  // ---- opening
  // A main map opens once the chapter's stage lists and records are in. Asked from a screen (`asker`: the one
  // tapped), the map's opening is claimed until they are, and nothing opens once that screen's opening has
  // ended meanwhile; asked from none (a way back, the start-up), it opens on its own.
  void EnterMainStage(bool withLoading, Opening<engine::Component> asker = {});
  void EnterActivityStage(bool withLoading);
  void EnterLastStageMap(bool withLoading);
  void EnterNextChapter(Opening<engine::Component> asker = {});
  void EnterLastChapter();
  void OpenStageMapWithLoading(StageMapType mapType, int chapterID, bool isHard, int roleId, bool withLoading,
                               Opening<engine::Component> asker = {});
  void OpenStageMap(StageMapType mapType, int chapterID, bool isHard, int roleId);
  void OpenMainStageMapView(int chapterID, bool isHard, int roleId);
  void OpenActivityStageMapView(int chapterID, bool isHard, int roleId);
  // The last chapter without characters before chapterID, with the character choice on top when asked.
  void OpenLastNormalChapter(StageMapType mapType, int chapterID, bool isHard, bool openRoleChooseView);
  void SetCurData(StageMapType mapType, int chapterId, bool isHard, int roleId);

  // ---- entering
  // After the battle files are checked: the story, or the pre-battle screen; nothing once `asker`'s opening
  // (the node or panel tapped; none: it enters on its own) has ended meanwhile.
  void EnterNode(std::shared_ptr<StageData> stage, Opening<engine::Component> asker = {});
  void EnterNodeAfterGetRes(std::shared_ptr<StageData> stage, Opening<engine::Component> asker = {});
  void EnterFishSpace(int fishSpaceID);
  void EnterSpeechGame(int storyID, int cost, Opening<engine::Component> asker = {});
  // The level and vitality test of a story stage; a refusal shows its tip.
  bool CanEnter(const std::shared_ptr<StageData>& stageData) const;

  // ---- chapter questions
  int NextChapterID() const { return CurChapterID + 1; }
  int LastChapterID() const { return CurChapterID - 1; }
  std::shared_ptr<ChapterInfoModel> GetMainNextChapterInfo(int curChapterID) const;
  std::shared_ptr<ActivityChapterInfoModel> GetActivityNextChapterInfo(int curChapterID) const;
  bool NextChapterIsRoleMap() const;
  bool IsChapterLastStage(StageMapType mapType, int curStageID) const;
  // The front stages, not passed yet, that hold back the chapter's first stage.
  std::vector<int> UnlockChapterNeedStages(StageMapType mapType, int chapter, bool isHard) const;
  bool ChapterShowStart(StageMapType mapType, int chapterId) const;
  bool StageIsPassed(int stageID) const;
  bool StageHasOnlyID(int stageID, int onlyID) const;
  // The role whose part of a role chapter is not finished, or -1; an explicit role is kept.
  int GetLasNoEndRoleId(StageMapType mapType, int chapterID, bool isHard, int roleId) const;
  bool IsSubChapterAndPassed(StageMapType mapType, int chapterID, bool isHard) const;
  // The last chapter without roles before chapterID, or -1.
  int GetLastNormalChapterId(StageMapType mapType, int chapterID) const;
  // The key of the role last shown on a role chapter's map.
  static std::string RoleKey(StageMapType mapType, int activityId, int chapterId);

 private:
  void ResetCurrent();
};

}  // namespace varel::game
