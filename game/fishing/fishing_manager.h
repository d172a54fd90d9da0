#pragma once
// Fishing: the player's level, experience, tools and catch records, one fishing game's start and end, the
// random fishing stages and the fishing activity with its rounds and tasks.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "frame/view/opening.h"
#include "frame/items/fishing_result.h"
#include "ui/widgets/claim_gate.h"

class FishRecordData;
class PTGameElement;
class RandomStageInfo;

namespace varel::game {

struct TcpClientEventArgs;

class FishingManager : public SingleMonoBehaviour<FishingManager> {
 public:
  static constexpr double kStartGuardSeconds = 1.0;

  int fishingLevel = 0;
  int fishingExp = 0;
  int rodId = 0;
  int baitId = 0;
  int accessoryId = 0;  // the companion character, 0 for none
  engine::OrderedMap<int, std::shared_ptr<FishRecordData>> fishRecords;

  // The random stage the fishing screen was opened from (null: none).
  std::shared_ptr<RandomStageInfo> randomStage;
  int randomStartCount = 0;
  int randomProcess = 0;
  bool randomSuccess = false;
  std::vector<std::shared_ptr<PTGameElement>> randomRewards;
  int startFishId = 0;  // the fish of the last start reply
  // The fishing space the fishing screen was opened on for a random stage (0: none).
  int fishingSpaceID = 0;

  // The fishing activity.
  int curActivityId = 0;
  int curRound = 0;
  int64_t roundEndTime = 0;
  int64_t activityEndTime = 0;
  engine::OrderedMap<int, bool> roundResults;
  engine::OrderedMap<int, int64_t> tasks;  // task id to value (an end moment for timed tasks)

  void InitializeData();

  // Setters raise their update event only for a changed value; the level's also opens the level-up panel
  // for a change after the first state of a login.
  void SetEquipingRod(int id);
  void SetEquipingBait(int id);
  void SetEquipingAccessory(int id);
  void SetFishingLevel(int level);
  void SetFishingExp(int exp);
  int EquipingRod() const { return rodId; }
  int EquipingBait() const { return baitId; }
  // A random stage's space fishes without the companion.
  int EquipingAccessory() const { return IsNormalMode() ? accessoryId : 0; }

  // Ask the server for one tool changed; the local tools change only with its answer.
  void setRod(int RodID);
  void setBait(int BaitID);
  void setAccessory(int AccessoryID);
  void SendFishingEquipmentChange(int rod, int bait, int character);

  // Shows the fishing screen on a space: the one kept from an earlier trip when there is one.
  static void ShowFishingSpace(int fishingSpace);
  // Opens the fishing screen on a space; `stage` is the random stage fished there (null: none).
  void LoadTargetFishingSpace(int fishingSpace, std::shared_ptr<RandomStageInfo> stage);
  // Opens the fishing screen on a space once its background is on the device; the random stage is kept.
  // Nothing opens once `asker`'s opening (the screen that asked; none: it opens on its own) has ended.
  void EnterFishingView(int fishingSpace, Opening<engine::Component> asker = {});
  void ResetRandomStage();
  // Sends the start when the guard is open; `onStart` gets the fish (0: no game) and, in a random-stage
  // space, the stage's seconds left, saturated into 32 bits.
  bool StartFishing(int fishingSpace, CallBack<int, int> onStart = {});
  void ReopenStartGuard() { startGuardUntil = 0; }
  // A game's end: 0 a lost fish, 1 or 2 a catch whose reply reaches `onCatch`; an error answer to a catch
  // reaches `onRefused` instead, so the screen can go back to its preparation.
  void CatchSuccess(int fishingSpace, int result, CallBack<SingleFishingResult> onCatch = {},
                    CallBack<> onRefused = {});
  // Reports a random stage's outcome, except for the kind whose outcome the server decides alone.
  void RandomStageFishingResult(bool success);
  // Takes the activity as current and asks for its state; `success` runs when its round is playable (its
  // fishing screen shown), `fail` when not; neither on a refusal, nor once `asker`'s opening (the screen that
  // asked; none: it opens on its own) has ended: the state is kept, no screen opens.
  void EnterFishActivity(int actID, CallBack<> successCallBack, CallBack<> FailCallBack = {},
                         Opening<engine::Component> asker = {});
  void FishActivityInit(int actID, CallBack<> successCallBack, CallBack<> FailCallBack,
                        Opening<engine::Component> asker = {});

  bool InRandomStageSpace(int fishingSpace) const;
  // False only in a random-stage fishing space (its row's Type 1); true also without a row.
  bool IsNormalMode() const;
  bool RandomStageIsTimed() const;

 private:
  double startGuardUntil = 0;
  ClaimGate requests;  // a cast: once until its answer, however long that takes
  void OpenActivityRound(CallBack<> successCallBack, CallBack<> FailCallBack, const Opening<engine::Component>& asker);
  void StoreTask(int taskId, int value);
  void OnFishInfo(TcpClientEventArgs e);
  void OnFishRecord(TcpClientEventArgs e);
  void OnFishRecordUpd(TcpClientEventArgs e);
  void OnRandomFishingResult(TcpClientEventArgs e);
  void OnActivityEnd(TcpClientEventArgs e);
  void OnActivityTaskUpd(TcpClientEventArgs e);
  void OnActivityRoundUpd(TcpClientEventArgs e);
};

}  // namespace varel::game
