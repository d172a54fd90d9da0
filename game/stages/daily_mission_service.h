#pragma once
// Daily stages: three chains of stages (gold, strengthen, favour), each with its daily attempts. Loaded when
// a daily view first opens, kept current by the server's pushes, emptied on "LOG_OUT". A stage opens on the
// client when the stage before it is passed with stars and the protagonist has its level.
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "frame/view/opening.h"
#include "net/frame.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

class DailyStageInfo;
class StageInfo;

namespace varel::game {

class CharacterInfo;
class SweepResponseData;

enum class DailyStageType { GOLD = 1, STRENGTHEN = 2, FAVOR = 3 };
// NeverFight and XState both mean "not open yet".
enum class DailyMissionState { NeverFight = 0, Passed = 1, XState = 2, New = 3 };

struct DailyMissionResult {
  int ID = 0;  // DailyStage row id
  DailyMissionState State = DailyMissionState::NeverFight;
  std::vector<int> StarNum;  // the star conditions met
  bool IsFinal = false;      // the furthest open stage of its kind

  DailyMissionResult() = default;
  explicit DailyMissionResult(const StageInfo& info);
};

// One kind's stages and attempts.
struct DailyMissionData {
  DailyStageType Type = DailyStageType::GOLD;
  int ReamainCount = 0;
  std::vector<DailyMissionResult> MissionResults;  // in the server's order

  DailyMissionData() = default;
  explicit DailyMissionData(const DailyStageInfo& info);
  // The open rule; also moves the final mark to the furthest open stage.
  void CheckNextNew();
};

class DailyMissionService : public BaseService<DailyMissionService> {
 public:
  std::map<int, DailyMissionData> DailyMissionDataDict;  // by daily type

  void InitializeData();
  // Loads the kinds once per login; `onBack` when they are in (at once when held), `onFailed` when the server
  // refuses them.
  void RequestDailyMissionData(CallBack<> onBack, CallBack<> onFailed = {});
  // Attempts left of that daily type; 0 for a kind not held.
  int GetRemainNum(int dailyType) const;
  // One start and one sweep at a time: asked for while one is awaited, nothing is sent.
  ClaimGate requests;
  // Starts a daily fight (59403); `callBack` only when the server let it start.
  void StartMission(int missionId, CallBack<> callBack);
  // Reports a daily fight (59406). `callback` gets (error, reply): an error answer comes as true and no
  // reply, so the caller can tell a refusal from an empty reward.
  using ResultCallback = CallBack<bool, std::shared_ptr<const l2c_daily_result>>;
  void GetMissionResult(int dailyId, const std::vector<int>& stars, const std::vector<int>& killNpcIds,
                        const std::vector<int>& team, ResultCallback callback);
  // Sweeps a daily stage (59408) and shows the sweep view over `asker` (the screen tapped; once its opening
  // has ended the rewards are told in a tip); an error answer is logged and ends it without the callback.
  void SweepDailyMission(int dailyId, int times, CallBack<> callback, Opening<engine::Component> asker = {});
  void ResetData() { DailyMissionDataDict.clear(); }

  void LogicMsgL2CDailyStageInit(TcpClientEventArgs e);
  void LogicMsgL2CDailyUpd(TcpClientEventArgs e);
  void LogicMsgL2CDailyCntsUpd(TcpClientEventArgs e);

 private:
  void RefreshLevelUnlock(std::shared_ptr<CharacterInfo> character);
};

}  // namespace varel::game
