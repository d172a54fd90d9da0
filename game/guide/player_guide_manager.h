#pragma once
// The step tutorial's controller: progress per section (server and local copies), one trigger list per
// trigger type, the home-screen and stage-map queues, and starting and ending one section at a time.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/guide_signal.h"
#include "core/singleton.h"
#include "engine/loop/routine.h"

namespace varel::game {

class StageData;

class PlayerGuideManager : public SingleMonoBehaviour<PlayerGuideManager> {
 public:
  static constexpr const char* kProgressKey = "NATIVE_PLAYER_GUIDE_PROGRESS_DIC_NAME";
  static constexpr int TailorGuideSectionID = 6;
  static constexpr int FishGuideSectionID = 12;
  static constexpr int GuideClothID = 11;

  // A character's level (0 when unknown); installed at start, as the character service sits beside the guide.
  static inline std::function<int(int)> characterLevel;

  std::map<int, int> SavedPlayerGuideProgress;   // the server's copy
  std::map<int, int> NativePlayerGuideProgress;  // the local copy
  std::map<int, bool> PlayerGuideFinished;       // no entry: neither finished nor armed

  std::map<int, int> AccountLevelTriggerredPlayerGuideUnStartedList;
  std::map<int, int> StageLevelTriggerredPlayerGuideUnStartedList;
  std::map<std::string, int> FirstEntryScenePlayerGuideUnStartedList;
  std::map<std::string, int> AVGNodePlayerGuideUnStartedList;
  std::map<std::string, int> BattlePlayerGuideUnStartedList;
  std::map<int, int> SpecificPreBattleUnStartedList;
  std::map<std::string, int> MessageTriggeredGuideUnstartedList;
  std::map<std::string, int> MessageTriggeredStartAtStageGuideUnstartedList;
  std::map<int, std::string> StageLevelTriggeredFirstEntryUnstartedList;

  std::vector<int> MainSceneWaitList;
  bool isWaitingForMainScene = false;
  std::vector<int> StageSceneWaitList;
  bool isChapterCompleteWaitingForStageScene = false;

  bool inGuideProgressing = false;  // a section runs or is about to start
  int progressingGuideID = 0;
  bool turnOffPlayerGuide = false;  // one-way until restart
  bool Initialized = false;
  bool EnterGameGoToStageMapDirect = false;

  // The battle tutorials; finished until the tutorial steps come in.
  bool isBattleStartGuideFinished = true;
  bool isBattleCombineSkllGuideFinished = true;
  bool isBattleATSystemGuideFinished = true;
  bool isBattleAttackGuideFinished = true;

  // ---- progress
  void InitializeData();
  // The 57602 pairs (a later pair of a section wins), then merge and arm; an error answer reads as no
  // server progress.
  void OnGuideInit(const std::vector<std::pair<int, int>>& pairs);
  void InitPlayerGuideProgress();
  void SaveGuideProcess(int sectionID, int StepID);
  void SaveProgressToNative();
  void BrotherTalkFinished() { SaveGuideProcess(97, 97001); }

  // ---- starting and ending
  void StartGuide(int sectionNum);
  void StartGuideIE(int sectionNum);
  void EndGuide();
  void ResetPlayerGuide();
  void TurnOffPlayerGuide();

  // ---- questions
  bool isInGuideProgressing() const { return inGuideProgressing && !turnOffPlayerGuide; }
  int ProgressingGuideID() const { return progressingGuideID; }
  bool IsWaitingForStageFinish(int stageID) const {
    return StageLevelTriggerredPlayerGuideUnStartedList.count(stageID) > 0 || isChapterCompleteWaitingForStageScene;
  }
  bool IsFinished(int section) const;

  // ---- triggers
  void OnRoleLevelUpdate(int id, int level);
  void OnChapterFinished(std::shared_ptr<StageData> stage, bool firstPass);
  void OnShowMainScene();
  void OnShowStageScene();
  void ForEachFirstEntryListener(std::string viewName);
  void AVGNodeListener(std::string eventName);
  void OnShowSpecificPrebattle(int stageId);
  void OnMessageTriggered(std::string name);
  void checkNeedToStartFromStageView();

  static void AnimationFinishSignal(int signalIndex) { GuideAnimationFinished(signalIndex); }
  void AnimationFinishSignalAfterOneFrame(int signalIndex) { engine::StartRoutine(this, SignalNextFrame(signalIndex)); }
  static engine::Routine SignalNextFrame(int signalIndex) {
    co_await engine::NextFrame{};
    AnimationFinishSignal(signalIndex);
  }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // Empties every trigger list, both scene waits and the finished sections.
  void ClearArmedSections();
  void ArmNotStarted(int section, int type, int parm, const std::string& text, int level, int maxNormal);
  void ArmInProgress(int section, int type, int parm, const std::string& text);
  // False: the section stays unarmed (and unflagged); `finished` set when the repair finishes it.
  bool Repair(int section, int stepIndex, bool& finished);
  void ShowBlockingOverlay();
  void StartFirstQueued(std::vector<int>& queue, bool& flag);
  static engine::Routine StartNextFrame(int section);
  static engine::Routine SignalAfter(float seconds, int signalIndex);
};

}  // namespace varel::game
