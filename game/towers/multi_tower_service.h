#pragma once
// The multi-character tower: the ladder climbed with the whole team, each role's health carried from stage to
// stage, the wish buffs offered between stages and the one-shot clothing skills, as the logic server keeps them.
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "game/towers/tower_records.h"
#include "net/network_manager.h"
#include "proto/logic_fwd.h"
#include "ui/widgets/claim_gate.h"

namespace google::protobuf {
template <typename T>
class RepeatedPtrField;
}  // namespace google::protobuf
class l2c_multi_tower_init;
class l2c_multi_tower_result;

namespace varel::game {

struct TcpClientEventArgs;

class MultiTowerService : public BaseService<MultiTowerService> {
 public:
  ClaimGate requests;  // a stage's start, a wish's choice, an outfit skill's use: once until the answer
  int MaxStageId = 0;  // the furthest stage reached
  std::shared_ptr<TowerLevelInfo> CurLevelInfo;
  // Wish offers by the stage whose clearing brought them.
  std::map<int, std::shared_ptr<MultiTowerStageBuffInfo>> StageBuffInfoDict;
  // Role id to what the role kept from the run's earlier fights (`hp` within 0..1).
  std::map<int, std::shared_ptr<MultiTowerRoleInfo>> RoleInfoDict;
  std::vector<int> CurBuffs;     // the wish buffs held, by slot; 0 an empty slot
  int NextStageOnceBuffId = 0;   // a wish buff for the next stage only
  std::vector<std::shared_ptr<MultiTowerClothesInfo>> SkillClothings;
  int SelectedClothId = 0;       // the clothing skill chosen for the next battle

  // Once per login: the logout reset and the clothing-skill choice.
  void InitializeData();
  // Refreshes everything, every time; `onBack` runs only with the data in, `onFailed` when the server refuses
  // it.
  void RequestMultiTowerData(CallBack<> onBack = {}, CallBack<> onFailed = {});
  void ApplyInit(const l2c_multi_tower_init& msg);
  // `onBack` runs only when the server lets the stage start; a refusal clears the clothing skill, shows 2688.
  void StartBattle(int stageId, CallBack<> onBack = {});
  // Reports a won tower fight (54304) with the roles' state. On a reply the level, the new offer, the roles and
  // the clothes are kept and "REFRESH_MULTI_TOWER_CLOTHES" announced before `callback` gets (false, reply); an
  // error answer or an unreadable reply comes as (true, null) and changes nothing.
  using ResultCallback = CallBack<bool, std::shared_ptr<const l2c_multi_tower_result>>;
  void GotBattleResult(int stageId, bool result, const std::vector<MultiTowerRoleInfo>& roles, ResultCallback callback);
  // Takes the offered wish `buffId` (0 gives the offer up) in place of the held `oldBuffId` (0: none).
  void RequestSelectNewBuff(int buffId, int oldBuffId, int roleId, CallBack<> onSuccuss = {});
  void RequestUsingClothingSkill(int clothingId, int roleId, CallBack<> onSuccuss = {});
  // The offer of the stage just passed while it is unanswered and offers something; null otherwise.
  std::shared_ptr<MultiTowerStageBuffInfo> NeedSeleteBuff() const;
  // The individual ladders' progress reaches "DeepDreamStageOpenLimitNum".
  bool CanEnter() const;

  int ResetSeconds() const { return reset_.Left(); }
  void ResetSeconds(int seconds) { reset_.Set(seconds); }
  void ResetData();

  // The roles of a reply, `hp` brought within 0..1 (NaN as 0).
  void StoreRoles(const google::protobuf::RepeatedPtrField<MultiTowerRoleInfo>& roles);
  void StoreClothes(const google::protobuf::RepeatedPtrField<MultiTowerClothesInfo>& clothes);

 private:
  void LogicMsgL2CMultiTowerInit(TcpClientEventArgs e);
  bool listening_ = false;
  TowerCountDown reset_;
  NetworkManager::Handler initHandler_;
};

}  // namespace varel::game
