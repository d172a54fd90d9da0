/*
 * Keeps the memory force slots and cards of roles 1 to 8 and derives card levels, lists of
 * unequipped cards and attribute totals from them. InitMemoryForce resets the state and asks the
 * server for it; that reply and the later unlock messages both go through RefreshPosInfos and
 * RefreshCgInfos, which store the data, rebuild RoleMFList and then dispatch an event. MFLevelUp
 * and EquipMF send a request and report its result through callbacks, without changing the stored
 * slots or cards themselves. Attribute values come from config tables, scaled by card level.
 */
#include "game/characters/memory_force_service.h"

#include <algorithm>
#include <cmath>

#include <google/protobuf/util/json_util.h>

#include "config/item_equip_db.h"
#include "config/tables/memory_power_tables.h"
#include "config/tables/text_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

// For log lines only. If the JSON conversion fails, the debug string replaces whatever was written
// so far.
std::string MemoryJson(const google::protobuf::Message& msg) {
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(msg, &out).ok()) out = msg.ShortDebugString();
  return out;
}

// A badly formed table text is logged instead of thrown onwards, so it costs its own attributes
// and does not stop the caller.
MemoryForceService::AttrDic DecodeAttrs(const std::string& text) {
  MemoryForceService::AttrDic dic;
  try {
    for (const auto& [id, value] : Utils::ParseEncodedIntFloatDic(text)) dic.Set(id, value);
  } catch (const std::exception& e) {
    engine::console::Error("记忆之力属性格式错误: " + text + " (" + e.what() + ")");
  }
  return dic;
}

// Sums by attribute id: {1: 5} with {1: 2, 3: 4} added becomes {1: 7, 3: 4}.
void AddInto(MemoryForceService::AttrDic& into, const MemoryForceService::AttrDic& more) {
  for (const auto& [id, value] : more) into[id] += value;
}

}  // namespace

void MemoryForceService::ResetState() {
  RoleMemoryForceSlots = {};
  RoleMFList = {};
  for (int role = 1; role <= 8; ++role) {
    // The bare subscript creates an empty entry. Later code uses Find and treats a missing role as
    // out of range, so roles 1 to 8 must exist even without slots or cards.
    RoleMemoryForceSlots[role];
    RoleMFList[role];
  }
  if (auto positions = MemoryPowerPositionDB::gi()) {
    for (const auto& row : positions->GetAllData()) {
      auto* slots = RoleMemoryForceSlots.Find(row->RoleId);
      if (!slots || row->Position < 1 || row->Position > 8) {
        engine::console::Error("记忆之力孔位 " + std::to_string(row->Id) + " 的角色或位置不在 1 到 8 之内");
        continue;
      }
      // Slots start locked and without a card. They are keyed by position within the role, while
      // slotid keeps the table id that the server messages use.
      slots->Set(row->Position, std::make_shared<MemoryForceSlot>(row->Id, row->RoleId, row->Position, false, 0, 0));
    }
  }
  MemoryForceDic = {};
}

void MemoryForceService::InitMemoryForce() {
  ResetState();
  auto network = NetworkManager::gi();
  // MODULE_INIT_FINISHED is dispatched on this path as well, so whoever waits for the module is
  // not held up by a missing network.
  if (!network) {
    engine::console::Error("记忆之力初始化错误");
    Messenger::DispatchEvent("MODULE_INIT_FINISHED");
    return;
  }
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_MEMORY_POWER_INIT, c2l_memory_power_init(), LOGIC_MSG_L2C_MEMORY_POWER_REP,
      NetworkManager::Handler([](TcpClientEventArgs args) {
        // The service is looked up again when the reply arrives instead of being captured, as it
        // may no longer exist by then.
        auto self = MemoryForceService::gi();
        l2c_memory_power_rep reply;
        if (!self || args.hasErrors || !reply.ParseFromString(args.msg)) {
          engine::console::Error("记忆之力初始化错误");
          // The cards stay empty; the login still goes on.
          Messenger::DispatchEvent("MODULE_INIT_FINISHED");
          return;
        }
        Logger::Log("记忆之力初始化  " + MemoryJson(reply));
        // Slots are stored before cards, so the list rebuild in RefreshCgInfos already knows which
        // cards are equipped and leaves them out. The finished event comes after both, when
        // listeners can read the complete state.
        self->RefreshPosInfos(reply.pos_infos());
        self->RefreshCgInfos(reply.cg_infos());
        Messenger::DispatchEvent("MODULE_INIT_FINISHED");
      }));
  // Registered outside the reply handler, so unlock messages are still handled when the initial
  // request fails.
  network->RegisterMsgHandler(LOGIC_MSG_L2C_UNLOCK_MEMORY_POWER_CG, ENGINE_BIND(this, MemoryForceService::OnUnlockCg), true);
  network->RegisterMsgHandler(LOGIC_MSG_L2C_UNLOCK_MEMORY_POWER_POS, ENGINE_BIND(this, MemoryForceService::OnUnlockPos), true);
}

void MemoryForceService::OnUnlockCg(TcpClientEventArgs e) {
  l2c_unlock_memory_power_cg msg;
  // A broken message is dropped before anything is changed, so the cards known so far stay as they
  // are.
  if (e.hasErrors || !msg.ParseFromString(e.msg)) return;
  Logger::Log("记忆之力CG更新  " + MemoryJson(msg));
  RefreshCgInfos(msg.cg_infos());
}

void MemoryForceService::OnUnlockPos(TcpClientEventArgs e) {
  l2c_unlock_memory_power_pos msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) return;
  Logger::Log("记忆之力点位更新  " + MemoryJson(msg));
  RefreshPosInfos(msg.pos_infos());
}

// Updates only the positions named in the message; other slots keep their state. Ids without a
// table row are skipped silently, while a row with a role or position outside 1 to 8 is logged.
void MemoryForceService::RefreshPosInfos(const google::protobuf::RepeatedPtrField<MsgMemoryPowerPosition>& infos) {
  auto positions = MemoryPowerPositionDB::gi();
  for (const auto& info : infos) {
    auto row = positions ? positions->GetDataById(info.position_id()) : nullptr;
    if (!row) continue;
    auto* slots = RoleMemoryForceSlots.Find(row->RoleId);
    if (!slots || row->Position < 1 || row->Position > 8) {
      engine::console::Error("记忆之力孔位 " + std::to_string(row->Id) + " 的角色或位置不在 1 到 8 之内");
      continue;
    }
    // Puts a new object in place of the old one, so code still holding the earlier shared pointer
    // keeps seeing the old values.
    slots->Set(row->Position, std::make_shared<MemoryForceSlot>(row->Id, row->RoleId, row->Position, info.unlock(),
                                                                info.cgid(), info.power_type()));
  }
  // The lists are rebuilt before the event, so its listeners do not read lists that still reflect
  // the old slots.
  RefreshMFList();
  Messenger::DispatchEvent(Notif::MEMORYFORCE_SLOT_UPDATE);
}

// Adds or replaces the cards named in the message and keeps the rest. The level is worked out here
// from the total experience, since only that sum is read from the message.
void MemoryForceService::RefreshCgInfos(const google::protobuf::RepeatedPtrField<MsgMemoryPowerCG>& infos) {
  for (const auto& info : infos)
    MemoryForceDic.Set(info.cgid(),
                       std::make_shared<MemoryForce>(info.cgid(), calculateMFLvl(info.cgid(), info.sum_exp()), info.sum_exp()));
  RefreshMFList();
  Messenger::DispatchEvent(Notif::MEMORYFORCE_CGINFO_UPDATE);
}

// Pays for one level after another out of the total experience. With a CostRatio of 1.5 and Exp
// 100 and 200 for levels 1 and 2, the costs are 150 and 300: a total of 400 leaves 250 at level 2,
// which is not enough, so the result is 2. A total of 450 pays for both exactly and reaches level
// 3.
int MemoryForceService::calculateMFLvl(int mfid, int TotalEXP) {
  auto cards = MemoryPowerDB::gi();
  // tmpmod is a member that each call overwrites, so its value does not outlast the next
  // calculation.
  tmpmod = cards ? cards->GetDataById(mfid) : nullptr;
  if (!tmpmod) {
    engine::console::Error("!!!!!!!!!!!!!!!!!!!!!!!!MemoryPowerDB中没有找到ID" + std::to_string(mfid));
    return 1;
  }
  // Needed before the loop, which raises the level first and compares it with MaxLevel afterwards;
  // a card with a maximum of 1 could otherwise reach 2.
  if (tmpmod->MaxLevel <= 1) return 1;
  auto levels = MemoryPowerLeverInfoDB::gi();
  int64_t exp = TotalEXP;
  int level = 1;
  while (true) {
    auto row = levels ? levels->GetDataById(level) : nullptr;
    // A level without its row costs nothing to name; the card stops there rather than climbing forever.
    if (!row) return level;
    const float product = tmpmod->CostRatio * static_cast<float>(row->Exp);
    // The cost is rounded down per level, not once over the sum: 1.5 times 3 costs 4.
    exp -= engine::mathf::FloorToInt(product);
    if (exp < 0) return level;
    ++level;
    if (level >= tmpmod->MaxLevel) return level;
  }
}

// Rebuilds the lists from nothing: first the owned cards, then the sorting, then the removal of
// equipped ones.
void MemoryForceService::RefreshMFList() {
  RoleMFList = {};
  for (int role = 1; role <= 8; ++role) RoleMFList[role];
  auto cards = MemoryPowerDB::gi();
  for (const auto& [id, card] : MemoryForceDic) {
    auto row = cards ? cards->GetDataById(id) : nullptr;
    if (!row) continue;
    auto* list = RoleMFList.Find(row->RoleId);
    if (!list) {
      engine::console::Error("记忆之力卡 " + std::to_string(id) + " 的角色 " + std::to_string(row->RoleId) + " 不在 1 到 8 之内");
      continue;
    }
    list->push_back(id);
    // Role 1's list also receives the cards of the other roles. Card 12 of role 3 therefore goes
    // into lists 3 and 1. Find(1) cannot be null here, because the entry was created above.
    if (row->RoleId != 1) RoleMFList.Find(1)->push_back(id);
  }
  sortRoleMFList();
  auto positions = MemoryPowerPositionDB::gi();
  if (!positions) return;
  for (const auto& row : positions->GetAllData()) {
    auto* slots = RoleMemoryForceSlots.Find(row->RoleId);
    auto* slot = slots ? slots->Find(row->Position) : nullptr;
    // A selected id below 1 means the slot holds no card; UnloadMF sends 0 for this.
    if (!slot || !*slot || (*slot)->selectMemoryForceID < 1) continue;
    const int card = (*slot)->selectMemoryForceID;
    auto cardRow = cards ? cards->GetDataById(card) : nullptr;
    if (!cardRow) continue;
    // Removes the card from its own role's list and from role 1's, whichever role's slot holds it.
    // Erasing keeps the order of the others, so no second sort is needed.
    auto drop = [card](std::vector<int>* list) {
      if (list) list->erase(std::remove(list->begin(), list->end(), card), list->end());
    };
    drop(RoleMFList.Find(cardRow->RoleId));
    if (cardRow->RoleId != 1) drop(RoleMFList.Find(1));
  }
}

// Highest level first. The stable sort leaves cards of equal level in the order of MemoryForceDic,
// so ties do not change places from one rebuild to the next.
void MemoryForceService::sortRoleMFList() {
  for (auto& [role, list] : RoleMFList) {
    std::stable_sort(list.begin(), list.end(), [this](int a, int b) {
      auto* ca = MemoryForceDic.Find(a);
      auto* cb = MemoryForceDic.Find(b);
      return (ca ? (*ca)->lvl : 0) > (cb ? (*cb)->lvl : 0);
    });
  }
}

// Works from the tables alone, so it can also preview a level the player has not reached or a card
// not owned. An unknown card or an attrid outside 1 to 3 gives an empty result.
MemoryForceService::AttrDic MemoryForceService::GetTargetLevelMFAttrDic(int MFid, int level, int attrid) {
  AttrDic result;
  auto cards = MemoryPowerDB::gi();
  auto card = cards ? cards->GetDataById(MFid) : nullptr;
  if (!card || attrid < 1 || attrid > 3) return result;
  const std::string& option = attrid == 1 ? card->Attr1 : attrid == 2 ? card->Attr2 : card->Attr3;
  auto levels = MemoryPowerLeverInfoDB::gi();
  auto levelRow = levels ? levels->GetDataById(level) : nullptr;
  const AttrDic multipliers = levelRow ? DecodeAttrs(levelRow->Attr) : AttrDic{};
  for (const auto& [id, value] : DecodeAttrs(option)) {
    const float* multiplier = multipliers.Find(id);
    // The card's value is multiplied by the level's factor for the same attribute: 20 with a
    // factor of 1.5 gives 30. Without a factor or a level row the attribute stays in the result
    // with the value 0.
    result.Set(id, value * (multiplier ? *multiplier : 0.0f));
  }
  return result;
}

// Uses the current level of an owned card; a card not in MemoryForceDic gives an empty result.
MemoryForceService::AttrDic MemoryForceService::GetMFAttrDic(int MFid, int attrid) {
  auto* card = MemoryForceDic.Find(MFid);
  if (!card || !*card) return {};
  return GetTargetLevelMFAttrDic(MFid, (*card)->lvl, attrid);
}

MemoryForceService::AttrDic MemoryForceService::GetRoleTotalMFAttr(int roleid) {
  AttrDic total;
  auto* slots = RoleMemoryForceSlots.Find(roleid);
  if (!slots) return total;
  auto positions = MemoryPowerPositionDB::gi();
  for (const auto& [position, slot] : *slots) {
    // A locked slot adds nothing, neither its own bonus nor that of a card.
    if (!slot || !slot->unlockState) continue;
    auto row = positions ? positions->GetDataById(slot->slotid) : nullptr;
    // The slot's extra attributes count as soon as it is unlocked, even with no card in it.
    if (row && !row->ExtraAttr.empty()) AddInto(total, DecodeAttrs(row->ExtraAttr));
    if (slot->selectMemoryForceID >= 1) {
      tmpdic = GetMFAttrDic(slot->selectMemoryForceID, slot->selectMemoryForceAttrID);
      AddInto(total, tmpdic);
    }
  }
  return total;
}

std::string MemoryForceService::AttrDicToString(const AttrDic& dic, const std::string& splitstr, bool needAttrName) {
  std::string text;
  bool first = true;
  auto attributes = AttributeDB::gi();
  auto texts = TextDB::gi();
  for (const auto& [id, value] : dic) {
    // Id 0 is left out before the separator is handled, so a skipped entry leaves no stray
    // separator at the start or between two others.
    if (id == 0) continue;
    if (!first) text += splitstr;
    first = false;
    auto row = attributes ? attributes->GetDataById(id) : nullptr;
    if (needAttrName && row) {
      auto name = texts ? texts->GetDataById(row->Name) : nullptr;
      if (name) text += name->Text;
    }
    text += " +";
    // Percent attributes are divided by 100 for display, so a value of 250 is shown as 2.5 with a
    // percent sign. An attribute without a row is shown as a plain number without a name.
    if (row && row->IsPercent != 0) text += engine::FormatNumber(value / 100.0f) + "%";
    else text += engine::FormatNumber(value);
  }
  return text;
}

std::string MemoryForceService::GetMFAttr(int MFid, int attrid, const std::string& splitstr, bool needAttrName) {
  return AttrDicToString(GetMFAttrDic(MFid, attrid), splitstr, needAttrName);
}

std::string MemoryForceService::GetTargetLevelMFAttr(int MFid, int level, int attrid, const std::string& splitstr,
                                                     bool needAttrName) {
  return AttrDicToString(GetTargetLevelMFAttrDic(MFid, level, attrid), splitstr, needAttrName);
}

namespace {
// Code 0 is success and is handled before this call. An unknown code gives an empty text, so the
// failure callback still runs but has no message. The numbers differ in meaning from those in
// SetPosText: 1 is an invalid card here and an invalid slot there.
const char* UpLevelText(int result) {
  switch (result) {
    case 1: return "无效CG";
    case 2: return "配置信息错误";
    case 3: return "已培养到最大等级";
    case 4: return "无效消耗品";
    case 5: return "消耗品不足";
    default: return "";
  }
}
const char* SetPosText(int result) {
  switch (result) {
    case 1: return "无效孔位";
    case 2: return "无效效果参数";
    case 3: return "无效CG";
    case 4: return "空位无需拆卸";
    case 5: return "拆卸所需消耗品不足";
    case 6: return "孔位已装配";
    case 7: return "孔位与CG不匹配";
    default: return "";
  }
}
}  // namespace

void MemoryForceService::MFLevelUp(const MemoryForceLevelUpServiceData& serviceData, CallBack<> successCallBack,
                                   CallBack<std::string> failCallBack) {
  c2l_up_memory_power_cg request;
  request.set_cgid(serviceData.mfid);
  for (const auto& food : serviceData.foods) {
    // Entries with an amount of 0 or less are left out of the request.
    if (food.amount < 1) continue;
    auto* consumable = request.add_consumables();
    consumable->set_item_id(food.id);
    consumable->set_item_count(food.amount);
  }
  auto network = NetworkManager::gi();
  if (!network) {  // refused at once, as a send that fails is: the panel waits for an answer
    if (failCallBack) failCallBack("升级错误");
    return;
  }
  const std::string key = "up:" + std::to_string(serviceData.mfid);
  // The key contains the card id, so requests for different cards do not block each other. If
  // Enter refuses the key, nothing is sent and neither callback runs.
  if (!requests.Enter(key)) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_UP_MEMORY_POWER_CG, request, LOGIC_MSG_L2C_UP_MEMORY_POWER_CG,
                               NetworkManager::Handler(requests.Answered(
                                   key, [successCallBack, failCallBack](TcpClientEventArgs args) {
                                     l2c_up_memory_power_cg reply;
                                     if (args.hasErrors || !reply.ParseFromString(args.msg)) {
                                       engine::console::Error("MF升级返回值不符合预期");
                                       if (failCallBack) failCallBack("升级错误");
                                       return;
                                     }
                                     // Result 0 is the only success; other values go to the
                                     // failure callback as text.
                                     if (reply.result() == 0) {
                                       if (successCallBack) successCallBack();
                                     } else if (failCallBack) {
                                       failCallBack(UpLevelText(static_cast<int>(reply.result())));
                                     }
                                   })));
}

// A card id of 0 empties the slot, which is how UnloadMF uses this method. The slotid is the
// position table's id, not the position from 1 to 8.
void MemoryForceService::EquipMF(int slotid, int mfid, int selectAttr, CallBack<> successCallBack,
                                 CallBack<std::string> failCallBack) {
  c2l_set_memory_power_pos request;
  request.set_position_id(slotid);
  request.set_cgid(mfid);
  request.set_power_type(static_cast<c2l_set_memory_power_pos_PowerType>(selectAttr));
  auto network = NetworkManager::gi();
  // Keyed by slot and not by card, so equipping and unloading the same slot share one key.
  const std::string key = "slot:" + std::to_string(slotid);
  if (!network || !requests.Enter(key)) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_SET_MEMORY_POWER_POS, request,
                               LOGIC_MSG_L2C_SET_MEMORY_POWER_POS,
                               NetworkManager::Handler(requests.Answered(
                                   key, [successCallBack, failCallBack](TcpClientEventArgs args) {
                                     l2c_set_memory_power_pos reply;
                                     if (args.hasErrors || !reply.ParseFromString(args.msg)) {
                                       engine::console::Error("返回值不符合预期");
                                       if (failCallBack) failCallBack("记忆之力装载错误");
                                       return;
                                     }
                                     if (reply.result() == 0) {
                                       if (successCallBack) successCallBack();
                                     } else if (failCallBack) {
                                       failCallBack(SetPosText(static_cast<int>(reply.result())));
                                     }
                                   })));
}

// Shares the reply handling of EquipMF, which is why SetPosText also holds the messages about
// removing a card.
void MemoryForceService::UnloadMF(int slotid, CallBack<> successCallBack, CallBack<std::string> failCallBack) {
  EquipMF(slotid, 0, 0, std::move(successCallBack), std::move(failCallBack));
}

}  // namespace varel::game
