/*
 * Holds the single-character tower's state as the server's messages give it and tells the screens
 * about changes through Messenger events. The first RequestTowerData of a login asks the server;
 * later calls answer at once from memory. Init messages go through ApplyInit, which rebuilds the
 * ladders and rewards, while a stage push replaces one role's current level. Starting a stage and
 * claiming rewards pass through the shared request gate, so a repeated press sends nothing while
 * an answer is due. Logout calls ResetData, after which the data is asked for again.
 */
#include "game/towers/individual_tower_service.h"

#include <algorithm>
#include <exception>
#include <string>

#include <google/protobuf/util/json_util.h>

#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "net/frame.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

void TowerLog(const char* name, const google::protobuf::Message& msg) {
  // Falls back to protobuf's short debug text when the message cannot be turned into JSON, so the
  // log line is written either way.
  std::string json;
  if (!google::protobuf::util::MessageToJsonString(msg, &json).ok()) json = msg.ShortDebugString();
  engine::console::Log(std::string(name) + ": " + json);
}

// Item quality to enhancement ratio; an unreadable setting gives none (logged).
engine::OrderedMap<int32_t, int32_t> TowerWeeklyRatios() {
  auto db = ConstantDB::gi();
  auto row = db ? db->GetDataById("SingleStageBuffWeekly") : nullptr;
  if (!row) {
    engine::console::Error("SingleStageBuffWeekly 未配置");
    return {};
  }
  // The parser may throw on a malformed setting. Catching it here lets ApplyInit go on with an
  // empty map, where a known cloth gets ratio 0 and a warning.
  try {
    return Utils::ParseEncodedIntIntDic(row->ValueStr);
  } catch (const std::exception& e) {
    engine::console::Error(std::string("SingleStageBuffWeekly 格式错误: ") + e.what());
    return {};
  }
}

TowerWeekRewards TowerWeekRewardsOf(const SingleStageLastAward& award) {
  TowerWeekRewards out;
  out.RoleId = award.role_id();
  // The elements are copied because the message they come from is a local of the calling handler
  // and ends with it.
  for (const auto& element : award.awards()) out.Rewards.push_back(std::make_shared<PTGameElement>(element));
  out.LastWeekMaxStageId = award.last_stage_id();
  out.CanGet = award.is_award();
  return out;
}

}  // namespace

void IndividualTowerService::InitializeData() {
  // The flag stays set after logout, so calling this again does not add a second LOG_OUT listener.
  if (!listening_) {
    listening_ = true;
    Messenger::AddEventListener("LOG_OUT", this, ENGINE_BIND(this, IndividualTowerService::ResetData));
  }
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_SINGLE_STAGE_UPD,
                                ENGINE_BIND(this, IndividualTowerService::LogicMsgL2CSingleStageUpd), true);
}

void IndividualTowerService::RequestTowerData(CallBack<> onBack, CallBack<> onFailed) {
  // With the data already in, onBack runs before this call returns. A caller must therefore have
  // its own state ready beforehand.
  if (isInitedData_) {
    if (onBack) onBack();
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) {
    if (onFailed) onFailed();
    return;
  }
  c2l_single_combat_init req;
  // A second opening while the first one's data is out waits for the same answer.
  network->AskWithCallback(
      LOGIC_MSG_C2L_SINGLE_COMBAT_INIT, req, LOGIC_MSG_L2C_SINGLE_COMBAT_INIT,
      NetworkManager::Handler([this, onBack, onFailed](TcpClientEventArgs e) {
        if (e.hasErrors) {
          engine::console::Error("单人副本初始化错误");
          if (onFailed) onFailed();
          return;
        }
        LogicMsgL2CSingleCombatInit(e);
        isInitedData_ = true;
        // Registered after the first answer, so later init messages reach the same method without
        // a request. The handle is kept because ResetData needs it to take the handler off.
        if (auto net = NetworkManager::gi())
          initHandler_ = net->RegisterMsgHandler(
              LOGIC_MSG_L2C_SINGLE_COMBAT_INIT, ENGINE_BIND(this, IndividualTowerService::LogicMsgL2CSingleCombatInit),
              true);
        if (onBack) onBack();
      }));
}

void IndividualTowerService::LogicMsgL2CSingleCombatInit(TcpClientEventArgs e) {
  l2c_single_combat_init msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("l2c_single_combat_init: unreadable");
    return;
  }
  ApplyInit(msg);
}

// Roles, chosen ids and week rewards are replaced, not merged: what the new message does not name
// is gone from them. The order of the message becomes the order of RoleInfos and SelectRoleIds.
void IndividualTowerService::ApplyInit(const l2c_single_combat_init& msg) {
  TowerLog("l2c_single_combat_init", msg);
  RoleInfos.Clear();
  SelectRoleIds.clear();
  const auto ratios = TowerWeeklyRatios();
  auto equips = ItemEquipDB::gi();
  for (const auto& role : msg.role_info()) {
    TowerRoleInfo info;
    info.RoleId = role.role_id();
    info.BuffEquipIds.assign(role.buff_equip_id().begin(), role.buff_equip_id().end());
    info.HistoryMaxStageIdx = role.max_stage_idx();
    // A present but empty stage counts as a stage: only its absence closes the ladder.
    info.CurLevel = std::make_shared<TowerLevelInfo>(
        role.has_stage_info() ? &role.stage_info() : nullptr,
        role.has_stage_info() && role.stage_info().is_finish() ? TowerLevelState::Win : TowerLevelState::Open);
    info.IsSelected = role.is_choose();
    RoleInfos.Set(role.role_id(), std::move(info));
    if (role.is_choose()) SelectRoleIds.push_back(role.role_id());

    std::vector<TowerEnhancedEquip> enhanced;
    for (int id : role.buff_equip_id()) {
      auto row = equips ? equips->GetDataById(id) : nullptr;
      // A cloth missing from the equipment table is dropped from the list, while a known cloth
      // whose quality has no ratio stays in it with 0.
      if (!row) {
        engine::console::Error("单人副本加成服装不存在: " + std::to_string(id));
        continue;
      }
      const int32_t* ratio = ratios.Find(row->Quality);
      if (!ratio) engine::console::Warning("SingleStageBuffWeekly 缺少品质: " + std::to_string(row->Quality));
      enhanced.push_back({id, ratio ? *ratio : 0});
    }
    // Stable, so clothes with equal ratios keep the server's order: ratios 500, 1000, 500 become
    // 1000, then the first 500, then the second.
    std::stable_sort(enhanced.begin(), enhanced.end(),
                     [](const TowerEnhancedEquip& a, const TowerEnhancedEquip& b) { return a.EnhancedRatio > b.EnhancedRatio; });
    RoleEnhancedEquipDict.Set(role.role_id(), std::move(enhanced));
    // Sent after both the role's info and its clothes are stored, so a listener can read the two
    // for this role.
    Messenger::DispatchEvent("REFRESH_TOWER_DATA", role.role_id());
  }
  WeekRewards.Clear();
  for (const auto& award : msg.last_reward()) WeekRewards.Set(award.role_id(), TowerWeekRewardsOf(award));
  ResetSeconds(msg.remain_secs());
}

// Does two separate things: a finished stage makes its role a chosen one, and the stage info
// replaces the role's current level. The first looks the role up in the stage table by stage id,
// the second takes it from the message, so a stage missing from the table does not stop the
// second.
void IndividualTowerService::LogicMsgL2CSingleStageUpd(TcpClientEventArgs e) {
  l2c_single_stage_upd msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("l2c_single_stage_upd: unreadable");
    return;
  }
  TowerLog("l2c_single_stage_upd", msg);
  auto stages = SingleStageDB::gi();
  auto row = stages ? stages->GetDataById(msg.stage_id()) : nullptr;
  if (!row) {
    engine::console::Error("单人副本关卡不存在: " + std::to_string(msg.stage_id()));
  } else if (msg.is_finish() &&
             std::find(SelectRoleIds.begin(), SelectRoleIds.end(), row->RoleId) == SelectRoleIds.end()) {
    SelectRoleIds.push_back(row->RoleId);
  }
  if (!msg.has_stage_info()) {
    engine::console::Error("l2c_single_stage_upd: no stage_info");
    return;
  }
  const int role = msg.stage_info().role();
  auto it = RoleInfos.find(role);
  if (it == RoleInfos.end()) {
    engine::console::Error("单人副本角色不存在: " + std::to_string(role));
    return;
  }
  // A new object is set instead of changing the old one, so a ladder item that still holds the
  // former pointer keeps showing the former level until it is refreshed.
  it->second.CurLevel = std::make_shared<TowerLevelInfo>(
      &msg.stage_info(), msg.stage_info().is_finish() ? TowerLevelState::Win : TowerLevelState::Open);
  Messenger::DispatchEvent("REFRESH_TOWER_DATA", role);
}

void IndividualTowerService::StartStageBattle(int stageId, CallBack<> onBack) {
  auto network = NetworkManager::gi();
  // The network is tested before the gate. In the other order a missing network would close the
  // gate with no answer on its way to open it again.
  if (!network || !requests.Enter("start")) return;
  c2l_single_combat_start req;
  req.set_stage_id(stageId);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_SINGLE_COMBAT_START, req, LOGIC_MSG_L2C_SINGLE_COMBAT_START,
      NetworkManager::Handler(requests.Answered("start", [onBack](TcpClientEventArgs e) {
        l2c_single_combat_start reply;
        // An error answer and an unreadable one are turned into a refusal, so the player gets the
        // same message for them as for the server's own no.
        if (e.hasErrors || !reply.ParseFromString(e.msg)) reply.set_result(false);
        if (!reply.result()) {
          ShowTowerStartRefused();
          return;
        }
        if (onBack) onBack();
      })));
}

void IndividualTowerService::GerRolesLastWeekRewards(const std::vector<int>& roleIds,
                                                     CallBack<std::vector<std::shared_ptr<PTGameElement>>> onRewards) {
  auto network = NetworkManager::gi();
  if (!network || !requests.Enter("week")) return;
  c2l_single_reward req;
  for (int id : roleIds) req.add_role_id(id);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_SINGLE_REWARD, req, LOGIC_MSG_L2C_SINGLE_REWARD,
      NetworkManager::Handler(requests.Answered("week", [this, onRewards](TcpClientEventArgs e) {
        l2c_single_reward reply;
        // An error answer would read as an empty claim: the rewards stay claimable and no empty panel opens.
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("c2l_single_reward: no reply");
          return;
        }
        TowerLog("l2c_single_reward", reply);
        // Only the roles named in the reply are renewed; the others keep their reward state. The
        // event and onRewards come afterwards, so both find the claim already recorded.
        for (const auto& award : reply.last_reward())
          WeekRewards.Set(award.role_id(), TowerWeekRewardsOf(award));
        Messenger::DispatchEvent("UPDATE_TOWER_REWARDS");
        if (!onRewards) return;
        std::vector<std::shared_ptr<PTGameElement>> awards;
        for (const auto& element : reply.awards()) awards.push_back(std::make_shared<PTGameElement>(element));
        onRewards(awards);
      })));
}

bool IndividualTowerService::CanGetRewards() const {
  // With no rewards stored the answer is false.
  return std::any_of(WeekRewards.begin(), WeekRewards.end(), [](const auto& item) { return item.second.CanGet; });
}

void IndividualTowerService::ResetData() {
  ShowConfirmTips = true;
  // Makes the next RequestTowerData ask the server instead of answering from the last account's
  // data.
  isInitedData_ = false;
  if (auto network = NetworkManager::gi(); network && initHandler_)
    network->RemoveMsgHandler(LOGIC_MSG_L2C_SINGLE_COMBAT_INIT, initHandler_);
  // Cleared even when the network manager is gone, so a stale handle is not used at the next
  // logout.
  initHandler_ = {};
}

}  // namespace varel::game
