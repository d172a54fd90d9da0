#pragma once
// The step tutorial's controller: progress per section (server and local copies), one trigger list per
// trigger type, the home-screen and stage-map queues, and starting and ending one section at a time.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/guide_signal.h"
#include "core/singleton.h"
#include "engine/loop/routine.h"

namespace engine {
class TimelinePlayer;
}

namespace varel::game {

class PlayerGuideManager;
class StageData;
class WaitRole;

// A battle tutorial's "finished" question as the battle asks it (it reads it like a flag): true means no
// tutorial is needed now. It is false only while the section's battle event is armed, so a battle never
// sends an event that nobody answers.
class BattleGuidePredicate {
 public:
  BattleGuidePredicate(const PlayerGuideManager& owner, int section) : owner_(owner), section_(section) {}
  BattleGuidePredicate(const BattleGuidePredicate&) = delete;
  BattleGuidePredicate& operator=(const BattleGuidePredicate&) = delete;
  operator bool() const;  // NOLINT: read as a flag by the battle
  // A value set by hand holds over the rule until cleared (the battle's own tests script their moments).
  BattleGuidePredicate& operator=(bool value) {
    forced_ = value;
    return *this;
  }
  void Clear() { forced_.reset(); }

 private:
  const PlayerGuideManager& owner_;
  int section_;
  std::optional<bool> forced_;
};

class PlayerGuideManager : public SingleMonoBehaviour<PlayerGuideManager> {
 public:
  static constexpr const char* kProgressKey = "NATIVE_PLAYER_GUIDE_PROGRESS_DIC_NAME";
  static constexpr int TailorGuideSectionID = 6;
  static constexpr int FishGuideSectionID = 12;
  static constexpr int GuideClothID = 11;

  // (Characters' levels: FrameJoins::characterLevel.)

  static constexpr int BattleStartGuideID = 26;
  static constexpr int BattleAttackGuideID = 27;
  static constexpr int BattlePowerBallGuideID = 28;
  static constexpr int BattlePowerFullGuideID = 29;
  static constexpr int BattleCombineSkillGuideID = 30;
  static constexpr int BattleATSystemGuideID = 31;
  // The battle event each battle section answers.
  static const char* BattleEventOf(int section);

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

  // Stage of each battle section, read from its row at each initialisation.
  int BattleStartGuideStageID = 5;
  int BattleAttackGuideStageID = 5;
  int BattlePowerBallGuideStageID = 5;
  int BattlePowerFullGuideStageID = 5;
  int BattleCombineSkillGuideStageID = 15;
  int BattleATSystemGuideStageID = 103;

  BattleGuidePredicate isBattleStartGuideFinished{*this, BattleStartGuideID};
  BattleGuidePredicate isBattleAttackGuideFinished{*this, BattleAttackGuideID};
  BattleGuidePredicate isBattlePowerBallGuideFinished{*this, BattlePowerBallGuideID};
  BattleGuidePredicate isBattlePowerFullGuideFinished{*this, BattlePowerFullGuideID};
  BattleGuidePredicate isBattleCombineSkllGuideFinished{*this, BattleCombineSkillGuideID};
  BattleGuidePredicate isBattleATSystemGuideFinished{*this, BattleATSystemGuideID};
  bool BattleGuideFinished(int section) const;

  // The unit and the continuation a battle section holds back.
  std::shared_ptr<WaitRole> curRole;
  CallBack<> BattleAttackFinishCallback;
  bool battlePauseHeld = false;  // the one pause a battle section holds
  int battleSectionHolding = 0;  // the battle section that holds the unit, continuation or pause

  // Fishing hooks fire once per run each.
  bool firstEntry1 = true, firstEntry2 = true, firstEntry3 = true, firstEntry4 = true, firstEntry5 = true;
  bool fishingFrozen = false;  // a fishing hook set the frame time scale to 0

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

  // ---- battle hooks
  void AddBattleGuideListener();
  void BattleStartGuide(std::shared_ptr<WaitRole> role);
  void BattleAttackGuide(CallBack<> finish);
  void BattlePowerBall();
  void BattlePowerFull();
  void BattleCombinedSkillGuide();
  void BattleATSystemGuide();
  // The battle ended: nothing goes back into it, and the pause is let go.
  void OnBattleEnded();

  // ---- fishing hooks
  void AddFishingGuideListener();
  void OnFishCriticalSetHook();
  void OnFishStartRunning();
  void OnFishRampage();
  void OnFishTired();
  void OnFishStartFishing();

  // ---- animation-finished signals
  static void AnimationFinishSignal(int signalIndex);
  static void AnimationFinishSignal1(engine::TimelinePlayer*) { Messenger::DispatchEvent(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, 1); }
  static void AnimationFinishSignal2(engine::TimelinePlayer*) { Messenger::DispatchEvent(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, 2); }
  static void AnimationFinishSignal3(engine::TimelinePlayer*) { Messenger::DispatchEvent(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, 3); }
  static void AnimationFinishSignal4(engine::TimelinePlayer*) { Messenger::DispatchEvent(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, 4); }
  static void AnimationFinishSignal5(engine::TimelinePlayer*) { Messenger::DispatchEvent(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, 5); }
  void AnimationFinishSignalAfterOneFrame(int signalIndex) { engine::StartRoutine(this, SignalNextFrame(signalIndex)); }
  void OneFrameAnimationFinshSignal(int signalIndex) { AnimationFinishSignalAfterOneFrame(signalIndex); }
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
  void ReadBattleGuideStages();
  // Takes an armed battle event: false (and the battle's unit or continuation back at once) when the
  // section cannot start now; the event then stays armed.
  bool TakeBattleEvent(const char* name, std::shared_ptr<WaitRole> role, CallBack<> finish);
  void RemoveBattleHandler(const std::string& name);
  // Gives the held unit or continuation back once (never into an ended battle) and lets the pause go.
  void ReturnToBattle();
  void HoldBattle(bool hold);
  bool BattleOver() const;
  void FreezeForFishing(int signalIndex);
  static engine::Routine FreezeAfter(float seconds, int signalIndex);
  // A start refused or failed: the overlay and the blocking state go, and a held battle resumes.
  void RefuseStart(int sectionNum);
  static engine::Routine StartNextFrame(int section);
  static engine::Routine SignalAfter(float seconds, int signalIndex);
};

}  // namespace varel::game
