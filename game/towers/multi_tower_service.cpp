/*
 * Keeps the client's state of the multi tower and sends the requests that change it.
 * InitializeData hooks up the events, then RequestMultiTowerData fetches the full state, which
 * ApplyInit puts in place of the old one. Choosing a wish or using clothes later replaces the
 * parts its reply carries and announces them through Messenger. These two and StartBattle first
 * enter a key in `requests`, which holds back a repeat until the answer comes. NeedSeleteBuff and
 * CanEnter judge from data already held and send nothing.
 */
#include "game/towers/multi_tower_service.h"

#include <algorithm>
#include <string>

#include <google/protobuf/util/json_util.h>

#include "config/level_walk.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "game/towers/individual_tower_service.h"
#include "net/frame.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

// For log lines; a message that cannot be turned into JSON is written in protobuf's short debug
// form instead.
std::string MultiTowerJson(const google::protobuf::Message& msg) {
  std::string json;
  if (!google::protobuf::util::MessageToJsonString(msg, &json).ok()) json = msg.ShortDebugString();
  return json;
}

// A level from a reply: its absence closes the ladder, a present (even empty) stage is fought.
std::shared_ptr<TowerLevelInfo> MultiTowerLevelOf(bool present, const MultiTowerStageInfo& stage) {
  // An absent stage passes null and counts as Open; Win needs a stage that is both present and
  // finished.
  return std::make_shared<TowerLevelInfo>(present ? &stage : nullptr,
                                          present && stage.is_finish() ? TowerLevelState::Win : TowerLevelState::Open);
}

}  // namespace

void MultiTowerService::InitializeData() {
  // A second call would add both listeners again. The flag stays set through ResetData, so the
  // listeners carry on after a log-out.
  if (listening_) return;
  listening_ = true;
  Messenger::AddEventListener("LOG_OUT", this, ENGINE_BIND(this, MultiTowerService::ResetData));
  Messenger::AddEventListener("SELECTED_CLOTHING_SKILL", this, CallBack<int>([this](int id) { SelectedClothId = id; }));
}

void MultiTowerService::RequestMultiTowerData(CallBack<> onBack, CallBack<> onFailed) {
  // Each opening forgets the chosen clothes, so StartBattle sends 0 until SELECTED_CLOTHING_SKILL
  // names some again.
  SelectedClothId = 0;
  auto network = NetworkManager::gi();
  if (!network) {
    if (onFailed) onFailed();
    return;
  }
  c2l_multi_tower_init req;
  // A second opening while the first one's data is out waits for the same answer.
  network->AskWithCallback(
      LOGIC_MSG_C2L_MULTI_TOWER_INIT, req, LOGIC_MSG_L2C_MULTI_TOWER_INIT,
      NetworkManager::Handler([this, onBack, onFailed](TcpClientEventArgs e) {
        if (e.hasErrors) {
          engine::console::Error("多人副本初始化错误");
          if (onFailed) onFailed();
          return;
        }
        LogicMsgL2CMultiTowerInit(e);
        // The standing handler is added once, after the first answer without an error, and lets
        // later messages of this type update the state without a request. The first answer arrives
        // before it exists, hence the direct call above.
        if (!initHandler_) {
          if (auto net = NetworkManager::gi())
            initHandler_ = net->RegisterMsgHandler(LOGIC_MSG_L2C_MULTI_TOWER_INIT,
                                                   ENGINE_BIND(this, MultiTowerService::LogicMsgL2CMultiTowerInit), true);
        }
        if (onBack) onBack();
      }));
}

void MultiTowerService::LogicMsgL2CMultiTowerInit(TcpClientEventArgs e) {
  if (e.hasErrors) return;
  l2c_multi_tower_init msg;
  if (!msg.ParseFromString(e.msg)) {
    engine::console::Error("l2c_multi_tower_init: unreadable");
    return;
  }
  ApplyInit(msg);
}

void MultiTowerService::ApplyInit(const l2c_multi_tower_init& msg) {
  engine::console::Log("l2c_multi_tower_init: " + MultiTowerJson(msg));
  MaxStageId = msg.max_stage_idx();
  ResetSeconds(msg.remain_secs());
  CurLevelInfo = MultiTowerLevelOf(msg.has_stage_info(), msg.stage_info());
  StoreRoles(msg.role_info());
  StoreClothes(msg.cloth_info());
  // The order of the reply is kept, because RequestSelectNewBuff sends a wish's index in this list
  // as its position.
  CurBuffs.assign(msg.use_buff().begin(), msg.use_buff().end());
  // The init reply is the full set of offers, so old stages are dropped first; the reply to a wish
  // overwrites just the stages it names.
  StageBuffInfoDict.clear();
  for (const auto& offer : msg.stage_buff_info())
    StageBuffInfoDict[offer.stage_id()] = std::make_shared<MultiTowerStageBuffInfo>(offer);
  NextStageOnceBuffId = msg.one_use_buff();
}

void MultiTowerService::StoreRoles(const google::protobuf::RepeatedPtrField<MultiTowerRoleInfo>& roles) {
  RoleInfoDict.clear();
  for (const auto& role : roles) {
    auto kept = std::make_shared<MultiTowerRoleInfo>(role);
    const float hp = kept->hp();
    // Health is held to 0..1: 1.5 becomes 1 and -0.2 becomes 0. The negated test matters, since
    // NaN fails every comparison and would pass a plain `hp < 0` check.
    if (!(hp >= 0.0f)) kept->set_hp(0.0f);  // NaN too
    else if (hp > 1.0f) kept->set_hp(1.0f);
    RoleInfoDict[role.role_id()] = kept;
  }
}

void MultiTowerService::StoreClothes(const google::protobuf::RepeatedPtrField<MultiTowerClothesInfo>& clothes) {
  SkillClothings.clear();
  for (const auto& cloth : clothes) SkillClothings.push_back(std::make_shared<MultiTowerClothesInfo>(cloth));
}

void MultiTowerService::StartBattle(int stageId, CallBack<> onBack) {
  auto network = NetworkManager::gi();
  // The network is tested before Enter, so without one the key is not taken, as no answer would
  // come to release it. A call held back here returns without running onBack.
  if (!network || !requests.Enter("start")) return;
  c2l_multi_tower_start req;
  req.set_stage_id(stageId);
  req.set_cloth_id(SelectedClothId);
  engine::console::Log("c2l_multi_tower_start: " + MultiTowerJson(req));
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_MULTI_TOWER_START, req, LOGIC_MSG_L2C_MULTI_TOWER_START,
      NetworkManager::Handler(requests.Answered("start", [this, onBack](TcpClientEventArgs e) {
        l2c_multi_tower_start reply;
        // A failed or unreadable answer is turned into a refusal, which leaves one path for
        // everything but success. That path also drops the chosen clothes, so the next try sends 0
        // unless they are picked again.
        if (e.hasErrors || !reply.ParseFromString(e.msg)) reply.set_result(false);
        if (!reply.result()) {
          SelectedClothId = 0;
          ShowTowerStartRefused();
          return;
        }
        if (onBack) onBack();
      })));
}

void MultiTowerService::RequestSelectNewBuff(int buffId, int oldBuffId, int roleId, CallBack<> onSuccuss) {
  engine::console::Log("选择愿望技能 NewBuffId " + std::to_string(buffId) + " OldBuffId " + std::to_string(oldBuffId) +
                       "  RoleId" + std::to_string(roleId));
  // Stays -1 when no old wish is given or it is no longer held. With CurBuffs {11, 12, 13} and
  // oldBuffId 12, position is 1.
  int position = -1;
  if (oldBuffId != 0) {
    auto it = std::find(CurBuffs.begin(), CurBuffs.end(), oldBuffId);
    if (it != CurBuffs.end()) position = static_cast<int>(it - CurBuffs.begin());
  }
  auto network = NetworkManager::gi();
  // The same choice (a wish for a held one, of a character) once until its answer.
  const std::string key =
      "wish:" + std::to_string(buffId) + ":" + std::to_string(oldBuffId) + ":" + std::to_string(roleId);
  if (!network || !requests.Enter(key)) return;
  c2l_multi_tower_choose_buff req;
  req.set_buff_id(buffId);
  req.set_position(position);
  req.set_role_id(roleId);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_MULTI_TOWER_CHOOSE_BUFF, req, LOGIC_MSG_L2C_MULTI_TOWER_CHOOSE_BUFF,
      NetworkManager::Handler(requests.Answered(key, [this, onSuccuss](TcpClientEventArgs e) {
        l2c_multi_tower_choose_buff reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) return;
        engine::console::Log("l2c_multi_tower_choose_buff: " + MultiTowerJson(reply));
        // Each part is stored before its event goes out, so listeners that read the service find
        // the new values. The one-use wish is stored after the events, so the reply is fully in
        // place only when onSuccuss runs.
        StoreRoles(reply.role_info());
        Messenger::DispatchEvent("REFRESH_MULTI_TOWER_ROLES");
        CurBuffs.assign(reply.use_buff().begin(), reply.use_buff().end());
        Messenger::DispatchEvent("REFRESH_MULTI_TOWER_CUR_BUFFS");
        for (const auto& offer : reply.buff_info()) {
          auto kept = std::make_shared<MultiTowerStageBuffInfo>(offer);
          StageBuffInfoDict[offer.stage_id()] = kept;
          Messenger::DispatchEvent("REFRESH_MULTI_TOWER_LEVEL_BUFFS", kept);
        }
        NextStageOnceBuffId = reply.one_use_buff();
        if (onSuccuss) onSuccuss();
      })));
}

void MultiTowerService::RequestUsingClothingSkill(int clothingId, int roleId, CallBack<> onSuccuss) {
  std::string clothes = "[";
  for (const auto& cloth : SkillClothings) clothes += (clothes.size() > 1 ? "," : "") + MultiTowerJson(*cloth);
  engine::console::Log("使用服装技能 ClothId " + std::to_string(clothingId) + "  RoleId" + std::to_string(roleId) + "\n " +
                       clothes + "]");
  auto network = NetworkManager::gi();
  // One fixed key covers all clothes and roles, so a single use can be under way at a time,
  // whereas wishes are keyed by the choice itself.
  if (!network || !requests.Enter("clothes")) return;
  c2l_multi_tower_use_clothes req;
  req.set_cloth_id(clothingId);
  req.set_role_id(roleId);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_MULTI_TOWER_USE_CLOTHES, req, LOGIC_MSG_L2C_MULTI_TOWER_USE_CLOTHES,
      NetworkManager::Handler(requests.Answered("clothes", [this, onSuccuss](TcpClientEventArgs e) {
        l2c_multi_tower_use_clothes reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) return;
        engine::console::Log("l2c_multi_tower_use_clothes: " + MultiTowerJson(reply));
        StoreRoles(reply.role_info());
        Messenger::DispatchEvent("REFRESH_MULTI_TOWER_ROLES");
        StoreClothes(reply.cloth_info());
        Messenger::DispatchEvent(Notif::REFRESH_MULTI_TOWER_CLOTHES);
        if (onSuccuss) onSuccuss();
      })));
}

// An offer that offers nothing cannot be answered, so it must not hold the level back.
std::shared_ptr<MultiTowerStageBuffInfo> MultiTowerService::NeedSeleteBuff() const {
  if (!CurLevelInfo) return nullptr;
  // The offer is filed under the stage before the current one: at StageID 5 the entry for 4 is
  // looked up. Null means nothing is left to choose; otherwise the returned offer still awaits its
  // answer.
  auto it = StageBuffInfoDict.find(level_walk::Plus(CurLevelInfo->StageID, -1));
  if (it == StageBuffInfoDict.end() || !it->second || it->second->choose_state() || it->second->buff_info_size() == 0)
    return nullptr;
  return it->second;
}

bool MultiTowerService::CanEnter() const {
  auto db = ConstantDB::gi();
  auto row = db ? db->GetDataById("DeepDreamStageOpenLimitNum") : nullptr;
  // Without the config row the limit is 0, which any sum meets, since negative counts are left out
  // below.
  const int limit = row ? row->Value : 0;
  int64_t sum = 0;
  if (auto towers = IndividualTowerService::gi()) {
    for (const auto& [id, role] : towers->RoleInfos) {
      // The current level is not yet passed, so it counts as one less: a best of 12 with a current
      // StageIdx of 15 gives 14. A role with no current level falls back to its best.
      const int n = std::max(role.HistoryMaxStageIdx,
                             role.CurLevel ? level_walk::Plus(role.CurLevel->StageIdx, -1) : -1);
      engine::console::Log("多人副本开启 role " + std::to_string(id) + ": " + std::to_string(n));
      if (n >= 0) sum += n;
    }
  }
  engine::console::Log("多人副本开启 " + std::to_string(sum) + " / " + std::to_string(limit));
  return sum >= limit;
}

void MultiTowerService::ResetData() {
  if (auto network = NetworkManager::gi(); network && initHandler_)
    network->RemoveMsgHandler(LOGIC_MSG_L2C_MULTI_TOWER_INIT, initHandler_);
  // Emptying the handle lets the next RequestMultiTowerData register the handler again; left set,
  // it would block that.
  initHandler_ = {};
}

}  // namespace varel::game
