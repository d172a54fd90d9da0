/*
 * Turns outfit saves and workshop actions into protobuf requests and routes each reply back to the
 * caller's callbacks. The workshop methods go through Send, which keeps one request per message
 * number open in the ClothService's gate; saves go through SendSave and are tracked by a
 * PendingSave, since their answer is a character update that must be matched by op id. ReadReply
 * is the common check for refused or unreadable replies before a result code is looked at. The
 * outfit sets are only read here, to fill in the slots a single-piece change leaves alone.
 */
#include "game/outfits/cloth_service.h"

#include <array>
#include <string>
#include <utility>

#include "config/item_equip_db.h"
#include "engine/base/log.h"
#include "frame/items/equip_item.h"
#include "game/outfits/cloth_equipping.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

// Callers may leave a callback out (ClothReplacement defaults both to empty), so an empty one is
// skipped instead of called.
void Run(const CallBack<>& callback) {
  if (callback) callback();
}

// The reply of a request, or nothing when the server refused it or its bytes don't read as that reply.
template <class Reply>
bool ReadReply(const TcpClientEventArgs& args, Reply& reply, const char* what) {
  // A refused request is reported before parsing, so `reply` stays as the caller made it and its
  // result code must not be read after a false return.
  if (args.hasErrors) {
    engine::console::Error(std::string("ClothService: ") + what + " refused by the server");
    return false;
  }
  if (!reply.ParseFromString(args.msg)) {
    engine::console::Error(std::string("ClothService: ") + what + " answered with unreadable bytes");
    return false;
  }
  return true;
}

// The worn piece's id in a slot, 0 for an empty one.
int Worn(const ClothEquipping::Grid& grid, int role, int part) {
  // The indexes are not checked here: callers must have passed role and part through InGrid first.
  const auto& item = grid[role][part];
  return item ? item->id : 0;
}

using Parts = std::array<int, ClothEquipping::kParts>;

// The sets go out under other names: the story set fills the first_ fields and the battle set the
// second_ ones, so swapping the two arguments would save each set as the other. Index 0 is never
// sent, and an empty slot goes out as 0. A story set with 310 at index 3 and zeros elsewhere sends
// first_dress 310 and 0 for the other five first_ fields.
void FillOutfit(c2l_equip_outfits::Outfit& outfit, int role, const Parts& story, const Parts& battle) {
  outfit.set_character_id(role);
  outfit.set_first_hair(story[1]);
  outfit.set_first_face(story[2]);
  outfit.set_first_dress(story[3]);
  outfit.set_first_chest(story[4]);
  outfit.set_first_cape(story[5]);
  outfit.set_first_extra(story[6]);
  outfit.set_second_hair(battle[1]);
  outfit.set_second_face(battle[2]);
  outfit.set_second_dress(battle[3]);
  outfit.set_second_chest(battle[4]);
  outfit.set_second_cape(battle[5]);
  outfit.set_second_extra(battle[6]);
}

// A save is answered by the character update the server sends under the save's op id; other updates
// (a level-up's, another save's) may come first and are not the answer. The network layer's one-time
// reply handler takes the first update of all, so when that is someone else's, this waits on for ours.
struct PendingSave {
  // Filled in by SendSave only after the packet has gone out; the handlers share this object, so
  // they read the id as it stands when a message arrives.
  std::string opId;
  CallBack<> success, error;
  // Kept so that Finish can hand the same handlers back to RemoveMsgHandler; both stay empty when
  // the first update already settles the save.
  NetworkManager::Handler update, refusal;
  bool done = false;

  // Ends the save once, whichever handler gets here first. `done` is set before anything else, so
  // a later or nested call does nothing and the caller hears one result. The handlers are
  // unregistered before the callback runs, so a callback that starts another save does so with
  // this one's handlers already gone.
  void Finish(bool ok) {
    if (done) return;
    done = true;
    if (auto net = NetworkManager::gi()) {
      if (update) net->RemoveMsgHandler(LOGIC_MSG_L2C_UPD_CHARACTER, update);
      if (refusal) net->RemoveMsgHandler(NetworkManager::kErrorId, refusal);
    }
    update = {};
    refusal = {};
    Run(ok ? success : error);
  }
};

// An unknown op id matches nothing. Without the empty check, an update that carries no op id would
// pass for the answer to a save whose own id was never found.
bool IsOurUpdate(const TcpClientEventArgs& args, const std::string& opId) { return !opId.empty() && args.wrap.opId == opId; }

void WaitOn(const std::shared_ptr<PendingSave>& save) {
  auto net = NetworkManager::gi();
  if (!net) return;
  // The handlers hold the save; Finish drops them, which ends the cycle.
  save->update = net->RegisterEventHandler(LOGIC_MSG_L2C_UPD_CHARACTER,
                                           NetworkManager::Handler([save](TcpClientEventArgs args) {
                                             // Updates for other causes leave both handlers in
                                             // place, and the wait goes on.
                                             if (!IsOurUpdate(args, save->opId)) return;
                                             l2c_upd_character reply;
                                             save->Finish(ReadReply(args, reply, "outfit save"));
                                           }));
  save->refusal = net->RegisterEventHandler(NetworkManager::kErrorId,
                                            NetworkManager::Handler([save](TcpClientEventArgs args) {
                                              // Error messages arrive under one shared id, so the
                                              // refused message's number inside decides: errors
                                              // about other requests, or ones that can't be read,
                                              // don't end the save.
                                              l2c_error error;
                                              if (!error.ParseFromString(args.msg) ||
                                                  error.id() != LOGIC_MSG_C2L_EQUIP_OUTFITS)
                                                return;
                                              engine::console::Error("ClothService: outfit save refused by the server");
                                              save->Finish(false);
                                            }));
}

void SendSave(const c2l_equip_outfits& request, CallBack<> success, CallBack<> error) {
  auto net = NetworkManager::gi();
  if (!net) {
    engine::console::Error("ClothService: no network, outfit save not sent");
    Run(error);
    return;
  }
  // Shared, because the reply handler outlives this call and the op id is written to the same
  // object further down.
  auto save = std::make_shared<PendingSave>();
  save->success = std::move(success);
  save->error = std::move(error);
  net->SendPktWithCallback(LOGIC_MSG_C2L_EQUIP_OUTFITS, request, LOGIC_MSG_L2C_UPD_CHARACTER,
                           NetworkManager::Handler([save](TcpClientEventArgs args) {
                             l2c_upd_character reply;
                             // A refusal ends the save at once, whatever op id it carries;
                             // ReadReply logs it and returns false, which runs the error callback.
                             // An update with our op id ends it too. If a level-up's update
                             // arrives first under another id, neither holds and WaitOn takes over
                             // until ours comes.
                             if (args.hasErrors || IsOurUpdate(args, save->opId)) {
                               save->Finish(ReadReply(args, reply, "outfit save"));
                               return;
                             }
                             WaitOn(save);
                           }));
  // The network layer journals every request with the op id it went out under.
  if (!net->sentPackets.empty() && net->sentPackets.back().proto == LOGIC_MSG_C2L_EQUIP_OUTFITS)
    save->opId = net->sentPackets.back().guid;
}

// Sends a workshop request; without a network nothing goes out and `failed` runs. One of each kind (an
// upgrade, a tailoring, a decomposition, a replacement) until its answer: asked again meanwhile, nothing
// goes.
void Send(int proto, const google::protobuf::Message& request, int reply, const char* what, const CallBack<>& failed,
          NetworkManager::Handler handler) {
  auto net = NetworkManager::gi();
  if (!net) {
    engine::console::Error(std::string("ClothService: no network, ") + what + " not sent");
    Run(failed);
    return;
  }
  auto self = ClothService::gi();
  // The gate's key is the message number alone. Level-up, star-up and skill stage-up share one
  // message, so a star-up asked while a level-up is unanswered is not sent, and neither of its
  // callbacks runs.
  const std::string key = std::to_string(proto);
  if (self && !self->requests.Enter(key)) return;
  // Answered wraps the handler together with the key, so the gate learns of the reply. Without a
  // ClothService there is no gate and the request goes out with the plain handler.
  net->SendPktWithCallback(
      proto, request, reply,
      self ? NetworkManager::Handler(self->requests.Answered(key, std::move(handler))) : handler);
}

// `what` is kept as a bare pointer in the reply handler, so it must outlive the request; the
// callers pass string literals.
void SendStrengthen(c2l_strengthen_equipment::Type type, int equipid, const std::vector<Materials>& materials,
                    CallBack<> success, CallBack<> fail, const char* what) {
  c2l_strengthen_equipment request;
  request.set_op_type(type);
  request.set_equipment_id(equipid);
  for (const auto& material : materials) {
    // Items with no amount chosen are left out: amounts 3, 0 and 2 give two consumables.
    if (material.amount < 1) continue;
    auto* consumable = request.add_consumables();
    consumable->set_item_id(material.id);
    consumable->set_item_count(material.amount);
  }
  // A copy, because `fail` is moved into the reply handler while the arguments of Send are built;
  // Send would otherwise have an emptied callback to run when there is no network.
  const CallBack<> failed = fail;
  Send(LOGIC_MSG_C2L_STRENGTHEN_EQUIPMENT, request, LOGIC_MSG_L2C_STRENGTHEN_EQUIPMENT, what, failed,
      NetworkManager::Handler([success = std::move(success), fail = std::move(fail), what](TcpClientEventArgs args) {
        l2c_strengthen_equipment reply;
        if (!ReadReply(args, reply, what)) return Run(fail);
        if (reply.result() == l2c_strengthen_equipment::STRENGTHEN_RESULT_SUCCEED) return Run(success);
        // Too few materials is an expected answer and fails without a log line; any other result
        // is logged as unexpected first.
        if (reply.result() != l2c_strengthen_equipment::STRENGTHEN_RESULT_CONSUMABLES_DEFICIENCY)
          engine::console::Error("返回值不符合预期");
        Run(fail);
      }));
}

}  // namespace

void ClothService::ClothUpgrade(const UpgradeItem& item, CallBack<> successCallBack, CallBack<> failCallBack) {
  SendStrengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_EXP, item.equipid, item.materials,
                 std::move(successCallBack), std::move(failCallBack), "outfit level-up");
}

void ClothService::ClothStarUp(const StarUpItem& item, CallBack<> successCallBack, CallBack<> failCallBack) {
  // Star-up and stage-up send an empty consumables list, with only the outfit's id and the type of
  // operation.
  SendStrengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAR, item.equipid, {}, std::move(successCallBack),
                 std::move(failCallBack), "outfit star-up");
}

void ClothService::ClothSkillUp(const SkillUpItem& item, CallBack<> successCallBack, CallBack<> failCallBack) {
  SendStrengthen(c2l_strengthen_equipment::STRENGTHEN_TYPE_RAISE_STAGE, item.equipid, {},
                 std::move(successCallBack), std::move(failCallBack), "outfit skill stage-up");
}

void ClothService::ClothTailor(const Synthesis& synthesis, CallBack<> NormalSuccessCallback,
                               CallBack<> PerfectSuccessCallback, CallBack<> FailCallback, CallBack<> AccidentCallback,
                               CallBack<> ErrorCallBack) {
  c2l_synthesize_equipment request;
  request.set_equipment_id(synthesis.equipid);
  request.set_tailor_idx(synthesis.roleid);
  // Both add-on groups go into one consumables list, so the request doesn't tell which group an
  // item came from, and an item present in both gives two entries.
  for (const auto* addOns : {&synthesis.SuccessAddOnDic, &synthesis.PerfectAddOnDic}) {
    for (const auto& [id, count] : *addOns) {
      if (id == 0 || count <= 0) continue;
      auto* consumable = request.add_consumables();
      consumable->set_item_id(id);
      consumable->set_item_count(count);
    }
  }
  // Two callbacks go by the name `failed`: this one is the error callback, for a request that
  // can't be sent, while the one captured by the handler below is FailCallback, for a tailoring
  // the server carried out without success.
  const CallBack<> failed = ErrorCallBack;
  Send(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT, request, LOGIC_MSG_L2C_SYNTHESIZE_EQUIPMENT, "tailoring", failed,
      NetworkManager::Handler([normal = std::move(NormalSuccessCallback), perfect = std::move(PerfectSuccessCallback),
                               failed = std::move(FailCallback), accident = std::move(AccidentCallback),
                               error = std::move(ErrorCallBack)](TcpClientEventArgs args) {
        l2c_synthesize_equipment reply;
        if (!ReadReply(args, reply, "tailoring")) return Run(error);
        switch (reply.result()) {
          case l2c_synthesize_equipment::SYNTHESIZE_RESULT_NORMAL_SUCCEED: return Run(normal);
          case l2c_synthesize_equipment::SYNTHESIZE_RESULT_BIG_SUCCEED: return Run(perfect);
          case l2c_synthesize_equipment::SYNTHESIZE_RESULT_NORMAL_FAILED: return Run(failed);
          case l2c_synthesize_equipment::SYNTHESIZE_RESULT_SURPRISE: return Run(accident);
          case l2c_synthesize_equipment::SYNTHESIZE_RESULT_NO_FORMULA:
            engine::console::Error("正常不应出现：没有配方！");
            break;
          case l2c_synthesize_equipment::SYNTHESIZE_RESULT_CONSUMABLES_DEFICIENCY:
            engine::console::Error("正常不应出现：材料不足！");
            break;
          default: engine::console::Error("正常不应出现：合成 返回值不符合预期！"); break;
        }
        // Reached by the cases that break: no recipe, short materials and unknown results. The
        // four real outcomes have returned above.
        Run(error);
      }));
}

void ClothService::ClothDecompose(const DecomposeList& list, CallBack<> SuccessCallback, CallBack<> ErrorCallback) {
  c2l_sublime_equipment request;
  for (const auto& item : list.equipments) {
    if (item.amount < 1) continue;
    auto* equipment = request.add_equipments();
    equipment->set_equipment_id(item.id);
    equipment->set_equipment_count(item.amount);
  }
  const CallBack<> failed = ErrorCallback;
  Send(LOGIC_MSG_C2L_SUBLIME_EQUIPMENT, request, LOGIC_MSG_L2C_SUBLIME_EQUIPMENT, "decomposition", failed,
      NetworkManager::Handler(
          [success = std::move(SuccessCallback), error = std::move(ErrorCallback)](TcpClientEventArgs args) {
            l2c_sublime_equipment reply;
            if (!ReadReply(args, reply, "decomposition")) return Run(error);
            // Short materials and unknown results differ only in the logged text; both end in the
            // error callback.
            if (reply.result() == l2c_sublime_equipment::SUBLIME_RESULT_SUCCEED) return Run(success);
            engine::console::Error(reply.result() == l2c_sublime_equipment::SUBLIME_RESULT_CONSUMABLES_DEFICIENCY
                                       ? "正常不应出现：材料不足！"
                                       : "返回值不符合预期");
            Run(error);
          }));
}

void ClothService::ClothChange(const EquipChangeEvent& change, CallBack<> SuccessCallback, CallBack<> ErrorCallback) {
  c2l_equip_outfits request;
  for (const auto& role : change.dressinfo) {
    // Both sets start at zero, so a set the event leaves null is sent as six empty slots, not as
    // unchanged. Parts has the same type as the event's arrays, which is what lets them be copied
    // whole.
    Parts story{}, battle{};
    if (role.AVGEquipids) story = *role.AVGEquipids;
    if (role.BattleEquipids) battle = *role.BattleEquipids;
    FillOutfit(*request.add_char_outfits(), role.roleid, story, battle);
  }
  SendSave(request, std::move(SuccessCallback), std::move(ErrorCallback));
}

void ClothService::ClothChangeOneEquip(std::shared_ptr<EquipItem> equipItem, CallBack<> SuccessCallback,
                                       CallBack<> ErrorCallback) {
  auto equips = ItemEquipDB::gi();
  auto row = equipItem && equips ? equips->GetDataById(equipItem->id) : nullptr;
  // Stored before the check, so a failed lookup leaves null here instead of the previous piece's
  // row.
  tmpmodel = row;
  if (!row) {
    engine::console::Error("ClothService: no outfit row for piece " + std::to_string(equipItem ? equipItem->id : 0));
    Run(ErrorCallback);
    return;
  }
  const int role = row->RoleId;
  // InGrid guards the unchecked indexing below but lets slot 0 through, which FillOutfit never
  // sends; the extra test keeps such a piece from being dropped silently. Character 8 with slot 6
  // passes, while character 9, slot 7 or slot 0 is turned away.
  if (!ClothEquipping::InGrid(role, row->Position) || row->Position < 1) {
    engine::console::Error("ClothService: outfit " + std::to_string(row->Id) + " names character " +
                           std::to_string(role) + " slot " + std::to_string(row->Position));
    Run(ErrorCallback);
    return;
  }
  auto equipping = ClothEquipping::gi();
  if (!equipping) {
    engine::console::Error("ClothService: no outfit sets, outfit " + std::to_string(row->Id) + " not put on");
    Run(ErrorCallback);
    return;
  }
  Parts story{}, battle{};
  // The message carries whole sets, so the worn ids are collected first; a slot left at 0 would go
  // out as empty.
  for (int part = 1; part < ClothEquipping::kParts; ++part) {
    story[part] = Worn(equipping->AVGRoleEquipping, role, part);
    battle[part] = Worn(equipping->roleEquipping, role, part);
  }
  // Replaces one battle slot in the request only. For a piece 520 of slot 5, battle[5] becomes 520
  // while the other battle slots and the story set go out as worn; the grids themselves keep the
  // old piece.
  battle[row->Position] = equipItem->id;
  c2l_equip_outfits request;
  FillOutfit(*request.add_char_outfits(), role, story, battle);
  SendSave(request, std::move(SuccessCallback), std::move(ErrorCallback));
}

void ClothService::ClothReplacement(int cloth1ID, int cloth2ID, CallBack<> successCallback, CallBack<> failCallback) {
  c2l_equip_replacement request;
  request.set_equip_first_id(cloth1ID);
  request.set_equip_second_id(cloth2ID);
  const CallBack<> failed = failCallback;
  Send(LOGIC_MSG_C2L_EQUIP_REPLACEMENT, request, LOGIC_MSG_L2C_EQUIP_REPLACEMENT, "replacement", failed,
      NetworkManager::Handler(
          [success = std::move(successCallback), fail = std::move(failCallback)](TcpClientEventArgs args) {
            l2c_equip_replacement reply;
            // Refused or unreadable replies fail here with a log line only; the popups below
            // belong to retcodes 1 and 2.
            if (!ReadReply(args, reply, "replacement")) return Run(fail);
            switch (reply.retcode()) {
              case 0: return Run(success);
              case 1:
                PopupMessageManager::ShowInfo("置换失败，错误：1");
                engine::console::Error("正常不应出现：消耗道具不足");
                return Run(fail);
              case 2:
                PopupMessageManager::ShowInfo("置换失败，错误：2");
                engine::console::Error("服装不满足异色服装的条件");
                return Run(fail);
              default:
                engine::console::Error("ClothService: replacement answered with unknown code " +
                                       std::to_string(reply.retcode()));
                return;
            }
          }));
}

}  // namespace varel::game
