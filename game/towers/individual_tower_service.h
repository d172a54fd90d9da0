#pragma once
// The single-character tower: each character's ladder, the characters chosen this week, last week's rewards
// and the time to the weekly reset, as the logic server keeps them; the run's start, result and claim requests.
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "game/towers/tower_records.h"
#include "net/network_manager.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

class PTGameElement;
class l2c_single_combat_init;
class l2c_single_combat_result;

namespace varel::game {

struct TcpClientEventArgs;

struct TowerRoleInfo {
  int RoleId = 0;
  std::vector<int> BuffEquipIds;  // the clothes that enhance this role in the tower this week
  int HistoryMaxStageIdx = 0;
  std::shared_ptr<TowerLevelInfo> CurLevel;  // the role's current level
  bool IsSelected = false;                   // chosen this week
};

struct TowerWeekRewards {
  int RoleId = 0;
  std::vector<std::shared_ptr<PTGameElement>> Rewards;
  int LastWeekMaxStageId = 0;
  bool CanGet = false;
};

// An enhancing cloth and its bonus in hundredths of a percent.
struct TowerEnhancedEquip {
  int EquipID = 0;
  int EnhancedRatio = 0;
};

class IndividualTowerService : public BaseService<IndividualTowerService> {
 public:
  ArrivalMap<int, TowerRoleInfo> RoleInfos;        // by role id, in the init's order
  ArrivalMap<int, TowerWeekRewards> WeekRewards;   // by role id
  std::vector<int> SelectRoleIds;                  // in the order they became chosen
  ArrivalMap<int, std::vector<TowerEnhancedEquip>> RoleEnhancedEquipDict;  // highest ratio first
  bool ShowConfirmTips = true;
  ClaimGate requests;  // a stage's start, last week's rewards: once until the answer

  // Once per login: the stage push's handler and the logout reset.
  void InitializeData();
  // The init (59101) unless it came in this login; `onBack` runs only with the data in, `onFailed` when the
  // server refuses it.
  void RequestTowerData(CallBack<> onBack = {}, CallBack<> onFailed = {});
  // `onBack` runs only when the server lets the stage start; a refusal shows text 2688.
  void StartStageBattle(int stageId, CallBack<> onBack = {});
  // Reports a won tower fight (59107). `callback` gets (error, reply): an error answer comes as true with no
  // reply, so the battle shows its fail screen rather than an empty reward.
  using ResultCallback = CallBack<bool, std::shared_ptr<const l2c_single_combat_result>>;
  void GotBattleResult(int stageId, bool result, ResultCallback callback);
  // Claims last week's rewards of these roles; an error answer changes nothing and calls nothing.
  void GerRolesLastWeekRewards(const std::vector<int>& roleIds,
                               CallBack<std::vector<std::shared_ptr<PTGameElement>>> onRewards = {});
  bool CanGetRewards() const;

  // Seconds to the weekly reset, counted down on the device's real clock from the last init.
  int ResetSeconds() const { return reset_.Left(); }
  void ResetSeconds(int seconds) { reset_.Set(seconds); }

  void LogicMsgL2CSingleCombatInit(TcpClientEventArgs e);
  void LogicMsgL2CSingleStageUpd(TcpClientEventArgs e);
  void ApplyInit(const l2c_single_combat_init& msg);
  void ResetData();

 private:
  bool isInitedData_ = false;
  bool listening_ = false;
  TowerCountDown reset_;
  NetworkManager::Handler initHandler_;
};

}  // namespace varel::game
